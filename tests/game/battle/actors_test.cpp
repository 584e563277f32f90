// The fighters of the battle strip, headless on the packaged content: each
// walks where it should in the time it should, calls the scene back at the
// right moments, strikes (or not) through the battle rules, follows the
// attack pace and keeps quiet and safe when its figure is missing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "battle/CharaNode.h"
#include "battle/EnemyNode.h"
#include "battle/GachaPetNode.h"
#include "battle/MainSceneTags.h"
#include "battle/MonsterNode.h"
#include "battle/PrincessNode.h"
#include "effects/EffectData.h"
#include "effects/GachaData.h"
#include "effects/MonsterData.h"
#include "effects/OtherEffectData.h"
#include "engine/action/Instant.h"
#include "engine/action/Sequence.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/AnimationPlayer.h"
#include "engine/audio/SilentAudio.h"
#include "engine/backend/headless/HeadlessLoop.h"
#include "engine/core/Files.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRunner.h"
#include "frame/Csv.h"
#include "frame/StartUp.h"
#include "roster/CharaData.h"
#include "state/AppData.h"

namespace {

// End positions below are written from this width and measured in the fighter node's space: the
// hero's -kW / 2 - 10 is -170, and an exit at kW is 320.
constexpr float kW = 320.0f;  // the visible width

// Stands in for the main scene: records every call, in order, and keeps the
// attack records it is handed.
struct Recorder : CharaDelegate, EnemyDelegate, MonsterDelegate, GachaPetDelegate {
  // The speed becomes part of the text, so comparing the whole list checks the arguments as well
  // as the order of the calls.
  void startCharaMoveIn(int speed) override { calls.push_back("start " + std::to_string(speed)); }
  void endCharaMoveIn() override { calls.push_back("end"); }
  // The pointer handed in becomes the recorder's property: the vector of unique_ptr keeps the
  // record readable after the strike and frees it with the recorder.
  void attackEnd(ZtAttackData* data) override {
    calls.push_back("attackEnd");
    records.emplace_back(data);
  }
  void endEnemyMoveIn() override { calls.push_back("enemyIn"); }
  // The flag picks one of two texts, so a test can tell from `calls` alone whether the next enemy
  // should follow.
  void subjugationEnemy(bool leaveEmpty) override {
    calls.push_back(leaveEmpty ? "subjugation empty" : "subjugation next");
  }
  // The enum is written as its number, so companion type 3 gives "monsterNextIn 3".
  void monsterNextIn(ZtMonsterAttributeType attribute) override {
    calls.push_back("monsterNextIn " + std::to_string(attribute));
  }
  void petNextIn() override { calls.push_back("petNextIn"); }

