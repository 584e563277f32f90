#include "server/SqliteRankingStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "server/SqliteConnection.h"
#include "server/StandingsIndex.h"

namespace ranking {
namespace {

constexpr size_t kMaxBatch = 512;
constexpr auto kCheckpointInterval = std::chrono::seconds(1);

// A record as columns round, reached, seq, wrong_clock from `first` on.
StandingRecord recordAt(SqliteUse& row, int first) {
  StandingRecord record;
  record.counted = !row.isNull(first);
  record.round = row.column(first);
  record.reached = row.column(first + 1);
  record.seq = row.column(first + 2);
  record.wrongClock = row.column(first + 3) != 0;
  return record;
}

// An exclusive lock on a file in the data folder, held while the store is
// open: the standings index is only right while no other server writes.
class FolderLock {
 public:
  static std::unique_ptr<FolderLock> take(const std::string& path, std::string* error) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
      *error = "cannot open " + path + ": " + std::strerror(errno);
      return nullptr;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      *error = "another ranking server uses " + path;
      return nullptr;
    }
    return std::unique_ptr<FolderLock>(new FolderLock(fd));
  }
  ~FolderLock() { ::close(fd_); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_;
};

// A report waiting for the writer, on the stack of the thread that sent it.
struct PendingReport {
  const Report* report = nullptr;
  bool done = false;
  bool ok = false;
  std::string error;
  std::condition_variable finished;
};

class SqliteRankingStore : public RankingStore {
 public:
  SqliteRankingStore(std::string path, std::unique_ptr<FolderLock> lock,
                     std::unique_ptr<SqliteConnection> db,
                     std::unique_ptr<SqliteConnection> checkpointDb, int64_t lastSeq)
      : path_(std::move(path)),
        lock_(std::move(lock)),
        db_(std::move(db)),
        checkpointDb_(std::move(checkpointDb)),
        nextSeq_(lastSeq + 1) {
    writer_ = std::thread([this] { writeLoop(); });
    checkpointer_ = std::thread([this] { checkpointLoop(); });
  }

  ~SqliteRankingStore() override {
    {
      std::lock_guard<std::mutex> lock(queueMutex_);
      stopping_ = true;
    }
    queued_.notify_all();
    stopRequested_.notify_all();
    writer_.join();
    checkpointer_.join();
  }

  // Queued for the writer thread, which commits every report waiting at
  // that moment in one transaction; returns once this one is in the index.
  bool addReport(const Report& report, std::string* error) override {
    PendingReport pending;
    pending.report = &report;
    std::unique_lock<std::mutex> lock(queueMutex_);
    queue_.push_back(&pending);
    queued_.notify_one();
    pending.finished.wait(lock, [&] { return pending.done; });
    if (!pending.ok) *error = pending.error;
    return pending.ok;
  }

  std::optional<RankingAnswer> ranking(std::string_view user, int64_t week,
                                       std::string* error) override {
    {
      std::lock_guard<std::mutex> read(indexMutex_);
      auto now = weeks_.find(week);
      auto last = weeks_.find(week - 1);
      if (now != weeks_.end() && last != weeks_.end()) {
        return answer(*now->second, *last->second, user);
      }
    }
    // A week not yet in memory: load it. Nothing changes the index while
    // the database mutex is held, so it can be read without the index mutex.
    std::lock_guard<std::mutex> lock(dbMutex_);
    StandingsIndex* now = loadedWeek(week, error);
    StandingsIndex* last = now ? loadedWeek(week - 1, error) : nullptr;
    if (!last) return std::nullopt;
    return answer(*now, *last, user);
  }

  std::optional<StoreTotals> totals(std::string* error) override {
    std::lock_guard<std::mutex> lock(dbMutex_);
    SqliteUse use(db_->selectTotals());
    if (use.step() != SQLITE_ROW) {
      *error = db_->fault();
      return std::nullopt;
    }
    return StoreTotals{use.column(0), use.column(1), use.column(2)};
  }

  std::string describe() const override { return "sqlite " + path_; }

 private:
  struct Written {
    int64_t week;
    const std::string* user;
    StandingRecord record;
  };

  static RankingAnswer answer(const StandingsIndex& now, const StandingsIndex& last,
                              std::string_view user) {
    RankingAnswer answer;
    const StandingRecord* record = now.find(user);
    answer.wrongClock = record && record->wrongClock;
    answer.nowRank = now.rank(user);
    answer.oldRank = last.rank(user);
    answer.topRounds = now.topRounds(kTopCount);
    return answer;
  }

  void writeLoop() {
    std::unique_lock<std::mutex> lock(queueMutex_);
    while (true) {
      queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;  // stopping, and nothing left to write
      std::vector<PendingReport*> batch;
      while (!queue_.empty() && batch.size() < kMaxBatch) {
        batch.push_back(queue_.front());
        queue_.pop_front();
      }
      lock.unlock();
      std::string error;
      bool ok = writeBatch(batch, &error);
      lock.lock();
      for (PendingReport* pending : batch) {
        pending->ok = ok;
        pending->error = error;
        pending->done = true;
        pending->finished.notify_one();
      }
    }
  }

