// The scale-out store: the standings in Redis, so several ranking servers can
// share them. Keys, all under "zentrel:ranking:":
//
//   W:order       sorted set of week W's counted players, best first;
//   W:player:U    hash of player U in week W: "round", "member" (his entry in
//                 W:order), "wrong_clock", "reports";
//   totals        hash: "players", "reports", "wrong_clock_players" and "seq",
//                 the arrival counter.
//
// Order. The score of an entry is (10^9 - round) * 2^20 + (time reached -
// start of week W). The offset is below 604800 < 2^20 and the largest score
// is below 2^50, so doubles hold every score exactly and a lower score is a
// higher round or, for the same round, an earlier time. Entries with the same
// score are ordered by member, and the member is the arrival number written
// with 20 digits, so the earlier arrival ranks first: ZRANK gives the exact
// position. A better round takes a new member, removing the old one.
//
// Each report is one Lua script run on the server, so it is atomic whatever
// other servers do. A ranking is read with plain commands, cheaper for Redis
// than a script: one MULTI block reads the player's members of both weeks,
// the ZRANKs of the members this server last saw for him, and the week's
// best; when a member read differs from the one ranked (first sight, or a
// report through another server), the block is sent again with it. Commands are sent with
// hiredis' argument vectors; the script is a constant text and every outside
// value is an argument.
// A pool keeps one connection per concurrent caller; a connection that fails
// is dropped and the next call connects again.
#pragma once

#include <memory>
#include <string>

#include "server/RankingStore.h"

namespace ranking {

// address is "HOST:PORT". Connects once to check that Redis answers.
std::unique_ptr<RankingStore> openRedisRankingStore(const std::string& address, std::string* error);

}  // namespace ranking
