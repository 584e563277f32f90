/*
 * Opens a database file for the ranking store and gets every statement ready before the store can
 * use the connection. open() hands out a connection only after init() has applied the settings,
 * created the table and prepared the statements, in that order. Later failures surface as step
 * codes, which callers turn into text with fault().
 */
#include "server/SqliteConnection.h"

namespace ranking {
namespace {

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS standings(
  week INTEGER NOT NULL,
  user TEXT NOT NULL,
  round INTEGER,
  reached INTEGER,
  seq INTEGER,
  wrong_clock INTEGER NOT NULL DEFAULT 0,
  reports INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(week, user)) WITHOUT ROWID;
)sql";

// The store checkpoints on its own time (SqliteRankingStore.h), so commits
// never wait for one.
constexpr const char* kSettings =
    "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0;";

// A stored round of 7 keeps its reached and seq when another 7 arrives, so the earlier report wins
// ties; a 9 replaces all three. Every CASE sees the row as it was before the update, so they
// agree. The NULL test lets a first counted report fill a row made by kAddWrongClock.
constexpr const char* kAddCounted = R"sql(
INSERT INTO standings(week, user, round, reached, seq, wrong_clock, reports)
VALUES(?1, ?2, ?3, ?4, ?5, 0, 1)
ON CONFLICT(week, user) DO UPDATE SET
  reports = reports + 1,
  reached = CASE WHEN round IS NULL OR excluded.round > round THEN excluded.reached ELSE reached END,
  seq = CASE WHEN round IS NULL OR excluded.round > round THEN excluded.seq ELSE seq END,
  round = CASE WHEN round IS NULL OR excluded.round > round THEN excluded.round ELSE round END
RETURNING round, reached, seq, wrong_clock
)sql";

constexpr const char* kAddWrongClock = R"sql(
INSERT INTO standings(week, user, wrong_clock, reports) VALUES(?1, ?2, 1, 1)
ON CONFLICT(week, user) DO UPDATE SET wrong_clock = 1, reports = reports + 1
RETURNING round, reached, seq, wrong_clock
)sql";

constexpr const char* kSelectWeek =
    "SELECT user, round, reached, seq, wrong_clock FROM standings WHERE week = ?1";

constexpr const char* kSelectTotals =
    "SELECT COUNT(*), COALESCE(SUM(reports), 0), COALESCE(SUM(wrong_clock), 0) FROM standings";

// An empty table gives 0, so the store starts numbering at 1.
constexpr const char* kSelectLastSeq = "SELECT COALESCE(MAX(seq), 0) FROM standings";

}  // namespace

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql, std::string* error) {
  if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK) {
    *error = sqlite3_errmsg(db);
    stmt_ = nullptr;
  }
}

std::string SqliteUse::text(int index) {
  // The text call comes before the byte count so that the count is for the UTF-8 form.
  const unsigned char* chars = sqlite3_column_text(stmt_, index);
  if (!chars) return std::string();
  return std::string(reinterpret_cast<const char*>(chars),
                     static_cast<size_t>(sqlite3_column_bytes(stmt_, index)));
}

std::unique_ptr<SqliteConnection> SqliteConnection::open(const std::string& path,
                                                         std::string* error) {
  auto connection = std::unique_ptr<SqliteConnection>(new SqliteConnection());
  if (!connection->init(path, error)) return nullptr;
  return connection;
}

SqliteConnection::~SqliteConnection() {
  // SQLite refuses to close a connection that still has unfinalized statements, so they go first.
  statements_.clear();
  sqlite3_close(db_);
}

bool SqliteConnection::init(const std::string& path, std::string* error) {
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  // Even a failed open usually leaves a handle, which holds the error text and is closed by the
  // destructor.
  if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    *error = "cannot open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
    return false;
  }
  sqlite3_busy_timeout(db_, 5000);
  char* message = nullptr;
  if (sqlite3_exec(db_, kSettings, nullptr, nullptr, &message) != SQLITE_OK ||
      sqlite3_exec(db_, kSchema, nullptr, nullptr, &message) != SQLITE_OK) {
    *error = path + ": " + (message ? message : sqlite3_errmsg(db_));
    sqlite3_free(message);
    return false;
  }
  // This order is the index order of the header's accessors: kSelectWeek must stay third because
  // selectWeek() reads statements_[2].
  for (const char* sql : {kAddCounted, kAddWrongClock, kSelectWeek, kSelectTotals, kSelectLastSeq,
                          "BEGIN", "COMMIT", "ROLLBACK"}) {
    statements_.push_back(std::make_unique<SqliteStatement>(db_, sql, error));
    if (!statements_.back()->ok()) {
      *error = path + ": " + *error;
      return false;
    }
  }
  return true;
}

bool SqliteConnection::checkpoint() {
  return sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) ==
         SQLITE_OK;
}

std::string SqliteConnection::fault() const {
  return std::string("sqlite: ") + sqlite3_errmsg(db_);
}

}  // namespace ranking
