/*
 * Keeps weekly standings in Redis and answers reports and ranking queries over pooled blocking
 * connections. A report becomes a sortable score and goes through one server-side script, whose
 * returned member is remembered as a hint. A ranking query uses those hints to ask for positions
 * in the same transaction that reads the current members, and repeats when they disagree. The
 * opener runs prepare() before handing the store out, because every report needs the script hash
 * it saves. Connections and hints are the state shared between threads, each behind its own mutex,
 * and neither mutex is held during network traffic.
 */
#include "server/RedisRankingStore.h"

#include <hiredis/hiredis.h>

#include <charconv>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/RankingRequest.h"
#include "server/RankingWeek.h"

namespace ranking {
namespace {

constexpr std::string_view kPrefix = "zentrel:ranking:";
constexpr int64_t kOffsetScale = int64_t{1} << 20;  // above any offset within a week
constexpr int kReadAttempts = 5;
// Keeps the time part of a score from spilling into the round part, which would make a late report
// look like a lower round.
static_assert(kWeekSeconds < kOffsetScale);
// Redis holds sorted-set scores as doubles, which are exact for whole numbers only up to 2^53.
static_assert(kMaxRound * kOffsetScale + kOffsetScale < (int64_t{1} << 53));

// KEYS: order, player, totals. ARGV: round, score, wrong-clock flag ("1"/"0").
constexpr const char* kReportScript = R"lua(
local order, player, totals = KEYS[1], KEYS[2], KEYS[3]
if redis.call('EXISTS', player) == 0 then redis.call('HINCRBY', totals, 'players', 1) end
redis.call('HINCRBY', player, 'reports', 1)
redis.call('HINCRBY', totals, 'reports', 1)
if ARGV[3] == '1' then
  if redis.call('HSETNX', player, 'wrong_clock', '1') == 1 then
    redis.call('HINCRBY', totals, 'wrong_clock_players', 1)
  end
  return 0
end
local old = redis.call('HGET', player, 'round')
if old and tonumber(old) >= tonumber(ARGV[1]) then return 0 end
local seq = redis.call('HINCRBY', totals, 'seq', 1)
local member = string.format('%020d', seq)
local oldMember = redis.call('HGET', player, 'member')
if oldMember then redis.call('ZREM', order, oldMember) end
redis.call('ZADD', order, ARGV[2], member)
redis.call('HSET', player, 'round', ARGV[1], 'member', member)
return member
)lua";

using ReplyPtr = std::unique_ptr<redisReply, decltype(&freeReplyObject)>;
using ContextPtr = std::unique_ptr<redisContext, decltype(&redisFree)>;

std::string weekKey(int64_t week, std::string_view part) {
  return std::string(kPrefix) + std::to_string(week) + ":" + std::string(part);
}

// The player name comes last, so it needs no escaping: week 3 and player bob give
// "zentrel:ranking:3:player:bob".
std::string playerKey(int64_t week, std::string_view user) {
  return weekKey(week, "player:") + std::string(user);
}

// Splits at the last colon, so earlier colons stay in the host. An address with no colon or an
// empty host is refused.
bool parseAddress(const std::string& address, std::string* host, int* port) {
  size_t colon = address.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  *host = address.substr(0, colon);
  std::string_view digits(address.data() + colon + 1, address.size() - colon - 1);
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), *port);
  // Requiring the parse to end at the last character refuses "6379x", and an empty port fails in
  // from_chars. Ports outside 1 to 65535 are refused too.
  return ec == std::errc() && end == digits.data() + digits.size() && *port > 0 && *port < 65536;
}

// The sorted-set member last seen for each player of the newest two weeks,
// so a ranking usually needs one round trip. Only a guess: every use is
// checked against Redis.
class MemberHints {
 public:
  // Returns a copy made under the lock, since another thread may replace or erase the entry right
  // after.
  std::optional<std::string> get(int64_t week, std::string_view user) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto w = weeks_.find(week);
    if (w == weeks_.end()) return std::nullopt;
    auto found = w->second.find(std::string(user));
    if (found == w->second.end()) return std::nullopt;
    return found->second;
  }

  void set(int64_t week, const std::string& user, const std::string& member) {
    std::lock_guard<std::mutex> lock(mutex_);
    weeks_[week][user] = member;
    // With weeks 10 and 11 held, adding 12 erases 10, as 10 < 12 - 1, and keeps 11. A week older
    // than that is dropped as soon as it is added. The newest week never meets the condition, so
    // the map cannot become empty here.
    while (weeks_.begin()->first < weeks_.rbegin()->first - 1)
      weeks_.erase(weeks_.begin());
  }

 private:
  std::mutex mutex_;
  std::map<int64_t, std::unordered_map<std::string, std::string>> weeks_;
};

