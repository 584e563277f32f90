/*
 * Finds the week holding any Unix second with one remainder against a fixed starting point; the
 * week's end, the before-this-week test and the printed period all build on that start.
 */
#include "arena/ArenaWeek.h"

#include <cstdio>
#include <ctime>

namespace ArenaWeek {

int64_t weekStart(int64_t t) {
  int64_t offset = (t - kEpoch) % kLength;
  // The remainder keeps the sign of its left operand: one second before kEpoch gives -1, which
  // becomes 604799, so the start falls exactly one week before kEpoch.
  if (offset < 0) offset += kLength;
  return t - offset;
}

int64_t weekEnd(int64_t t) {
  return weekStart(t) + kLength - 1;
}

bool isBeforeWeekOf(int64_t lastVisit, int64_t now) {
  return lastVisit < weekStart(now);
}

namespace {

std::string localStamp(int64_t t) {
  std::time_t seconds = static_cast<std::time_t>(t);
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%d/%d %02d:%02d", local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min);
  return text;
}

}  // namespace

std::string period(int64_t now, bool lastWeek) {
  int64_t start = weekStart(now) - (lastWeek ? kLength : 0);
  return localStamp(start) + " ~ " + localStamp(start + kLength - 1);
}

}  // namespace ArenaWeek
