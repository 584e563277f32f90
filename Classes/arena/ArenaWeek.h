// The arena's tournament week: 604800 s long, every week beginning at
// 1436065200 + k × 604800 for a whole k (Sunday 03:00 UTC).
//
// Pure arithmetic on Unix seconds, defined for times before the first week
// too (the remainder is taken toward minus infinity).
#pragma once

#include <cstdint>
#include <string>

namespace ArenaWeek {

constexpr int64_t kEpoch = 1436065200;
constexpr int64_t kLength = 604800;

// The first second of the week holding t.
int64_t weekStart(int64_t t);
// The last second of the week holding t.
int64_t weekEnd(int64_t t);
// Whether a visit at lastVisit lies before the week holding now.
bool isBeforeWeekOf(int64_t lastVisit, int64_t now);
// "M/D hh:mm ~ M/D hh:mm" in local time: the week holding now, or with
// lastWeek the week before it.
std::string period(int64_t now, bool lastWeek);

}  // namespace ArenaWeek
