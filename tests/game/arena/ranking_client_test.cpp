/*
 * Tests the arena ranking client from outside: requests go over real local HTTP, and each outcome
 * is read from the callback, the stored user defaults and the alerts of the desktop host. A test
 * sets the server address and user id, starts a request, then runs the main-thread queue until the
 * one answer has been handled, because the results are there only after that. The first fixture
 * serves canned answers from small test servers. The second derives from it and runs the game
 * against the ranking server itself, with both sides reading the same virtual time unless a test
 * moves them apart.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "arena/HttpHandler.h"
#include "arena/RankingData.h"
#include "engine/core/Files.h"
#include "engine/core/HostBridge.h"
#include "engine/core/UserDefault.h"
#include "engine/event/MainThreadQueue.h"
#include "engine/net/NetTestSupport.h"
#include "frame/Common.h"
#include "frame/Settings.h"
#include "frame/UserDefaultKeys.h"
#include "host/DesktopHost.h"
#include "server/RankingServer.h"
#include "server/RankingWeek.h"

using engine::Value;
using net_test::TestHttpServer;

namespace {

constexpr const char* kNoConnection = "ネットワーク接続がありません。";
constexpr const char* kServerError = "サーバー内部エラーのためデータを取得出来ませんでした。";
constexpr const char* kRefused =
    "不正があったためデータを取得出来ません。端末時刻を正しく設定し直してください。";

// The order here fixes the meaning of each position in a Stored value: current rank, previous
// rank, then the rounds of the best three. Expected lists such as {12, 3, 90, 80, 70} rely on it.
const char* const kStoredKeys[] = {
    UserDefaultKeys::kRankingNow, UserDefaultKeys::kRankingOld, UserDefaultKeys::kRankingTop1Round,
    UserDefaultKeys::kRankingTop2Round, UserDefaultKeys::kRankingTop3Round};
using Stored = std::vector<int>;
// What presetStored() leaves behind. No canned answer yields 77, so an unchanged 77 shows that
// nothing was written, which a 0 could not show, as 0 is also a stored result.
const Stored kUntouched = {77, 77, 77, 77, 77};

class RankingClientTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    DesktopHost::install();
    // A user id that needs escaping in both addresses.
    setUserId("id with/slash&amp?");
  }

  // Taking the id by value lets callers pass *userId_ itself: the copy is made before the
  // assignment overwrites the string.
  void setUserId(std::string id) {
    *userId_ = std::move(id);
    // The handler shares ownership of the string, so it stays valid even if the host bridge keeps
    // the handler longer than the fixture lives.
    engine::HostBridge::getInstance().registerMethod(
        engine::host_methods::kGetUUID,
        [id = userId_](const engine::ValueVector&) { return Value(*id); });
  }
  static void setServer(const std::string& url) {
    Settings::getInstance().set("ranking_server_url", Value(url));
  }

  static Stored stored() {
    Stored values;
    // The default of -999 makes a missing key differ from both a stored 0 and the preset 77.
    for (const char* key : kStoredKeys)
      values.push_back(engine::UserDefault::getInstance().getInt(key, -999));
    return values;
  }
  static void presetStored() {
    for (const char* key : kStoredKeys)
      engine::UserDefault::getInstance().setInt(key, 77);
  }
  // Returns only the messages; title and button are checked on the way, so every test that reads
  // alerts also checks their frame.
  static std::vector<std::string> alertMessages() {
    std::vector<std::string> messages;
    for (const HostAlert& alert : DesktopHost::getInstance().alerts()) {
      EXPECT_EQ(alert.title, "エラー");
      EXPECT_EQ(alert.button, "OK");
      messages.push_back(alert.message);
    }
    return messages;
  }

  // Runs the main-thread queue until one answer has been handled (each
  // request posts exactly one), with a bound of a few seconds.
  static bool handleOneAnswer() { return net_test::pumpUntilRan(1); }

  // Common::receiveRankingData to its end: nullopt when it did not call back.
  static std::optional<bool> fetchRanking() {
    std::optional<bool> result;
    int calls = 0;
    // The callback writes to locals by reference, so the answer has to be handled before this
    // function returns; handleOneAnswer() below waits for it.
    Common::getInstance().receiveRankingData([&](bool stored) {
      ++calls;
      result = stored;
    });
    EXPECT_TRUE(handleOneAnswer());
    // Zero calls is a valid outcome: refusals, server errors and lost connections raise an alert
    // in place of the callback. Only a second call is wrong.
    EXPECT_LE(calls, 1);
    return result;
  }

  std::shared_ptr<std::string> userId_ = std::make_shared<std::string>();
};

TEST_F(RankingClientTest, AddressesCarryTheEscapedUserIdTheRoundAndTheTime) {
  setServer("http://127.0.0.1:8123/");
  // The fraction shows that the time is cut, not rounded: .75 would otherwise give t=1700000001.
  clock().set(1700000000.75);
  // An unescaped & would end the u parameter early, and an unescaped slash would add a path
  // segment to the ranking address.
  EXPECT_EQ(HttpHandler::createSpBattleDataUrl(12),
            "http://127.0.0.1:8123/cgi-bin/sp_btl/add.cgi"
            "?u=id%20with%2Fslash%26amp%3F&a=zentrelapp&c=12&t=1700000000");
  EXPECT_EQ(HttpHandler::createRankingDataUrl(),
            "http://127.0.0.1:8123/zentrelapp/id%20with%2Fslash%26amp%3F.json");
}

TEST_F(RankingClientTest, PackagedSettingsGiveEveryRequestBothTimeOuts) {
  engine::Files::getInstance().setContentRoots({ZENTREL_CONTENT_DIR});
  const Settings& settings = Settings::getInstance();
  ASSERT_TRUE(settings.has("http_connect_timeout_seconds"));
  ASSERT_TRUE(settings.has("http_total_timeout_seconds"));
  const double connect = settings.getDouble("http_connect_timeout_seconds");
  const double total = settings.getDouble("http_total_timeout_seconds");
  EXPECT_GT(connect, 0.0);
  // A total limit below the connect limit would leave the latter without effect.
  EXPECT_GE(total, connect);
  EXPECT_EQ(settings.getString("ranking_server_url"), "");  // the launcher runs its own
}

TEST_F(RankingClientTest, AnswersAreParsedStoredAndFailuresAlertAsTheyShould) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    std::optional<bool> callback;  // nullopt: not called
    std::vector<std::string> alerts;
    Stored stored;
  };
  // Numbers arrive as strings and are read by their leading digits: " 7th" gives 7, "x1" gives 0,
  // and 99999999999 is held at the largest int. A numeric status 1 does not refuse the player,
  // while the string "1" does. In the wrongly typed case the 9 of the fourth element lands in the
  // second slot, so two of the elements before it take up no slot. Unreadable JSON still
  // overwrites the stored values with zeros and calls back true, whereas an empty body changes
  // nothing and calls back false.
  const Case cases[] = {
      {"full answer",
       200,
       R"({"status":"0","now_rank":"12","old_rank":"3",)"
       R"("top_ranking":[{"count":"90"},{"count":"80"},{"count":"70"},{"count":"60"}]})",
       true,
       {},
       {12, 3, 90, 80, 70}},
      {"two best players",
       200,
       R"({"status":"0","now_rank":"2","old_rank":"0","top_ranking":[{"count":"9"},{"count":"8"}]})",
       true,
       {},
       {2, 0, 9, 8, 0}},
      {"no best players",
       200,
       R"({"status":"0","now_rank":"1","old_rank":"-4","top_ranking":[]})",
       true,
       {},
       {1, -4, 0, 0, 0}},
      {"leading digits, huge numbers",
       200,
       R"({"now_rank":" 7th","old_rank":"99999999999","top_ranking":[{"count":"x1"}]})",
       true,
       {},
       {7, std::numeric_limits<int>::max(), 0, 0, 0}},
      {"wrongly typed members read as empty",
       200,
       R"({"status":1,"now_rank":5,"old_rank":null,)"
       R"("top_ranking":[{"count":7},"loose",{"round":"4"},{"count":"9"}]})",
       true,
       {},
       {0, 0, 0, 9, 0}},
      {"top ranking not an array",
       200,
       R"({"now_rank":"4","top_ranking":{"count":"9"}})",
       true,
       {},
       {4, 0, 0, 0, 0}},
      {"invalid JSON stores zeros", 200, "{\"now_rank\":\"5\"", true, {}, {0, 0, 0, 0, 0}},
      {"not an object stores zeros", 200, R"(["now_rank","5"])", true, {}, {0, 0, 0, 0, 0}},
      {"empty body", 200, "", false, {}, kUntouched},
      {"404 is an answer", 404, "", false, {}, kUntouched},
      {"refused player",
       200,
       R"({"status":"1","now_rank":"1","old_rank":"1"})",
       std::nullopt,
       {kRefused},
       kUntouched},
      {"server error",
       500,
       R"({"status":"0","now_rank":"1"})",
       std::nullopt,
       {kServerError},
       kUntouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestHttpServer server([&](httplib::Server& s) {
      s.Get(R"(/zentrelapp/(.*)\.json)", [&](const httplib::Request& req, httplib::Response& res) {
        // The route is matched against the decoded path, so the captured text must equal the raw
        // id, slash included.
        EXPECT_EQ(req.matches[1].str(), *userId_);
        res.status = c.status;
        res.set_content(c.body, "application/json");
      });
    });
    setServer(server.baseUrl());
    DesktopHost::install();  // clears the recorded alerts
    // Registered again after install(), in the same order as in SetUp, so that the test's id
    // handler is the last one set.
    setUserId(*userId_);
    // Defaults persist from one case to the next, so without this a case could pass on its
    // predecessor's values.
    presetStored();
    EXPECT_EQ(fetchRanking(), c.callback);
    EXPECT_EQ(alertMessages(), c.alerts);
    EXPECT_EQ(stored(), c.stored);
  }
}

TEST_F(RankingClientTest, StoredRankingIsFlushedToDisk) {
  TestHttpServer server([](httplib::Server& s) {
    s.Get(R"(/zentrelapp/.*)", [](const auto&, auto& res) {
      res.set_content(R"({"status":"0","now_rank":"5","old_rank":"6","top_ranking":[]})",
                      "application/json");
    });
  });
  setServer(server.baseUrl());
  EXPECT_EQ(fetchRanking(), true);
  // After the restart the values have to come from the files, not from memory.
  restartOnSameFiles();
  EXPECT_EQ(stored(), (Stored{5, 6, 0, 0, 0}));
}

TEST_F(RankingClientTest, NoConnectionAlertsAndStoresNothing) {
  net_test::RefusingPort refusing;
  net_test::SilentListener silent;
  struct Case {
    const char* name;
    std::string base;
  };
  const Case cases[] = {
      {"connection refused", refusing.baseUrl()},
      {"server never answers", silent.baseUrl()},
      {"no server address", ""},
  };
  // Ends the silent server case after 0.3 seconds, well inside the few seconds that
  // handleOneAnswer() waits.
  Settings::getInstance().setForTesting("http_total_timeout_seconds", Value(0.3));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    setServer(c.base);
    DesktopHost::install();
    setUserId(*userId_);
    presetStored();
    // Even with no address set, an answer has to be posted to the queue, since fetchRanking()
    // expects one.
    EXPECT_EQ(fetchRanking(), std::nullopt);
    EXPECT_THAT(alertMessages(), testing::ElementsAre(kNoConnection));
    EXPECT_EQ(stored(), kUntouched);
  }
  EXPECT_TRUE(logContains("ranking: no server address is set"));
}

TEST_F(RankingClientTest, AReportAlertsOnlyForNoConnectionAndServerErrors) {
  net_test::RefusingPort refusing;
  struct Case {
    const char* name;
    int status;  // 0: the connection is refused
    std::vector<std::string> alerts;
  };
  const Case cases[] = {
      {"200", 200, {}},
      {"404", 404, {}},
      {"400", 400, {}},
      {"500", 500, {kServerError}},
      {"refused", 0, {kNoConnection}},
  };
  clock().set(1700000123.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list and its mutex are declared before the server, so they outlive it and the handler
    // that uses them.
    std::vector<std::string> seen;
    std::mutex seenMutex;
    TestHttpServer server([&](httplib::Server& s) {
      s.Get("/cgi-bin/sp_btl/add.cgi", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(seenMutex);
        for (const char* key : {"u", "a", "c", "t"})
          seen.push_back(req.get_param_value(key));
        res.status = c.status;
      });
    });
    setServer(c.status ? server.baseUrl() : refusing.baseUrl());
    DesktopHost::install();
    setUserId(*userId_);
    HttpHandler::sendSpBattleData(31);
    ASSERT_TRUE(handleOneAnswer());
    EXPECT_EQ(alertMessages(), c.alerts);
    // The handler fills the list on a server thread, hence the lock. Being declared after the
    // server, it is released before the server is destroyed.
    std::lock_guard<std::mutex> lock(seenMutex);
    if (c.status) {
      EXPECT_THAT(seen, testing::ElementsAre(*userId_, "zentrelapp", "31", "1700000123"));
    }
  }
}

// The game against the real ranking server, both on one virtual clock.
class RankingServerTest : public RankingClientTest {
 protected:
  void SetUp() override {
    RankingClientTest::SetUp();
    // One hour into the week, set before the server starts so that its first clock reading is
    // already valid.
    setTime(ranking::weekStart(ranking::weekOf(1700000000)) + 3600);
    ranking::ServerOptions options;
    options.dataDir = writable() + "ranking/";
    // The server gets its own share of the atomic, which its threads can read while the test moves
    // the time.
    options.clock = [now = serverNow_] { return now->load(); };
    std::string error;
    server_ = ranking::RankingServer::start(options, &error);
    ASSERT_TRUE(server_) << error;
    setServer(server_->baseUrl());
  }
  void TearDown() override {
    // The game's client goes first, so that no kept-alive connection holds
    // the server's stop.
    restartOnSameFiles();
    server_.reset();
    RankingClientTest::TearDown();
  }

  // Moves the one clock that the game and the server read.
  void setTime(int64_t seconds) {
    clock().set(static_cast<double>(seconds));
    serverNow_->store(seconds);
  }
  void report(const std::string& user, int round) {
    // The id stays set to this user afterwards, so a test must call setUserId() again before
    // fetching for someone else.
    setUserId(user);
    HttpHandler::sendSpBattleData(round);
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_TRUE(handleOneAnswer());
  }

  std::shared_ptr<std::atomic<int64_t>> serverNow_ = std::make_shared<std::atomic<int64_t>>(0);
  std::unique_ptr<ranking::RankingServer> server_;
};

TEST_F(RankingServerTest, RanksOldRanksAndTheBestThreeFollowTheWeeks) {
  const std::string me = "3f1c0d6e-8a2b-4c5d-9e7f-0a1b2c3d4e5f";
  report("rival-a", 30);
  report("rival-b", 50);
  report(me, 40);
  report("rival-c", 10);
  setUserId(me);
  EXPECT_EQ(fetchRanking(), true);
  // The rounds rank as 50, 40, 30, 10: this player's 40 is second, and the 10 drops out of the
  // best three.
  EXPECT_EQ(stored(), (Stored{2, 0, 50, 40, 30}));

  // Into the next week: the new week starts empty, last week's rank stays.
  setTime(ranking::weekStart(ranking::weekOf(1700000000) + 1) + 60);
  EXPECT_EQ(fetchRanking(), true);
  EXPECT_EQ(stored(), (Stored{0, 2, 0, 0, 0}));
  report(me, 5);
  report("rival-a", 7);
  setUserId(me);
  EXPECT_EQ(fetchRanking(), true);
  // This week 7 beats 5, so the player is second again; the other 2 is last week's rank, and the
  // third slot has no player.
  EXPECT_EQ(stored(), (Stored{2, 2, 7, 5, 0}));
  EXPECT_TRUE(alertMessages().empty());
}

TEST_F(RankingServerTest, AReportWithAWrongDeviceClockIsRefusedOnTheNextFetch) {
  const std::string me = "0f8e6a8c-2d57-4c1a-9a57-6b3c1d2e4f50";
  setUserId(me);
  EXPECT_EQ(fetchRanking(), true);
  EXPECT_EQ(stored(), (Stored{0, 0, 0, 0, 0}));
  // Replaces the zeros of the first fetch, so that the refused one can be seen to store nothing.
  presetStored();
  // The device runs two hours ahead of the server.
  const int64_t serverTime = serverNow_->load();
  // Moves the game's clock alone; setTime() would move the server along and hide the difference.
  clock().set(static_cast<double>(serverTime + 7200));
  report(me, 20);
  EXPECT_EQ(fetchRanking(), std::nullopt);
  // Exactly one alert for both requests: the report passes silently, and the refusal shows only on
  // the fetch.
  EXPECT_THAT(alertMessages(), testing::ElementsAre(kRefused));
  EXPECT_EQ(stored(), kUntouched);
}

}  // namespace