  std::vector<std::string> calls;
  std::vector<std::unique_ptr<ZtAttackData>> records;
};

// Each test places fighters in an empty running scene, lets the loop advance the virtual clock,
// and then reads the recorder, the audio requests, the stores or the figure itself. Waiting times
// are given in attack intervals (S), so they follow the pace in force.
class ActorsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The test's own content root comes first, so a test can override a table.
    engine::Files::getInstance().setContentRoots(
        {contentRoot(), ZENTREL_CONTENT_DIR, ZENTREL_GENERATED_DIR});
    // SilentAudio keeps a list of what it was asked to play, which is how footsteps can be counted
    // without sound.
    auto audio = std::make_unique<engine::SilentAudio>();
    // The plain pointer has to be taken before the next line moves ownership away, because `audio`
    // is empty afterwards.
    audio_ = audio.get();
    engine::AudioOutput::install(std::move(audio));
    // The stores come up in the order of the start-up list, and only after the content roots are
    // set, so that tables are looked up in those roots from the beginning.
    for (const StartUpStore& store : startUpStores())
      store.initialize();
    OtherEffectData::getInstance().initialize();
    EffectData::getInstance().update(1.0f);
    // place() and scene() dereference the current scene without a check, so one has to run before
    // any test body starts.
    engine::SceneRunner::getInstance().runFirst(engine::Scene::create());
    loop_ = std::make_unique<engine::HeadlessLoop>(clock());
  }

  static engine::Scene& scene() { return *engine::SceneRunner::getInstance().current(); }
  // Read afresh on each call, so runPaces() follows a pace that changes in the middle of a test.
  static double pace() { return AppData::getInstance().getAttackSpeed(); }

  // The scene takes ownership and the caller gets a plain pointer of the concrete type, so the
  // fighter's own methods can be called without a cast.
  template <typename T>
  T* place(std::unique_ptr<T> fighter) {
    // ASSERT_NE cannot be used in a function that returns a value, so a missing fighter is only
    // reported here.
    EXPECT_NE(fighter, nullptr);
    return scene().addChild(std::move(fighter));
  }
  // Runs the main loop for a number of attack intervals.
  void runPaces(double paces) { loop_->runFor(paces * pace()); }
  // Counts frames of 1/60 s, whatever the pace: use it for what must happen in the very next
  // frames, and runPaces() for walks.
  void runSteps(int steps) { loop_->runSteps(steps); }

  // The companion is levelled up first and chosen second. A test has to do this before
  // MonsterNode::create, which gives null for an attribute with no chosen companion.
  static void chooseCompanion(ZtMonsterAttributeType attribute) {
    MonsterData::getInstance().levelupMonster(attribute, "1");
    MonsterData::getInstance().chageMonster(attribute, "1");
  }
  // Needed before GachaPetNode::create, which gives null while no pet is chosen.
  static void choosePet() {
    GachaData::getInstance().levelupGacha("1");
    GachaData::getInstance().chageGacha("1");
  }

  // The count covers the whole test, as nothing here clears the requests; callers take a reading
  // first and compare differences.
  int footsteps() const {
    int count = 0;
    for (const auto& request : audio_->requestsOf(engine::AudioOp::PlayEffect))
      count += request.path.ends_with("se_run.mp3") ? 1 : 0;
    return count;
  }
  // Builds a new draw list of the whole scene, so a zero means that none of the fighters present
  // draws anything.
  static size_t drawCommands() {
    engine::DrawList list;
    engine::SceneRunner::getInstance().buildDrawList(list);
    return list.commands().size();
  }
  // Looks only at the tag, so a sequence the scene itself runs on the fighter under kBattleAction
  // counts just like a walk.
  static bool inBattleAction(const engine::Node& node) {
    return node.getActionByTag(MainSceneTag::kBattleAction) != nullptr;
  }
  // Counts lines, not occurrences: a line that holds the fragment twice adds one.
  int logLinesWith(const std::string& fragment) const {
    int count = 0;
    for (const auto& line : logLines())
      count += line.find(fragment) != std::string::npos ? 1 : 0;
    return count;
  }

  // One recorder serves every fighter of a test, so calls from the hero, the enemy and the others
  // fall into a single list in the order they were made.
  Recorder recorder_;
  // Not owned; the object belongs to AudioOutput once SetUp has installed it.
  engine::SilentAudio* audio_ = nullptr;
  std::unique_ptr<engine::HeadlessLoop> loop_;
};

// --- Movements ---------------------------------------------------------------

enum class Move { In, Next, Out };

// One walk and the state it must leave behind. The row holds a factory instead of a fighter
// because the table is built once, while a fighter can be created only after companions and pet
// are chosen.
struct MoveCase {
  const char* name;
  std::function<std::unique_ptr<FighterNode>(Recorder&)> make;
  Move move;
  engine::Point end;  // where the player stands at the end, in the fighter's space
  double paces;       // how long the walk takes, in S
  float scale;        // the figure's scale at the end
  bool mirrored;
  const char* status;  // at the end
  bool playing;        // whether the figure still plays at the end
};

// This and the factories below share one signature, so that hero, enemy, pet, princess and
// companion can go through the same loops.
std::unique_ptr<FighterNode> hero(Recorder& r) {
  return CharaNode::create(ztBattleModeNormal, &r);
}
std::unique_ptr<FighterNode> enemy(Recorder& r) {
  return EnemyNode::create(ztBattleModeNormal, &r);
}
std::unique_ptr<FighterNode> pet(Recorder& r) {
  return GachaPetNode::create(ztBattleModeNormal, &r);
}
// The princess takes no delegate, so the recorder is accepted only to fit the common signature.
std::unique_ptr<FighterNode> princess(Recorder&) {
  return PrincessNode::create(ztBattleModeNormal);
}
// The attribute is captured by value, so the returned factory still works after this function has
// ended.
std::function<std::unique_ptr<FighterNode>(Recorder&)> companion(ZtMonsterAttributeType a) {
  return [a](Recorder& r) { return MonsterNode::create(a, &r); };
}

