// The arena screen and its fight overlay on the packaged content, through the
// real main scene, with the real ranking server running on loopback.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "arena/ArenaData.h"
#include "arena/ArenaWeek.h"
#include "arena/ArenaWeekReward.h"
#include "arena/BattleArenaLayer.h"
#include "arena/BattleListLayer.h"
#include "arena/BattleResultLayer.h"
#include "arena/BattleRewardLayer.h"
#include "effects/EffectData.h"
#include "engine/core/Files.h"
#include "engine/core/HostBridge.h"
#include "engine/core/UserDefault.h"
#include "engine/net/NetTestSupport.h"
#include "engine/scene/Label.h"
#include "engine/scene/SceneRunner.h"
#include "frame/Bigint.h"
#include "frame/Common.h"
#include "frame/SearchPaths.h"
#include "frame/Settings.h"
#include "frame/UserDefaultKeys.h"
#include "frame/ZTNative.h"
#include "game/battle/MainSceneFixture.h"
#include "game/screens/ScreenTestHelpers.h"
#include "host/DesktopHost.h"
#include "server/RankingServer.h"
#include "server/RankingStore.h"
#include "server/RankingWeek.h"
#include "shop/StaminaPlusLayer.h"
#include "state/AppData.h"

namespace {

using screen_test::centreOf;
using screen_test::tagBelow;

constexpr engine::Point kArenaTab{224.0f, 25.0f};
constexpr engine::Point kQuestTab{32.0f, 25.0f};
constexpr const char* kMe = "5d1e2f3a-4b5c-4d6e-8f70-a1b2c3d4e5f6";

// A week well after the first one, an hour into it.
const int64_t kThisWeek = ranking::weekOf(1700000000);
const int64_t kNow = ranking::weekStart(kThisWeek) + 3600;

// Runs the game and a ranking server side by side on one simulated time. Game steps are simulated,
// but answers arrive over a real connection, so helpers that depend on the server wait in wall
// time for a visible effect instead of stepping a fixed number of frames.
class ArenaScreenTest : public MainSceneFixture {
 protected:
  void SetUp() override {
    MainSceneFixture::SetUp();
    // The time is set before the server starts, so its clock never reads the initial 0.
    setTime(kNow);
    ranking::ServerOptions options;
    options.dataDir = writable() + "ranking/";
    // The lambda holds the shared pointer, not the value, so the server sees later changes of the
    // time. Its own share also keeps the counter alive for as long as the clock function exists.
    options.clock = [now = serverNow_] { return now->load(); };
    std::string error;
    server_ = ranking::RankingServer::start(options, &error);
    ASSERT_TRUE(server_) << error;
    // The game gets a fixed player id from the host. Reports it sends and those a test stores
    // under kMe therefore belong to the same player.
    engine::HostBridge::getInstance().registerMethod(
        engine::host_methods::kGetUUID,
        [](const engine::ValueVector&) { return engine::Value(std::string(kMe)); });
  }
  void TearDown() override {
    // The game and its client go first, so no kept-alive connection holds
    // the server's stop.
    MainSceneFixture::TearDown();
    server_.reset();
  }

  // The stores as a start leaves them, pointed at the test's server.
  void startStoresHere() {
    startStores();
    Settings::getInstance().set("ranking_server_url", engine::Value(server_->baseUrl()));
    // No version-up present covering the screens a second after the start.
    engine::UserDefault::getInstance().setString(UserDefaultKeys::kCurrentAppVersion,
                                                 ZTNative::getVersionString());
  }
  // A game already seen in the arena this week (no weekly reset pending).
  void start() {
    startStoresHere();
    ArenaData::getInstance().updateLastBattleDate();
    showMainScene();
  }

