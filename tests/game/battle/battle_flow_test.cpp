// The battle strip of the real main scene, headless on the packaged content:
// a whole stage from the walk-in to the boss kill, the attack pace, the
// counter attack, and stopping, restarting, the arena fight and the pause.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "arena/ArenaData.h"
#include "battle/CharaNode.h"
#include "battle/EnemyNode.h"
#include "battle/MainScene.h"
#include "battle/MainSceneTags.h"
#include "engine/action/Actions.h"
#include "engine/audio/AudioOutput.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "engine/scene/SceneRunner.h"
#include "frame/Bigint.h"
#include "frame/Common.h"
#include "game/battle/MainSceneFixture.h"
#include "state/AppData.h"
#include "state/ZtAttackData.h"

namespace {

namespace Tag = MainSceneTag;

// Tells when the node under a tag is a new one: each hit, kill or alert puts
// a fresh popup there. Handles, not addresses, so a new node where a dead one
// lay still counts.
class Arrivals {
 public:
  // Call once per frame with the node now under the tag.
  bool check(engine::Node* now) {
    if (!now || now == last_.get()) return false;
    last_ = now->handle();
    return true;
  }

 private:
  engine::Node::Handle last_;
};

class BattleFlowTest : public MainSceneFixture {
 protected:
  static double pace() { return AppData::getInstance().getAttackSpeed(); }
  static engine::Size size() { return engine::SceneRunner::getInstance().designSize(); }

  CharaNode* hero() const { return find<CharaNode>(Tag::kHero); }
  EnemyNode* enemy() const { return find<EnemyNode>(Tag::kEnemy); }
  bool enemyStands() const { return enemy() && enemy()->getStatus() == "stay"; }

  // Steps frame by frame until the condition holds; false after `limit` s.
  bool stepUntil(const std::function<bool()>& condition, double limit) {
    for (double t = 0; t < limit; t += kFrame) {
      if (condition()) return true;
      stepFrames(1);
    }
    return condition();
  }

  // The scale of the enemy's hit-point bar, or -1 without one.
  float barScale() const {
    engine::Node* frame = find(Tag::kHpFrame);
    engine::Node* bar = frame ? frame->getChildByTag(Tag::kHpBar) : nullptr;
    return bar ? bar->getScaleX() : -1.0f;
  }

  // Steps `seconds` and returns how many hits landed (new damage numbers).
  int hitsDuring(double seconds) {
    Arrivals hits;
    hits.check(find(Tag::kDamagePopup));
    int count = 0;
    for (double t = 0; t < seconds; t += kFrame) {
      stepFrames(1);
      if (hits.check(find(Tag::kDamagePopup))) ++count;
    }
    return count;
  }

  // The normal battle is on: mode 0, its pace timer, the strip's widgets
  // shown, and hits landing on a stage enemy.
  void expectNormalBattle() {
    EXPECT_EQ(scene()->battleMode(), ztBattleModeNormal);
    EXPECT_TRUE(scene()->isScheduled("update"));
    EXPECT_TRUE(scene()->isScheduled("updateDropMixItem"));
    for (int tag : {Tag::kMixButton, Tag::kRunRecord, Tag::kStageLabel, Tag::kDropCountLabel}) {
      ASSERT_NE(find(tag), nullptr) << tag;
      EXPECT_TRUE(find(tag)->isVisible()) << tag;
    }
    ASSERT_TRUE(stepUntil([this] { return enemyStands() && barScale() >= 0; }, 10 * pace()));
    EXPECT_GT(hitsDuring(6 * pace()), 2);
  }