const std::vector<MoveCase>& moveCases() {
  using enum Move;
  // With kW / 2 = 160, companion 2 ends at -160 + 35.5 = -124.5 and the princess at -160 + 140 =
  // -20. A fighter that has walked out keeps the status "run" but its figure has stopped; after In
  // and Next the figure goes on playing.
  static const std::vector<MoveCase> cases = {
      {"hero in", hero, In, {-kW / 2 - 10, 0}, 1.0, 0.25f, false, "stay", true},
      {"hero next", hero, Next, {-kW - 60, 0}, 0.5, 0.25f, false, "stay", true},
      {"hero out", hero, Out, {kW, 0}, 0.5, 0.25f, true, "run", false},
      {"enemy in", enemy, In, {kW / 2 - 20, 0}, 1.0, 0.25f, true, "stay", true},
      {"enemy out", enemy, Out, {-100, 0}, 0.5, 0.25f, false, "run", false},
      {"companion 1 in",
       companion(ZtMonsterAttributeType1),
       In,
       {-kW / 2, 30},
       1.0,
       0.22f,
       false,
       "stay",
       true},
      {"companion 2 in",
       companion(ZtMonsterAttributeType2),
       In,
       {-kW / 2 + 35.5f, 15},
       1.0,
       0.23f,
       false,
       "stay",
       true},
      {"companion 4 in",
       companion(ZtMonsterAttributeType4),
       In,
       {-kW / 2 + 100.5f, -15},
       1.0,
       0.26f,
       false,
       "stay",
       true},
      {"companion 5 in",
       companion(ZtMonsterAttributeType5),
       In,
       {-kW / 2 + 140, -30},
       1.0,
       0.27f,
       false,
       "stay",
       true},
      {"companion 1 next",
       companion(ZtMonsterAttributeType1),
       Next,
       {-kW - 160, -30},
       0.5,
       0.25f,
       false,
       "run",
       true},
      {"companion 5 out",
       companion(ZtMonsterAttributeType5),
       Out,
       {kW, 30},
       0.5,
       0.27f,
       true,
       "run",
       false},
      {"pet in", pet, In, {-kW / 2, 0}, 1.0, 0.25f, false, "stay", true},
      {"pet next", pet, Next, {-kW - 60, 0}, 0.5, 0.25f, false, "stay", true},
      {"pet out", pet, Out, {kW, 0}, 0.5, 0.25f, true, "run", false},
      {"princess in", princess, In, {-kW / 2 + 140, 15}, 1.0, 0.25f, false, "stay", true},
      {"princess next", princess, Next, {-kW - 60, 0}, 0.5, 0.25f, false, "stay", true},
      {"princess out", princess, Out, {kW, 15}, 0.5, 0.25f, true, "run", false},
  };
  return cases;
}