  // Moves the clock the game and the server share.
  void setTime(int64_t seconds) {
    // Both clocks change together; if they drifted apart, the game and the server could disagree
    // about the current week.
    clock().set(static_cast<double>(seconds));
    serverNow_->store(seconds);
  }
  void advance(double seconds) {
    // The server keeps the old time while the step runs and catches up afterwards, cut to whole
    // seconds.
    step(seconds);
    serverNow_->store(static_cast<int64_t>(clock().now()));
  }
  // The game handles server answers in its frame steps; these wait (in wall
  // time, bounded) until the effect of an answer shows.
  static constexpr int kUnanswered = -7;
  // Plants a value that the answer will overwrite. Call it before the action that sends the
  // request; afterwards it could wipe out an answer that has already arrived and leave
  // awaitRanking() waiting in vain.
  static void expectRanking() {
    engine::UserDefault::getInstance().setInt(UserDefaultKeys::kRankingNow, kUnanswered);
  }
  static void awaitRanking() {
    // An absent key reads as 0, which differs from the planted value and would count as answered.
    // The wait therefore means something only after expectRanking(). A timeout leaves this helper
    // alone, and the calling test goes on with a recorded failure.
    ASSERT_TRUE(net_test::pumpUntil([] {
      return engine::UserDefault::getInstance().getInt(UserDefaultKeys::kRankingNow, 0) !=
             kUnanswered;
    }));
  }
  // Counts what the server has stored, not what the game has sent. If the store cannot be read, it
  // records a failure and returns 0.
  int64_t reports() {
    std::string error;
    std::optional<ranking::StoreTotals> totals = server_->store().totals(&error);
    EXPECT_TRUE(totals) << error;
    return totals ? totals->reports : 0;
  }
  // Takes an absolute total, so callers read reports() before the action and wait for that number
  // plus one.
  void awaitReports(int64_t count) {
    ASSERT_TRUE(net_test::pumpUntil([&] { return reports() >= count; })) << reports();
  }

  static void setStamina(int stamina) {
    Common& common = Common::getInstance();
    // Filling up first gives a known starting point whatever the stamina was, provided adding
    // stops at the maximum. For 2 out of 3, it then spends 1.
    common.addStamina(Common::kMaxStamina);
    common.useStamina(Common::kMaxStamina - stamina);
  }
  // Clears rounds from the front by single overwhelming hits.
  static void clearRounds(int count) {
    // One hit clears at most one round because surplus damage is lost, so count hits advance the
    // ladder by count rounds. The amount is given as text since it does not fit a 64-bit integer.
    for (int i = 0; i < count; ++i)
      ArenaData::getInstance().attack(Bigint("1000000000000000000000"));
  }

  // Opens the arena by its tab and handles the ranking answer.
  BattleListLayer* openArena() {
    // Must come before the tap, as opening the screen sends the ranking request.
    expectRanking();
    tap(kArenaTab);
    advance(0.2);
    auto* screen = find<BattleListLayer>(BattleListLayer::kScreenTag);
    // A function that returns a value cannot use ASSERT, so callers check the pointer themselves
    // before using it.
    EXPECT_NE(screen, nullptr);
    awaitRanking();
    // Gives the screen a few more frames to show what the answer brought.
    advance(0.1);
    return screen;
  }
  // Leaves the arena for the quest list; the round is reported on leaving.
  void leaveArena() {
    // Read before the tap, so that the report sent on leaving is the one waited for.
    const int64_t before = reports();
    tap(kQuestTab);
    advance(0.5);
    EXPECT_EQ(find(BattleListLayer::kScreenTag), nullptr);
    awaitReports(before + 1);
  }
  static void tapButton(BattleListLayer* screen, int tag) {
    ASSERT_NE(screen->button(tag), nullptr);
    // Goes through the dispatcher instead of calling the button, so a disabled button or a layer
    // above it holds back the tap as it would for a player.
    engine::TouchDispatcher::getInstance().tap(centreOf(screen->button(tag)));
  }
  static std::string text(engine::Node* root, int tag) {
    auto* label = tagBelow<engine::Label>(root, tag);
    // The placeholder makes an absent label comparable: the countdown checks use it to show that
    // no time is displayed yet.
    return label ? label->getText() : "<none>";
  }
  // The round the server holds for this week (0: none).
  int64_t serverRound() {
    std::string error;
    std::optional<ranking::RankingAnswer> answer = server_->store().ranking(kMe, kThisWeek, &error);
    EXPECT_TRUE(answer) << error;
    // The first entry is the best round of all players this week. It equals the player's own while
    // nobody else has reported, which holds in the tests that call this.
    return answer && !answer->topRounds.empty() ? answer->topRounds.front() : 0;
  }
  // Messages come in the order the host recorded them, so the latest is at the back. Alerts from
  // earlier steps are still in the list.
  static std::vector<std::string> alerts() {
    std::vector<std::string> messages;
    for (const HostAlert& alert : DesktopHost::getInstance().alerts())
      messages.push_back(alert.message);
    return messages;
  }
  // Looks the popup up by its type, so the caller needs no tag for it. The result is null when
  // none is open, because a dynamic_cast of null is null.
  static StaminaPlusLayer* staminaPopup(engine::Node* root) {
    return dynamic_cast<StaminaPlusLayer*>(screen_test::firstBelow(
        root, [](engine::Node* node) { return dynamic_cast<StaminaPlusLayer*>(node) != nullptr; }));
  }

