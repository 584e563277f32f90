/*
 * Formats the gold once, so that the banner label and the header line show the same text, while
 * the coins are credited from the number itself.
 */
#include "battle/BackgroundRewordNode.h"

#include "frame/GameLabel.h"
#include "battle/EffectNodeBase.h"
#include "battle/RewordBanner.h"
#include "state/AppData.h"

namespace {
constexpr engine::Rgb kBarColor{255, 0, 0};
constexpr engine::Point kTextPosition{30.0f, 6.5f};
constexpr const char* kHeaderFormat = "留守の間にお店の売上%sゴールドを取得";
}  // namespace

std::unique_ptr<BackgroundRewordNode> BackgroundRewordNode::create() {
  return std::make_unique<BackgroundRewordNode>();
}

void BackgroundRewordNode::animation(double gold) {
  const std::string amount = reword_banner::amountText(gold);
  label_ = reword_banner::build(*this, kBarColor, amount);
  label_->setPosition(kTextPosition);
  reword_banner::slideIn(*this);
  EffectNodeBase::sendHeaderMessage(kHeaderFormat, amount);
  // Every call credits the gold again, so animation() must run only once for each banner.
  AppData::getInstance().addCoin(gold);
}
