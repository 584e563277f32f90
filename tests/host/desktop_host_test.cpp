/*
 * Exercises the desktop host through the same bridge the game uses: a call goes in by method, and
 * purchases and rewards come back through handlers once the main-thread queue is drained. The user
 * id and the notifications live in files under the writable folder, and installing the host again
 * reads them back, which is how the tests imitate a later run. Time is the fixture's virtual
 * clock, moved by a headless loop or by hand, so video endings and due times can be checked
 * exactly. The host is a singleton, so a test that wants other options installs it again before
 * making its calls.
 */
#include "host/DesktopHost.h"

#include <gmock/gmock.h>

#include <filesystem>

#include "TestEnvironment.h"
#include "engine/backend/headless/HeadlessLoop.h"
#include "engine/core/Files.h"
#include "engine/core/HostBridge.h"
#include "engine/core/Random.h"
#include "engine/event/MainLoop.h"
#include "engine/event/MainThreadQueue.h"
#include "frame/TestReset.h"
#include "host/UrlOpener.h"

using engine::HostBridge;
using engine::Value;
namespace hm = engine::host_methods;

namespace {

constexpr const char* kServiceKey = "m5c0d7e1f93a2b64c8e05f1d7a39b26ce";

class DesktopHostTest : public GameTest {
 protected:
  void SetUp() override {
    // The base set-up goes first because the host keeps its files in the writable folder that the
    // base fixture provides.
    GameTest::SetUp();
    DesktopHost::install();
  }

  static std::optional<Value> call(engine::HostMethod method,
                                   const engine::ValueVector& args = {}) {
    return HostBridge::getInstance().call(method, args);
  }
  // This and the two helpers below replace a missing answer with a default Value, so an
  // unregistered method shows up as a failed expectation and not as a read of an empty optional.
  static std::string userId() { return call(hm::kGetUUID).value_or(Value()).asString(); }
  static bool canShow() { return call(hm::kCanMovieReword).value_or(Value()).asBool(); }
  static bool isShowing() { return call(hm::kIsShowMovieReword).value_or(Value()).asBool(); }