  // Declared ahead of the server, so it is destroyed after it. Atomic, since the server may read
  // the time while the test sets it.
  std::shared_ptr<std::atomic<int64_t>> serverNow_ = std::make_shared<std::atomic<int64_t>>(0);
  std::unique_ptr<ranking::RankingServer> server_;
};

TEST_F(ArenaScreenTest, ANormalFightRunsTenSecondsThenReportsTheRoundReached) {
  start();
  // Set before the arena opens, so the fight button is already enabled when the screen appears.
  setStamina(3);
  BattleListLayer* screen = openArena();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(text(screen, BattleListLayer::kRankTag), "---");  // no report yet
  EXPECT_EQ(text(screen, BattleListLayer::kPeriodTag),
            "【開催期間】" + ArenaWeek::period(kNow, false));
  EXPECT_EQ(text(screen, BattleListLayer::kPreviewRoundTag), "第1回戦");

  tapButton(screen, BattleListLayer::kFightTag);
  auto* overlay = screen->getChildByTag<BattleArenaLayer>(BattleArenaLayer::kTag);
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(Common::getInstance().getStamina(), 2);
  // The mode is 1 while the overlay runs, kModePaused when the time is up, and 0 again once the
  // normal battle has returned.
  EXPECT_EQ(scene()->battleMode(), 1);

  // The overlay keeps every touch from the screens: the tab bar too.
  tap(kQuestTab);
  // The fight opens with about three seconds of lead-in. At 2.9 there is no countdown yet; the
  // next 0.2 takes it past that point.
  advance(2.9);
  EXPECT_EQ(find<BattleListLayer>(BattleListLayer::kScreenTag), screen);
  EXPECT_EQ(text(overlay, BattleArenaLayer::kTimeTag), "<none>");
  advance(0.2);
  EXPECT_EQ(text(overlay, BattleArenaLayer::kTimeTitleTag), "残り時間");
  EXPECT_EQ(text(overlay, BattleArenaLayer::kTimeTag), "10");
  advance(4.0);
  // 7.1 seconds after the tap, about 5.9 of the ten are left. The display rounds up, so it reads
  // 6, just as 9.9 read 10 before.
  EXPECT_EQ(text(overlay, BattleArenaLayer::kTimeTag), "6");
  advance(6.0);
  EXPECT_TRUE(overlay->finished());
  EXPECT_EQ(text(overlay, BattleArenaLayer::kTimeTag), "0");
  // How many rounds fall depends on the hero's hits, so the number is read from the store and the
  // labels, the server and the save are compared with it.
  const int reached = ArenaData::getInstance().getCurrentArenaRound();
  EXPECT_GT(reached, 1) << "ten seconds of the hero's hits clear the first round";
  EXPECT_EQ(text(overlay, BattleArenaLayer::kRoundTag),
            "武闘会" + std::to_string(reached) + "回戦");
  EXPECT_EQ(text(screen, BattleListLayer::kPreviewRoundTag),
            "第" + std::to_string(reached) + "回戦");
  EXPECT_EQ(scene()->battleMode(), MainScene::kModePaused);

  // Taken before the overlay closes, because the report goes out around that moment, roughly two
  // seconds after the end of the fight.
  const int64_t before = reports();
  advance(2.1);
  EXPECT_EQ(screen->getChildByTag(BattleArenaLayer::kTag), nullptr);
  awaitReports(before + 1);
  EXPECT_EQ(serverRound(), reached);
  advance(3.0);
  EXPECT_EQ(scene()->battleMode(), 0) << "the normal battle is back";

  // The fight's progress is on disk, not only in memory.
  engine::SceneRunner::getInstance().stop();
  stepFrames(2);
  restartOnSameFiles();
  // Content roots and search paths are set up again before the arena store loads, as it needs the
  // packaged tables as well as the save.
  engine::Files::getInstance().setContentRoots({ZENTREL_CONTENT_DIR, ZENTREL_GENERATED_DIR});
  configureSearchPaths();
  ArenaData::getInstance().initialize();
  EXPECT_EQ(ArenaData::getInstance().getCurrentArenaRound(), reached);
}

TEST_F(ArenaScreenTest, TheRankAndTheBestRoundsFollowTheServer) {
  std::string error;
  // Both reports go straight into the store before the game starts, so the very first answer
  // already ranks the player second, with 12 against 40.
  ASSERT_TRUE(server_->store().addReport({"rival", 40, kThisWeek, kNow, false}, &error)) << error;
  ASSERT_TRUE(server_->store().addReport({kMe, 12, kThisWeek, kNow, false}, &error)) << error;
  start();
  BattleListLayer* screen = openArena();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(text(screen, BattleListLayer::kRankTag), "2位");

  // The reward table sends a request of its own, so the marker is planted again. Until the answer
  // is handled its rows show dashes.
  expectRanking();
  tapButton(screen, BattleListLayer::kRewardTag);
  auto* table = screen->getChildByTag<BattleRewardLayer>(BattleRewardLayer::kTag);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(text(table, BattleRewardLayer::kTopTag), "---");
  awaitRanking();
  advance(0.1);
  // The rows for the best players have consecutive tags starting at kTopTag, the best one first.
  EXPECT_EQ(text(table, BattleRewardLayer::kTopTag), "40回戦");
  EXPECT_EQ(text(table, BattleRewardLayer::kTopTag + 1), "12回戦");
  EXPECT_EQ(text(table, BattleRewardLayer::kTopTag + 2), "---");  // no third player

  // A touch beside the close button leaves the table; the button closes it.
  tap({160.0f, 200.0f});
  advance(0.2);
  ASSERT_EQ(screen->getChildByTag(BattleRewardLayer::kTag), table);
  engine::TouchDispatcher::getInstance().tap(
      centreOf(table->getChildByTag(BattleRewardLayer::kCloseTag)));
  advance(0.2);
  EXPECT_EQ(screen->getChildByTag(BattleRewardLayer::kTag), nullptr);
}

TEST_F(ArenaScreenTest, AnAutomaticFightFirstClearsTheRoundsTheHeroBeatsOutright) {
  struct Case {
    const char* hero;  // packaged hero at level 1
    int firstFought;   // its attack beats every round before this one
  };
  // Hero 4 strikes 168: rounds 1 to 34 have at most that. Hero 7 strikes
  // 2833, which would beat 110 rounds; one fight clears at most 100.
  // In rising strength, since the best-hero record only rises.
  const Case cases[] = {{"4", 35}, {"7", 101}};
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hero);
    // From the second hero on, the arena is still open from the pass before. Leaving it makes
    // openArena() build a new screen on the reset ladder.
    if (find(BattleListLayer::kScreenTag)) leaveArena();
    ArenaData::getInstance().reInitialize();
    // The strikes given above are the bare table values and hold only while the attack multiplier
    // is 1.
    ASSERT_DOUBLE_EQ(EffectData::getInstance().getCharaAtK(), 1.0);
    AppData::getInstance().updateArenaCharaData(c.hero, "1");
    setStamina(2);
    BattleListLayer* screen = openArena();
    ASSERT_NE(screen, nullptr);
    tapButton(screen, BattleListLayer::kAutoTag);  // disabled below full stamina
    EXPECT_FALSE(screen->fighting());
    setStamina(3);
    // The screen needs time to notice the refilled stamina and enable the button; a tap right away
    // could still meet a disabled one.
    advance(1.0);
    tapButton(screen, BattleListLayer::kAutoTag);
    ASSERT_TRUE(screen->fighting());
    EXPECT_EQ(Common::getInstance().getStamina(), 0);
    // The rounds beaten outright are gone as soon as the button is tapped, before any time passes:
    // 34 of them for a strike of 168, and the limit of 100 for 2833.
    EXPECT_EQ(ArenaData::getInstance().getCurrentArenaRound(), c.firstFought);
    const int64_t before = reports();
    // Lead-in, ten seconds of fighting and the closing pause, with a tenth of a second to spare
    // after the first and the last.
    advance(3.1 + 10.0 + 2.1);
    EXPECT_FALSE(screen->fighting());
    awaitReports(before + 1);
    const int reached = ArenaData::getInstance().getCurrentArenaRound();
    // The timed fight may end without clearing a further round, so staying on the first fought
    // round is accepted.
    EXPECT_GE(reached, c.firstFought);
    // The second hero gets further than the first, so the week's best round on the server is again
    // the one just reached.
    EXPECT_EQ(serverRound(), reached);
  }
}

