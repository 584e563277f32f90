#include "frame/Common.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <random>
#include <utility>

#include "arena/HttpHandler.h"
#include "arena/RankingData.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/UserDefault.h"
#include "engine/core/Value.h"
#include "frame/Csv.h"
#include "frame/UserDefaultKeys.h"
#include "frame/ZTNative.h"
#include "state/AppData.h"
#include "state/AppDataKeys.h"
#include "tutorial/TutorialData.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr const char* kRankingRefusedMessage =
    "不正があったためデータを取得出来ません。端末時刻を正しく設定し直してください。";

int64_t now() {
  return engine::Clock::current().nowSeconds();
}

// printf into a string of whatever length the arguments need.
template <typename... Args>
std::string format(const char* pattern, Args... args) {
  int size = std::snprintf(nullptr, 0, pattern, args...);
  if (size <= 0) return "";
  std::string text(static_cast<size_t>(size), '\0');
  std::snprintf(text.data(), text.size() + 1, pattern, args...);
  return text;
}

// Whole seconds of a non-negative double, saturated so that no conversion
// overflows.
long wholeSeconds(double seconds) {
  if (seconds >= 0x1p63) return std::numeric_limits<long>::max();
  return static_cast<long>(seconds);
}

// Whether the leading number of text has a non-zero digit before any
// exponent: such a number that still reads as 0.0 lies outside the range of
// a double.
bool leadingNumberHasNonZeroDigit(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.') continue;
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    if (c != '0') return true;
  }
  return false;
}

int clampToInt(int64_t value) {
  return static_cast<int>(
      std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Local midnight of the day holding t; the UTC day when local time is
// unavailable.
int64_t localMidnight(int64_t t) {
  time_t when = static_cast<time_t>(t);
  struct tm local {};
  if (localtime_r(&when, &local) != nullptr) {
    local.tm_hour = 0;
    local.tm_min = 0;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    time_t midnight = mktime(&local);
    if (midnight != static_cast<time_t>(-1)) return midnight;
  }
  engine::logWarning("Common: local time unavailable; counting login days in UTC");
  int64_t r = t % kSecondsPerDay;
  return t - (r < 0 ? r + kSecondsPerDay : r);
}

// Calendar days from the day of `from` to the day of `to`. A day with a
// daylight-saving change lasts 23 or 25 hours, so the difference of the two
// midnights is rounded to whole days rather than truncated.
int64_t calendarDaysBetween(int64_t from, int64_t to) {
  double seconds = static_cast<double>(localMidnight(to) - localMidnight(from));
  return std::llround(seconds / kSecondsPerDay);
}

}  // namespace

Common& Common::getInstance() {
  return engine::Singleton<Common>::instance();
}

std::string Common::getNumComma(std::string_view text) const {
  std::string_view sign;
  std::string_view digits = text;
  if (!text.empty() && text[0] == '-') {
    sign = text.substr(0, 1);
    digits = text.substr(1);
  }
  if (digits.size() <= 3) return std::string(text);
  std::string result(sign);
  size_t head = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  result.append(digits.substr(0, head));
  for (size_t i = head; i < digits.size(); i += 3) {
    result += ',';
    result.append(digits.substr(i, 3));
  }
  return result;
}

std::string Common::convZtUnit(std::string_view text) {
  double value = engine::parseLeadingDouble(text);
  if (value == 0.0 && !leadingNumberHasNonZeroDigit(text)) return "0";
  // Outside the range of a double no figure can be computed: the exact text
  // is the honest answer.
  if (value == 0.0 || !std::isfinite(value)) return std::string(text);
  int exponent = static_cast<int>(std::log10(std::fabs(value)));
  if (exponent <= 2) return std::string(text);

  const CsvTable& units = Csv::rows("unit");
  if (units.empty()) {
    if (!warnedAboutUnitTable_) {
      engine::logWarning("Common: the unit table has no rows; large numbers are shown in full");
      warnedAboutUnitTable_ = true;
    }
    return std::string(text);
  }
  size_t group = static_cast<size_t>(exponent / 3 - 1);
  double figure = 0.0;
  if (group < units.size()) {
    figure = value / std::pow(10.0, exponent);
    if (exponent % 3 != 0) figure *= std::pow(10.0, exponent % 3);
  } else {
    // Beyond the last suffix: keep that suffix and let the figure grow.
    group = units.size() - 1;
    figure = value / std::pow(10.0, 3.0 * static_cast<double>(group + 1));
  }
  return format("%.1f%s", figure, Csv::cell(units[group], "unit_id").c_str());
}

std::string Common::convMSFormat(double seconds) const {
  if (!(seconds >= 0)) return "00分00秒";
  long t = wholeSeconds(seconds);
  return format("%02ld分%02ld秒", t / 60, t % 60);
}

std::string Common::convMSFormat2(double seconds) const {
  if (!(seconds >= 0)) return "00:00";
  long t = wholeSeconds(seconds);
  long s = t % 60;
  long m = ((t - s) / 60) % 60;
  long h = ((t - s - 60 * m) / 3600) % 3600;
  if (h >= 1) return format("%02ld:%02ld:%02ld", h, m, s);
  return format("%02ld:%02ld", m, s);
}

std::vector<std::string> Common::split(std::string_view text, std::string_view separator) const {
  if (separator.empty()) return {std::string(text)};
  std::vector<std::string> pieces;
  size_t start = 0;
  for (;;) {
    size_t found = text.find(separator, start);
    if (found == std::string_view::npos) break;
    pieces.emplace_back(text.substr(start, found - start));
    start = found + separator.size();
  }
  pieces.emplace_back(text.substr(start));
  return pieces;
}

std::string Common::join(const std::vector<std::string>& pieces, std::string_view separator) const {
  std::string result;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) result.append(separator);
    result.append(pieces[i]);
  }
  return result;
}

