// The embedded store: one SQLite file, "ranking.sqlite3" in the data folder,
// in WAL mode, with one row per (week, player) in table "standings".
//
// The database is the truth; ranks are answered from an index of the current
// and the previous week kept in memory (StandingsIndex.h), read from the
// database on first use and updated with each row as written, so a rank costs
// O(log n) and the answer to a report is seen by the next request. Hence one
// server per data folder: the store holds an exclusive lock on
// "ranking.lock" there while open, and a second one is refused.
//
// Reports go to one writer thread, which commits every report waiting at
// that moment in one transaction (group commit), in arrival order; a report
// is answered once its row is committed and in the index. A second thread
// checkpoints the log once a second on its own connection, so commits never
// wait for that. Commits are durable against a crash of the process (WAL
// with synchronous=NORMAL), not against a power loss. SqliteConnection.h
// holds the table and the statements.
#pragma once

#include <memory>
#include <string>

#include "server/RankingStore.h"

namespace ranking {

inline constexpr const char* kSqliteFileName = "ranking.sqlite3";
inline constexpr const char* kLockFileName = "ranking.lock";

// Creates the folder and the file when missing. A file that is not a ranking
// database is refused, never replaced; so is a folder another store has open.
std::unique_ptr<RankingStore> openSqliteRankingStore(const std::string& dataDir,
                                                     std::string* error);

}  // namespace ranking