TEST_F(ActorsTest, EachFighterWalksToItsPlaceInItsTime) {
  // Just the attributes used in the table are chosen; without this their factories would return
  // null and the row would fail at once.
  for (auto a : {ZtMonsterAttributeType1, ZtMonsterAttributeType2, ZtMonsterAttributeType4,
                 ZtMonsterAttributeType5})
    chooseCompanion(a);
  choosePet();
  for (const MoveCase& c : moveCases()) {
    SCOPED_TRACE(c.name);
    FighterNode* fighter = place(c.make(recorder_));
    ASSERT_NE(fighter, nullptr);
    engine::anim::AnimationPlayer* player = fighter->getPlayer();
    ASSERT_TRUE(player->hasData()) << "the packaged figure " << fighter->getAnimationName();
    c.move == Move::In     ? fighter->moveIn()
    : c.move == Move::Next ? fighter->moveNext()
                           : fighter->moveOut();
    // Checked before any frame has run: the move call itself switches the status.
    EXPECT_EQ(fighter->getStatus(), "run");
    EXPECT_EQ(fighter->getPosition().x, 0.0f) << "the figure walks, not the node";

    // The two waits bracket the arrival. A walk of 1.0 S is looked at after 0.9 S and 1.1 S, one
    // of 0.5 S after 0.45 S and 0.55 S, so both too fast and too slow a walk fails.
    runPaces(c.paces * 0.9);
    EXPECT_TRUE(inBattleAction(*fighter)) << "a walk carries the battle tag";
    EXPECT_NE(player->getPosition().x, c.end.x) << "arrived too early";

    runPaces(c.paces * 0.2);
    EXPECT_FALSE(inBattleAction(*fighter));
    EXPECT_NEAR(player->getPosition().x, c.end.x, 1e-3);
    EXPECT_NEAR(player->getPosition().y, c.end.y, 1e-3);
    EXPECT_FLOAT_EQ(player->getScaleX(), c.scale);
    EXPECT_EQ(player->isFlippedX(), c.mirrored);
    EXPECT_EQ(fighter->getStatus(), c.status);
    EXPECT_EQ(player->isPlaying(), c.playing);
    // The player's name joins figure and status, as in "chara1/stay", which proves that the figure
    // shows the animation the status claims.
    EXPECT_EQ(player->getAnimationName(), fighter->getAnimationName() + "/" + c.status);
    fighter->removeFromParent();
  }
}

TEST_F(ActorsTest, TheHeroAndTheEnemyCallTheSceneWhenTheirWalksStartAndEnd) {
  CharaNode* chara = place(CharaNode::create(ztBattleModeNormal, &recorder_));
  EnemyNode* foe = place(EnemyNode::create(ztBattleModeNormal, &recorder_));
  chara->moveIn();
  foe->moveIn();
  // No frame has run yet, so the hero reports his start from within moveIn(); the enemy has no
  // such call and stays silent until he arrives.
  EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"start 30"}));
  runPaces(0.9);
  EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"start 30"}));
  runPaces(0.2);
  EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"start 30", "end", "enemyIn"}));

  recorder_.calls.clear();
  chara->run();  // on the spot, while the background scrolls for S
  EXPECT_EQ(chara->getStatus(), "run");
  runPaces(1.1);
  EXPECT_NEAR(chara->getPlayer()->getPosition().x, -kW / 2 - 10, 1e-3);
  EXPECT_EQ(chara->getStatus(), "stay");
  chara->moveNext();
  runPaces(0.6);
  // The first pair comes from run() and the second from moveNext(). The speeds 30 and 40 tell them
  // apart, and both end with the same call.
  EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"start 30", "end", "start 40", "end"}));

  recorder_.calls.clear();
  foe->attack();
  EXPECT_EQ(foe->getStatus(), "attack");
  EXPECT_TRUE(inBattleAction(*foe));
  // The strike is over within 0.35 S, after which the enemy has gone back to standing by himself.
  runPaces(0.35);
  EXPECT_EQ(foe->getStatus(), "stay");
  EXPECT_TRUE(recorder_.calls.empty()) << "standing again after a strike is not a walk-in";
  // Both calls must reach the scene directly, since no frame runs before the comparison.
  foe->subjugation(true);
  foe->subjugation(false);
  EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"subjugation empty", "subjugation next"}));
}

TEST_F(ActorsTest, ANewMovementReplacesTheOneUnderWayButNotTheScenesSequence) {
  CharaNode* chara = place(CharaNode::create(ztBattleModeNormal, &recorder_));
  chara->moveIn();
  // Half of the walk-in is done here. The full S that follows covers the walk out (0.5 S) and also
  // the moment when the old walk would have ended, so a walk-in still alive would show up as
  // "end".
  runPaces(0.5);
  chara->moveOut();
  runPaces(1);
  EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"start 30"}))
      << "the walk-in that was cut short never ends";
  EXPECT_NEAR(chara->getPlayer()->getPosition().x, kW, 1e-3);
  EXPECT_FALSE(chara->getPlayer()->isPlaying());

  // The scene runs its own tagged sequences on the hero (a stage clear) and
  // has him walk on from inside them.
  bool sceneSequenceEnded = false;
  // The sequence lasts 2 S and carries the same tag as a walk. If moveNext() cleared actions by
  // tag alone, it would remove this one and the flag would stay false.
  auto sequence = engine::Sequence::create(
      engine::Wait::create(2 * pace()), engine::Call::create([&] { sceneSequenceEnded = true; }));
  sequence->setTag(MainSceneTag::kBattleAction);
  chara->runAction(std::move(sequence));
  chara->moveNext();
  runPaces(1);
  // The walk of 0.5 S is over by now, so the action still found under the tag is the scene's own
  // sequence.
  EXPECT_TRUE(inBattleAction(*chara));
  runPaces(1.1);
  EXPECT_TRUE(sceneSequenceEnded);
}