std::string Common::stringReplace(std::string_view text, std::string_view from,
                                  std::string_view to) const {
  if (from.empty()) return std::string(text);
  std::string result;
  size_t start = 0;
  for (;;) {
    size_t found = text.find(from, start);
    if (found == std::string_view::npos) break;
    result.append(text.substr(start, found - start));
    result.append(to);
    start = found + from.size();
  }
  result.append(text.substr(start));
  return result;
}

int Common::rand(int min, int max) const {
  if (min > max) {
    engine::logWarning("Common: rand(" + std::to_string(min) + ", " + std::to_string(max) +
                       ") has its bounds reversed; drawing between them");
    std::swap(min, max);
  }
  std::uniform_int_distribution<int> distribution(min, max);
  if (engine::Random::isSeeded()) {
    // A seeded run draws as it always has, through a fresh 32-bit Mersenne
    // Twister seeded with one draw, so that seeds and replays keep their
    // sequences.
    engine::FreshTwister generator(engine::Random::nextTwisterSeed());
    return distribution(generator);
  }
  // The system-seeded source is uniform and independent already; a fresh
  // generator per draw would add nothing to it.
  engine::RandomBits bits;
  return distribution(bits);
}

int64_t Common::getQuestDiffTime() const {
  auto& defaults = engine::UserDefault::getInstance();
  if (!defaults.hasKey(UserDefaultKeys::kQuestLastUpdateTime)) return 0;
  return now() - defaults.getInt(UserDefaultKeys::kQuestLastUpdateTime);
}

void Common::setStamina(int value, int64_t nextUpdate) {
  auto& defaults = engine::UserDefault::getInstance();
  defaults.setInt(UserDefaultKeys::kStaminaValue, value);
  defaults.setInt(UserDefaultKeys::kStaminaNextUpdate, clampToInt(nextUpdate));
  defaults.flush();
}

void Common::initStamina() {
  auto& defaults = engine::UserDefault::getInstance();
  defaults.setInt(UserDefaultKeys::kStaminaValue, kMaxStamina);
  defaults.flush();
}

int Common::getStamina() const {
  // A damaged store must not grant more entries than the maximum.
  int value = engine::UserDefault::getInstance().getInt(UserDefaultKeys::kStaminaValue);
  return std::clamp(value, 0, kMaxStamina);
}

