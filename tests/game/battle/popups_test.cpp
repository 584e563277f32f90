// The battle's popups and the drop strip on the packaged content, in a
// running scene on the virtual clock: what each shows and sounds, how long
// it lives at the hero's pace, what the banners credit and how dropped
// materials are collected by touch.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PopupSceneFixture.h"
#include "battle/BackgroundRewordNode.h"
#include "battle/DamageNode.h"
#include "battle/DropItemLayer.h"
#include "battle/Effect31DamageNode.h"
#include "battle/Effect6or14DamageNode.h"
#include "battle/Effect7DamageNode.h"
#include "battle/EffectBossAlertNode.h"
#include "battle/EffectBurstDamageNode.h"
#include "battle/MainSceneTags.h"
#include "battle/QuestForceFinishRewordNode.h"
#include "battle/RewordNode.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "frame/Bigint.h"
#include "frame/Common.h"
#include "frame/GameLabel.h"
#include "mixing/MixItemData.h"
#include "roster/QuestData.h"
#include "state/AppData.h"

namespace {

using engine::Node;

// The hit spot of the battle flow.
engine::Point hitSpot() {
  // Works out to (75, 468) in the 320 x 568 design area.
  return {320.0f / 2 - 85, 568.0f - 100};
}

// A handle turns false once its node is destroyed, whereas a raw pointer would dangle. Tests that
// step past the end of a popup keep a handle for this reason.
bool alive(const Node::Handle& handle) {
  return static_cast<bool>(handle);
}

// --- hit popups -------------------------------------------------------------

struct HitCase {
  bool critical;
  float numberSize;
  engine::Rgb numberColor;
  const char* dataSet;
  const char* sound;
  bool headerLine;
};

class HitPopupTest : public PopupSceneTest, public ::testing::WithParamInterface<HitCase> {};

// The spark and the number are separate nodes placed on the same spot, and each is started by its
// own animation call after it has joined the scene.
TEST_P(HitPopupTest, CriticalHitsShowTheRedNumberTheBigSparkAndAHeaderLine) {
  const HitCase& c = GetParam();
  startStores();
  auto* spark =
      scene().addChild(Effect6or14DamageNode::createNode(c.critical), 11, MainSceneTag::kHitEffect);
  spark->setPosition(hitSpot());
  spark->animation();
  auto* number = scene().addChild(DamageNode::create(), 11, MainSceneTag::kDamagePopup);
  number->setPosition(hitSpot());
  number->animation("850", c.critical);
  stepFrames(2);

  ASSERT_NE(spark->player(), nullptr);
  EXPECT_EQ(spark->player()->getDataSetName(), c.dataSet);
  EXPECT_TRUE(spark->player()->hasData()) << "the start-up registers the effect files";
  EXPECT_EQ(spark->player()->getAnimationName(), std::string(c.dataSet) + "/effect");
  EXPECT_FLOAT_EQ(spark->player()->getScale(), 0.25f);
  // Comparing the whole list also proves that the number popup adds no sound of its own.
  EXPECT_EQ(effectsPlayed(), std::vector<std::string>{c.sound});

  ASSERT_NE(number->label(), nullptr);
  EXPECT_EQ(number->label()->getText(), "850");
  EXPECT_FLOAT_EQ(number->label()->getStyle().fontSize, c.numberSize);
  EXPECT_EQ(game_label::textColor(*number->label()), c.numberColor);
  EXPECT_EQ(number->label()->getStyle().outlineColor, game_label::kOutline);
  if (c.headerLine) {
    EXPECT_EQ(headers(), std::vector<std::string>{"敵に850のクリティカルダメージ"});
  } else {
    EXPECT_TRUE(headers().empty());
  }

  // At an attack interval of one second the number lives 0.5 s (see lifetimes below), so after 0.3
  // s it is still there to be read, part of the way from y 468 to 508.
  step(0.3);
  EXPECT_EQ(number->getPositionX(), hitSpot().x);
  EXPECT_GT(number->getPositionY(), hitSpot().y) << "rising towards h - 60";
  EXPECT_LT(number->getPositionY(), 568.0f - 60);
  EXPECT_LT(number->getOpacity(), 255) << "fading out";
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(complaints().empty()) << complaints().front();
}

INSTANTIATE_TEST_SUITE_P(
    CriticalAndNormal, HitPopupTest,
    ::testing::Values(HitCase{true, 18.0f, game_label::kRed, "effect14", "effect14.mp3", true},
                      HitCase{false, 13.5f, game_label::kYellow, "effect6", "effect6.mp3", false}));

// Returning the common base lets one loop check both popup classes. The header text keeps a %s,
// which the test replaces with the formatted damage.
struct NumberEffectCase {
  std::function<EffectNodeBase*(Node& parent)> show;
  const char* dataSet;
  const char* sound;
  engine::Rgb color;
  const char* header;
};

TEST_F(PopupSceneTest, SkillAndWeakeningNumbersFadeInBelowTheirEffectAndReportTheDamage) {
  startStores();
  // Formatted by the game's own converter, so the test does not depend on how large numbers are
  // abbreviated.
  const std::string figure = Common::getInstance().convZtUnit("123456");
  const NumberEffectCase cases[] = {
      {[](Node& parent) {
         auto* node = parent.addChild(Effect31DamageNode::createNode());
         node->animation("123456");
         return node;
       },
       "effect31", "effect31.mp3", game_label::kMagenta, "猛毒が発動し、相手に%sのダメージ"},
      {[](Node& parent) {
         auto* node = parent.addChild(Effect7DamageNode::createNode());
         node->animation("123456");
         return node;
       },
       "effect7", "effect7.mp3", engine::Rgb{88, 250, 244}, "稲妻が発動し、相手に%sのダメージ"},
  };
  for (const NumberEffectCase& c : cases) {
    SCOPED_TRACE(c.dataSet);
    // The recorded sounds are cleared for each case, but the header lines pile up, so those are
    // compared with the count taken before the popup is shown.
    audio().clearRequests();
    size_t headersBefore = headers().size();
    EffectNodeBase* node = c.show(scene());
    engine::Label* label = node->label();
    ASSERT_NE(label, nullptr);
    // No time has passed since animation() was called, so this is the label's starting state.
    EXPECT_EQ(label->getOpacity(), 0) << "transparent at first";
    EXPECT_EQ(label->getPosition(), engine::Point(0, -20));
    EXPECT_EQ(label->getText(), figure);
    EXPECT_EQ(game_label::textColor(*label), c.color);
    EXPECT_EQ(node->player()->getDataSetName(), c.dataSet);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{c.sound});
    // Stops the test on a mismatch, because back() on the next line needs at least one header.
    ASSERT_EQ(headers().size(), headersBefore + 1);
    EXPECT_EQ(headers().back(), Common::getInstance().stringReplace(c.header, "%s", figure));
    // Half of the popup's 0.5 s life at a one-second interval: late enough for the fade to show,
    // early enough for the label to exist.
    step(0.25);
    EXPECT_GT(label->getOpacity(), 100) << "fading in";
  }
}

