/*
 * Exercises the rewarded video rules without a real host: what is requested, what is credited, how
 * long each button stays locked and what it says. The fixture replaces three host methods with
 * recorders, so a request or an alert ends up in a vector that the tests inspect. Rewards are then
 * fed in by calling onMovieReword directly, and time moves only when a test advances the clock. A
 * stored reward time of 0 means that the type is released; any other value is the second at which
 * its cool-down began.
 */
#include "shop/MovieReword.h"

#include <cmath>
#include <limits>

#include "engine/core/HostBridge.h"
#include "frame/Common.h"
#include "frame/ZTNative.h"
#include "game/shop/ShopFixture.h"
#include "state/AppDataKeys.h"

namespace {

using engine::HostBridge;
using engine::Value;
using engine::ValueVector;
namespace hm = engine::host_methods;

class MovieRewordTest : public ShopTest {
 protected:
  void SetUp() override {
    ShopTest::SetUp();
    start();
    auto& bridge = HostBridge::getInstance();
    bridge.registerMethod(hm::kShowAlert, [this](const ValueVector& args) {
      alerts_.push_back(args);
      return Value();
    });
    bridge.registerMethod(hm::kRequestMovieReword, [this](const ValueVector& args) {
      requests_.push_back(args);
      return Value();
    });
    // The lambda reads canShow_ at each call, so a test can change the host's answer after SetUp.
    bridge.registerMethod(hm::kCanMovieReword, [this](const ValueVector&) { return canShow_; });
  }

  static int timestamp(ztMovieRewordType type) {
    return app()
        .getValue(type == ztMovieRewordTypeCoin ? AppDataKeys::kMovieCoinSec
                                                : AppDataKeys::kMovieGemSec)
        .asInt();
  }