  // The paths are joined without a separator, so writable() has to end in one.
  std::string idPath() const { return writable() + "host/user_id"; }
  std::string notificationsPath() const { return writable() + "host/notifications.plist"; }
};

TEST_F(DesktopHostTest, RegistersEveryMethodOfTheTable) {
  for (engine::HostMethod method :
       {hm::kGetUUID, hm::kGetVersionString, hm::kStartPurchase, hm::kOpenWebBrowser,
        hm::kShowAlert, hm::kSetMovieReword, hm::kCanMovieReword, hm::kIsShowMovieReword,
        hm::kRequestMovieReword, hm::kGetDensity, hm::kSetLocalNotification,
        hm::kCancelLocalNotification}) {
    // The signature is checked along with the name, so a method registered under the right name
    // with other argument types still fails here.
    EXPECT_TRUE(HostBridge::getInstance().hasMethod(method.name, method.signature)) << method.name;
  }
  EXPECT_EQ(call(hm::kGetVersionString), Value(ZENTREL_VERSION));
  EXPECT_EQ(call(hm::kGetDensity), Value(2.0));
}

TEST_F(DesktopHostTest, UserIdIsARandomUuidThatSurvivesReinstallAndReset) {
  std::string id = userId();
  ASSERT_TRUE(UserIdStore::isValidUuid(id)) << id;
  // The first two groups and their dashes take 8 + 1 + 4 + 1 = 14 characters, so index 14 opens
  // the third group. Four more digits and a dash put the start of the fourth group at index 19.
  EXPECT_EQ(id[14], '4');                                                  // version 4
  // The usual roles are swapped to test membership: the one character of the id is looked for
  // inside the list of permitted ones.
  EXPECT_THAT(std::string("89ab"), testing::HasSubstr(id.substr(19, 1)));  // variant 1
  EXPECT_EQ(readFile(idPath()), id + "\n");

  DesktopHost::install();
  EXPECT_EQ(userId(), id);

  // A new process: every singleton fresh, another random sequence, same disk.
  resetGameForTesting();
  // The reset leaves a fresh Files singleton, so the folder must be set before the install, or the
  // host would not find the stored id.
  engine::Files::getInstance().setWritableDir(writable());
  // With another seed a newly drawn id would differ from the old one, so equality below shows that
  // the id came from the file.
  engine::Random::seed(999);
  DesktopHost::install();
  EXPECT_EQ(userId(), id);
}

TEST_F(DesktopHostTest, UserIdIsDrawnAgainWhenTheFileIsMissingOrNotAUuid) {
  std::string first = userId();
  // The three contents are text of the wrong shape, an empty file, and a UUID whose last group has
  // 11 digits instead of 12.
  for (const char* stored : {"not-a-uuid\n", "", "0f8e6a8c-2d57-4c1a-9a57-6b3c1d2e4f5"}) {
    SCOPED_TRACE(stored);
    writeFile(idPath(), stored);
    DesktopHost::install();
    std::string id = userId();
    EXPECT_TRUE(UserIdStore::isValidUuid(id)) << id;
    EXPECT_NE(id, first);
    EXPECT_EQ(readFile(idPath()), id + "\n");
    // The next round compares with the id just drawn, so it proves a new draw and not merely a
    // difference from the very first id.
    first = id;
  }
  std::filesystem::remove(idPath());
  DesktopHost::install();
  EXPECT_TRUE(UserIdStore::isValidUuid(userId()));
  EXPECT_NE(userId(), first);

  // A valid id written by hand, with surrounding white space, is kept.
  writeFile(idPath(), "  0F8E6A8C-2D57-4C1A-9A57-6B3C1D2E4F50 \n");
  DesktopHost::install();
  // The surrounding blanks are gone but the capitals remain: a stored id is trimmed and not
  // rewritten in lower case, so the player keeps exactly the same id.
  EXPECT_EQ(userId(), "0F8E6A8C-2D57-4C1A-9A57-6B3C1D2E4F50");
}

TEST_F(DesktopHostTest, OnlyAllowedUrlsAreOpened) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"http://example.com/help.html", true},
      {"https://example.com/a?b=c#d", true},
      {"market://details?id=jp.example.game", true},
      {"http://", false},
      {"market:", false},
      {"", false},
      {"ftp://example.com/", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"intent://scan/#Intent;end", false},
      {"HTTPS://example.com/", false},
      {" https://example.com/", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--help", false},
      {"https://example.com/\t", false},
      {"https://example.com/\x7f", false},
      {"-https://example.com/", false},
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(url_opener::isAllowedUrl(c.url), c.allowed);
    // Refused URLs are sent through the bridge too, so the comparison after the loop shows that
    // the host applies the same rule as isAllowedUrl.
    call(hm::kOpenWebBrowser, {Value(c.url)});
    if (c.allowed) expected.push_back(c.url);
  }
  // The host's record keeps the accepted URLs in the order of the calls, three out of the whole
  // table.
  EXPECT_EQ(DesktopHost::getInstance().openedUrls(), expected);
  EXPECT_TRUE(logContains("refused to open \"file:///etc/passwd\""));
  // A refused URL never reaches a program, whatever the options.
  EXPECT_FALSE(url_opener::openExternally("file:///etc/passwd"));
  // Control characters are not written into the log as they stand.
  for (const auto& line : logLines())
    EXPECT_EQ(line.find('\n'), std::string::npos);
}