// --- lifetimes at the hero's pace ------------------------------------------

struct Lifetime {
  // A popup and its life as a multiple of the attack interval. The boss alert's 3.0, for example,
  // means 3 s at an interval of 1.0 and 1.5 s at 0.5.
  const char* name;
  std::function<Node*(Node& parent)> show;
  double attacks;  // lifetime in attack intervals
};

// Each entry adds a new popup to the given parent and starts it. The parent owns the node, so the
// returned pointer is good only until the popup removes itself.
std::vector<Lifetime> lifetimes() {
  return {
      {"spark",
       [](Node& p) {
         auto* n = p.addChild(Effect6or14DamageNode::createNode(false));
         n->animation();
         return n;
       },
       1.0},
      {"critical spark",
       [](Node& p) {
         auto* n = p.addChild(Effect6or14DamageNode::createNode(true));
         n->animation();
         return n;
       },
       1.0},
      {"skill number",
       [](Node& p) {
         auto* n = p.addChild(Effect31DamageNode::createNode());
         n->animation("10");
         return n;
       },
       0.5},
      {"weakening number",
       [](Node& p) {
         auto* n = p.addChild(Effect7DamageNode::createNode());
         n->animation("10");
         return n;
       },
       0.5},
      {"burst",
       [](Node& p) {
         auto* n = p.addChild(EffectBurstDamageNode::createNode());
         n->animation();
         return n;
       },
       1.0},
      {"boss alert",
       [](Node& p) {
         auto* n = p.addChild(EffectBossAlertNode::createNode());
         n->animation();
         return n;
       },
       3.0},
      {"damage number",
       [](Node& p) {
         auto* n = p.addChild(DamageNode::create());
         n->animation("10", false);
         return n;
       },
       0.5},
  };
}