void Common::updateStamina() {
  int value = getStamina();
  if (value == kMaxStamina) return;
  int64_t next = engine::UserDefault::getInstance().getInt(UserDefaultKeys::kStaminaNextUpdate);
  int64_t t = now();
  if (next == 0) {
    setStamina(value, t + kStaminaRecoverySeconds);
    return;
  }
  if (t < next) return;
  // A recovery found late by a minute or more counts ten points: it fills up.
  int64_t gained = (t - next) / 60 * 10;
  if (gained == 0) gained = 1;
  int64_t recovered = std::min<int64_t>(kMaxStamina, value + gained);
  setStamina(static_cast<int>(recovered),
             recovered == kMaxStamina ? 0 : t + kStaminaRecoverySeconds);
}

void Common::useStamina(int amount) {
  int64_t value = std::clamp<int64_t>(int64_t{getStamina()} - amount, 0, kMaxStamina);
  int64_t next = engine::UserDefault::getInstance().getInt(UserDefaultKeys::kStaminaNextUpdate);
  if (next == 0) next = now() + kStaminaRecoverySeconds;
  setStamina(static_cast<int>(value), next);
}

void Common::addStamina(int amount) {
  int64_t value = std::clamp<int64_t>(int64_t{getStamina()} + amount, 0, kMaxStamina);
  setStamina(static_cast<int>(value), 0);
}

std::string Common::getUpdateStaminaTime() const {
  int64_t next = engine::UserDefault::getInstance().getInt(UserDefaultKeys::kStaminaNextUpdate);
  long remaining = static_cast<long>(next - now());
  if (remaining < 0) return "";
  return format("%02ld:%02ld", remaining / 60, remaining % 60);
}

bool Common::isShowAndUpdateLoginPresent() {
  if (TutorialData::getInstance().getNextTutorial() != 0) return false;
  auto& defaults = engine::UserDefault::getInstance();
  int64_t t = now();
  int64_t last = defaults.getInt(UserDefaultKeys::kLoginBonusDate);
  if (last == 0) {
    defaults.setInt(UserDefaultKeys::kLoginBonusDate, clampToInt(t));
    defaults.flush();
    return true;
  }
  int64_t days = calendarDaysBetween(last, t);

  // After the last day of the cycle the next present is day 1 again.
  const CsvTable& bonus = Csv::rows("loginbonus");
  if (!bonus.empty()) {
    int cycle = engine::parseLeadingInt(Csv::cell(bonus.back(), "day"));
    int taken = defaults.getInt(UserDefaultKeys::kLoginBonusNum);
    if (taken == cycle && taken != 0) {
      defaults.setInt(UserDefaultKeys::kLoginBonusNum, 0);
      defaults.flush();
    }
  }
  if (days < 1) return false;  // same day, or the clock went back
  if (days > 1) defaults.setInt(UserDefaultKeys::kLoginBonusNum, 0);
  defaults.setInt(UserDefaultKeys::kLoginBonusDate, clampToInt(t));
  defaults.flush();
  return true;
}

int64_t Common::getMovieRewordCoin() const {
  return now() - AppData::getInstance().getValue(AppDataKeys::kMovieCoinSec).asInt();
}

int64_t Common::getMovieRewordGem() const {
  return now() - AppData::getInstance().getValue(AppDataKeys::kMovieGemSec).asInt();
}

void Common::receiveRankingData(std::function<void(bool stored)> callback) {
  // The handler holds nothing of this object; the user defaults are looked
  // up when the answer arrives.
  HttpHandler::receiveRankingData([callback = std::move(callback)](const RankingData* data) {
    if (!data) {
      if (callback) callback(false);
      return;
    }
    if (data->isRefused()) {
      engine::logWarning("ranking: the server refuses this player's data (device clock)");
      ZTNative::showAlert("エラー", kRankingRefusedMessage, "OK");
      return;
    }
    auto& defaults = engine::UserDefault::getInstance();
    defaults.setInt(UserDefaultKeys::kRankingNow, RankingData::readNumber(data->nowRank));
    defaults.setInt(UserDefaultKeys::kRankingOld, RankingData::readNumber(data->oldRank));
    defaults.setInt(UserDefaultKeys::kRankingTop1Round, data->topRound(0));
    defaults.setInt(UserDefaultKeys::kRankingTop2Round, data->topRound(1));
    defaults.setInt(UserDefaultKeys::kRankingTop3Round, data->topRound(2));
    defaults.flush();
    if (callback) callback(true);
  });
}
