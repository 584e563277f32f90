// Shared utilities of the game: number and time texts, the short number form
// with unit suffixes, text splitting and joining, random integers, the arena
// stamina, the daily login-present rule, the video reward timers and the
// stored ranking answer.
//
// The formatting and text functions are pure and total: any input gives a
// text, never a crash. Stamina and login state live in the user defaults and
// every change to them is flushed at once. "Now" is the engine clock's; random
// draws come from the engine's entropy source.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SingletonRegistry.h"

class Common {
 public:
  static constexpr int kMaxStamina = 3;
  static constexpr int64_t kStaminaRecoverySeconds = 600;

  static Common& getInstance();

  Common(const Common&) = delete;
  Common& operator=(const Common&) = delete;

  // "1234567" -> "1,234,567". A leading "-" stays in front of the groups.
  std::string getNumComma(std::string_view text) const;
  // The short form of a number text with the suffixes of the "unit" table:
  // "12345" -> "12.3" + the thousands suffix. Texts below 1000 come back
  // unchanged. A number beyond the table's last suffix is shown with that
  // suffix and a larger figure; a number beyond the range of a double, or any
  // number when the table is empty, comes back unchanged.
  std::string convZtUnit(std::string_view text);
  // "MM分SS秒"; minutes are not capped. Negative or NaN: "00分00秒".
  std::string convMSFormat(double seconds) const;
  // "HH:MM:SS" from one hour on, else "MM:SS". Negative or NaN: "00:00".
  std::string convMSFormat2(double seconds) const;

  // Every piece between separators, empty ones included. An empty separator
  // gives the whole text as one piece.
  std::vector<std::string> split(std::string_view text, std::string_view separator) const;
  std::string join(const std::vector<std::string>& pieces, std::string_view separator) const;
  // Replaces every occurrence of from, left to right; inserted text is not
  // searched again. An empty from leaves the text unchanged.
  std::string stringReplace(std::string_view text, std::string_view from,
                            std::string_view to) const;

  // A uniform integer from min to max inclusive (bounds in either order).
  int rand(int min, int max) const;

  // Seconds since the last business tick; 0 when none was recorded.
  int64_t getQuestDiffTime() const;

  // Arena stamina: 0 to kMaxStamina, one point back kStaminaRecoverySeconds
  // after it first drops; a recovery found more than a minute late fills it.
  void initStamina();
  int getStamina() const;
  // Run once a second: applies a recovery that has come due.
  void updateStamina();
  void useStamina(int amount);
  void addStamina(int amount);
  // "MM:SS" until the next recovery; "" when none is pending.
  std::string getUpdateStaminaTime() const;

  // Whether a login present is due today (a new calendar day since the last
  // one, and no tutorial page pending); records today as granted when it is.
  // A missed day, or a finished cycle of the "loginbonus" table, restarts the
  // cycle at day 0.
  bool isShowAndUpdateLoginPresent();

  // Seconds since the last gold or jewel video reward (AppData's timestamps);
  // the current time itself while that video's timer is released (0).
  int64_t getMovieRewordCoin() const;
  int64_t getMovieRewordGem() const;

  // Fetches the ranking and stores it in the user defaults ("RankingNow",
  // "RankingOld", "RankingTop1Round" to "RankingTop3Round", 0 for a missing
  // one), flushed, then calls callback(true). An answer without a body calls
  // callback(false) and stores nothing; a failed request, HTTP 500 or a
  // refused player ("status" 1) shows an alert, stores nothing and does not
  // call back.
  void receiveRankingData(std::function<void(bool stored)> callback);

 private:
  friend class engine::Singleton<Common>;
  Common() = default;

  void setStamina(int value, int64_t nextUpdate);

  bool warnedAboutUnitTable_ = false;
};