// --- Striking ------------------------------------------------------------------

TEST_F(ActorsTest, TheHerosAttackResolvesAtOnceAndReachesTheSceneInTheNextStep) {
  AppData& app = AppData::getInstance();
  // Returns the number of stages left and the hits on the first of them, the two values a single
  // strike can change.
  auto hitsOnStage = [&app] {
    const auto& stage = app.getValue("stage").asVector();
    return std::make_pair(stage.size(),
                          engine::valueAt(stage.front().asMap(), "attack_count").asString());
  };
  const auto before = hitsOnStage();
  CharaNode* chara = place(CharaNode::create(ztBattleModeNormal, &recorder_));
  chara->attack(false);
  const auto after = hitsOnStage();
  // Two outcomes are allowed: the enemy survives and the stage counts one hit, or he falls and the
  // list of stages is one shorter.
  EXPECT_TRUE(after.second == "1" || after.first == before.first - 1)
      << "the battle rules resolved the hit when the attack began";
  EXPECT_EQ(chara->getStatus(), "attack");
  EXPECT_TRUE(recorder_.calls.empty());

  // The record is handed over in the first frame after the strike, not inside attack(), which the
  // empty list above confirms.
  runSteps(1);
  ASSERT_EQ(recorder_.records.size(), 1u);
  EXPECT_EQ(recorder_.records[0]->enemySsId, "301");
  EXPECT_EQ(recorder_.records[0]->attackPointBefore.toString(), "0");
  EXPECT_FALSE(recorder_.records[0]->damage.toString() == "0");
  runPaces(2);
  EXPECT_EQ(recorder_.records.size(), 1u) << "handed over once";
  EXPECT_FALSE(chara->getPlayer()->isPlaying()) << "the attack plays once";

  // A hero removed before the hand-over frees the record and calls no one.
  chara->attack(false);
  chara->removeFromParent();
  runSteps(3);
  EXPECT_EQ(recorder_.records.size(), 1u);
}

TEST_F(ActorsTest, ThePrincessNeverStrikes) {
  PrincessNode* her = place(PrincessNode::create(ztBattleModeNormal));
  // The stored hit count is compared because the princess has no delegate that could report a
  // strike.
  const std::string hitsBefore =
      engine::valueAt(AppData::getInstance().getNowStageData(), "attack_count").asString();
  her->attack();
  runSteps(2);
  EXPECT_EQ(her->getStatus(), "stay");
  EXPECT_FALSE(inBattleAction(*her));
  EXPECT_EQ(engine::valueAt(AppData::getInstance().getNowStageData(), "attack_count").asString(),
            hitsBefore);
}

TEST_F(ActorsTest, TheBossOfAMainStageIsDrawnLargerButNoArenaOpponent) {
  EnemyNode* first = place(EnemyNode::create(ztBattleModeNormal, &recorder_));
  EXPECT_FALSE(first->isBoss());
  bool bossNext = false;
  // Strikes go straight through the battle rules, without hero or frames, until one announces the
  // boss. The limit of 100 keeps a boss that never comes from hanging the test.
  for (int hit = 0; hit < 100 && !bossNext; ++hit)
    bossNext = AppData::getInstance().battle(false, ztBattleModeNormal)->isBossNext;
  ASSERT_TRUE(bossNext);
  // Created only now, since `first` dates from before the boss and serves as the normal size: 0.25
  // for him, 0.25 * 1.3 = 0.325 for the boss.
  EnemyNode* boss = place(EnemyNode::create(ztBattleModeNormal, &recorder_));
  // Created while the main stage has its boss, to show that the arena mode ignores that state.
  EnemyNode* opponent = place(EnemyNode::create(ztBattleModeArena, &recorder_));
  EXPECT_TRUE(boss->isBoss());
  EXPECT_EQ(boss->getAnimationName(), "chara321");
  EXPECT_FLOAT_EQ(boss->getPlayer()->getScaleX() / first->getPlayer()->getScaleX(), 1.3f);
  EXPECT_FALSE(opponent->isBoss());
  EXPECT_FLOAT_EQ(opponent->getPlayer()->getScaleX(), EnemyNode::kScale);
}