TEST_F(DesktopHostTest, PurchaseIsConfirmedThroughTheBridgeOnDrain) {
  std::vector<std::string> confirmed;
  HostBridge::getInstance().setPurchaseHandler(
      [&](const std::string& text) { confirmed.push_back(text); });
  call(hm::kStartPurchase, {Value("1203")});
  // The confirmation is queued and not delivered from inside the call, so the game's handler never
  // runs while the purchase call is still on the stack.
  EXPECT_TRUE(confirmed.empty());
  engine::MainThreadQueue::getInstance().drain();
  // The confirmation names the product first, then its own order.
  ASSERT_EQ(confirmed.size(), 1u);
  // The product number must lead the text because ZTNative reads it by its leading digits:
  // "1203#sandbox-" and whatever follows gives 1203.
  EXPECT_THAT(confirmed[0], testing::StartsWith("1203#sandbox-"));
  EXPECT_THAT(DesktopHost::getInstance().purchases(), testing::ElementsAre("1203"));

  // A second order of the same product is another order.
  call(hm::kStartPurchase, {Value("1203")});
  engine::MainThreadQueue::getInstance().drain();
  ASSERT_EQ(confirmed.size(), 2u);
  EXPECT_THAT(confirmed[1], testing::StartsWith("1203#sandbox-"));
  // Both texts share the product prefix, so what follows it has to tell the two orders apart.
  EXPECT_NE(confirmed[0], confirmed[1]);
}

// A recorded run sees every answer of the host with its content; a replay
// mutes the host and hands on the recorded answers itself.
TEST_F(DesktopHostTest, CallbacksAreSeenWhenRecordedAndMutedWhenReplayed) {
  DesktopHost::install({.openUrls = false, .videoSeconds = 1.0});
  std::vector<std::string> handled;
  HostBridge& bridge = HostBridge::getInstance();
  bridge.setPurchaseHandler([&](const std::string& text) { handled.push_back(text); });
  bridge.setMovieRewordHandler([&](int type, double amount) {
    handled.push_back(std::to_string(type) + "/" + std::to_string(amount));
  });
  std::vector<engine::HostCallback> seen;
  bridge.setCallbackObserver([&](const engine::HostCallback& c) { seen.push_back(c); });
  // The video service must be registered before the reward request below, or that request would
  // show nothing and give no callback.
  call(hm::kSetMovieReword, {Value(kServiceKey), Value(false)});

  call(hm::kStartPurchase, {Value("3")});
  call(hm::kRequestMovieReword, {Value(1), Value(40.0)});
  // The purchase needs just a drain, but the reward needs the one-second video to end, hence 1.1
  // seconds and the order purchase, then reward.
  engine::HeadlessLoop(clock()).runFor(1.1);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].kind, engine::HostCallback::Kind::Purchased);
  EXPECT_THAT(seen[0].text, testing::StartsWith("3#sandbox-"));
  EXPECT_EQ(seen[1].kind, engine::HostCallback::Kind::MovieReword);
  EXPECT_EQ(seen[1].type, 1);
  EXPECT_EQ(seen[1].amount, 40.0);
  EXPECT_EQ(handled.size(), 2u);

  // Muted, the host's own answers go nowhere; a recorded one is handled as
  // a delivered one is, and a recorded reward that is unusable is still
  // refused.
  bridge.setHostCallbacksMuted(true);
  // The two answers from the unmuted part are still in the list and would hide whether muting
  // works.
  handled.clear();
  call(hm::kStartPurchase, {Value("3")});
  call(hm::kRequestMovieReword, {Value(1), Value(40.0)});
  engine::HeadlessLoop(clock()).runFor(1.1);
  EXPECT_TRUE(handled.empty());
  // runCallback hands the recorded answer straight to the handler, with no drain in between, and
  // it works while the host is muted. The fields are kind, text, type and amount.
  bridge.runCallback({engine::HostCallback::Kind::Purchased, "3#recorded", 0, 0});
  // The amount of -5.0 makes this reward unusable, so the list below holds the purchase alone.
  bridge.runCallback({engine::HostCallback::Kind::MovieReword, "", 1, -5.0});
  EXPECT_THAT(handled, testing::ElementsAre("3#recorded"));
}

