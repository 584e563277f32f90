/*
 * Shows a modal popup offering two kinds of reincarnation and reports the choice as an event; it
 * carries out and charges nothing itself. create() stores which kind was offered, and build() then
 * makes the children and starts the timer that keeps calling refresh(). refresh() reads both
 * rewards from AppData and enables or disables the two buttons together. The button handlers send
 * their event first and close afterwards, because closing takes the layer out of the tree.
 */
#include "roster/ReincrnationInfoLayer.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/event/EventDispatcher.h"
#include "engine/scene/Menu.h"
#include "engine/scene/SceneRunner.h"
#include "frame/GameLabel.h"
#include "frame/PictureButton.h"
#include "frame/Sound.h"
#include "state/AppData.h"

namespace {

constexpr engine::Rgba kDim{0, 0, 0, 120};
constexpr const char* kPopupImage = "popup_tensei.png";
constexpr const char* kNormalImage = "btn_tensei_nomal.png";
constexpr const char* kSpecialImage = "btn_tensei_special.png";
constexpr const char* kNoImage = "btn_no.png";
// In the popup, from its lower left corner.
constexpr float kButtonFromCentre = 64;
constexpr float kButtonY = 200;
constexpr float kNoY = 160;
constexpr float kAmountY = 250;
constexpr float kAmountSize = 14;

// The whole crystals of a reward as "%d個" shows them.
std::string amountText(double crystals) {
  char text[64];
  // "%.0f" alone would round, so the fraction is cut off first: 7.9 shows 7, not 8. Infinity and
  // NaN show 0, and snprintf cuts a text too long for the array.
  std::snprintf(text, sizeof text, "%.0f個", std::isfinite(crystals) ? std::trunc(crystals) : 0.0);
  return text;
}

}  // namespace

std::unique_ptr<ReincrnationInfoLayer> ReincrnationInfoLayer::create(bool special) {
  auto layer = std::make_unique<ReincrnationInfoLayer>();
  // Must be set before build(), whose first refresh() already reads it.
  layer->special_ = special;
  layer->build();
  return layer;
}

void ReincrnationInfoLayer::build() {
  const engine::SceneRunner& runner = engine::SceneRunner::getInstance();
  const engine::Size visible = runner.designSize();
  setContentSize(visible);
  // Added before the popup, so the dimming lies behind it.
  addChild(engine::ColorLayer::create(kDim, visible.width, visible.height));

  auto popup = engine::Sprite::create(kPopupImage);
  popup->setPosition(visible.width / 2, visible.height / 2);
  // The places across the popup follow from its picture's width: at 300 wide, the two buttons
  // stand at 150 - 64 = 86 and 150 + 64 = 214.
  const float width = popup->getContentSize().width;

  auto normalAmount = game_label::make("", kAmountSize);
  normalAmount->setPosition(width / 2 - kButtonFromCentre, kAmountY);
  normalAmount_ = popup->addChild(std::move(normalAmount));
  auto specialAmount = game_label::make("", kAmountSize, game_label::kHighlight);
  specialAmount->setPosition(width / 2 + kButtonFromCentre, kAmountY);
  specialAmount_ = popup->addChild(std::move(specialAmount));

  auto normal = picture_button::make(kNormalImage, [this](engine::MenuItem*) { onNormal(); });
  normal->setPosition(width / 2 - kButtonFromCentre, kButtonY);
  auto specialButton =
      picture_button::make(kSpecialImage, [this](engine::MenuItem*) { onSpecial(); });
  specialButton->setPosition(width / 2 + kButtonFromCentre, kButtonY);
  auto no = engine::ImageItem::create(kNoImage, kNoImage, [this](engine::MenuItem*) { close(); });
  no->setPosition(width / 2, kNoY);
  auto menu = engine::Menu::create();
  normalButton_ = menu->addItem(std::move(normal));
  specialButton_ = menu->addItem(std::move(specialButton));
  noButton_ = menu->addItem(std::move(no));
  popup->addChild(std::move(menu));
  popup_ = addChild(std::move(popup));

  swallowTouches();
  // Needs the labels and buttons made above, as refresh() uses their pointers without a test.
  refresh();
  schedule([this](double) { refresh(); }, kRefreshSeconds, kRefreshTimer);
}

void ReincrnationInfoLayer::swallowTouches() {
  // In tree order behind the popup's own buttons: they are offered a touch
  // first, and whatever they leave ends here.
  auto listener = std::make_shared<engine::TouchListener>();
  listener->swallowTouches = true;
  // Returning true claims the press, and with swallowTouches set it goes no further. The wheel is
  // claimed the same way, so a list underneath does not scroll.
  listener->onPress = [](const engine::Touch&) { return true; };
  listener->onWheel = [](engine::Point, float) { return true; };
  engine::TouchDispatcher::getInstance().listenInTreeOrder(listener, this);
}

void ReincrnationInfoLayer::refresh() {
  const AppData& app = AppData::getInstance();
  const double normal = app.getReincarnation(false);
  const double special = app.getReincarnation(true);
  normalAmount_->setText(amountText(normal));
  specialAmount_->setText(amountText(special));
  const double offered = special_ ? special : normal;
  // A reward of 0.9 is cut to 0 and does not count as paying, in line with the amount shown. The
  // test for finite values is needed because infinity would pass as greater than 0.
  const bool pays = std::isfinite(offered) && std::trunc(offered) > 0;
  normalButton_->setEnabled(pays);
  specialButton_->setEnabled(pays);
}

void ReincrnationInfoLayer::onNormal() {
  Sound::play(ZT_SOUND_SE_TOUCH);
  engine::EventDispatcher::getInstance().send(kNormalYesEvent);
  close();
}

void ReincrnationInfoLayer::onSpecial() {
  Sound::play(ZT_SOUND_SE_TOUCH);
  // The jewels are checked at the press, as refresh() does not look at them: 499 leads to the shop
  // event, 500 is enough. The popup stays open in the first case, so the player can press again
  // later.
  if (AppData::getInstance().getValue("gem").asDouble() < kSpecialGemPrice) {
    engine::EventDispatcher::getInstance().send(kShopMoveShowEvent);
    return;
  }
  engine::EventDispatcher::getInstance().send(kSpecialYesEvent);
  close();
}

// Stops the timer before the layer leaves its parent. Callers make this their last step and touch
// no member afterwards.
void ReincrnationInfoLayer::close() {
  unschedule(kRefreshTimer);
  removeFromParent();
}