TEST_F(ArenaScreenTest, TheFirstVisitOfANewWeekShowsLastWeeksResultOnceAndResetsTheLadder) {
  // Last week: a rival ahead of the player, who reached round 35.
  const int64_t lastWeek = kThisWeek - 1;
  const int64_t then = ranking::weekStart(lastWeek) + 100;
  std::string error;
  ASSERT_TRUE(server_->store().addReport({"rival", 90, lastWeek, then, false}, &error)) << error;
  ASSERT_TRUE(server_->store().addReport({kMe, 35, lastWeek, then, false}, &error)) << error;
  // The order matters: the visit is recorded and the rounds are cleared in last week's final
  // second, and the clock then moves on. The arena thus opens with an old visit and a ladder at
  // round 35, matching the server's report.
  setTime(ranking::weekStart(kThisWeek) - 1);  // the last second of last week
  startStoresHere();
  ArenaData::getInstance().updateLastBattleDate();
  clearRounds(34);
  setTime(kNow);
  showMainScene();
  // Balances are noted once the main scene stands and before the arena opens, so a later
  // difference comes from the result popup.
  const Bigint gems = AppData::getInstance().getGem();
  const Bigint crystals = AppData::getInstance().getCrystal();

  BattleListLayer* screen = openArena();
  ASSERT_NE(screen, nullptr);
  auto* result = screen->getChildByTag<BattleResultLayer>(BattleResultLayer::kTag);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(text(result, BattleResultLayer::kPeriodTag), ArenaWeek::period(kNow, true));
  EXPECT_EQ(text(result, BattleResultLayer::kRankTag), "2 位");
  EXPECT_EQ(text(result, BattleResultLayer::kRoundTag), "35回戦");
  // Rank 2: 400 jewels, 250 crystals; round 35 meets "arena_win" 30: 80 and 50.
  EXPECT_EQ(text(result, BattleResultLayer::kGemsTag), "480個");
  EXPECT_EQ(text(result, BattleResultLayer::kCrystalsTag), "300個");
  // The ladder is already back at round 1 behind the popup; the reset does not wait for the reward
  // to be collected.
  EXPECT_EQ(ArenaData::getInstance().getCurrentArenaRound(), 1);
  EXPECT_EQ(text(screen, BattleListLayer::kPreviewRoundTag), "第1回戦");
  EXPECT_EQ(AppData::getInstance().getGem(), gems) << "nothing is credited before the touch";

  // The popup covers the tab bar; its button collects once.
  tap(kQuestTab);
  advance(0.2);
  ASSERT_EQ(find<BattleListLayer>(BattleListLayer::kScreenTag), screen);
  // The position is kept as a point, because the button is gone by the time of the second tap.
  const engine::Point button = centreOf(result->getChildByTag(BattleResultLayer::kCollectTag));
  tap(button);
  advance(0.1);
  EXPECT_EQ(screen->getChildByTag(BattleResultLayer::kTag), nullptr);
  EXPECT_EQ(AppData::getInstance().getGem(), gems + Bigint(480));
  EXPECT_EQ(AppData::getInstance().getCrystal(), crystals + Bigint(300));
  // This tap lands where the button was. A second payment would show in the gems checked next.
  tap(button);
  advance(0.1);
  EXPECT_EQ(AppData::getInstance().getGem(), gems + Bigint(480));

  // Away and back in the same week: no second result, no second reset.
  clearRounds(2);
  leaveArena();
  screen = openArena();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->getChildByTag(BattleResultLayer::kTag), nullptr);
  // Two rounds cleared since the reset lead to round 3; another reset would have put the ladder
  // back to 1.
  EXPECT_EQ(ArenaData::getInstance().getCurrentArenaRound(), 3);
  EXPECT_EQ(AppData::getInstance().getGem(), gems + Bigint(480));
}