// --- Pace, companions and pets ---------------------------------------------------------

TEST_F(ActorsTest, AFasterAttackPaceSpeedsTheFiguresUpFromTheNextMovement) {
  CharaNode* chara = place(CharaNode::create(ztBattleModeNormal, &recorder_));
  ASSERT_DOUBLE_EQ(pace(), 1.0);
  EXPECT_FLOAT_EQ(chara->getPlayer()->getStep(), 1.0f);

  std::string config = readFile(std::string(ZENTREL_CONTENT_DIR) + "/csv/config.csv");
  size_t at = config.find("attack_speed,1.0");
  ASSERT_NE(at, std::string::npos);
  // 16 is the length of the text searched for, "attack_speed,1.0". The changed copy goes into the
  // test's own content root, which is searched before the packaged one.
  writeContent("csv/config.csv", config.replace(at, 16, "attack_speed,0.5"));
  // The order matters: the new table is written, the tables already read are dropped, and only
  // then does the store update. The assertion on 0.5 confirms that the change arrived.
  Csv::forgetAll();
  AppData::getInstance().update();
  ASSERT_DOUBLE_EQ(pace(), 0.5);
  runSteps(5);
  EXPECT_FLOAT_EQ(chara->getPlayer()->getStep(), 1.0f) << "not before the next movement";

  chara->moveIn();
  // The step is the inverse of the pace: 1.0 / 0.5 = 2.0.
  EXPECT_FLOAT_EQ(chara->getPlayer()->getStep(), 2.0f);
  // Plain seconds this time: 0.55 s is enough for a walk of the new 0.5 s but not for one of the
  // old 1.0 s.
  loop_->runFor(0.55);
  EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"start 30", "end"}))
      << "the walk takes the new S";
}

TEST_F(ActorsTest, CompanionsAndThePetExistOnlyWhenChosen) {
  // These checks have to come before choosePet() and chooseCompanion() below, while nothing is
  // chosen.
  EXPECT_EQ(GachaPetNode::create(ztBattleModeNormal, &recorder_), nullptr);
  EXPECT_EQ(MonsterNode::create(ZtMonsterAttributeType3, &recorder_), nullptr);
  // 0 and 6 lie just outside the attributes 1 to 5 and must give null as well.
  EXPECT_EQ(MonsterNode::create(static_cast<ZtMonsterAttributeType>(0), &recorder_), nullptr);
  EXPECT_EQ(MonsterNode::create(static_cast<ZtMonsterAttributeType>(6), &recorder_), nullptr);

  choosePet();
  chooseCompanion(ZtMonsterAttributeType3);
  auto petNode = GachaPetNode::create(ztBattleModeNormal, &recorder_);
  auto companionNode = MonsterNode::create(ZtMonsterAttributeType3, &recorder_);
  ASSERT_NE(petNode, nullptr);
  ASSERT_NE(companionNode, nullptr);
  EXPECT_EQ(petNode->getAnimationName(), "chara201");
  EXPECT_EQ(companionNode->getAnimationName(), "chara117");
  EXPECT_FALSE(companionNode->getDisplayName().empty());
}

TEST_F(ActorsTest, MoveChangeAsksForTheReplacementHalfAPaceAfterLeaving) {
  chooseCompanion(ZtMonsterAttributeType3);
  choosePet();
  MonsterNode* companionNode = place(MonsterNode::create(ZtMonsterAttributeType3, &recorder_));
  GachaPetNode* petNode = place(GachaPetNode::create(ztBattleModeNormal, &recorder_));
  companionNode->moveChange();
  petNode->moveChange();
  EXPECT_TRUE(companionNode->getPlayer()->isFlippedX()) << "it runs off first";
  // Looked at after 0.45 S and 0.55 S, on either side of the half interval at which the
  // replacement is asked for.
  runPaces(0.45);
  EXPECT_TRUE(recorder_.calls.empty());
  runPaces(0.1);
  EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"monsterNextIn 3", "petNextIn"}));
  // A long wait afterwards shows that each of them asks once and does not repeat.
  runPaces(2);
  EXPECT_EQ(recorder_.calls.size(), 2u);
}

