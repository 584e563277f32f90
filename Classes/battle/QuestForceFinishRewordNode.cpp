/*
 * Looks up a finished business's name, shows it with the gold on a sliding banner and adds the
 * gold to the game state, all in one animation() call. A second call would build a second banner
 * and credit the gold again.
 */
#include "battle/QuestForceFinishRewordNode.h"

#include "battle/RewordBanner.h"
#include "engine/core/Log.h"
#include "engine/core/Value.h"
#include "roster/QuestData.h"
#include "state/AppData.h"

namespace {
constexpr engine::Rgb kBarColor{0, 255, 0};
constexpr engine::Point kTextPosition{20.0f, 2.5f};
constexpr float kTextHeight = 15.0f;

std::string questName(double questId) {
  for (const engine::Value& quest : QuestData::getInstance().getQuestList()) {
    const engine::ValueMap& entry = quest.asMap();
    // An exact comparison of doubles, which suits whole-number ids.
    if (engine::valueAt(entry, "quest_id").asDouble() == questId)
      return engine::valueAt(entry, "quest_name").asString();
  }
  engine::logWarning("finished business " + std::to_string(questId) + " is not in the list");
  return "";
}
}  // namespace

std::unique_ptr<QuestForceFinishRewordNode> QuestForceFinishRewordNode::create() {
  return std::make_unique<QuestForceFinishRewordNode>();
}

void QuestForceFinishRewordNode::animation(double questId, double gold) {
  const std::string text = questName(questId) + "\n" + reword_banner::amountText(gold);
  label_ = reword_banner::build(*this, kBarColor, text);
  // The text starts 20 points in, clear of the icon, which leaves 80 - 20 = 60 points of width.
  label_->setDimensions(reword_banner::kSize.width - kTextPosition.x, kTextHeight);
  label_->setPosition(kTextPosition);
  reword_banner::slideIn(*this);
  AppData::getInstance().addCoin(gold);
}