class PopupPaceTest : public PopupSceneTest, public ::testing::WithParamInterface<double> {};

// Brackets the end of each life: the popup must be there three frames before it and gone two
// frames after it. The popups run one after another in the same scene.
TEST_P(PopupPaceTest, EveryPopupLivesItsShareOfTheAttackInterval) {
  const double pace = GetParam();
  startStores(pace);
  ASSERT_DOUBLE_EQ(AppData::getInstance().getAttackSpeed(), pace);
  for (const Lifetime& popup : lifetimes()) {
    SCOPED_TRACE(popup.name);
    Node* shown = popup.show(scene());
    // Taken while the popup is certainly alive, since the raw pointer may not be used after the
    // steps below.
    Node::Handle handle = shown->handle();
    // Popups without an effect player, or not built on EffectNodeBase, skip this check. At an
    // interval of 0.5 the expected step is 2, so the effect runs twice as fast.
    if (auto* effect = dynamic_cast<EffectNodeBase*>(shown); effect && effect->player()) {
      EXPECT_FLOAT_EQ(effect->player()->getStep(), static_cast<float>(1.0 / pace))
          << "the effect plays faster as its life gets shorter";
    }
    const double lifetime = popup.attacks * pace;
    step(lifetime - 3 * PopupSceneTest::kFrame);
    EXPECT_TRUE(alive(handle)) << "still on screen just before " << lifetime << " s";
    // The first three frames make up the margin left above, the other two go past the end. For the
    // skill number at 0.5 the life is 0.5 * 0.5 = 0.25 s.
    step(3 * PopupSceneTest::kFrame + 2 * PopupSceneTest::kFrame);
    EXPECT_FALSE(alive(handle)) << "gone just after " << lifetime << " s";
  }
}

INSTANTIATE_TEST_SUITE_P(NormalAndDoubledPace, PopupPaceTest, ::testing::Values(1.0, 0.5));

// No time is stepped here, so the animation, scale and sound must be in place as soon as
// animation() returns.
TEST_F(PopupSceneTest, TheBossAlertPlaysItsAnimationAtHalfSizeWithTheAlertSound) {
  startStores();
  auto* alert = scene().addChild(EffectBossAlertNode::createNode(), 12, MainSceneTag::kBossAlert);
  alert->animation();
  EXPECT_EQ(alert->player()->getAnimationName(), "Animation/anime_1");
  EXPECT_FLOAT_EQ(alert->player()->getScale(), 0.5f);
  EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"se_bossalert.mp3"});
}

// --- kill reward ----------------------------------------------------------------

int iconsFlying(const Node& node, int actionTag) {
  // An icon is recognised by the tag of the action it runs, which differs per currency. Only
  // direct children count, and each adds one at most.
  int count = 0;
  for (const auto& child : node.getChildren())
    count += child->getActionByTag(actionTag) != nullptr;
  return count;
}

// Keeps the order of the children, so comparing the result also checks the order of the
// currencies.
std::vector<std::string> labelTexts(const Node& node) {
  std::vector<std::string> texts;
  for (const auto& child : node.getChildren()) {
    if (auto* label = dynamic_cast<const engine::Label*>(child.get()))
      texts.push_back(label->getText());
  }
  return texts;
}

// The amounts of one kill, followed by the icons expected for each currency and the label texts. A
// currency with nothing won has no icons and no label.
struct RewordCase {
  const char* coin;
  int crystal;
  int gem;
  int coinIcons;
  int crystalIcons;
  int gemIcons;
  std::vector<std::string> labels;
};

