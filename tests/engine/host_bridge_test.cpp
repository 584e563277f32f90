/*
 * Checks the methods that can be called through HostBridge by name and signature, and the
 * callbacks that travel the other way. A call reaches a registered function only if name,
 * signature and argument kinds agree, and it returns an optional Value that is nullopt when there
 * is no usable answer. Callbacks may be delivered on another thread; they wait in MainThreadQueue
 * and reach their handlers when it is drained. The fixture counts calls and keeps the last
 * arguments, so a test can tell a refused call from one that ran.
 */
#include "engine/core/HostBridge.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <thread>

#include "TestEnvironment.h"
#include "engine/event/MainThreadQueue.h"

using engine::HostBridge;
using engine::MainThreadQueue;
using engine::Value;
using engine::ValueVector;

namespace {

class HostBridgeTest : public GameTest {
 protected:
  HostBridge& bridge() { return HostBridge::getInstance(); }

  // Registers a method that counts its calls and answers `result`.
  void registerCounting(std::string_view name, std::string_view signature, Value result = {}) {
    // Holds the fixture by pointer and the result by value, so the method may be called only while
    // the fixture lives.
    bridge().registerMethod(name, signature, [this, result](const ValueVector& args) {
      ++calls_;
      lastArgs_ = args;
      return result;
    });
  }