  // A record as the battle rules would hand it over, for the scene to play.
  static ZtAttackData* record(int result, bool counterTurn) {
    auto data = std::make_unique<ZtAttackData>();
    data->damage = Bigint(1);
    data->result = result;
    data->isCounterTurn = counterTurn;
    data->stageMain = 1;
    return data.release();
  }
};

TEST_F(BattleFlowTest, AWholeStageIsFoughtFromTheWalkInToTheBossKill) {
  startGame();
  ASSERT_NE(scene(), nullptr);
  const size_t complaintsAtEntry = complaints().size();
  AppData& app = AppData::getInstance();
  const double s = pace();
  EXPECT_EQ(label(Tag::kStageLabel), "1");
  ASSERT_NE(hero(), nullptr);
  ASSERT_NE(enemy(), nullptr);
  EXPECT_EQ(enemy()->getStatus(), "run") << "the enemy walks in";
  engine::Node::Handle firstBackground = find(Tag::kBackground)->handle();
  Bigint goldBefore = app.getCoin();
  std::string goldLabelBefore = label(Tag::kCoinLabel);

  Arrivals hits, rewords, alerts;
  std::vector<double> hitTimes;
  int kills = 0;
  bool alertSeen = false, sawPartialBar = false, barRose = false;
  Arrivals bars;
  float lastScale = 2.0f;
  double t = 0;
  for (; t < 120 && label(Tag::kStageLabel) == "1"; t += kFrame) {
    stepFrames(1);
    if (hits.check(find(Tag::kDamagePopup))) hitTimes.push_back(t);
    if (rewords.check(find(Tag::kRewordPopup))) ++kills;
    if (alerts.check(find(Tag::kBossAlert))) {
      alertSeen = true;
      // The alert sounds into silence, before the boss walks in.
      EXPECT_NEAR(engine::AudioOutput::current().musicVolume(), 0.0, 1e-6);
      EXPECT_EQ(enemy(), nullptr);
      EXPECT_EQ(app.getValue("stage").asVector().size(), 1u) << "only the boss is left";
      EXPECT_EQ(kills, 4);
    }
    float scale = barScale();
    if (bars.check(find(Tag::kHpFrame))) lastScale = 2.0f;
    if (scale >= 0) {
      if (scale > lastScale + 1e-6f) barRose = true;
      if (scale > 0 && scale < 1) sawPartialBar = true;
      lastScale = scale;
    }
  }
  ASSERT_EQ(label(Tag::kStageLabel), "2") << "stage 1 not cleared in " << t << " s";
  EXPECT_TRUE(alertSeen);
  EXPECT_EQ(kills, 5) << "four enemies and the boss";
  EXPECT_TRUE(sawPartialBar);
  EXPECT_FALSE(barRose) << "the bar of one enemy only falls";
  ASSERT_GE(hitTimes.size(), 5u);
  for (size_t i = 1; i < hitTimes.size(); ++i)
    EXPECT_GE(hitTimes[i] - hitTimes[i - 1], s - 2 * kFrame) << "hit " << i;

  // The next stage: a new background, fighters walking in, gold paid.
  EXPECT_FALSE(firstBackground) << "the background is rebuilt for stage 2";
  ASSERT_NE(find(Tag::kBackground), nullptr);
  EXPECT_EQ(app.getNowStageMain(), 2);
  EXPECT_GT(app.getCoin(), goldBefore);
  step(1.1);
  EXPECT_NE(label(Tag::kCoinLabel), goldLabelBefore);
  EXPECT_EQ(label(Tag::kCoinLabel), Common::getInstance().convZtUnit(app.getCoin().toString()));
  ASSERT_TRUE(stepUntil([this] { return enemyStands(); }, 3 * s));
  EXPECT_GT(hitsDuring(4 * s), 0);
  // The fight itself (fighters, popups, bars, backgrounds) finds all it asks for.
  std::vector<std::string> complaints = this->complaints();
  complaints.erase(complaints.begin(), complaints.begin() + complaintsAtEntry);
  EXPECT_TRUE(complaints.empty()) << complaints.size() << " complaints, the first: "
                                  << (complaints.empty() ? "" : complaints.front());
}

// While the scene or the hero runs a battle action, the pace starts no
// attack; once it ends, the hero strikes again.
TEST_F(BattleFlowTest, NoAttackStartsWhileABattleActionRuns) {
  startGame();
  const double s = pace();
  struct Case {
    const char* carrier;
    std::function<engine::Node*()> node;
  };
  const Case cases[] = {
      {"scene", [this] { return static_cast<engine::Node*>(scene()); }},
      {"hero", [this] { return static_cast<engine::Node*>(hero()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.carrier);
    ASSERT_TRUE(stepUntil([this] { return enemyStands(); }, 10 * s));
    hitsDuring(s);
    auto hold = engine::Wait::create(4 * s);
    hold->setTag(Tag::kBattleAction);
    c.node()->runAction(std::move(hold));
    // A hit started just before still shows its number within S / 2.
    step(s * 0.5 + 2 * kFrame);
    EXPECT_EQ(hitsDuring(3 * s), 0);
    EXPECT_GT(hitsDuring(3 * s), 0);
  }
}

TEST_F(BattleFlowTest, AnEnemyThatNeverStandsWalksInAgainAfterThreeIntervals) {
  startGame();
  const double s = pace();
  ASSERT_TRUE(stepUntil([this] { return enemyStands(); }, 10 * s));
  // Let the hit under way finish, then keep the enemy from standing.
  step(s);
  enemy()->run();
  ASSERT_EQ(enemy()->getStatus(), "run");
  double waited = 0;
  for (; waited < 10 * s && !enemyStands(); waited += kFrame)
    stepFrames(1);
  ASSERT_TRUE(enemyStands()) << "the enemy never walked in again";
  // Three intervals after the last attack (at most one before the stall)
  // it walks in again, which takes one more.
  EXPECT_GT(waited, 3 * s - kFrame);
  EXPECT_LT(waited, 4 * s + 0.2);
  EXPECT_GE(barScale(), 0.0f) << "standing again, it has its bar";
}

// The enemy strikes back only on a tenth hit that leaves it standing.
TEST_F(BattleFlowTest, ACounterAttackFollowsOnlyATenthHitThatDoesNotKill) {
  struct Case {
    const char* what;
    int result;
    bool counterTurn;
    bool strikesBack;
  };
  const Case cases[] = {
      {"ordinary hit", ZtAttackData::kStanding, false, false},
      {"tenth hit, enemy stands", ZtAttackData::kStanding, true, true},
      {"tenth hit kills, more follow", ZtAttackData::kDefeated, true, false},
      {"tenth hit clears the stage", ZtAttackData::kStageCleared, true, false},
  };
  startGame();
  const double s = pace();
  const engine::Point counterAt{size().width / 2 - 25, size().height - 100};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the record below is played: the hero is held, so the pace
    // starts no attack of its own, and what was under way ends first.
    ASSERT_TRUE(stepUntil([this] { return hero() != nullptr; }, 10 * s));
    auto hold = engine::Wait::create(100 * s);
    hold->setTag(Tag::kBattleAction);
    hero()->runAction(std::move(hold));
    ASSERT_TRUE(stepUntil(
        [this] { return enemyStands() && !scene()->getActionByTag(Tag::kBattleAction); }, 20 * s));
    step(s);
    scene()->attackEnd(record(c.result, c.counterTurn));
    bool struckBack = false, enemyAttacked = false;
    for (double t = 0; t < s; t += kFrame) {
      stepFrames(1);
      engine::Node* spark = find(Tag::kHitEffect);
      if (spark && spark->getPosition() == counterAt) struckBack = true;
      if (enemy() && enemy()->getStatus() == "attack") enemyAttacked = true;
    }
    EXPECT_EQ(struckBack, c.strikesBack);
    EXPECT_EQ(enemyAttacked, c.strikesBack);
  }
}

TEST_F(BattleFlowTest, StopThenRestartBringsBackAFullNormalBattle) {
  startGame();
  const double s = pace();
  ASSERT_TRUE(stepUntil([this] { return enemyStands(); }, 10 * s));
  engine::Node::Handle oldHero = hero()->handle();
  engine::EventDispatcher::getInstance().send("ZT_EVENT_BATTLE_STOP");
  EXPECT_EQ(scene()->battleMode(), ztBattleModeArena);
  EXPECT_FALSE(scene()->isScheduled("update"));
  EXPECT_FALSE(scene()->isScheduled("updateDropMixItem"));
  step(2 + s * 0.25);
  EXPECT_EQ(hero()->getStatus(), "run") << "everyone leaves";
  EXPECT_FALSE(find(Tag::kStageLabel)->isVisible());
  EXPECT_FALSE(find(Tag::kMixButton)->isVisible());
  EXPECT_EQ(hitsDuring(8 * s), 0);
  EXPECT_EQ(find(Tag::kHpFrame), nullptr);
  EXPECT_EQ(find(Tag::kDamagePopup), nullptr);
  EXPECT_EQ(hero(), oldHero.get()) << "a plain stop builds no new strip";

  engine::EventDispatcher::getInstance().send("ZT_EVENT_BATTLE_RESTART");
  step(2 + kFrame * 2);
  ASSERT_NE(hero(), nullptr);
  EXPECT_NE(hero(), oldHero.get());
  expectNormalBattle();
}

TEST_F(BattleFlowTest, AnArenaRoundIsFoughtThenThePauseSendsEveryoneOff) {
  startGame();
  const double s = pace();
  ArenaData& arena = ArenaData::getInstance();
  // A round the best hero beats in a few hits.
  arena.getNowEmeny()["enemy_hp"] = engine::Value("25");
  int round = arena.getCurrentArenaRound();
  int battleIn = 0;
  engine::ListenerId listener = engine::EventDispatcher::getInstance().listen(
      "ZT_EVENT_ARENA_BATTLE_IN", [&battleIn](const engine::Value*) { ++battleIn; });

  scene()->stopBattle(true);
  EXPECT_FALSE(scene()->isScheduled("updateContest")) << "the arena starts after the stop";
  step(2 + s + 2 + 2 * kFrame);
  EXPECT_EQ(scene()->battleMode(), ztBattleModeArena);
  EXPECT_TRUE(scene()->isScheduled("updateContest"));
  ASSERT_TRUE(stepUntil([this] { return enemyStands() && barScale() >= 0; }, 10 * s));
  EXPECT_FLOAT_EQ(barScale(), 1.0f);
  Arrivals rewords;
  bool rewordShown = false, barFell = false;
  ASSERT_TRUE(stepUntil(
      [&] {
        rewordShown |= rewords.check(find(Tag::kRewordPopup));
        float scale = barScale();
        barFell |= scale > 0 && scale < 1;
        return arena.getCurrentArenaRound() != round;
      },
      20 * s));
  EXPECT_TRUE(barFell);
  // The kill plays out; the arena screens hear of it a second later.
  auto watch = [&](double seconds) {
    for (double t = 0; t < seconds; t += kFrame) {
      stepFrames(1);
      rewordShown |= rewords.check(find(Tag::kRewordPopup));
    }
  };
  watch(0.9);
  EXPECT_EQ(battleIn, 0);
  watch(0.2);
  EXPECT_EQ(battleIn, 1);
  EXPECT_FALSE(rewordShown) << "an arena kill pays nothing";
  ASSERT_TRUE(stepUntil([this] { return enemyStands(); }, 10 * s)) << "the next round walks in";

  scene()->pauseBattle();
  EXPECT_EQ(scene()->battleMode(), MainScene::kModePaused);
  EXPECT_FALSE(scene()->isScheduled("updateContest"));
  std::string dealt = arena.getNowEmeny()["attack_point"].asString();
  step(1 + 2 * kFrame);
  ASSERT_NE(hero(), nullptr);
  EXPECT_EQ(hero()->getStatus(), "run");
  EXPECT_EQ(enemy()->getStatus(), "run");
  EXPECT_EQ(find(Tag::kHpFrame), nullptr);
  EXPECT_EQ(hitsDuring(4 * s), 0);
  EXPECT_EQ(arena.getNowEmeny()["attack_point"].asString(), dealt);

  // The arena screens then start the normal battle again.
  scene()->startBattle();
  step(2 + 2 * kFrame);
  expectNormalBattle();
  engine::EventDispatcher::getInstance().removeListener(listener);
}

// The arena pace does not outlive the arena: a battle restarted straight
// from an arena fight and then stopped stays stopped.
TEST_F(BattleFlowTest, AStopAfterAnArenaFightStaysStopped) {
  startGame();
  const double s = pace();
  scene()->stopBattle(true);
  step(2 + s + 2 + 2 * kFrame);
  ASSERT_TRUE(scene()->isScheduled("updateContest"));
  scene()->startBattle();
  step(2 + 2 * kFrame);
  EXPECT_FALSE(scene()->isScheduled("updateContest"));
  ASSERT_TRUE(stepUntil([this] { return enemyStands(); }, 10 * s));

  scene()->stopBattle(false);
  step(2 + s);
  EXPECT_EQ(hitsDuring(10 * s), 0);
  EXPECT_FALSE(enemyStands()) << "nobody walks back in";
}

}  // namespace