// The icon count steps up just past a power of ten: 1 gives one icon, 3, 5 and 10 give two, 12 and
// 100 give three, 101 gives four.
TEST_F(PopupSceneTest, AKillRewardShowsOneIconPerDigitAndALabelPerCurrencyWon) {
  startStores();
  const RewordCase cases[] = {
      {"5", 0, 12, 2, 0, 3, {"+5", "+12"}},
      {"1", 0, 0, 1, 0, 0, {"+1"}},
      {"10", 0, 0, 2, 0, 0, {"+10"}},
      {"0", 3, 0, 0, 2, 0, {"+3"}},
  };
  for (const RewordCase& c : cases) {
    SCOPED_TRACE(c.coin);
    auto* reword = scene().addChild(RewordNode::create(), 12, MainSceneTag::kRewordPopup);
    reword->animation(c.coin, c.crystal, c.gem);
    EXPECT_EQ(iconsFlying(*reword, MainSceneTag::kCoinIconAction), c.coinIcons);
    EXPECT_EQ(iconsFlying(*reword, MainSceneTag::kCrystalIconAction), c.crystalIcons);
    EXPECT_EQ(iconsFlying(*reword, MainSceneTag::kGemIconAction), c.gemIcons);
    EXPECT_EQ(labelTexts(*reword), c.labels);
    // Clears the popup before the next case adds another under the same tag.
    reword->removeFromParent();
  }
  EXPECT_EQ(RewordNode::iconCount(100), 3);
  EXPECT_EQ(RewordNode::iconCount(101), 4);
  // The product overflows a double to infinity, which must not turn into a huge or undefined icon
  // count.
  EXPECT_EQ(RewordNode::iconCount(1e300 * 1e300), 0) << "an amount past a double shows none";
}

TEST_F(PopupSceneTest, TheCoinSoundLoopsFromOneAndAFifthAttacksThenTheClosingSoundEndsIt) {
  startStores();
  auto* reword = scene().addChild(RewordNode::create(), 12, MainSceneTag::kRewordPopup);
  Node::Handle handle = reword->handle();
  reword->animation("5", 0, 0);
  // The steps bracket the start of the loop at 1.2 s: still silent at 1.1 s, looping at 1.3 s. A
  // loop id of 0 means that no loop has started.
  step(1.1);
  EXPECT_EQ(reword->coinLoopId(), 0u);
  step(0.2);
  const unsigned loop = reword->coinLoopId();
  ASSERT_NE(loop, 0u);
  EXPECT_TRUE(audio().isEffectLive(loop));
  EXPECT_DOUBLE_EQ(audio().requestsOf(engine::AudioOp::PlayEffect).back().rate, 2.0);
  // At 1.8 s the popup has removed itself. The loop id was copied earlier because it can no longer
  // be read from the node.
  step(0.5);
  EXPECT_FALSE(alive(handle));
  EXPECT_FALSE(audio().isEffectLive(loop));
  EXPECT_EQ(effectsPlayed().back(), "se_coingetfin.mp3");
}

TEST_F(PopupSceneTest, ARewardReplacedWhileItsCoinSoundLoopsStopsTheLoop) {
  startStores();
  auto* reword = scene().addChild(RewordNode::create(), 12, MainSceneTag::kRewordPopup);
  reword->animation("5", 0, 0);
  // Lies between the start of the loop at 1.2 s and the popup's own end, so the loop can only be
  // stopped by the removal below and not by the closing sound.
  step(1.4);
  const unsigned loop = reword->coinLoopId();
  ASSERT_NE(loop, 0u);
  // The next kill replaces the popup by tag.
  scene().removeChildByTag(MainSceneTag::kRewordPopup);
  stepFrames(1);
  EXPECT_FALSE(audio().isEffectLive(loop)) << "no coin sound outlives its popup";
}

// --- banners ------------------------------------------------------------------------