TEST_F(ArenaScreenTest, WithoutStaminaTheFightsAreRefusedAndThePlusButtonOffersTheRefill) {
  start();
  setStamina(0);
  BattleListLayer* screen = openArena();
  ASSERT_NE(screen, nullptr);
  // Without stamina neither fight can be started, while the plus button is enabled just because
  // there is something to refill. With full stamina the three states are reversed.
  EXPECT_FALSE(screen->button(BattleListLayer::kFightTag)->isEnabled());
  EXPECT_FALSE(screen->button(BattleListLayer::kAutoTag)->isEnabled());
  EXPECT_TRUE(screen->button(BattleListLayer::kPlusTag)->isEnabled());
  for (int lit = 0; lit < 3; ++lit)
    EXPECT_FALSE(screen->getChildByTag(BattleListLayer::kStaminaIconTag + lit)->isVisible());
  EXPECT_NE(text(screen, BattleListLayer::kStaminaTimeTag), "00:00") << "a recovery is pending";

  // The tap on the disabled button goes through the dispatcher, so it also proves that nothing is
  // started or spent behind the greyed picture.
  tapButton(screen, BattleListLayer::kFightTag);
  EXPECT_FALSE(screen->fighting());
  EXPECT_EQ(Common::getInstance().getStamina(), 0);

  // Adds the price of one refill, so the purchase can be paid whatever the player owned before.
  AppData::getInstance().addGem(StaminaPlusLayer::kPrice);
  tapButton(screen, BattleListLayer::kPlusTag);
  advance(0.1);
  StaminaPlusLayer* popup = staminaPopup(scene());
  ASSERT_NE(popup, nullptr);
  engine::TouchDispatcher::getInstance().tap(centreOf(popup->yesButton()));
  // Covers the purchase and gives the screen more than a second to update its buttons and icons.
  advance(1.1);
  EXPECT_EQ(Common::getInstance().getStamina(), 3);
  EXPECT_TRUE(screen->button(BattleListLayer::kFightTag)->isEnabled());
  EXPECT_TRUE(screen->button(BattleListLayer::kAutoTag)->isEnabled());
  EXPECT_FALSE(screen->button(BattleListLayer::kPlusTag)->isEnabled());
  for (int lit = 0; lit < 3; ++lit)
    EXPECT_TRUE(screen->getChildByTag(BattleListLayer::kStaminaIconTag + lit)->isVisible());
}