// --- Footsteps -------------------------------------------------------------------------

TEST_F(ActorsTest, FootstepsSoundOnlyWhileAFighterWithFeetRuns) {
  chooseCompanion(ZtMonsterAttributeType1);
  choosePet();
  struct Case {
    const char* name;
    std::function<std::unique_ptr<FighterNode>(Recorder&)> make;
    bool feet;
    bool feetRunningOff;  // the hero falls silent as soon as he turns to leave
  };
  const Case cases[] = {{"hero", hero, true, false},
                        {"pet", pet, true, true},
                        {"princess", princess, true, true},
                        {"enemy", enemy, false, false},
                        {"companion", companion(ZtMonsterAttributeType1), false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FighterNode* fighter = place(c.make(recorder_));
    // The reading taken before the fighter does anything is the base for the differences below, as
    // earlier cases have already added steps.
    const int standing = footsteps();
    runPaces(1);
    EXPECT_EQ(footsteps(), standing) << "standing";

    fighter->moveIn();  // S of running: a step every 0.2 S
    // One S of running with a step every 0.2 S makes about five; the range of 4 to 6 leaves room
    // for the frames at either end.
    runPaces(1.2);
    const int walkingIn = footsteps() - standing;
    EXPECT_EQ(walkingIn >= 4 && walkingIn <= 6, c.feet) << walkingIn << " steps";
    runPaces(2);
    EXPECT_EQ(footsteps() - standing, walkingIn) << "standing again";

    fighter->moveOut();  // S/2 of running off, then the figure stops
    runPaces(0.7);
    // Half an S at the same rhythm is 2.5 steps, hence 2 or 3.
    const int runningOff = footsteps() - standing - walkingIn;
    EXPECT_EQ(runningOff >= 2 && runningOff <= 3, c.feetRunningOff) << runningOff << " steps";
    runPaces(3);
    EXPECT_EQ(footsteps() - standing - walkingIn, runningOff) << "gone";
    fighter->removeFromParent();
  }
}

// --- Missing figures, reloads, freezing -----------------------------------------------

TEST_F(ActorsTest, AMissingFigureIsOneLogLineAndDrawsNothingButTheFighterStillWorks) {
  // The figure has to go before the princess is created, so that she never gets its data.
  engine::anim::AnimationLibrary::getInstance().removeData("chara1200");
  PrincessNode* her = place(PrincessNode::create(ztBattleModeNormal));
  her->moveIn();
  runPaces(1.1);
  EXPECT_EQ(her->getStatus(), "stay");
  EXPECT_NEAR(her->getPlayer()->getPosition().x, -kW / 2 + 140, 1e-3);
  // The count covers the whole scene, so she must be the only fighter in it; for the same reason
  // she is removed before the hero is placed.
  EXPECT_EQ(drawCommands(), 0u);
  EXPECT_EQ(logLinesWith("chara1200"), 1);
  her->removeFromParent();
  runSteps(1);

  // A hero whose figure file is absent from the package.
  engine::ValueMap current = CharaData::getInstance().getCurrentData(false);
  // Changes the entry in the store itself, found by the id of the current hero; `current` is a
  // separate copy and is used only for the comparison.
  for (engine::Value& entry : CharaData::getInstance().getCharaList()) {
    if (engine::valueAt(entry.asMap(), "chara_id").asString() ==
        engine::valueAt(current, "chara_id").asString())
      entry.asMap()["chara_ss_id"] = "9999";
  }
  CharaNode* chara = place(CharaNode::create(ztBattleModeNormal, &recorder_));
  chara->moveIn();
  runPaces(1.1);
  chara->attack(false);
  runSteps(1);
  // Walk and strike report to the scene as usual, so the battle does not depend on a figure having
  // data.
  EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"start 30", "end", "attackEnd"}));
  EXPECT_EQ(drawCommands(), 0u);
  EXPECT_EQ(logLinesWith("chara9999"), 1);
}