TEST_F(PopupSceneTest, TheOfflineBannerCreditsItsGoldOnceAndSlidesInFromTheRight) {
  startStores();
  AppData& app = AppData::getInstance();
  const Bigint before = app.getCoin();
  auto* banner = scene().addChild(BackgroundRewordNode::create(), 20);
  Node::Handle handle = banner->handle();
  banner->animation(1234567.0);
  // The text a double of 1234567 gives at six significant digits. The banner shows this rounded
  // figure, while the credit below is the exact amount.
  const std::string amount = Common::getInstance().convZtUnit("1.23457e+06");
  // Holds before any step, so the gold is credited by animation() itself and does not wait for the
  // slide.
  EXPECT_EQ(app.getCoin(), before + Bigint(1234567));
  EXPECT_EQ(banner->label()->getText(), amount);
  EXPECT_EQ(headers(),
            std::vector<std::string>{"留守の間にお店の売上" + amount + "ゴールドを取得"});
  // x = 320 is the right edge of the design area, so the banner starts just off the screen and
  // then moves 80 points in.
  EXPECT_EQ(banner->getPosition(), engine::Point(320, 568 - 70));
  step(0.55);
  EXPECT_EQ(banner->getPosition(), engine::Point(320 - 80, 568 - 70));
  step(2.0);
  EXPECT_FALSE(alive(handle));
  EXPECT_EQ(app.getCoin(), before + Bigint(1234567)) << "credited once";
}

TEST_F(PopupSceneTest, TheForcedFinishBannerNamesTheBusinessAndCreditsItsGold) {
  startStores();
  const engine::ValueMap& quest = QuestData::getInstance().getQuestList().at(0).asMap();
  // Read as a double because that is how the id is passed to animation() below.
  const double id = engine::valueAt(quest, "quest_id").asDouble();
  const std::string name = engine::valueAt(quest, "quest_name").asString();
  const Bigint before = AppData::getInstance().getCoin();
  auto* banner = scene().addChild(QuestForceFinishRewordNode::create(), 20);
  banner->animation(id, 250.0);
  EXPECT_EQ(banner->label()->getText(), name + "\n250");
  EXPECT_EQ(AppData::getInstance().getCoin(), before + Bigint(250));
  // This banner writes no header line, unlike the offline one.
  EXPECT_TRUE(headers().empty());
  EXPECT_TRUE(complaints().empty());
}

// --- dropped materials ------------------------------------------------------------

class DropStripTest : public PopupSceneTest {
 protected:
  // Every drop test works with the first material of the packaged list, so no item id is written
  // into the tests. A fatal failure here also keeps the test body from running.
  void SetUp() override {
    PopupSceneTest::SetUp();
    startStores();
    const engine::ValueVector& materials =
        MixItemData::getInstance().getMixItemList(ztMixItemTypeMaterial);
    ASSERT_FALSE(materials.empty());
    material_ = engine::valueAt(materials.front().asMap(), "item_id").asString();
  }

  // The layer sits away from the origin, so a tap hits a slot only if its place is converted to
  // screen coordinates.
  DropItemLayer* addLayer() {
    auto* layer = scene().addChild(DropItemLayer::create(), 10, MainSceneTag::kDropLayer);
    layer->setPosition(175, 300);
    return layer;
  }
  // The id must be one the store knows, since the result of the lookup is dereferenced unchecked.
  static int stock(const std::string& id) {
    return engine::valueAt(*MixItemData::getInstance().getMixItem(id), "item_count").asInt();
  }
  // Taps the middle of the slot's sprite.
  static void tapSlot(const DropItemLayer& layer, int slot) {
    // Aims at the slot's fixed place, which is relative to the inner node, and not at a sprite.
    // The same tap can therefore be repeated while the material is being collected.
    engine::TouchDispatcher::getInstance().tap(
        layer.inner()->toWorld(DropItemLayer::dropPositions[static_cast<size_t>(slot)]));
  }

  std::string material_;
};

