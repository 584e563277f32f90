/*
 * Tests the helpers of the Common singleton: text formatting, random integers, elapsed quest time,
 * stamina recovery and the daily login present. The timed parts keep their state in the user
 * defaults and compare it with a clock that the tests move by hand, so hours and days pass without
 * waiting. A typical test sets the state, moves the clock, runs the update or check and then reads
 * both the result and the stored values. Some tests also restart on the same files to show that a
 * change was already saved.
 */
#include "frame/Common.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "engine/core/Files.h"
#include "engine/core/Random.h"
#include "engine/core/UserDefault.h"
#include "frame/UserDefaultKeys.h"
#include "tutorial/TutorialData.h"

namespace {

class CommonTest : public GameTest {
 protected:
  // Singletons are fetched anew on each call because reloadFromDisk() drops them; a reference kept
  // across it would point at the old instance.
  Common& common() { return Common::getInstance(); }
  engine::UserDefault& defaults() { return engine::UserDefault::getInstance(); }
  int64_t now() { return engine::Clock::current().nowSeconds(); }

  // Drops every singleton, the user defaults included, so that the next read
  // comes from disk.
  void reloadFromDisk() { restartOnSameFiles(); }
};

// --- texts -------------------------------------------------------------------

TEST_F(CommonTest, GroupsDigitsWithCommas) {
  // Groups are counted from the right and the minus sign is no digit, so "-123" does not become
  // "-,123". The input stays text, which lets 22 digits pass unharmed.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"123", "123"},
      {"1234", "1,234"},
      {"123456", "123,456"},
      {"1234567", "1,234,567"},
      {"1234567890123456789012", "1,234,567,890,123,456,789,012"},
      {"-123", "-123"},
      {"-1234567", "-1,234,567"},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(common().getNumComma(input), expected) << input;
  }
}

TEST_F(CommonTest, ShortensNumbersWithUnitSuffixes) {
  // Each row stands for another factor of 1000: A for thousands, B for millions.
  writeTable("unit", "unit_id", {"A", "B"});
  // 12345 / 1000 = 12.345 gives "12.3A", and 987654321 / 1000000 = 987.65... rounds to "987.7B".
  // Below 1000 there is neither suffix nor decimal.
  const std::pair<std::string, std::string> cases[] = {
      {"0", "0"},
      {"", "0"},
      {"7", "7"},
      {"999", "999"},
      {"1000", "1.0A"},
      {"12345", "12.3A"},
      {"1234.5", "1.2A"},
      {"1000000", "1.0B"},
      {"1500000", "1.5B"},
      {"987654321", "987.7B"},
      {"-12345", "-12.3A"},
      // Beyond the last suffix: that suffix with a larger figure.
      {"1234567890", "1234.6B"},
      {"12345678901234567890", "12345678901234.6B"},
      // Beyond the range of a double: the exact text.
      {"1" + std::string(400, '0'), "1" + std::string(400, '0')},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(common().convZtUnit(input), expected) << input;
  }
}