TEST_F(ArenaScreenTest, OnceTheLastRoundIsClearedFightsAreRefusedAndTheScreenStaysUsable) {
  start();
  const int rounds = static_cast<int>(ArenaData::getInstance().getArenaList().size());
  // One hit per round empties the ladder. The round reached is then one past the last, which the
  // preview shows although no such round exists in the list.
  clearRounds(rounds);
  ASSERT_FALSE(ArenaData::getInstance().hasCurrentRound());
  setStamina(3);
  BattleListLayer* screen = openArena();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(text(screen, BattleListLayer::kPreviewRoundTag),
            "第" + std::to_string(rounds + 1) + "回戦");

  // Stamina is full here, so both buttons can be tapped. The refusal therefore comes from the
  // finished ladder and has to happen before any stamina is taken.
  for (int tag : {BattleListLayer::kFightTag, BattleListLayer::kAutoTag}) {
    SCOPED_TRACE(tag);
    tapButton(screen, tag);
    advance(0.1);
    EXPECT_FALSE(screen->fighting());
    EXPECT_EQ(Common::getInstance().getStamina(), 3) << "nothing is spent";
    ASSERT_FALSE(alerts().empty());
    EXPECT_EQ(alerts().back(), BattleListLayer::kLadderEndMessage);
  }
  expectRanking();
  tapButton(screen, BattleListLayer::kRewardTag);
  EXPECT_NE(screen->getChildByTag(BattleRewardLayer::kTag), nullptr);
  // Waiting for this answer shows that the ranking still works after the last round and leaves no
  // request open at the end.
  awaitRanking();
  EXPECT_EQ(ArenaData::getInstance().getCurrentArenaRound(), rounds + 1);
}