TEST_F(DesktopHostTest, VideoNeedsTheServiceAndPaysAfterItsTime) {
  std::vector<std::pair<int, double>> rewards;
  HostBridge::getInstance().setMovieRewordHandler(
      [&](int type, double amount) { rewards.emplace_back(type, amount); });
  engine::HeadlessLoop loop(clock());

  // Before registration nothing can be shown and a request shows nothing.
  EXPECT_FALSE(canShow());
  call(hm::kRequestMovieReword, {Value(1), Value(4500.0)});
  EXPECT_FALSE(isShowing());
  call(hm::kSetMovieReword, {Value(""), Value(false)});
  EXPECT_FALSE(canShow());

  call(hm::kSetMovieReword, {Value(kServiceKey), Value(false)});
  EXPECT_TRUE(canShow());
  EXPECT_FALSE(isShowing());
  call(hm::kRequestMovieReword, {Value(1), Value(4500.0)});
  // A running video turns canShow off until it ends, so the two states are never true together in
  // this test.
  EXPECT_TRUE(isShowing());
  EXPECT_FALSE(canShow());
  call(hm::kRequestMovieReword, {Value(0), Value(160.0)});  // one video at a time

  // The default video is still running after 2.9 seconds and over after 2.9 + 0.2 = 3.1, so the
  // two runs enclose its end.
  loop.runFor(2.9);
  EXPECT_TRUE(isShowing());
  EXPECT_TRUE(rewards.empty());
  loop.runFor(0.2);
  EXPECT_FALSE(isShowing());
  EXPECT_TRUE(canShow());
  // No drain is called here because the loop runs the queued reward itself. The request for 160
  // made during the video was dropped and not queued, so one reward arrives.
  EXPECT_THAT(rewards, testing::ElementsAre(std::make_pair(1, 4500.0)));

  // The key is a secret: not in the log, not on disk.
  for (const auto& line : logLines())
    EXPECT_EQ(line.find(kServiceKey), std::string::npos);
  // The whole test folder is walked, not just the host's own files, so a key written by any other
  // part under it would also be found.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root())) {
    if (entry.is_regular_file()) {
      EXPECT_EQ(readFile(entry.path().string()).find(kServiceKey), std::string::npos);
    }
  }
}

TEST_F(DesktopHostTest, VideoEndsWhileTheFrameLoopIsStopped) {
  // A video sends the game to the background; it must still end there.
  DesktopHost::install({.openUrls = false, .videoSeconds = 1.0});
  std::vector<int> types;
  HostBridge::getInstance().setMovieRewordHandler([&](int type, double) { types.push_back(type); });
  call(hm::kSetMovieReword, {Value(kServiceKey), Value(false)});
  call(hm::kRequestMovieReword, {Value(0), Value(40.0)});
  // With frames stopped, the end of the video cannot depend on a frame update. The loop must still
  // tick the host and drain the queue for the reward to arrive.
  engine::MainLoop::getInstance().stopFrames();
  engine::HeadlessLoop(clock()).runFor(1.1);
  EXPECT_FALSE(isShowing());
  EXPECT_THAT(types, testing::ElementsAre(0));
}

TEST_F(DesktopHostTest, VideoEndsByTickOnTheVirtualClock) {
  std::vector<int> types;
  HostBridge::getInstance().setMovieRewordHandler([&](int type, double) { types.push_back(type); });
  call(hm::kSetMovieReword, {Value(kServiceKey), Value(false)});
  call(hm::kRequestMovieReword, {Value(0), Value(40.0)});
  DesktopHost& host = DesktopHost::getInstance();
  // The host is ticked by hand so that the limit is hit exactly: at 2.5 seconds the video still
  // runs, and at 2.5 + 0.5 = 3.0 it has ended.
  clock().advance(2.5);
  host.tick();
  EXPECT_TRUE(host.isShowMovieReword());
  clock().advance(0.5);
  host.tick();
  EXPECT_FALSE(host.isShowMovieReword());
  EXPECT_TRUE(types.empty());  // the reward waits for the main thread
  engine::MainThreadQueue::getInstance().drain();
  EXPECT_THAT(types, testing::ElementsAre(0));
}