TEST_F(CommonTest, ShortFormWithoutUnitTableKeepsTheNumberAndWarnsOnce) {
  // No unit table is written here. 12345 triggers the warning, 999 needs no suffix, and 67890 must
  // not warn a second time.
  EXPECT_EQ(common().convZtUnit("12345"), "12345");
  EXPECT_EQ(common().convZtUnit("999"), "999");
  EXPECT_EQ(common().convZtUnit("67890"), "67890");
  int warnings = 0;
  for (const auto& line : logLines())
    warnings += line.find("shown in full") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

TEST_F(CommonTest, FormatsMinutesAndSeconds) {
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  // Fractions of a second are dropped and minutes run on past 99. Negative and NaN input show
  // zero. Infinity is held at the int64_t maximum: 9223372036854775807 = 153722867280912930 * 60 +
  // 7.
  const std::pair<double, const char*> ms[] = {
      {0, "00分00秒"},  {59.9, "00分59秒"}, {61, "01分01秒"},  {6000, "100分00秒"},
      {-1, "00分00秒"}, {-0.5, "00分00秒"}, {nan, "00分00秒"}, {inf, "153722867280912930分07秒"},
  };
  for (const auto& [seconds, expected] : ms) {
    EXPECT_EQ(common().convMSFormat(seconds), expected) << seconds;
  }
  // Hours appear from 3600 seconds on and do not roll over into days, so 86400 gives "24:00:00".
  const std::pair<double, const char*> hms[] = {
      {0, "00:00"},         {59, "00:59"},       {3599, "59:59"}, {3600, "01:00:00"},
      {3661.7, "01:01:01"}, {86400, "24:00:00"}, {-1, "00:00"},   {nan, "00:00"},
  };
  for (const auto& [seconds, expected] : hms) {
    EXPECT_EQ(common().convMSFormat2(seconds), expected) << seconds;
  }
}

TEST_F(CommonTest, SplitsAndJoins) {
  struct Case {
    const char* text;
    const char* separator;
    std::vector<std::string> pieces;
  };
  // Empty pieces are kept, at the ends too, or join() could not restore the text. An empty
  // separator leaves the text in one piece.
  const Case cases[] = {
      {"a,,b,", ",", {"a", "", "b", ""}},
      {"abc", ",", {"abc"}},
      {"", ",", {""}},
      {",", ",", {"", ""}},
      {"1::2::3", "::", {"1", "2", "3"}},
      {"a,b", "", {"a,b"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(common().split(c.text, c.separator), c.pieces) << c.text;
    if (*c.separator != '\0') {
      EXPECT_EQ(common().join(c.pieces, c.separator), c.text);
    }
  }
  // No pieces and one empty piece both join to "", while split() turns "" into one empty piece.
  EXPECT_EQ(common().join({}, ","), "");
}

TEST_F(CommonTest, ReplacesWithoutRescanningInsertedText) {
  struct Case {
    const char* text;
    const char* from;
    const char* to;
    const char* expected;
  };
  // The search goes on behind the inserted text: "aaaa" with "aa" to "a" gives "aa", not "a", and
  // replacing "a" by "aa" comes to an end. An empty search text changes nothing.
  const Case cases[] = {
      {"aaa", "a", "aa", "aaaaaa"},  {"abcabc", "bc", "", "aa"}, {"%s円", "%s", "100", "100円"},
      {"hello", "zz", "y", "hello"}, {"aaaa", "aa", "a", "aa"},  {"text", "", "x", "text"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(common().stringReplace(c.text, c.from, c.to), c.expected) << c.text;
  }
}

// --- random integers -------------------------------------------------------------

TEST_F(CommonTest, RandCoversTheInclusiveRange) {
  // With 300 draws from four values, the chance of missing one is about 10^-37, so the size check
  // below does not fail by bad luck.
  std::set<int> seen;
  for (int i = 0; i < 300; ++i) {
    int v = common().rand(3, 6);
    ASSERT_GE(v, 3);
    ASSERT_LE(v, 6);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(common().rand(9, 9), 9);
  // This range holds 2^32 values, a count that does not fit an int. Any result is valid, so only
  // the absence of log lines is checked.
  int full = common().rand(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  (void)full;
  EXPECT_TRUE(logLines().empty());
}

TEST_F(CommonTest, RandWithReversedBoundsDrawsBetweenThemAndWarns) {
  for (int i = 0; i < 50; ++i) {
    int v = common().rand(10, 1);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 10);
  }
  // Each reversed call warns, unlike the missing unit table, which warns once.
  EXPECT_EQ(logLines().size(), 50u);
}

TEST_F(CommonTest, RandIsReproducibleUnderASeed) {
  auto draws = [&] {
    std::vector<int> values;
    for (int i = 0; i < 20; ++i)
      values.push_back(common().rand(0, 1000000));
    return values;
  };
  engine::Random::seed(99);
  std::vector<int> first = draws();
  engine::Random::seed(99);
  EXPECT_EQ(draws(), first);
  engine::Random::seed(100);
  EXPECT_NE(draws(), first);
}

// --- business time -----------------------------------------------------------------

TEST_F(CommonTest, QuestDiffTimeCountsFromTheLastTick) {
  // With no tick stored the answer is 0, not the time since the epoch.
  EXPECT_EQ(common().getQuestDiffTime(), 0);
  defaults().setInt(UserDefaultKeys::kQuestLastUpdateTime, static_cast<int>(now() - 125));
  EXPECT_EQ(common().getQuestDiffTime(), 125);
  clock().advance(10);
  EXPECT_EQ(common().getQuestDiffTime(), 135);
}

// --- stamina -----------------------------------------------------------------------

class StaminaTest : public CommonTest {
 protected:
  // The second at which the next point is due, or 0 when none is pending.
  int next() { return defaults().getInt(UserDefaultKeys::kStaminaNextUpdate); }

  // One step of a sequence: move the clock, run the 1 s update, check.
  struct Step {
    int advance;
    int stamina;
    int nextOffset;  // from the start time; -1 for "none pending"
  };
  // Advances count from the previous step, but nextOffset counts from start. Two steps of 600
  // therefore end at T+1200, with the next point due at T+1800.
  void run(int64_t start, const std::vector<Step>& steps) {
    for (const auto& step : steps) {
      clock().advance(step.advance);
      common().updateStamina();
      SCOPED_TRACE("at T+" + std::to_string(now() - start));
      EXPECT_EQ(common().getStamina(), step.stamina);
      EXPECT_EQ(next(), step.nextOffset < 0 ? 0 : start + step.nextOffset);
    }
  }
};

TEST_F(StaminaTest, OnePointReturnsAfterTenMinutes) {
  common().initStamina();
  int64_t t = now();
  common().useStamina(1);
  EXPECT_EQ(common().getStamina(), 2);
  EXPECT_EQ(next(), t + 600);
  EXPECT_EQ(common().getUpdateStaminaTime(), "10:00");
  // One second early nothing returns. At T+600 the third point fills the maximum of 3, so no
  // further recovery is pending.
  run(t, {{599, 2, 600}, {1, 3, -1}});
  EXPECT_EQ(common().getUpdateStaminaTime(), "");
}

TEST_F(StaminaTest, PointsReturnOneByOneWhenChecked) {
  common().initStamina();
  int64_t t = now();
  common().useStamina(3);
  EXPECT_EQ(common().getStamina(), 0);
  // On time: one point each; 59 s late still one; a minute late fills up.
  run(t, {{600, 1, 1200}, {600, 2, 1800}, {659, 3, -1}});
  common().useStamina(2);
  int64_t u = now();
  // At 60 s past the due time, stamina goes from 1 straight to 3; a single point would have left
  // 2.
  run(u, {{660, 3, -1}});
}

TEST_F(StaminaTest, RecoveryFoundLateFillsUp) {
  common().initStamina();
  int64_t t = now();
  common().useStamina(3);
  // This is 100 s past the due time, so all three points return although only one ten-minute wait
  // has passed.
  run(t, {{700, 3, -1}});
}

TEST_F(StaminaTest, UseAndAddStayWithinBounds) {
  common().initStamina();
  int64_t t = now();
  // Spending 5 of 3 stops at 0 and still starts the timer.
  common().useStamina(5);
  EXPECT_EQ(common().getStamina(), 0);
  EXPECT_EQ(next(), t + 600);
  clock().advance(100);
  common().useStamina(1);  // a pending recovery keeps its time
  EXPECT_EQ(next(), t + 600);
  // 100 of the 600 seconds have passed, which leaves 500 s, or 8:20.
  EXPECT_EQ(common().getUpdateStaminaTime(), "08:20");

  // Adding a point cancels the pending recovery even below the maximum. The clock stands at T+100,
  // so the timer started by the next update ends at T+700.
  common().addStamina(1);
  EXPECT_EQ(common().getStamina(), 1);
  EXPECT_EQ(next(), 0);
  // Below the maximum with nothing pending: the next update starts a timer.
  run(t, {{0, 1, 700}});
  common().addStamina(9);
  EXPECT_EQ(common().getStamina(), 3);
  EXPECT_EQ(next(), 0);
  // At full stamina an update must not start a timer.
  common().updateStamina();
  EXPECT_EQ(next(), 0);
}

TEST_F(StaminaTest, DamagedStoredValueIsClamped) {
  // The value is written past Common, so the limits 0 to 3 have to be applied when it is read.
  defaults().setInt(UserDefaultKeys::kStaminaValue, 7);
  EXPECT_EQ(common().getStamina(), 3);
  defaults().setInt(UserDefaultKeys::kStaminaValue, -4);
  EXPECT_EQ(common().getStamina(), 0);
  EXPECT_EQ(Common::getInstance().getUpdateStaminaTime(), "");
}

TEST_F(StaminaTest, EveryChangeIsOnDiskAtOnce) {
  common().initStamina();
  int64_t t = now();
  common().useStamina(2);
  // No save is called before the restart, so useStamina(), and updateStamina() further down, must
  // write both values themselves.
  reloadFromDisk();
  EXPECT_EQ(common().getStamina(), 1);
  EXPECT_EQ(next(), t + 600);
  clock().advance(600);
  common().updateStamina();
  reloadFromDisk();
  EXPECT_EQ(common().getStamina(), 2);
  EXPECT_EQ(next(), t + 1200);
}

// --- login present -----------------------------------------------------------------

class LoginPresentTest : public CommonTest {
 protected:
  void SetUp() override {
    CommonTest::SetUp();
    const char* tz = std::getenv("TZ");
    if (tz != nullptr) savedTz_ = tz;
    // Login days are local calendar days, so the zone is fixed to make results independent of the
    // machine. The previous TZ is kept for TearDown(), as the environment is shared by later tests
    // in the process.
    useZone("Asia/Tokyo");
    writeTable("loginbonus", "day,item", {"1,a", "2,b", "3,c", "4,d", "5,e", "6,f", "7,g"});
  }
  void TearDown() override {
    if (savedTz_) {
      setenv("TZ", savedTz_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
    CommonTest::TearDown();
  }

  // tzset() has to follow the change so that the C library takes over the new zone.
  static void useZone(const char* zone) {
    setenv("TZ", zone, 1);
    tzset();
  }

  // Moves the clock to a local wall-clock time of the current zone.
  void setLocal(int year, int month, int day, int hour, int minute) {
    struct tm local {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    // A negative value lets mktime() work out daylight saving itself; 0 would shift summer times
    // in Berlin by an hour.
    local.tm_isdst = -1;
    clock().set(static_cast<double>(mktime(&local)));
  }

  // Time of the last grant in seconds, not a day number; 0 before the first one.
  int date() { return defaults().getInt(UserDefaultKeys::kLoginBonusDate); }
  int taken() { return defaults().getInt(UserDefaultKeys::kLoginBonusNum); }
  // A grant does not advance this count, so the tests set it themselves to stand for presents
  // already taken.
  void setTaken(int day) { defaults().setInt(UserDefaultKeys::kLoginBonusNum, day); }
  // Both asks and updates: a true result also stores the date, so a second call on the same day
  // returns false.
  bool check() { return common().isShowAndUpdateLoginPresent(); }

 private:
  // Empty when TZ was not set at all, in which case it is removed again and not set to an empty
  // text.
  std::optional<std::string> savedTz_;
};

TEST_F(LoginPresentTest, FirstCheckOfADayGrantsAndSecondDoesNot) {
  setLocal(2024, 5, 10, 9, 0);
  EXPECT_TRUE(check());
  EXPECT_EQ(date(), now());
  clock().advance(3600 * 14);  // 23:00 the same day
  EXPECT_FALSE(check());
  // The refused check leaves the stored time at 09:00.
  EXPECT_EQ(date(), now() - 3600 * 14);
}

TEST_F(LoginPresentTest, NextCalendarDayGrantsAndKeepsTheCycle) {
  setLocal(2024, 5, 10, 23, 58);
  ASSERT_TRUE(check());
  setTaken(3);
  setLocal(2024, 5, 11, 0, 1);  // three minutes later, but a new day
  EXPECT_TRUE(check());
  EXPECT_EQ(taken(), 3);
  EXPECT_EQ(date(), now());
  reloadFromDisk();
  EXPECT_EQ(date(), now());  // already on disk
}

TEST_F(LoginPresentTest, MissedDayRestartsTheCycle) {
  setLocal(2024, 5, 10, 12, 0);
  ASSERT_TRUE(check());
  setTaken(4);
  // 11 May passed without a check. The present is still granted, but the count of 4 falls back to
  // 0.
  setLocal(2024, 5, 12, 8, 0);
  EXPECT_TRUE(check());
  EXPECT_EQ(taken(), 0);
  EXPECT_EQ(date(), now());
}

TEST_F(LoginPresentTest, FinishedCycleRestartsAtDayZero) {
  setLocal(2024, 5, 10, 12, 0);
  ASSERT_TRUE(check());
  setTaken(7);
  EXPECT_FALSE(check());  // same day: nothing due, but the cycle is over
  EXPECT_EQ(taken(), 0);
  setTaken(7);
  setLocal(2024, 5, 11, 12, 0);
  EXPECT_TRUE(check());
  EXPECT_EQ(taken(), 0);
  // With 6 taken the seventh day is still open, so the next day keeps the count.
  setTaken(6);
  setLocal(2024, 5, 12, 12, 0);
  EXPECT_TRUE(check());
  EXPECT_EQ(taken(), 6);
}

TEST_F(LoginPresentTest, ClockGoingBackGrantsNothing) {
  setLocal(2024, 5, 10, 12, 0);
  ASSERT_TRUE(check());
  int granted = date();
  setLocal(2024, 5, 8, 12, 0);
  EXPECT_FALSE(check());
  // The stored date must not move back with the clock. If it did, returning to 10 May would look
  // like a new day and grant again.
  EXPECT_EQ(date(), granted);
}

TEST_F(LoginPresentTest, PendingTutorialGrantsNothing) {
  writeTable("tutorial", "tutorial_id,tutorial_title,tutorial_txt,tutorial_head,tutorial_comment",
             {"1,t,x,0,c"});
  TutorialData::getInstance().initialize();
  setLocal(2024, 5, 10, 12, 0);
  EXPECT_FALSE(check());
  // A refusal during the tutorial stores no date, so the day's present is not lost: once tutorial
  // 1 is saved as ended, the same day grants it.
  EXPECT_EQ(date(), 0);
  TutorialData::getInstance().saveShowEnded(1);
  EXPECT_TRUE(check());
}

TEST_F(LoginPresentTest, DaysAreCalendarDaysAcrossDaylightSaving) {
  useZone("Europe/Berlin");
  // The night of 30 to 31 March 2024 lasts 23 hours there.
  setLocal(2024, 3, 30, 12, 0);
  ASSERT_TRUE(check());
  setTaken(2);
  // Noon to noon is only 82800 s here. Dividing by 86400 would give 0 days and refuse the present.
  setLocal(2024, 3, 31, 12, 0);
  EXPECT_TRUE(check());
  EXPECT_EQ(taken(), 2);
  // There was no check on 1 April, so this counts as a missed day and restarts the cycle.
  setLocal(2024, 4, 2, 12, 0);
  EXPECT_TRUE(check());
  EXPECT_EQ(taken(), 0);
}

TEST_F(LoginPresentTest, EmptyBonusTableStillCountsDays) {
  // Replaces the seven rows from SetUp(). Without rows no count may end the cycle; a plain test of
  // 3 >= 0 would wrongly reset it.
  writeTable("loginbonus", "day,item", {});
  setLocal(2024, 5, 10, 12, 0);
  ASSERT_TRUE(check());
  setTaken(3);
  EXPECT_FALSE(check());
  EXPECT_EQ(taken(), 3);
  setLocal(2024, 5, 11, 12, 0);
  EXPECT_TRUE(check());
}

}  // namespace
