// The tournament week: 604800 s long, beginning at 1436065200 + k * 604800
// for whole k (a Sunday, 03:00 UTC). Weeks are numbered by k, so week k - 1
// is the week before week k, also for times before the first start.
#pragma once

#include <cstdint>

namespace ranking {

inline constexpr int64_t kFirstWeekStart = 1436065200;
inline constexpr int64_t kWeekSeconds = 604800;

// k for the week holding Unix time t (floor division, so it also holds for t
// before the first start).
constexpr int64_t weekOf(int64_t t) {
  int64_t offset = t - kFirstWeekStart;
  int64_t k = offset / kWeekSeconds;
  return (offset % kWeekSeconds < 0) ? k - 1 : k;
}

constexpr int64_t weekStart(int64_t week) {
  return kFirstWeekStart + week * kWeekSeconds;
}

}  // namespace ranking