  std::vector<ValueVector> alerts_;
  std::vector<ValueVector> requests_;
  Value canShow_{true};
};

TEST_F(MovieRewordTest, CreditStartsTheCoolDownAndWritesBothAtOnce) {
  MovieReword::onMovieReword(ztMovieRewordTypeCoin, 4500.0);
  EXPECT_EQ(coin(), "10000004500");
  EXPECT_EQ(timestamp(ztMovieRewordTypeCoin), now());
  EXPECT_EQ(timestamp(ztMovieRewordTypeGem), 0);

  // Quitting right after the credit must not unlock the video again.
  restartOnSameFiles();
  // Loads the stores again from the files, so the two checks below see what the credit wrote and
  // not what was left in memory.
  app().initialize();
  EXPECT_EQ(coin(), "10000004500");
  EXPECT_EQ(timestamp(ztMovieRewordTypeCoin), now());
}

TEST_F(MovieRewordTest, AlertNamesTheRewardOfEachType) {
  struct Case {
    int type;
    double amount;
    const char* message;
    int64_t gems;   // credited
    int64_t coins;  // credited
  };
  // Jewels are written out with a thousands comma, gold with one decimal and a unit suffix. The
  // suffix affects the text alone: 1234567 reads 1.2M, yet the full 1234567 is credited.
  const Case cases[] = {
      {0, 120, "動画閲覧でジュエルを120個獲得しました。", 120, 0},
      {0, 1500, "動画閲覧でジュエルを1,500個獲得しました。", 1500, 0},
      {1, 4500, "動画閲覧で4.5Kゴールド獲得しました。", 0, 4500},
      {1, 1234567, "動画閲覧で1.2Mゴールド獲得しました。", 0, 1234567},
      {1, 0, "動画閲覧で0ゴールド獲得しました。", 0, 0},
      // Another type pays nothing, starts nothing, and still says so.
      {7, 100, "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The row before may have started a timer, and the checks below expect 0 for the type that was
    // not paid.
    app().resetMovieRewordCoin();
    app().resetMovieRewordGem();
    alerts_.clear();
    // Balances grow from row to row, so each row is measured against its own starting figures.
    Bigint gemsBefore = app().getGem();
    Bigint coinsBefore = app().getCoin();

    MovieReword::onMovieReword(c.type, c.amount);
    ASSERT_EQ(alerts_.size(), 1u);
    EXPECT_EQ(alerts_[0], (ValueVector{Value("報酬獲得"), Value(c.message), Value("OK")}));
    EXPECT_EQ(app().getGem(), gemsBefore + c.gems);
    EXPECT_EQ(app().getCoin(), coinsBefore + c.coins);
    EXPECT_EQ(timestamp(ztMovieRewordTypeGem), c.type == 0 ? now() : 0);
    EXPECT_EQ(timestamp(ztMovieRewordTypeCoin), c.type == 1 ? now() : 0);
  }
}

TEST_F(MovieRewordTest, UnusableAmountIsIgnored) {
  const std::string saved = readFile(userSave());
  // NaN compares false with everything, so a plain test for amounts below zero would let it
  // through; infinity needs its own refusal too.
  for (double amount : {std::nan(""), std::numeric_limits<double>::infinity(), -1.0}) {
    MovieReword::onMovieReword(ztMovieRewordTypeCoin, amount);
    MovieReword::onMovieReword(ztMovieRewordTypeGem, amount);
    EXPECT_FALSE(app().addMovieReword(ztMovieRewordTypeGem, amount));
  }
  EXPECT_EQ(coin(), "10000000000");
  EXPECT_EQ(gem(), "0");
  EXPECT_EQ(timestamp(ztMovieRewordTypeCoin), 0);
  EXPECT_TRUE(alerts_.empty());
  // The save must be the same byte for byte: a refused amount may not even cause a write.
  EXPECT_EQ(readFile(userSave()), saved);
  EXPECT_TRUE(logContains("unusable amount"));
}

TEST_F(MovieRewordTest, EachTimerIsReleasedOneSecondAfterItsCoolDown) {
  struct Case {
    ztMovieRewordType type;
    ztMovieRewordType other;
    int64_t coolDown;
    const char* lockedText;
  };
  for (const Case& c : {Case{ztMovieRewordTypeCoin, ztMovieRewordTypeGem, 7200, "02:00:00"},
                        Case{ztMovieRewordTypeGem, ztMovieRewordTypeCoin, 86400, "24:00:00"}}) {
    SCOPED_TRACE(c.coolDown);
    int64_t start = now();
    MovieReword::onMovieReword(c.type, 50);
    EXPECT_EQ(MovieReword::currentButtonState(c.type).text, c.lockedText);
    // Exactly at the cool-down the timer must still hold. For gold, 7200 seconds after the reward
    // is locked and 7201 is released.
    clock().advance(static_cast<double>(c.coolDown));
    MovieReword::updateTimers();
    EXPECT_EQ(timestamp(c.type), start);
    EXPECT_FALSE(MovieReword::currentButtonState(c.type).enabled);
    clock().advance(1);
    MovieReword::updateTimers();
    EXPECT_EQ(timestamp(c.type), 0);
    EXPECT_EQ(timestamp(c.other), 0);
    EXPECT_TRUE(MovieReword::currentButtonState(c.type).enabled);
  }
}

TEST_F(MovieRewordTest, SecondsSinceARewardCountFromTheEpochWhileReleased) {
  // The stored time is 0 while released, so the difference from now is now itself.
  EXPECT_EQ(Common::getInstance().getMovieRewordGem(), now());
  app().setMovieRewordGem();
  clock().advance(90);
  EXPECT_EQ(Common::getInstance().getMovieRewordGem(), 90);
  EXPECT_EQ(Common::getInstance().getMovieRewordCoin(), now());
}

TEST_F(MovieRewordTest, JewelRequestAsksForFortyToOneHundredSixty) {
  // With an even draw, 30 of the 121 possible amounts lie below 70 and 30 above 130, so 200
  // requests practically never miss either end.
  for (int i = 0; i < 200; ++i)
    MovieReword::requestVideo(ztMovieRewordTypeGem);
  ASSERT_EQ(requests_.size(), 200u);
  bool sawLow = false;
  bool sawHigh = false;
  for (const ValueVector& args : requests_) {
    ASSERT_EQ(args[0], Value(0));
    double amount = args[1].asDouble();
    EXPECT_TRUE(amount >= 40 && amount <= 160 && amount == std::floor(amount)) << amount;
    sawLow |= amount < 70;
    sawHigh |= amount > 130;
  }
  EXPECT_TRUE(sawLow && sawHigh);
}

TEST_F(MovieRewordTest, GoldRequestIsTheBaseTimesFiftyToOneHundred) {
  struct Case {
    const char* base;
    double unit;  // every amount is a whole multiple of this
  };
  // The large base gives up to 3e15, far beyond 32 bits but below 2^53, so a double still holds
  // each product exactly and the division gives a whole number.
  for (const Case& c : {Case{"1234", 1234}, Case{"30000000000000", 3e13}}) {
    SCOPED_TRACE(c.base);
    setCoinBase(c.base);
    requests_.clear();
    for (int i = 0; i < 50; ++i)
      MovieReword::requestVideo(ztMovieRewordTypeCoin);
    ASSERT_EQ(requests_.size(), 50u);
    for (const ValueVector& args : requests_) {
      EXPECT_EQ(args[0], Value(1));
      double k = args[1].asDouble() / c.unit;
      EXPECT_TRUE(k >= 50 && k <= 100 && k == std::floor(k)) << args[1].asDouble();
    }
  }
}

TEST_F(MovieRewordTest, GoldRequestWithoutBaseAsksForZeroAndDamagedBaseForNothing) {
  for (const char* base : {"", "0"}) {
    setCoinBase(base);
    requests_.clear();
    ZTNative::requestMovieReword(1, 50, 100);
    ASSERT_EQ(requests_.size(), 1u);
    EXPECT_EQ(requests_[0][1], Value(0.0));
  }
  requests_.clear();
  // A negative base stops the request before it reaches the host, whereas a base of 0 still sends
  // one, for 0.0.
  setCoinBase("-5");
  ZTNative::requestMovieReword(1, 50, 100);
  EXPECT_TRUE(requests_.empty());
  EXPECT_TRUE(logContains("no video requested"));
}

TEST_F(MovieRewordTest, ButtonStateFollowsTheHostAndTheTimer) {
  const int64_t t = now();
  struct Case {
    const char* name;
    ztMovieRewordType type;
    bool canShow;
    int64_t rewardTime;
    const char* base;
    bool enabled;
    std::optional<std::string> text;
  };
  // With base 20 the offer runs from 20 x 50 = 1000 to 20 x 100 = 2000. A running timer decides
  // the text even when the host has no video. At t - 86399 one second is left and the hours are
  // dropped. At t - 7201 the time has run out, but the reward time is not yet 0, so the button
  // stays locked without a text.
  const Case cases[] = {
      {"jewels offered", ztMovieRewordTypeGem, true, 0, "", true, "40個 - 160個を即Get！"},
      {"gold offered", ztMovieRewordTypeCoin, true, 0, "20", true, "1.0K - 2.0Kを即Get！"},
      {"gold base 0", ztMovieRewordTypeCoin, true, 0, "0", true, "0 - 0を即Get！"},
      {"no video, released", ztMovieRewordTypeCoin, false, 0, "20", false, std::nullopt},
      {"jewels just paid", ztMovieRewordTypeGem, true, t, "", false, "24:00:00"},
      {"jewels last second", ztMovieRewordTypeGem, true, t - 86399, "", false, "00:01"},
      {"gold just paid", ztMovieRewordTypeCoin, false, t, "20", false, "02:00:00"},
      {"gold ran out, not released", ztMovieRewordTypeCoin, true, t - 7201, "20", false,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovieReword::ButtonState state =
        MovieReword::buttonState(c.type, c.canShow, c.rewardTime, t, c.base);
    EXPECT_EQ(state.enabled, c.enabled);
    EXPECT_EQ(state.text, c.text);
  }
  EXPECT_EQ(MovieReword::initialButtonText(ztMovieRewordTypeGem), "40個 - 160個を即Get！");
  // The initial gold text shows the bare multipliers 50 and 100, not amounts worked out from the
  // base.
  EXPECT_EQ(MovieReword::initialButtonText(ztMovieRewordTypeCoin), "50個 - 100個を即Get！");
}

TEST_F(MovieRewordTest, AfterAJewelRewardOnlyTheJewelButtonLocks) {
  setCoinBase("20");
  MovieReword::onMovieReword(ztMovieRewordTypeGem, 100);
  MovieReword::ButtonState jewel = MovieReword::currentButtonState(ztMovieRewordTypeGem);
  EXPECT_FALSE(jewel.enabled);
  EXPECT_EQ(jewel.text, "24:00:00");
  clock().advance(61);
  // 86400 - 61 = 86339 seconds, which is 23:58:59.
  EXPECT_EQ(MovieReword::currentButtonState(ztMovieRewordTypeGem).text, "23:58:59");
  MovieReword::ButtonState gold = MovieReword::currentButtonState(ztMovieRewordTypeCoin);
  EXPECT_TRUE(gold.enabled);
  EXPECT_EQ(gold.text, "1.0K - 2.0Kを即Get！");
}

}  // namespace
