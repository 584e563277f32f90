/*
 * Fills the status panel with four figures, a scrolling strip of items and the chosen companions.
 * init() builds the parts once and starts a timer; from then on refresh() recomputes only the
 * figures from the stores and writes them into the labels kept in labels_. Items and companions
 * stay as they were when the panel was built. The figures combine stored values with the effect
 * factors in EffectData.
 */
#include "battle/StatusListLayer.h"

#include <algorithm>

#include "battle/MonsterNode.h"
#include "effects/EffectData.h"
#include "effects/ItemData.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneRunner.h"
#include "engine/scene/Sprite.h"
#include "frame/Bigint.h"
#include "frame/Common.h"
#include "frame/GameLabel.h"
#include "roster/CharaData.h"
#include "roster/QuestData.h"
#include "state/AppData.h"
#include "state/Truncate.h"

namespace {

// Layout, in the panel's space (origin at its centre); w = visible width.
// The figure rows are measured down from the top edge (h/2, h = content
// height), so that they stay inside the panel below the frame's title stripe.
struct FigurePlace {
  int tag;
  float fromLeft;  // x = -w/2 + this
  float belowTop;  // y = h/2 - this
};
// The order matters: refresh() writes its figures by index, so stage, attack, quest and kill gold
// must stand in the same order in both places.
constexpr FigurePlace kFigures[] = {
    {StatusListLayer::kStageTag, 90.0f, 50.0f},
    {StatusListLayer::kAttackTag, 240.0f, 50.0f},
    {StatusListLayer::kQuestTag, 90.0f, 79.0f},
    {StatusListLayer::kKillGoldTag, 240.0f, 79.0f},
};
constexpr float kFigureSize = 8.0f;
constexpr float kStripHeight = 50.0f;
constexpr float kStripY = -32.0f;  // lower left at (-w/2, this)
constexpr float kItemY = 13.0f;
constexpr float kItemScale = 0.5f;
constexpr engine::Point kItemLevelAt{14.0f, 0.0f};
constexpr float kItemLevelSize = 15.0f;
constexpr engine::Rgb kGrey{126, 126, 126};

constexpr const char* kPanelImage = "bord_status.png";
constexpr const char* kItemImageFormat = "item/item_%s.png";
constexpr const char* kPerSecond = "/s";

engine::Size visibleSize() {
  return engine::SceneRunner::getInstance().designSize();
}

double effect(ZtItemConfigType type) {
  return EffectData::getInstance().getEffect(type);
}

std::string shortForm(const std::string& number) {
  return Common::getInstance().convZtUnit(number);
}

// Accepts digits only, so an empty id, a sign or a space is refused before the id becomes part of
// a file name and a node tag.
bool isNumber(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string itemImage(const std::string& id) {
  std::string file = kItemImageFormat;
  return file.replace(file.find("%s"), 2, id);
}

}  // namespace

std::unique_ptr<StatusListLayer> StatusListLayer::create() {
  auto layer = std::make_unique<StatusListLayer>();
  if (!layer->init()) return nullptr;
  return layer;
}

// The labels must exist before refresh(), which writes through labels_ without a check. The direct
// call fills them at once instead of leaving them blank until the first timer tick.
bool StatusListLayer::init() {
  if (!initSubScreen(kScreenTag)) return false;
  auto panel = engine::Sprite::create(kPanelImage);
  panel->setPosition(0.0f, 0.0f);
  addChild(std::move(panel));
  addFigureLabels();
  buildItemStrip();
  addCompanions();
  refresh();
  schedule([this](double) { refresh(); }, kRefreshSeconds, kRefreshTimer);
  return true;
}

void StatusListLayer::addFigureLabels() {
  const float left = -visibleSize().width / 2;
  // The origin is the panel's centre, so half the content height is the top edge.
  const float top = getContentSize().height / 2;
  for (size_t i = 0; i < std::size(kFigures); ++i) {
    auto label = game_label::make("", kFigureSize, engine::kWhite, engine::HAlign::Right);
    label->setAnchorPoint(engine::Point(0.0f, 0.0f));
    label->setPosition(left + kFigures[i].fromLeft, top - kFigures[i].belowTop);
    // The layer owns the label as its child; labels_ only points to it.
    labels_[i] = addChild(std::move(label), 1, kFigures[i].tag);
  }
}

void StatusListLayer::buildItemStrip() {
  const engine::Size visible = visibleSize();
  engine::ValueVector& items = ItemData::getInstance().getItemList();
  // Rounds up to whole screens: one item more than a screen holds gives two screens, and an empty
  // list gives none.
  const auto screens = (items.size() + kItemsPerScreen - 1) / kItemsPerScreen;
  const engine::Size stripSize(visible.width * static_cast<float>(screens), kStripHeight);

  auto strip = engine::Node::create();
  strip->setTag(kStripTag);
  for (size_t i = 0; i < items.size(); ++i) {
    const engine::ValueMap& item = items[i].asMap();
    const std::string id = engine::valueAt(item, "item_id").asString();
    if (!isNumber(id)) {
      engine::logWarning("status panel: item " + std::to_string(i + 1) + " has no usable id '" +
                         id + "'; its place stays empty");
      // The position comes from i, so skipping an item leaves a gap and does not shift the later
      // ones.
      continue;
    }
    const int level = engine::valueAt(item, "item_lv").asInt();
    // An item counts as active only with a level above 0 and a valid_flag other than 0; otherwise
    // both icon and level text are grey.
    const bool active = level > 0 && engine::valueAt(item, "valid_flag").asInt() != 0;
    auto icon = engine::Sprite::create(itemImage(id));
    icon->setAnchorPoint(engine::Point(0.0f, 0.0f));
    icon->setScale(kItemScale);
    icon->setPosition(kItemSpacing * static_cast<float>(i), kItemY);
    auto label = game_label::make("Lv." + std::to_string(level), kItemLevelSize,
                                  active ? engine::kWhite : kGrey);
    label->setPosition(kItemLevelAt);
    icon->addChild(std::move(label));
    if (!active) icon->setColor(kGrey);
    // The item's id serves as the icon's tag, so the icon can be found in the strip by it.
    strip->addChild(std::move(icon), 0, engine::parseLeadingInt(id));
  }

  auto scroll = engine::ScrollView::create(engine::Size(visible.width, kStripHeight));
  scroll->setContainer(std::move(strip));
  scroll->setContentSize(stripSize);
  scroll->setDirection(engine::ScrollView::Direction::Horizontal);
  scroll->setPosition(-visible.width / 2, kStripY);
  scroll_ = addChild(std::move(scroll), 1, kScrollTag);
}

void StatusListLayer::addCompanions() {
  for (int attribute = ZtMonsterAttributeType1; attribute <= ZtMonsterAttributeType5; ++attribute) {
    // No delegate is needed, because these companions only pose and never call moveChange().
    auto companion = MonsterNode::create(static_cast<ZtMonsterAttributeType>(attribute), nullptr);
    // create() gives null for an attribute with no chosen companion; its place stays empty.
    if (!companion) continue;
    MonsterNode* shown = addChild(std::move(companion), 2);
    shown->showStatusScreen();
  }
}

void StatusListLayer::refresh() {
  const std::string figures[] = {stageFigure(), attackFigure(), questFigure(), killGoldFigure()};
  for (size_t i = 0; i < std::size(figures); ++i)
    labels_[i]->setText(figures[i]);
}

std::string StatusListLayer::stageFigure() {
  return AppData::getInstance().getValue("now_stage_main").asString();
}

std::string StatusListLayer::attackFigure() {
  const std::string attack =
      engine::valueAt(CharaData::getInstance().getCurrentData(false), "chara_atk").asString();
  // The fraction is dropped here and again after the pace factor. An attack of 100.9 becomes 100,
  // and a factor of 1.25 then gives 125, where a single cut at the end would give 126.
  int64_t figure = truncateToInt64(Bigint(attack).toDouble() * effect(ZtIcCharaAtK));
  // Effect 2 holds the attack interval's factor: below 1 the hero strikes
  // more often, and the figure grows by the part the interval lost.
  const double pace = effect(ZtIcCharaAtkSpeed);
  // A pace of 0.75 gives the factor 1.25, so 1000 becomes 1250. A pace of 1 or more leaves the
  // figure alone.
  if (pace < 1.0) figure = truncateToInt64(static_cast<double>(figure) * ((1.0 - pace) + 1.0));
  return shortForm(std::to_string(figure)) + kPerSecond;
}

// Adds up the gold per second of the businesses that run by themselves. The effects are read once
// before the loop, so every business in one refresh is reckoned with the same factors.
std::string StatusListLayer::questFigure() {
  QuestData& quests = QuestData::getInstance();
  const double autoGold = effect(ZtIcAutoQuestGetCurrencyId1);
  const double questGold = effect(ZtIcQuestGetCurrencyId1);
  const double questTime = effect(ZtIcQuestTime);
  double perSecond = 0.0;
  for (const engine::Value& value : quests.getQuestList()) {
    const engine::ValueMap& quest = value.asMap();
    if (engine::valueAt(quest, "auto").asInt() != 1) continue;
    const std::string id = engine::valueAt(quest, "quest_id").asString();
    const engine::ValueMap info =
        quests.getQuestInfo(id, engine::valueAt(quest, "quest_lv").asInt());
    Bigint gold = Bigint(engine::valueAt(info, "get_currency_id1").asString()).scaled(autoGold);
    // With an automatic-gold factor of 0 each business ends here, and the rate shown is 0.
    if (gold == Bigint(0)) continue;
    gold = gold.scaled(questGold);
    double seconds = engine::parseLeadingDouble(engine::valueAt(info, "quest_second").asString());
    // The time effect can only shorten a run: a factor of 1 or more is ignored.
    if (questTime < 1.0) seconds *= questTime;
    // Guards the division below against a zero, negative or NaN time.
    if (!(seconds > 0.0)) {
      if (!reportedRunTime_)
        engine::logWarning("status panel: business " + id +
                           " has no run time; its gold is left out of the rate");
      // Set once for the whole layer, so the refresh timer does not repeat the warning; a second
      // business without a run time is not reported either.
      reportedRunTime_ = true;
      continue;
    }
    // 300 gold in a run of 10 seconds, halved to 5 by a time effect of 0.5, adds 60 per second.
    perSecond += gold.toDouble() / seconds;
  }
  // Cut only after summing, so small rates still count together: 0.6 and 0.6 show as 1.
  return shortForm(std::to_string(truncateToInt64(perSecond))) + kPerSecond;
}

// Takes the gold from the first stage entry, or 0 when there is none. This is an amount and not a
// rate, so it gets no per-second suffix.
std::string StatusListLayer::killGoldFigure() {
  const engine::ValueVector& stage = AppData::getInstance().getValue("stage").asVector();
  const std::string gold =
      stage.empty() ? "0" : engine::valueAt(stage.front().asMap(), "get_currency_id1").asString();
  Bigint amount(gold);
  if (amount > Bigint(0)) amount = amount.scaled(effect(ZtIcCharaGetCurrencyId1));
  return shortForm(amount.toString());
}
