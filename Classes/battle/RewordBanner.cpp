/*
 * Builds a coin banner inside a node the caller owns, then slides it into view and lets it remove
 * itself. build() has to run before slideIn(), since it sets the start position and the opacity
 * cascade that the fade relies on.
 */
#include "battle/RewordBanner.h"

#include <sstream>

#include "engine/action/Actions.h"
#include "engine/scene/Layer.h"
#include "engine/scene/SceneRunner.h"
#include "engine/scene/Sprite.h"
#include "frame/Common.h"
#include "frame/GameLabel.h"

namespace reword_banner {
namespace {
constexpr float kBelowTop = 70.0f;
constexpr engine::Point kIconPosition{5.0f, 3.0f};
constexpr double kSlideSeconds = 0.5;
constexpr double kSlideEaseRate = 5.0;
constexpr double kFadeSeconds = 1.5;
}  // namespace

engine::Label* build(engine::Node& node, engine::Rgb barColor, const std::string& text) {
  const engine::Size visible = engine::SceneRunner::getInstance().designSize();
  node.setContentSize(kSize);
  node.setAnchorPoint(engine::Point(0.0f, 0.0f));
  node.setPosition(visible.width, visible.height - kBelowTop);
  // The bar, icon and text fade with the banner.
  node.setOpacityCascades(true);

  auto bar = engine::ColorLayer::create(
      engine::Rgba{barColor.r, barColor.g, barColor.b, kBarOpacity}, kSize.width, kSize.height);
  node.addChild(std::move(bar));
  auto icon = engine::Sprite::create("icon_coin.png");
  icon->setAnchorPoint(engine::Point(0.0f, 0.0f));
  icon->setPosition(kIconPosition);
  node.addChild(std::move(icon));
  auto label = game_label::make(text, kTextSize);
  label->setAnchorPoint(engine::Point(0.0f, 0.0f));
  // The node owns the label; the returned pointer is valid only until the banner goes.
  return node.addChild(std::move(label));
}

void slideIn(engine::Node& node) {
  const engine::Size visible = engine::SceneRunner::getInstance().designSize();
  const engine::Point end(visible.width - kSize.width, visible.height - kBelowTop);
  // The steps run one after another, so the node leaves its parent 0.5 + 1.5 = 2 seconds after the
  // start.
  node.runAction(engine::Sequence::create(
      engine::SlowIn::create(engine::MoveTo::create(kSlideSeconds, end), kSlideEaseRate),
      engine::FadeOut::create(kFadeSeconds), engine::RemoveSelf::create()));
}

// 1234567 is written as 1.23457e+06 before convZtUnit receives it.
std::string amountText(double gold) {
  std::ostringstream written;
  written << gold;
  return Common::getInstance().convZtUnit(written.str());
}

}  // namespace reword_banner