class RedisRankingStore : public RankingStore {
 public:
  RedisRankingStore(std::string address, std::string host, int port)
      : address_(std::move(address)), host_(std::move(host)), port_(port) {}

  // Connects once and loads the scripts, so a wrong address fails at start.
  bool prepare(std::string* error) {
    Lease lease(*this, error);
    if (!lease.context) return false;
    ReplyPtr reply = command(lease, {"SCRIPT", "LOAD", kReportScript}, error);
    if (!reply) return false;
    if (reply->type != REDIS_REPLY_STRING) return fail(reply.get(), error);
    // Written once before other threads can reach the store and only read afterwards, so it needs
    // no lock.
    reportSha_ = std::string(reply->str, reply->len);
    return true;
  }

  // Sends the report to the script and turns its answer into success or failure. The score is
  // computed for a wrong-clock report as well, but the script returns before using it.
  bool addReport(const Report& report, std::string* error) override {
    int64_t offset = report.receivedAt - weekStart(report.week);
    // Subtracting from kMaxRound makes higher rounds sort first. Round 5 reached 100 s into the
    // week scores (kMaxRound - 5) * 1048576 + 100, below any score of round 4 and below the same
    // round reached at 101 s.
    std::string score = std::to_string((kMaxRound - report.round) * kOffsetScale + offset);
    std::string round = std::to_string(report.round);
    // The order must match the script: three keys first, then round, score and flag as ARGV[1] to
    // ARGV[3].
    std::vector<std::string> args = {weekKey(report.week, "order"),
                                     playerKey(report.week, report.user),
                                     std::string(kPrefix) + "totals",
                                     round,
                                     score,
                                     report.wrongClock ? "1" : "0"};
    ReplyPtr reply = runScript(kReportScript, reportSha_, 3, args, error);
    if (!reply) return false;
    // A string is the new member of a report that raised the round; keeping it spares the next
    // ranking query a second trip.
    if (reply->type == REDIS_REPLY_STRING) {
      hints_.set(report.week, report.user, std::string(reply->str, reply->len));
      return true;
    }
    // The integer 0 means the report was counted but left the order alone, through a wrong clock
    // or a round no better than the old one. That is still success; other types are failures.
    return reply->type == REDIS_REPLY_INTEGER || fail(reply.get(), error);
  }

  // One MULTI block reads the player's members with their positions and
  // this week's best; the positions asked for are those of the members last
  // seen here. When a member read in the block is not the one expected (new,
  // or changed by a report through another server), the block is sent again.
  std::optional<RankingAnswer> ranking(std::string_view user, int64_t week,
                                       std::string* error) override {
    Lease lease(*this, error);
    if (!lease.context) return std::nullopt;
    const std::string players[2] = {playerKey(week, user), playerKey(week - 1, user)};
    const std::string orders[2] = {weekKey(week, "order"), weekKey(week - 1, "order")};
    // Index 0 is this week and index 1 the week before, here and in the arrays around it. An empty
    // hint is also a guess: it is right for a player who has no member that week.
    std::optional<std::string> members[2] = {hints_.get(week, user), hints_.get(week - 1, user)};
    for (int attempt = 0; attempt < kReadAttempts; ++attempt) {
      std::vector<std::vector<std::string>> block = {{"MULTI"},
                                                     {"HGET", players[0], "member"},
                                                     {"HGET", players[1], "member"},
                                                     {"HGET", players[0], "wrong_clock"}};
      for (int w = 0; w < 2; ++w) {
        // ZRANK is sent only for a known member, so the block has 6 to 8 commands and the EXEC
        // answer 4 to 6 elements. answerFrom() has to skip the same weeks.
        if (members[w]) block.push_back({"ZRANK", orders[w], *members[w]});
      }
      // ZRANGE includes its end index, hence kTopCount - 1.
      block.push_back({"ZRANGE", orders[0], "0", std::to_string(kTopCount - 1), "WITHSCORES"});
      block.push_back({"EXEC"});
      std::vector<ReplyPtr> replies = pipeline(lease, block, error);
      if (replies.empty()) return std::nullopt;
      const redisReply* exec = replies.back().get();
      // MULTI and EXEC have no element of their own in the EXEC array, hence the 2 subtracted.
      if (exec->type != REDIS_REPLY_ARRAY || exec->elements != block.size() - 2) {
        fail(exec, error);
        return std::nullopt;
      }
      std::optional<std::string> now[2] = {text(exec->element[0]), text(exec->element[1])};
      // All reads of a block see one state, so matching members prove that the positions belong to
      // the player's current entries.
      if (now[0] == members[0] && now[1] == members[1]) return answerFrom(exec, members, error);
      // The members just read become the next guess. Another report may replace them before the
      // block is sent again, which is why the number of attempts is bounded.
      members[0] = now[0];
      members[1] = now[1];
      for (int w = 0; w < 2; ++w) {
        if (members[w]) hints_.set(week - w, std::string(user), *members[w]);
      }
    }
    *error = "redis " + address_ + ": standings kept changing while read";
    return std::nullopt;
  }

