/*
 * Checks the game's static calls to the host in both directions. Outgoing calls turn C++ arguments
 * into engine values and fall back to a default when no host method is registered; incoming
 * deliveries wait in the main-thread queue until it is drained. The fixture registers recorders in
 * place of host methods, and these share one list of received arguments, so a test installs its
 * fake first, makes the call and then inspects the list. Tests that need the service key plant it
 * in the settings, because the video registration takes it from there and not from its caller.
 */
#include "frame/ZTNative.h"

#include <gmock/gmock.h>

#include <functional>

#include "TestEnvironment.h"
#include "engine/core/HostBridge.h"
#include "engine/event/MainThreadQueue.h"
#include "frame/Settings.h"

using engine::HostBridge;
using engine::HostMethod;
using engine::Value;
using engine::ValueVector;
namespace hm = engine::host_methods;

namespace {

constexpr const char* kServiceKey = "m5c0d7e1f93a2b64c8e05f1d7a39b26ce";

class ZTNativeTest : public GameTest {
 protected:
  // Registers a fake host method that records its arguments.
  void fake(HostMethod method, Value result = {}) {
    // The result is captured by value because the lambda outlives this call. The list is reached
    // through this, so a fake must not be called once its fixture is gone.
    HostBridge::getInstance().registerMethod(method, [this, result](const ValueVector& args) {
      received_.push_back(args);
      return result;
    });
  }

  std::vector<ValueVector> received_;
};

TEST_F(ZTNativeTest, WithoutHostEveryCallReturnsItsDefault) {
  // Without a key, setMovieReword logs "no service key", and the check for an empty log at the end
  // would fail.
  Settings::getInstance().setForTesting("movie_reward_key", Value(kServiceKey));
  EXPECT_EQ(ZTNative::getUserId(), "");
  EXPECT_EQ(ZTNative::getVersionString(), "");
  EXPECT_FALSE(ZTNative::canMovieReword());
  EXPECT_FALSE(ZTNative::isShowMovieReword());
  EXPECT_EQ(ZTNative::getDensity(), 1.0f);
  // The calls without an answer are skipped quietly.
  ZTNative::requestPurchasing(3);
  ZTNative::openWebBrowser("https://example.com/");
  ZTNative::showAlert("t", "m", "OK");
  ZTNative::setMovieReword();
  ZTNative::requestMovieReword(0, 100.0);
  ZTNative::setLocalNotification("text", 60, 2);
  ZTNative::cancelLocalNotification(2);
  EXPECT_TRUE(logLines().empty());
}

TEST_F(ZTNativeTest, ArgumentsArriveAsTheSignatureSays) {
  Settings::getInstance().setForTesting("movie_reward_key", Value(kServiceKey));
  struct Case {
    HostMethod method;
    std::function<void()> call;
    ValueVector expected;
  };
  // The product number 1203 crosses the bridge as the text "1203", while the reward type, the
  // delay and the notification id stay integers. The key and the false flag are added by
  // setMovieReword itself, which takes no arguments.
  const Case cases[] = {
      {hm::kStartPurchase, [] { ZTNative::requestPurchasing(1203); }, {Value("1203")}},
      {hm::kOpenWebBrowser,
       [] { ZTNative::openWebBrowser("market://details?id=x"); },
       {Value("market://details?id=x")}},
      {hm::kShowAlert,
       [] { ZTNative::showAlert("報酬獲得", "message", "OK"); },
       {Value("報酬獲得"), Value("message"), Value("OK")}},
      {hm::kSetMovieReword, [] { ZTNative::setMovieReword(); }, {Value(kServiceKey), Value(false)}},
      {hm::kRequestMovieReword,
       [] { ZTNative::requestMovieReword(1, 4500.0); },
       {Value(1), Value(4500.0)}},
      {hm::kSetLocalNotification,
       [] { ZTNative::setLocalNotification("full", 1800, 1); },
       {Value("full"), Value(1800), Value(1)}},
      {hm::kCancelLocalNotification, [] { ZTNative::cancelLocalNotification(3); }, {Value(3)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method.name));
    // The list is shared by the cases; without clearing it the second case would find two entries
    // instead of one.
    received_.clear();
    fake(c.method);
    c.call();
    ASSERT_EQ(received_.size(), 1u);
    EXPECT_EQ(received_[0], c.expected);
  }
  // The service key is a secret: it never reaches the log.
  for (const auto& line : logLines())
    EXPECT_EQ(line.find(kServiceKey), std::string::npos);
}

TEST_F(ZTNativeTest, AnswersOfTheHostAreReturned) {
  fake(hm::kGetUUID, Value("0f8e6a8c-2d57-4c1a-9a57-6b3c1d2e4f50"));
  fake(hm::kGetVersionString, Value("1.0.0"));
  fake(hm::kCanMovieReword, Value(true));
  fake(hm::kIsShowMovieReword, Value(true));
  fake(hm::kGetDensity, Value(2.0));
  EXPECT_EQ(ZTNative::getUserId(), "0f8e6a8c-2d57-4c1a-9a57-6b3c1d2e4f50");
  EXPECT_EQ(ZTNative::getVersionString(), "1.0.0");
  EXPECT_TRUE(ZTNative::canMovieReword());
  EXPECT_TRUE(ZTNative::isShowMovieReword());
  EXPECT_EQ(ZTNative::getDensity(), 2.0f);
}

TEST_F(ZTNativeTest, MovieRewordIsNotRegisteredWithoutAKey) {
  // With a method registered, an empty list proves that the call stopped at the missing key and
  // not for want of a host.
  fake(hm::kSetMovieReword);
  ZTNative::setMovieReword();
  EXPECT_TRUE(received_.empty());
  EXPECT_TRUE(logContains("no service key"));
}

TEST_F(ZTNativeTest, HandlersReceiveTheHostCallbacksOnDrain) {
  std::vector<int> products;
  std::vector<std::pair<int, double>> rewards;
  ZTNative::setPurchaseHandler([&](int productId) { products.push_back(productId); });
  ZTNative::setMovieRewordHandler(
      [&](int type, double amount) { rewards.emplace_back(type, amount); });

  HostBridge::deliverPurchased("12abc");
  // Text without leading digits is not dropped: it reaches the handler as product 0, next to 12
  // from "12abc".
  HostBridge::deliverPurchased("x");
  HostBridge::deliverMovieReword(0, 120.0);
  EXPECT_TRUE(products.empty());
  engine::MainThreadQueue::getInstance().drain();
  // The product number is read by its leading digits.
  EXPECT_THAT(products, testing::ElementsAre(12, 0));
  EXPECT_THAT(rewards, testing::ElementsAre(std::make_pair(0, 120.0)));

  // After the handler is removed a delivery must still drain without harm, and 5 must not join the
  // list.
  ZTNative::setPurchaseHandler(nullptr);
  HostBridge::deliverPurchased("5");
  engine::MainThreadQueue::getInstance().drain();
  EXPECT_THAT(products, testing::ElementsAre(12, 0));
}

}  // namespace
