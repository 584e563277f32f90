/*
 * Gives the popups a common look: dress sets fill, size and frame picture, addText places labels
 * by fractions of the design size, and the last two functions build count texts. No state is kept
 * between calls, and each node belongs to the popup it is added to.
 */
#include "arena/BattlePopupParts.h"

#include "engine/scene/SceneRunner.h"
#include "frame/GameLabel.h"

namespace battle_popup {

namespace {
constexpr unsigned char kDim = 128;
}  // namespace

void dress(BattleCoverLayer& popup, const std::string& frameImage) {
  const engine::Size visible = engine::SceneRunner::getInstance().designSize();
  popup.setFill(engine::Rgba{0, 0, 0, kDim});
  popup.setContentSize(visible);
  auto frame = engine::Sprite::create(frameImage);
  frame->setPosition(visible.width / 2, visible.height / 2);
  popup.addChild(std::move(frame));
}

engine::Label* addText(engine::Node& popup, const std::string& text, float fx, float fy,
                       Anchor anchor, float dy, int tag) {
  const engine::Size visible = engine::SceneRunner::getInstance().designSize();
  auto label = game_label::make(text, kTextSize);
  const float ax = anchor == Anchor::Left ? 0.0f : anchor == Anchor::Right ? 1.0f : 0.5f;
  label->setAnchorPoint(engine::Point(ax, 0.5f));
  // On 320 × 480, fx 0.5 and fy 0.75 give (160, 360); dy then shifts in plain units, as table rows
  // need.
  label->setPosition(fx * visible.width, fy * visible.height + dy);
  return popup.addChild(std::move(label), 1, tag);
}

std::string rounds(int round) {
  return std::to_string(round) + "回戦";
}

std::string pieces(long long amount) {
  return std::to_string(amount) + "個";
}

}  // namespace battle_popup