  // One transaction for the batch, in arrival order; the index learns the
  // rows only once they are committed. All or none.
  bool writeBatch(const std::vector<PendingReport*>& batch, std::string* error) {
    std::lock_guard<std::mutex> lock(dbMutex_);
    std::vector<Written> written;
    bool ok = SqliteUse(db_->begin()).step() == SQLITE_DONE;
    for (size_t i = 0; ok && i < batch.size(); ++i) {
      const Report& report = *batch[i]->report;
      StandingRecord record;
      ok = loadedWeek(report.week, error) && upsert(report, &record);
      if (ok) written.push_back({report.week, &report.user, record});
    }
    ok = ok && SqliteUse(db_->commit()).step() == SQLITE_DONE;
    if (!ok) {
      if (error->empty()) *error = db_->fault();
      SqliteUse(db_->rollback()).step();
      // A week loaded during the batch may hold its undone rows: read all
      // weeks again when next asked.
      std::lock_guard<std::mutex> write(indexMutex_);
      weeks_.clear();
      return false;
    }
    std::lock_guard<std::mutex> write(indexMutex_);
    for (const Written& row : written) {
      // A week dropped meanwhile reads these rows back when next loaded.
      auto week = weeks_.find(row.week);
      if (week != weeks_.end()) week->second->set(*row.user, row.record);
    }
    return true;
  }

  // Needs dbMutex_.
  bool upsert(const Report& report, StandingRecord* stored) {
    SqliteUse use(report.wrongClock ? db_->addWrongClock() : db_->addCounted());
    use.bind(1, report.week).bind(2, std::string_view(report.user));
    if (!report.wrongClock) use.bind(3, report.round).bind(4, report.receivedAt).bind(5, nextSeq_);
    ++nextSeq_;
    if (use.step() != SQLITE_ROW) return false;
    *stored = recordAt(use, 0);
    return use.step() == SQLITE_DONE;
  }

  // The week's index, read from the database on first use. Weeks more than
  // one before the newest loaded are dropped; they load again if asked for.
  // Needs dbMutex_.
  StandingsIndex* loadedWeek(int64_t week, std::string* error) {
    auto found = weeks_.find(week);
    if (found != weeks_.end()) return found->second.get();
    auto index = std::make_unique<StandingsIndex>();
    SqliteUse use(db_->selectWeek());
    use.bind(1, week);
    int rc;
    while ((rc = use.step()) == SQLITE_ROW)
      index->set(use.text(0), recordAt(use, 1));
    if (rc != SQLITE_DONE) {
      *error = db_->fault();
      return nullptr;
    }
    std::lock_guard<std::mutex> write(indexMutex_);
    StandingsIndex* loaded = weeks_.emplace(week, std::move(index)).first->second.get();
    int64_t newest = weeks_.rbegin()->first;
    while (weeks_.begin()->first < newest - 1 && weeks_.begin()->first != week) {
      weeks_.erase(weeks_.begin());
    }
    return loaded;
  }

  // Copies the log into the database once a second from a connection of its
  // own, so that no commit waits for it.
  void checkpointLoop() {
    std::unique_lock<std::mutex> lock(queueMutex_);
    while (!stopRequested_.wait_for(lock, kCheckpointInterval, [&] { return stopping_; })) {
      lock.unlock();
      checkpointDb_->checkpoint();
      lock.lock();
    }
  }

  std::string path_;
  std::unique_ptr<FolderLock> lock_;

  std::mutex dbMutex_;  // db_, nextSeq_, and every change of the index
  std::unique_ptr<SqliteConnection> db_;
  std::unique_ptr<SqliteConnection> checkpointDb_;
  int64_t nextSeq_;

  // weeks_ and the indexes, against readers. Held for a few microseconds at a
  // time; a plain mutex, because a reader-preferring lock can starve the
  // writer under a steady stream of fetches.
  std::mutex indexMutex_;
  std::map<int64_t, std::unique_ptr<StandingsIndex>> weeks_;

  std::mutex queueMutex_;  // queue_, stopping_
  std::condition_variable queued_;
  std::condition_variable stopRequested_;
  std::deque<PendingReport*> queue_;
  bool stopping_ = false;
  std::thread writer_;
  std::thread checkpointer_;
};

}  // namespace

std::unique_ptr<RankingStore> openSqliteRankingStore(const std::string& dataDir,
                                                     std::string* error) {
  if (dataDir.empty()) {
    *error = "no data folder given for the ranking database";
    return nullptr;
  }
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) {
    *error = "cannot create " + dataDir + ": " + ec.message();
    return nullptr;
  }
  std::filesystem::path folder(dataDir);
  std::unique_ptr<FolderLock> lock = FolderLock::take((folder / kLockFileName).string(), error);
  if (!lock) return nullptr;
  std::string path = (folder / kSqliteFileName).string();
  std::unique_ptr<SqliteConnection> db = SqliteConnection::open(path, error);
  if (!db) return nullptr;
  std::unique_ptr<SqliteConnection> checkpointDb = SqliteConnection::open(path, error);
  if (!checkpointDb) return nullptr;
  int64_t lastSeq = 0;
  {
    SqliteUse use(db->selectLastSeq());
    if (use.step() != SQLITE_ROW) {
      *error = path + ": " + db->fault();
      return nullptr;
    }
    lastSeq = use.column(0);
  }
  return std::make_unique<SqliteRankingStore>(path, std::move(lock), std::move(db),
                                              std::move(checkpointDb), lastSeq);
}

}  // namespace ranking