  int calls_ = 0;
  ValueVector lastArgs_;
};

TEST_F(HostBridgeTest, MissingMethodIsNulloptAndRegisteredOneAnswers) {
  // nullopt means no method answered. A method that ran but had nothing to say gives an empty
  // Value instead.
  EXPECT_EQ(bridge().call("getUUID", "()String"), std::nullopt);

  registerCounting("getUUID", "()String", Value("abc"));
  EXPECT_EQ(bridge().call("getUUID", "()String"), Value("abc"));

  bridge().unregisterMethod("getUUID", "()String");
  EXPECT_EQ(bridge().call("getUUID", "()String"), std::nullopt);

  // Registered again so that clear() has something to remove.
  registerCounting("getUUID", "()String", Value("abc"));
  bridge().clear();
  EXPECT_EQ(bridge().call("getUUID", "()String"), std::nullopt);
  // Of the four calls above, only the second found a method.
  EXPECT_EQ(calls_, 1);
}

TEST_F(HostBridgeTest, SignatureMismatchCountsAsMissingAndIsLoggedOnce) {
  registerCounting("cancelLocalNotification", "(I)V");
  // The name is known, but only with (I)V, so asking for (String)V finds nothing. The same call is
  // made twice to show that the second failure adds no log line.
  EXPECT_EQ(bridge().call("cancelLocalNotification", "(String)V", {Value("1")}), std::nullopt);
  EXPECT_EQ(bridge().call("cancelLocalNotification", "(String)V", {Value("1")}), std::nullopt);
  EXPECT_EQ(calls_, 0);
  int lines = 0;
  for (const auto& line : logLines())
    lines += line.find("(String)V") != std::string::npos;
  EXPECT_EQ(lines, 1);

  // The same name may carry several signatures, each its own method.
  registerCounting("cancelLocalNotification", "(String)V");
  // This tests that the optional holds something, not that the answer is true: a V method returns
  // an empty Value, which still counts.
  EXPECT_TRUE(bridge().call("cancelLocalNotification", "(String)V", {Value("1")}));
  EXPECT_TRUE(bridge().hasMethod("cancelLocalNotification", "(I)V"));
}

TEST_F(HostBridgeTest, ArgumentsMustFitTheSignature) {
  struct Case {
    const char* signature;
    ValueVector args;
    bool fits;
  };
  // Kinds must match with no conversion: 60.0 is refused for I, 250 for D and 0 for Z. The count
  // must match too, so a single empty Value is one argument too many for ()Z.
  const Case cases[] = {
      {"(String,I,I)V", {Value("text"), Value(60), Value(2)}, true},
      {"(String,I,I)V", {Value("text"), Value(60)}, false},
      {"(String,I,I)V", {Value("text"), Value(60), Value(2), Value(3)}, false},
      {"(String,I,I)V", {Value("text"), Value(60.0), Value(2)}, false},
      {"(String,I,I)V", {Value(1), Value(60), Value(2)}, false},
      {"(I,D)V", {Value(1), Value(250.0)}, true},
      {"(I,D)V", {Value(1), Value(250)}, false},
      {"(String,Z)V", {Value("key"), Value(false)}, true},
      {"(String,Z)V", {Value("key"), Value(0)}, false},
      {"()Z", {}, true},
      {"()Z", {Value()}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.signature);
    // Reset for each case, since several cases use the same signature and the count would
    // otherwise carry over.
    calls_ = 0;
    registerCounting("m", c.signature);
    EXPECT_EQ(bridge().call("m", c.signature, c.args).has_value(), c.fits);
    EXPECT_EQ(calls_, c.fits ? 1 : 0);
    if (c.fits) {
      // Compared only after a call that ran; otherwise lastArgs_ still holds the arguments of an
      // earlier case.
      EXPECT_EQ(lastArgs_, c.args);
    }
  }
}

TEST_F(HostBridgeTest, UnreadableSignaturesAreRefused) {
  // In turn: nothing at all, no opening bracket, an unknown argument kind, an empty last and first
  // argument, no result kind, V used as an argument, and an unknown result kind.
  for (const char* signature : {"", "I)V", "(X)V", "(I,)V", "(,I)V", "(I)", "(V)V", "(I)Q"}) {
    SCOPED_TRACE(signature);
    EXPECT_FALSE(
        bridge().registerMethod("m", signature, [](const ValueVector&) { return Value(); }));
    EXPECT_FALSE(bridge().hasMethod("m", signature));
  }
  // The signature is valid here, so the null function alone causes the refusal.
  EXPECT_FALSE(bridge().registerMethod("m", "()V", nullptr));
}

TEST_F(HostBridgeTest, ResultTakesTheDeclaredKind) {
  // The first four answer with another kind than they declare, and the call converts: 5 becomes
  // "5", "1" becomes true, 7.9 is cut to 7 rather than rounded to 8, and V drops the text.
  registerCounting("text", "()String", Value(5));
  registerCounting("flag", "()Z", Value("1"));
  registerCounting("count", "()I", Value(7.9));
  registerCounting("nothing", "()V", Value("ignored"));
  registerCounting("density", "()F", Value(std::numeric_limits<double>::quiet_NaN()));
  registerCounting("ratio", "()D", Value(std::numeric_limits<double>::infinity()));

  EXPECT_EQ(bridge().call("text", "()String"), Value("5"));
  EXPECT_EQ(bridge().call("flag", "()Z"), Value(true));
  EXPECT_EQ(bridge().call("count", "()I"), Value(7));
  EXPECT_EQ(bridge().call("nothing", "()V"), Value());
  // A number no caller could use falls back to the caller's default.
  EXPECT_EQ(bridge().call("density", "()F"), std::nullopt);
  EXPECT_EQ(bridge().call("ratio", "()D"), std::nullopt);
}

TEST_F(HostBridgeTest, ThrowingMethodIsContained) {
  bridge().registerMethod("getUUID", "()String", [](const ValueVector&) -> Value {
    throw std::runtime_error("no storage");
  });
  // The exception must not leave call(). The caller sees the same nullopt as for a missing method,
  // and the message goes to the log.
  EXPECT_EQ(bridge().call("getUUID", "()String"), std::nullopt);
  EXPECT_TRUE(logContains("no storage"));
}

TEST_F(HostBridgeTest, CallbacksFromAnotherThreadArriveOnTheDrainingThread) {
  MainThreadQueue& queue = MainThreadQueue::getInstance();
  std::vector<std::string> purchases;
  std::vector<std::pair<int, double>> rewards;
  std::vector<std::thread::id> threads;
  // The handlers fill plain vectors without a lock, which works because they run on the draining
  // thread.
  bridge().setPurchaseHandler([&](const std::string& text) {
    purchases.push_back(text);
    threads.push_back(std::this_thread::get_id());
  });
  bridge().setMovieRewordHandler([&](int type, double amount) {
    rewards.emplace_back(type, amount);
    threads.push_back(std::this_thread::get_id());
  });

  std::thread host([] {
    HostBridge::deliverPurchased("12abc");
    HostBridge::deliverMovieReword(1, 4500.0);
  });
  // Joined before the checks, so both deliveries are finished and the empty vectors show that
  // neither handler ran on the host thread.
  host.join();
  EXPECT_TRUE(purchases.empty());
  EXPECT_TRUE(rewards.empty());

  queue.drain();
  EXPECT_THAT(purchases, testing::ElementsAre("12abc"));
  EXPECT_THAT(rewards, testing::ElementsAre(std::make_pair(1, 4500.0)));
  // Each also passes on an empty vector, but the two checks before it already prove that both
  // handlers ran.
  EXPECT_THAT(threads, testing::Each(std::this_thread::get_id()));
}

TEST_F(HostBridgeTest, CallbacksWithoutHandlerOrUsableAmountAreDropped) {
  HostBridge::deliverPurchased("3");
  HostBridge::deliverMovieReword(0, 50.0);
  MainThreadQueue::getInstance().drain();
  EXPECT_TRUE(logContains("purchase \"3\" dropped"));
  EXPECT_TRUE(logContains("video reward of type 0 dropped"));

  std::vector<double> amounts;
  bridge().setMovieRewordHandler([&](int, double amount) { amounts.push_back(amount); });
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -1.0}) {
    HostBridge::deliverMovieReword(1, bad);
  }
  // Zero is still a usable amount. It is delivered after NaN, infinity and -1.0, and is the only
  // one to arrive.
  HostBridge::deliverMovieReword(1, 0.0);
  MainThreadQueue::getInstance().drain();
  EXPECT_THAT(amounts, testing::ElementsAre(0.0));
}

}  // namespace