TEST_F(DropStripTest, AMaterialLiesAtItsSlotsPlaceWhateverTheOtherSlotsHold) {
  DropItemLayer* layer = addLayer();
  // Slots 0 to 2 stay empty on purpose: the place must follow from the slot number and not from
  // how many sprites there are. The draw order is the slot number as well.
  layer->addDropItem(3, material_);
  engine::Sprite* sprite = layer->slotSprite(3);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getPosition(), engine::Point(30, 10));
  EXPECT_EQ(sprite->getLocalZOrder(), 3);
  EXPECT_EQ(MixItemData::getInstance().getDropFrameItemId(3), material_);
  for (int slot : {0, 1, 2})
    EXPECT_EQ(layer->slotSprite(slot), nullptr);
  step(1.0);
  EXPECT_NEAR(sprite->getScale(), 0.125f, 0.01f) << "grown in";
  EXPECT_NE(sprite->getTexture(), nullptr) << "the material's image is packaged";
}

TEST_F(DropStripTest, ATapCollectsTheMaterialOnceEvenWhenTappedAgainMeanwhile) {
  DropItemLayer* layer = addLayer();
  layer->addDropItem(4, material_);
  step(1.0);
  const int before = stock(material_);
  audio().clearRequests();

  // A tap retags the sprite at once, but the stock and the slot are checked only after the
  // collection has run its course.
  tapSlot(*layer, 4);
  engine::Sprite* sprite =
      dynamic_cast<engine::Sprite*>(layer->inner()->getChildByTag(DropItemLayer::kCollectingTag));
  ASSERT_NE(sprite, nullptr) << "the sprite is marked as being collected";
  Node::Handle handle = sprite->handle();
  EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"se_mow.mp3"});
  // The collection is still running at 0.3 s. Both ways in are tried again, the touch and the
  // direct call, and neither may start a second one.
  step(0.3);
  tapSlot(*layer, 4);
  layer->removeAnimation(4);
  EXPECT_EQ(effectsPlayed().size(), 1u) << "the second tap does nothing";

  step(1.0);
  EXPECT_FALSE(alive(handle));
  EXPECT_EQ(stock(material_), before + 1);
  EXPECT_EQ(MixItemData::getInstance().getDropFrameItemId(4), "");
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"se_mow.mp3", "se_coingetfin.mp3"}));
}

TEST_F(DropStripTest, ANewStripShowsWhatTheSlotsHoldAndOneTakenAwayMidCollectionLosesNothing) {
  MixItemData& store = MixItemData::getInstance();
  // The slot is filled in the store before any layer exists, so the sprite checked below can only
  // come from the new layer reading the store.
  store.setDropFrameItem(7, material_);
  store.updateMaterialQeustFlag(
      engine::valueAt(*store.getMixItem(material_), "drop_quest_id").asString());
  // Moves the material's clock on after its drop has been unlocked, so that a restart would show
  // as a different value.
  store.countDownDropTime(60);
  const int clock = engine::valueAt(*store.getMixItem(material_), "drop_now_second").asInt();
  DropItemLayer* layer = addLayer();
  ASSERT_NE(layer->slotSprite(7), nullptr);
  EXPECT_EQ(engine::valueAt(*store.getMixItem(material_), "drop_now_second").asInt(), clock)
      << "showing a drop again does not restart its material's clock";
  step(1.0);
  const int before = stock(material_);

  tapSlot(*layer, 7);
  step(0.5);
  // Half a second into the collection neither the stock nor the slot has changed. The second
  // stepped afterwards shows that nothing left over from the layer completes it later.
  layer->removeFromParent();  // a reincarnation replaces the scene
  step(1.0);
  EXPECT_EQ(stock(material_), before);
  EXPECT_EQ(store.getDropFrameItemId(7), material_) << "the material still lies in its slot";
  DropItemLayer* next = addLayer();
  EXPECT_NE(next->slotSprite(7), nullptr);
}

TEST_F(DropStripTest, UnknownSlotsAndMaterialsChangeNothing) {
  DropItemLayer* layer = addLayer();
  // Slots run from 0 to 9, so 10 and -1 are the nearest values outside. The third call has a valid
  // slot but an unknown material, and each of the three logs one complaint.
  layer->addDropItem(10, material_);
  layer->addDropItem(-1, material_);
  layer->addDropItem(2, "no-such-material");
  EXPECT_EQ(layer->inner()->childCount(), 0u);
  EXPECT_EQ(MixItemData::getInstance().getDropFrameItemId(2), "");
  EXPECT_EQ(complaints().size(), 3u);
}

}  // namespace