  std::optional<StoreTotals> totals(std::string* error) override {
    Lease lease(*this, error);
    if (!lease.context) return std::nullopt;
    std::string key = std::string(kPrefix) + "totals";
    ReplyPtr reply =
        command(lease, {"HMGET", key, "players", "reports", "wrong_clock_players"}, error);
    if (!reply) return std::nullopt;
    if (reply->type != REDIS_REPLY_ARRAY || reply->elements != 3) {
      fail(reply.get(), error);
      return std::nullopt;
    }
    // HMGET gives nil for a field that does not exist yet, so an empty store reports zeros instead
    // of failing.
    int64_t counts[3] = {0, 0, 0};
    for (size_t i = 0; i < 3; ++i) {
      const redisReply* field = reply->element[i];
      if (field->type == REDIS_REPLY_STRING) {
        std::from_chars(field->str, field->str + field->len, counts[i]);
      }
    }
    return StoreTotals{counts[0], counts[1], counts[2]};
  }

  std::string describe() const override { return "redis " + address_; }

 private:
  // A connection from the pool for one call; a new one when none is free.
  // A connection that saw an I/O or protocol error is not given back.
  struct Lease {
    // Reuses the connection returned last. The lock is released before connecting, so a slow
    // connect does not hold up other callers. On failure `context` stays null and connect() has
    // set the reason, so callers must test it first.
    Lease(RedisRankingStore& store, std::string* error) : store(store) {
      {
        std::lock_guard<std::mutex> lock(store.poolMutex_);
        if (!store.pool_.empty()) {
          context = std::move(store.pool_.back());
          store.pool_.pop_back();
          return;
        }
      }
      context = store.connect(error);
    }
    ~Lease() {
      // A connection with `err` set cannot be used again in hiredis; it is left in `context`,
      // whose deleter closes it.
      if (!context || context->err) return;
      std::lock_guard<std::mutex> lock(store.poolMutex_);
      store.pool_.push_back(std::move(context));
    }
    RedisRankingStore& store;
    ContextPtr context{nullptr, &redisFree};
  };

  ContextPtr connect(std::string* error) {
    timeval timeout{2, 0};
    ContextPtr context(redisConnectWithTimeout(host_.c_str(), port_, timeout), &redisFree);
    // hiredis returns null only when it cannot allocate; other failures give a context with `err`
    // set. The text is copied into *error before that context is freed.
    if (!context || context->err) {
      *error = "redis " + address_ + ": " + (context ? context->errstr : "out of memory");
      return ContextPtr(nullptr, &redisFree);
    }
    timeval commandTimeout{5, 0};
    // Limits each later read or write to 5 s, so a silent Redis cannot hold a worker forever.
    redisSetTimeout(context.get(), commandTimeout);
    return context;
  }

