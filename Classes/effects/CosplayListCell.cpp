/*
 * Shows one companion as a table row and keeps its button in step with the store. create builds
 * the empty child nodes once; fill then loads an entry into them and may be called again whenever
 * the table reuses the cell. Each fill ends either in showEmpty or in a repeating action that
 * calls refreshButton, which works out the state from MonsterData and hands it to showState. id_
 * and attribute_ say which companion is looked up, while maxed_ stays as it was at filling.
 */
#include "effects/CosplayListCell.h"

#include "effects/CosplayScreenParts.h"
#include "effects/EffectKeys.h"
#include "effects/MonsterData.h"
#include "engine/action/Instant.h"
#include "engine/action/Repeat.h"
#include "engine/action/Sequence.h"
#include "frame/GameLabel.h"

namespace {

using namespace effect_keys;
using cosplay_screen::cornerLabel;
using cosplay_screen::intField;
using cosplay_screen::textField;

constexpr const char* kBoard = "bord_1.png";
constexpr const char* kBoardOff = "bord_1_off.png";
constexpr const char* kChosenButton = "btn_spitem_selectnow.png";
constexpr const char* kOwnedButton = "btn_spitem_change.png";
constexpr const char* kNoPrice = "--";

constexpr engine::Point kPictureAt{5.0f, 5.0f};
constexpr float kNameSize = 11.0f;
constexpr engine::Point kNameAt{70.0f, 50.0f};
constexpr engine::Point kButtonAt{240.0f, 24.0f};
constexpr CurrencyButton::Layout kButtonLayout{{14.0f, 9.5f}, {45.0f, 12.0f}, 13.0f};
constexpr float kNextSize = 8.0f;
constexpr engine::Point kNextAt{70.0f, 4.0f};
constexpr engine::Size kNextBox{105.0f, 40.0f};
constexpr int kRefreshAction = 0xC05;

}  // namespace

std::unique_ptr<CosplayListCell> CosplayListCell::create(Tapped tapped) {
  auto cell = std::make_unique<CosplayListCell>();
  cell->build(std::move(tapped));
  return cell;
}

void CosplayListCell::build(Tapped tapped) {
  auto background = engine::Sprite::create(kBoard);
  background->setAnchorPoint(engine::Point(0.0f, 0.0f));
  background_ = addChild(std::move(background));

  auto picture = engine::Sprite::create();
  picture->setAnchorPoint(engine::Point(0.0f, 0.0f));
  picture->setPosition(kPictureAt);
  picture_ = addChild(std::move(picture));

  name_ = addChild(cornerLabel("", kNameSize, engine::kWhite, kNameAt));
  nextText_ = addChild(cornerLabel("", kNextSize, game_label::kHighlight, kNextAt, kNextBox));

  auto button = CurrencyButton::create(kButtonLayout);
  button->setAnchorPoint(engine::Point(0.0f, 0.0f));
  button->setPosition(kButtonAt);
  // The handler is copied into the action, so it lives as long as the button; an empty handler
  // makes a tap do nothing.
  button->setAction([this, tapped] {
    if (tapped) tapped(this);
  });
  button_ = addChild(std::move(button));
}

bool CosplayListCell::fill(int attribute, const engine::ValueMap& entry) {
  // A reused cell still runs the refresh of its former row. Without this stop, each refill would
  // add one more timer, and a row shown empty would go on refreshing.
  stopAllActions();
  attribute_ = attribute;
  id_ = textField(entry, "summons_id");
  maxed_ = intField(entry, kMaxFlag) == 1;
  // A companion at its last level needs no numeric price, because its button shows "--" instead.
  const bool usable =
      !id_.empty() && (maxed_ || CurrencyButton::isAmount(textField(entry, kNextCurrency)));
  // Tagged before the check, so that a reused cell shown empty does not keep the former
  // companion's tag.
  setTag(engine::parseLeadingInt(id_));
  button_->setTag(getTag());
  if (!usable) {
    showEmpty();
    return false;
  }
  picture_->setTexture(cosplay_screen::companionPicture(attribute, id_));
  name_->setText(textField(entry, "summons_name"));
  nextText_->setText(textField(entry, kNextText));
  button_->setVisible(true);
  refreshButton();
  // Must follow refreshButton, which sets state_. The timed refresh does not touch the background,
  // so after a purchase the row has to be filled again to change it.
  background_->setTexture(state_ == State::NotOwned ? kBoardOff : kBoard);
  auto refresh = engine::Sequence::create(engine::Wait::create(kRefreshSeconds),
                                          engine::Call::create([this] { refreshButton(); }));
  runAction(engine::Forever::create(std::move(refresh)))->setTag(kRefreshAction);
  return true;
}

void CosplayListCell::showEmpty() {
  state_ = State::Empty;
  background_->setTexture(kBoardOff);
  picture_->setTexture(std::shared_ptr<const engine::Texture>());
  name_->setText("");
  nextText_->setText("");
  button_->setVisible(false);
}

void CosplayListCell::refreshButton() {
  if (id_.empty()) return;
  const engine::ValueMap entry = MonsterData::getInstance().getMonster(attribute_, id_);
  State state = State::NotOwned;
  // The order decides: an entry gone from the store counts as Empty, and the chosen flag is tested
  // before ownership, so a chosen companion is not shown as merely owned.
  if (entry.empty()) {
    state = State::Empty;
  } else if (intField(entry, kSelected) == 1) {
    state = State::Chosen;
  } else if (intField(entry, kValid) != 0) {
    state = State::Owned;
  }
  showState(state, entry);
}

void CosplayListCell::showState(State state, const engine::ValueMap& entry) {
  state_ = state;
  const char* image = CurrencyButton::kImage;
  if (state == State::Chosen) image = kChosenButton;
  if (state == State::Owned) image = kOwnedButton;
  // Compared by text, so the half-second refresh loads images only when the state has really
  // changed them.
  if (buttonImage_ != image) {
    button_->loadImages(image, image);
    buttonImage_ = image;
  }
  const bool priced = state == State::NotOwned;
  button_->icon()->setVisible(priced);
  button_->label()->setVisible(priced);
  if (!priced) return;
  const int currency = intField(entry, kNextCurrencyId);
  button_->setCurrency(currency, !maxed_);
  button_->setText(maxed_ ? kNoPrice
                          : cosplay_screen::priceText(currency, textField(entry, kNextCurrency)));
}
