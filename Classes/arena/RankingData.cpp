/*
 * Turns the answer's texts into numbers on demand: isRefused and topRound both go through
 * readNumber, and an index past the list reads as 0.
 */
#include "arena/RankingData.h"

#include "engine/core/Value.h"

bool RankingData::isRefused() const {
  return readNumber(status) == 1;
}

int RankingData::topRound(size_t index) const {
  return index < topRanking.size() ? readNumber(topRanking[index].second) : 0;
}

int RankingData::readNumber(std::string_view text) {
  return engine::Value(std::string(text)).asInt();
}