TEST_F(DesktopHostTest, NotificationsAreRecordedOnDiskAndCancelled) {
  // Due times are stored as absolute times, the clock plus the delay. The virtual clock does not
  // move between these calls, so one reading serves for the three of them.
  const int64_t now = clock().now();
  call(hm::kSetLocalNotification, {Value("daily"), Value(86400), Value(2)});
  call(hm::kSetLocalNotification, {Value("full"), Value(1800), Value(1)});
  call(hm::kSetLocalNotification, {Value("again"), Value(-5), Value(1)});  // replaces id 1

  auto& notifications = DesktopHost::getInstance().notifications();
  ASSERT_EQ(notifications.size(), 2u);
  EXPECT_EQ(notifications.at(2).text, "daily");
  EXPECT_EQ(notifications.at(2).dueTime, now + 86400);
  EXPECT_EQ(notifications.at(1).text, "again");
  // The delay of -5 is raised to zero: the notification is due now and not five seconds in the
  // past.
  EXPECT_EQ(notifications.at(1).dueTime, now);
  EXPECT_TRUE(logContains("notification 2 due at"));

  // A later run still knows them, so that its launch can cancel them.
  DesktopHost::install();
  ASSERT_EQ(DesktopHost::getInstance().notifications().size(), 2u);
  call(hm::kCancelLocalNotification, {Value(2)});
  call(hm::kCancelLocalNotification, {Value(3)});  // never scheduled
  // Installing again reads the list from disk, so the cancellation counts here only if it was
  // saved and not just applied in memory.
  DesktopHost::install();
  EXPECT_THAT(DesktopHost::getInstance().notifications(), testing::ElementsAre(testing::Key(1)));
  engine::ValueMapRead read = engine::Files::getInstance().readValueMap(notificationsPath());
  ASSERT_EQ(read.status, engine::ReadStatus::Ok);
  // The file keeps the entries in a dictionary keyed by the id as decimal text, so notification 2
  // is looked up as "2".
  EXPECT_EQ(engine::valueAt(read.map, "notifications").asMap().count("2"), 0u);
}

TEST_F(DesktopHostTest, DamagedNotificationsFileIsKeptAside) {
  // The text breaks off inside the dictionary, so it cannot be parsed as a plist.
  writeFile(notificationsPath(), "<plist><dict><key>");
  DesktopHost::install();
  EXPECT_TRUE(DesktopHost::getInstance().notifications().empty());
  // The unreadable content is kept unchanged under a second name, so starting with an empty list
  // does not destroy it.
  EXPECT_EQ(readFile(notificationsPath() + ".damaged"), "<plist><dict><key>");
  EXPECT_TRUE(logContains("notifications file damaged"));

  // Entries of the wrong shape are skipped, the good ones kept.
  engine::ValueMap good{{"text", Value("daily")}, {"due", Value(1.7e9)}};
  // One entry is good and three fail in different ways: "x" is not a number, "3" holds text
  // instead of a dictionary, and "1" has a due time but no text. One bad entry must not cost the
  // player the others, so 2 remains.
  engine::ValueMap entries{{"2", Value(good)},
                           {"x", Value(good)},
                           {"3", Value("not a dict")},
                           {"1", Value(engine::ValueMap{{"due", Value(5.0)}})}};
  engine::Files::getInstance().writeValueMap({{"notifications", Value(entries)}},
                                             notificationsPath());
  DesktopHost::install();
  EXPECT_THAT(DesktopHost::getInstance().notifications(), testing::ElementsAre(testing::Key(2)));
}

TEST_F(DesktopHostTest, AlertsAreLoggedAndRecorded) {
  call(hm::kShowAlert, {Value("報酬獲得"), Value("動画閲覧で\n獲得しました。"), Value("OK")});
  ASSERT_EQ(DesktopHost::getInstance().alerts().size(), 1u);
  // The recorded message keeps its line break, unlike log lines, in which no raw line break may
  // appear.
  EXPECT_EQ(DesktopHost::getInstance().alerts()[0].message, "動画閲覧で\n獲得しました。");
  EXPECT_TRUE(logContains("報酬獲得"));
}

}  // namespace