TEST_F(ActorsTest, TheHeroShowsANewCurrentHeroAtHisNextMovement) {
  CharaNode* chara = place(CharaNode::create(ztBattleModeNormal, &recorder_));
  EXPECT_EQ(chara->getAnimationName(), "chara1");
  EXPECT_GT(drawCommands(), 0u);
  engine::ValueMap current = CharaData::getInstance().getCurrentData(false);
  // Only the store changes here and the fighter is not told; he has to look his figure up again
  // when he next moves.
  for (engine::Value& entry : CharaData::getInstance().getCharaList()) {
    if (engine::valueAt(entry.asMap(), "chara_id").asString() ==
        engine::valueAt(current, "chara_id").asString())
      entry.asMap()["chara_ss_id"] = "2";
  }
  runPaces(1);
  EXPECT_EQ(chara->getAnimationName(), "chara1") << "not before he moves";
  chara->moveIn();
  EXPECT_EQ(chara->getAnimationName(), "chara2");
  EXPECT_EQ(chara->getPlayer()->getAnimationName(), "chara2/run");
  EXPECT_TRUE(chara->getPlayer()->isPlaying());

  // The arena hero is the best hero ever reached and is not reloaded.
  CharaNode* arena = place(CharaNode::create(ztBattleModeArena, &recorder_));
  const std::string shown = arena->getAnimationName();
  // Every entry is changed, so whichever hero the arena shows, reading the list again would give a
  // different name.
  for (engine::Value& entry : CharaData::getInstance().getCharaList())
    entry.asMap()["chara_ss_id"] = "3";
  arena->moveIn();
  EXPECT_EQ(arena->getAnimationName(), shown);
}

TEST_F(ActorsTest, FreezeHoldsTheFigureUntilItsNextMovement) {
  CharaNode* chara = place(CharaNode::create(ztBattleModeNormal, &recorder_));
  chara->moveIn();
  // Frozen halfway through the walk-in, so that there is an unfinished walk, a playing figure and
  // a running footstep rhythm to stop.
  runPaces(0.5);
  chara->freeze();
  const float heldX = chara->getPlayer()->getPosition().x;
  const int steps = footsteps();
  // Four times the rest of the walk, so a walk that was merely delayed would have arrived and
  // reported its end.
  runPaces(2);
  EXPECT_FALSE(inBattleAction(*chara));
  EXPECT_TRUE(chara->getPlayer()->isAnimationPaused());
  EXPECT_EQ(chara->getPlayer()->getPosition().x, heldX);
  EXPECT_EQ(recorder_.calls, (std::vector<std::string>{"start 30"})) << "the walk never ends";
  EXPECT_EQ(footsteps(), steps) << "a frozen runner makes no sound";

  // The next movement lifts the pause by itself; no separate call to thaw the figure is needed.
  chara->moveOut();
  EXPECT_FALSE(chara->getPlayer()->isAnimationPaused());
  runPaces(0.6);
  EXPECT_NEAR(chara->getPlayer()->getPosition().x, kW, 1e-3);

  // Leaving the scene graph stops the figure.
  EnemyNode* foe = place(EnemyNode::create(ztBattleModeNormal, &recorder_));
  // A new enemy plays his standing animation without any move call, so there is something to stop.
  ASSERT_TRUE(foe->getPlayer()->isPlaying());
  foe->removeFromParent();
  EXPECT_FALSE(foe->getPlayer()->isPlaying());
}

TEST_F(ActorsTest, AHitDuringTheDamageBlinkLeavesTheFigureVisible) {
  EnemyNode* foe = place(EnemyNode::create(ztBattleModeNormal, &recorder_));
  foe->damage();
  // Two frames bring the blink into its hidden half; the assertion makes sure that the second hit
  // really lands while the figure is invisible.
  runSteps(2);
  ASSERT_FALSE(foe->getPlayer()->isVisible()) << "hidden in the first half of a blink";
  // The second blink starts from a hidden figure. Were that taken as the state to return to, the
  // enemy would stay invisible after it.
  foe->damage();
  runPaces(1);
  EXPECT_TRUE(foe->getPlayer()->isVisible());
}

}  // namespace
