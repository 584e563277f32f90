/*
 * Picks the backend for the standings: an empty `redis` string opens SQLite in `dataDir`, anything
 * else is taken as a Redis address.
 */
#include "server/RankingStore.h"

#include "server/RedisRankingStore.h"
#include "server/SqliteRankingStore.h"

namespace ranking {

std::unique_ptr<RankingStore> openRankingStore(const std::string& dataDir, const std::string& redis,
                                               std::string* error) {
  if (redis.empty()) return openSqliteRankingStore(dataDir, error);
  return openRedisRankingStore(redis, error);
}

}  // namespace ranking