  // Passes lengths along with pointers, so spaces or zero bytes in a value cannot split or shorten
  // an argument.
  ReplyPtr command(Lease& lease, const std::vector<std::string>& args, std::string* error) {
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const std::string& arg : args) {
      argv.push_back(arg.data());
      lengths.push_back(arg.size());
    }
    auto* raw = static_cast<redisReply*>(redisCommandArgv(
        lease.context.get(), static_cast<int>(argv.size()), argv.data(), lengths.data()));
    // Null means the connection failed. An error sent by Redis itself arrives as a normal reply of
    // type REDIS_REPLY_ERROR, which callers check.
    if (!raw) {
      *error = "redis " + address_ + ": " + lease.context->errstr;
      return ReplyPtr(nullptr, &freeReplyObject);
    }
    return ReplyPtr(raw, &freeReplyObject);
  }

  static std::optional<std::string> text(const redisReply* reply) {
    if (reply->type != REDIS_REPLY_STRING) return std::nullopt;
    return std::string(reply->str, reply->len);
  }

  // The EXEC answer of ranking(): the two members, the wrong-clock mark, a
  // ZRANK for each member present, then the best entries with their scores.
  std::optional<RankingAnswer> answerFrom(const redisReply* exec,
                                          const std::optional<std::string> members[2],
                                          std::string* error) {
    // `members` must be the ones the block was built with, because they decide which elements
    // exist. If only last week's member was known, element 3 is its ZRANK and element 4 the best
    // list.
    RankingAnswer answer;
    answer.wrongClock = exec->element[2]->type == REDIS_REPLY_STRING;
    size_t next = 3;
    int64_t* ranks[2] = {&answer.nowRank, &answer.oldRank};
    for (int w = 0; w < 2; ++w) {
      if (!members[w]) continue;
      const redisReply* rank = exec->element[next++];
      // ZRANK counts from 0, so position 0 becomes rank 1. For a member not in the set the reply
      // is nil and the default rank stays.
      if (rank->type == REDIS_REPLY_INTEGER) *ranks[w] = rank->integer + 1;
    }
    const redisReply* top = exec->element[next];
    if (top->type != REDIS_REPLY_ARRAY) {
      fail(top, error);
      return std::nullopt;
    }
    // WITHSCORES alternates member and score, so the scores are at the odd indexes.
    for (size_t i = 1; i < top->elements; i += 2) {
      int64_t score = 0;
      const redisReply* field = top->element[i];
      if (field->type != REDIS_REPLY_STRING ||
          std::from_chars(field->str, field->str + field->len, score).ec != std::errc()) {
        fail(field, error);
        return std::nullopt;
      }
      // The division drops the time part: (kMaxRound - 5) * 1048576 + 100 gives kMaxRound - 5, and
      // so round 5.
      answer.topRounds.push_back(kMaxRound - score / kOffsetScale);
    }
    return answer;
  }

  // Sends the commands in one write and reads every answer; empty when the
  // connection failed or any answer is an error.
  std::vector<ReplyPtr> pipeline(Lease& lease,
                                 const std::vector<std::vector<std::string>>& commands,
                                 std::string* error) {
    for (const std::vector<std::string>& args : commands) {
      std::vector<const char*> argv;
      std::vector<size_t> lengths;
      for (const std::string& arg : args) {
        argv.push_back(arg.data());
        lengths.push_back(arg.size());
      }
      // Only adds to the output buffer; the first redisGetReply below sends everything.
      redisAppendCommandArgv(lease.context.get(), static_cast<int>(argv.size()), argv.data(),
                             lengths.data());
    }
    std::vector<ReplyPtr> replies;
    for (size_t i = 0; i < commands.size(); ++i) {
      void* raw = nullptr;
      if (redisGetReply(lease.context.get(), &raw) != REDIS_OK || !raw) {
        *error = "redis " + address_ + ": " + lease.context->errstr;
        return {};
      }
      replies.emplace_back(static_cast<redisReply*>(raw), &freeReplyObject);
    }
    // Checked only after every answer has been read, so an error reply leaves nothing unread on a
    // connection that goes back to the pool.
    for (const ReplyPtr& reply : replies) {
      if (reply->type == REDIS_REPLY_ERROR) {
        fail(reply.get(), error);
        return {};
      }
    }
    return replies;
  }

  // EVALSHA, or EVAL with the text when the server has lost its script cache.
  ReplyPtr runScript(const char* script, const std::string& sha, int keyCount,
                     const std::vector<std::string>& keysAndArgs, std::string* error) {
    Lease lease(*this, error);
    if (!lease.context) return ReplyPtr(nullptr, &freeReplyObject);
    std::vector<std::string> args = {"EVALSHA", sha, std::to_string(keyCount)};
    args.insert(args.end(), keysAndArgs.begin(), keysAndArgs.end());
    ReplyPtr reply = command(lease, args, error);
    // NOSCRIPT means nothing was run, so sending the report again cannot count it twice. EVAL
    // takes the script text in the place of the hash, with the other arguments unchanged, and
    // Redis caches it for later EVALSHA calls.
    if (reply && reply->type == REDIS_REPLY_ERROR &&
        std::string_view(reply->str, reply->len).starts_with("NOSCRIPT")) {
      args[0] = "EVAL";
      args[1] = script;
      reply = command(lease, args, error);
    }
    return reply;
  }

  // Returns false so that a bool method can return the call directly. `reply` must not be null.
  bool fail(const redisReply* reply, std::string* error) {
    *error = "redis " + address_ + ": unexpected answer";
    if (reply->type == REDIS_REPLY_ERROR) *error += ": " + std::string(reply->str, reply->len);
    return false;
  }

  std::string address_;
  std::string host_;
  int port_;
  std::string reportSha_;
  MemberHints hints_;
  std::mutex poolMutex_;
  // Idle connections, guarded by poolMutex_; those in use belong to their Lease.
  std::vector<ContextPtr> pool_;
};

}  // namespace

std::unique_ptr<RankingStore> openRedisRankingStore(const std::string& address,
                                                    std::string* error) {
  std::string host;
  int port = 0;
  if (!parseAddress(address, &host, &port)) {
    *error = "redis address must be HOST:PORT, not \"" + address + "\"";
    return nullptr;
  }
  auto store = std::make_unique<RedisRankingStore>(address, host, port);
  // Tests the connection and loads the script; on failure the half-built store is destroyed and
  // the reason is already in *error.
  if (!store->prepare(error)) return nullptr;
  return store;
}

}  // namespace ranking