TEST_F(ArenaScreenTest, AnAutomaticFightThatBeatsTheLastRoundsEndsWithoutAFight) {
  start();
  const int rounds = static_cast<int>(ArenaData::getInstance().getArenaList().size());
  // Leaves three rounds. Their hit points are then changed in the list the store holds in memory,
  // so the next automatic fight can beat them all without the tables being rewritten.
  clearRounds(rounds - 3);
  // The last three rounds, weakened so that the hero beats them outright.
  for (engine::Value& round : ArenaData::getInstance().getArenaList())
    round.asMap()["enemy_hp"] = engine::Value(std::string("5"));
  setStamina(3);
  BattleListLayer* screen = openArena();
  ASSERT_NE(screen, nullptr);
  // Taken before the tap, since with no round left to fight the report is sent without an overlay
  // or its ten seconds.
  const int64_t before = reports();
  tapButton(screen, BattleListLayer::kAutoTag);
  EXPECT_FALSE(screen->fighting());
  EXPECT_EQ(scene()->battleMode(), 0) << "the normal battle goes on";
  ASSERT_FALSE(alerts().empty());
  EXPECT_EQ(alerts().back(), BattleListLayer::kLadderEndMessage);
  awaitReports(before + 1);
  // All three rounds fell at once, so the server is told the number one past the last round.
  EXPECT_EQ(serverRound(), rounds + 1);
}

// Gives the sum expected from both sources, the reward for the rank and the one for the round
// reached.
struct RewardCase {
  int rank;
  int round;
  ArenaWeekReward expected;
};

TEST(ArenaWeekRewardTest, RankTiersAndParticipationRowsAddUp) {
  const CsvTable ranking = Csv::parse(
      "#\nmission_present,mission_present2\n500,300\n400,250\n300,200\n200,150\n100,100\n");
  const CsvTable join =
      Csv::parse("#\narena_win,mission_present,mission_present2\n1,20,10\n10,50,30\n30,80,50\n");
  // Ranks 1, 2 and 3 have a row each, 4 to 10 share the fourth and 11 to 50 the fifth; 0, negative
  // ranks and those past 50 earn nothing. For rounds, the highest row whose arena_win is reached
  // counts alone: round 29 gets the row for 10, not a sum of two. Rank 2 with round 35 gives 400 +
  // 80 gems and 250 + 50 crystals.
  const RewardCase cases[] = {
      {1, 0, {500, 300}},  {3, 0, {300, 200}},  {4, 0, {200, 150}},  {10, 0, {200, 150}},
      {11, 0, {100, 100}}, {50, 0, {100, 100}}, {51, 0, {0, 0}},     {0, 0, {0, 0}},
      {-3, 1, {20, 10}},   {51, 9, {20, 10}},   {51, 10, {50, 30}},  {51, 29, {50, 30}},
      {51, 30, {80, 50}},  {51, 999, {80, 50}}, {2, 35, {480, 300}},
  };
  for (const RewardCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.rank) + " / " + std::to_string(c.round));
    const ArenaWeekReward byRank = ArenaWeek::rankReward(c.rank, ranking);
    const ArenaWeekReward byJoin = ArenaWeek::joinReward(c.round, join);
    EXPECT_EQ((ArenaWeekReward{byRank.gems + byJoin.gems, byRank.crystals + byJoin.crystals}),
              c.expected);
  }
}

TEST(ArenaWeekRewardTest, ShortTablesAndBadCellsEarnNothingFromThem) {
  const CsvTable twoTiers = Csv::parse("#\nmission_present,mission_present2\n500,300\nx,250\n");
  // An unreadable cell counts as 0 by itself and leaves the rest of its row in force, so the 250
  // crystals are still earned.
  EXPECT_EQ(ArenaWeek::rankReward(2, twoTiers), (ArenaWeekReward{0, 250}));
  // Rank 4 belongs to the fourth row, which a table of two does not have, so the reward is empty.
  EXPECT_EQ(ArenaWeek::rankReward(4, twoTiers), (ArenaWeekReward{}));
  const CsvTable join =
      Csv::parse("#\narena_win,mission_present,mission_present2\n1,20,10\n?,50,30\n");
  // A row whose threshold cannot be read is passed over instead of counting as 0, so round 100
  // falls back to the row for 1.
  EXPECT_EQ(ArenaWeek::joinReward(100, join), (ArenaWeekReward{20, 10}));
  EXPECT_EQ(ArenaWeek::joinReward(0, join), (ArenaWeekReward{}));
}

}  // namespace
