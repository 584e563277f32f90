// The ranking database's SQLite connection: the schema, the journal settings
// and every statement the store runs, prepared once. Outside text only ever
// reaches SQLite as a bound parameter.
//
// Table "standings", one row per (week, user): round (NULL until a counted
// report), reached (server time the round was first received), seq (arrival
// number of that report), wrong_clock (0/1), reports (how many arrived).
//
// A connection is used by one thread at a time (the store's mutex).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ranking {

class SqliteStatement {
 public:
  SqliteStatement(sqlite3* db, const char* sql, std::string* error);
  ~SqliteStatement() { sqlite3_finalize(stmt_); }
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// One run of a statement: binds, steps, reads columns; resets and unbinds
// the statement when it ends.
class SqliteUse {
 public:
  explicit SqliteUse(SqliteStatement& statement) : stmt_(statement.get()) {}
  ~SqliteUse() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  SqliteUse(const SqliteUse&) = delete;
  SqliteUse& operator=(const SqliteUse&) = delete;

  SqliteUse& bind(int index, int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
  }
  SqliteUse& bind(int index, std::string_view text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  int step() { return sqlite3_step(stmt_); }
  int64_t column(int index) { return sqlite3_column_int64(stmt_, index); }
  bool isNull(int index) { return sqlite3_column_type(stmt_, index) == SQLITE_NULL; }
  std::string text(int index);

 private:
  sqlite3_stmt* stmt_;
};

class SqliteConnection {
 public:
  // Opens (creating when missing) the database at path. A file that is not
  // a database, or one whose table does not fit, is refused.
  static std::unique_ptr<SqliteConnection> open(const std::string& path, std::string* error);
  ~SqliteConnection();
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  // Row (week ?1, user ?2): counted report ?3 round, ?4 reached, ?5 seq;
  // raises round, reached and seq together only when the round beats the
  // stored one. Returns round, reached, seq, wrong_clock as stored.
  SqliteStatement& addCounted() { return *statements_[0]; }
  // Row (week ?1, user ?2) marked wrong_clock. Returns as addCounted().
  SqliteStatement& addWrongClock() { return *statements_[1]; }
  // user, round, reached, seq, wrong_clock of every row of week ?1.
  SqliteStatement& selectWeek() { return *statements_[2]; }
  // rows, sum of reports, rows with wrong_clock.
  SqliteStatement& selectTotals() { return *statements_[3]; }
  SqliteStatement& selectLastSeq() { return *statements_[4]; }
  SqliteStatement& begin() { return *statements_[5]; }
  SqliteStatement& commit() { return *statements_[6]; }
  SqliteStatement& rollback() { return *statements_[7]; }

  // Copies the log into the database without waiting for anyone.
  bool checkpoint();

  std::string fault() const;

 private:
  SqliteConnection() = default;
  bool init(const std::string& path, std::string* error);

  sqlite3* db_ = nullptr;
  std::vector<std::unique_ptr<SqliteStatement>> statements_;
};

}  // namespace ranking
