/*
 * Builds the nodes of a list row once and rewrites them for each formation passed to fill. The
 * button callbacks read owned_ and partyId_ when tapped, so a reused cell acts for the formation
 * filled in last. fill sends each companion through showCompanion, which looks it up in
 * MonsterData and records ownership in owned_; those flags together decide how showApply sets up
 * the apply button.
 */
#include "effects/PartyListCell.h"

#include "effects/CosplayScreenParts.h"
#include "effects/EffectKeys.h"
#include "effects/MonsterData.h"
#include "engine/scene/Menu.h"
#include "frame/GameLabel.h"

namespace {

using cosplay_screen::cornerLabel;
using cosplay_screen::intField;
using cosplay_screen::textField;

constexpr int kAttributes = 5;
constexpr const char* kBoard = "bord_1.png";
constexpr const char* kApplyImage = "btn_2.png";

constexpr float kNameSize = 8.0f;
constexpr engine::Point kNameAt{8.0f, 56.0f};
constexpr float kInfoSize = 6.0f;
constexpr engine::Point kInfoAt{8.0f, 46.0f};
// The five companions in a row under the texts, pictures at half size.
constexpr float kCompanionScale = 0.5f;
constexpr engine::Point kFirstCompanionAt{23.0f, 21.0f};  // centre
// The centres fall at x = 23, 57, 91, 125 and 159.
constexpr float kCompanionStep = 34.0f;
// The apply button is drawn smaller than its picture, right of the row.
constexpr engine::Point kApplyAt{245.0f, 33.0f};
constexpr float kApplyScale = 0.6f;
constexpr float kApplyTextSize = 15.0f;

// For attribute 3 the key is "summons3_id".
std::string companionKey(int attribute) {
  return "summons" + std::to_string(attribute) + "_id";
}

}  // namespace

std::unique_ptr<PartyListCell> PartyListCell::create(Handlers handlers) {
  auto cell = std::make_unique<PartyListCell>();
  cell->handlers_ = std::move(handlers);
  cell->build();
  return cell;
}

void PartyListCell::build() {
  auto background = engine::Sprite::create(kBoard);
  background->setAnchorPoint(engine::Point(0.0f, 0.0f));
  background_ = addChild(std::move(background));
  name_ = addChild(cornerLabel("", kNameSize, engine::kWhite, kNameAt));
  info_ = addChild(cornerLabel("", kInfoSize, engine::kWhite, kInfoAt));

  auto menu = engine::Menu::create();
  for (int a = 1; a <= kAttributes; ++a) {
    // The item starts without pictures; showCompanion sets them. The attribute is captured by
    // value, so each button keeps its own number after the loop.
    auto item = engine::ImageItem::create("", "", [this, a](engine::MenuItem*) {
      if (!owned_[a - 1] && handlers_.companionTapped) handlers_.companionTapped(a);
    });
    item->setScale(kCompanionScale);
    item->setPosition(kFirstCompanionAt.x + kCompanionStep * (a - 1), kFirstCompanionAt.y);
    companions_[a - 1] = menu->addItem(std::move(item), 0, a);
  }
  // Each state needs a sprite of its own because the item takes ownership of all three; only the
  // disabled one is tinted.
  auto disabled = engine::Sprite::create(kApplyImage);
  disabled->setColor(kNotOwnedTint);
  auto apply = engine::NodeItem::create(engine::Sprite::create(kApplyImage),
                                        engine::Sprite::create(kApplyImage), std::move(disabled),
                                        [this](engine::MenuItem*) {
                                          if (handlers_.applyTapped)
                                            handlers_.applyTapped(partyId_);
                                        });
  apply->setScale(kApplyScale);
  apply->setPosition(kApplyAt);
  apply_ = menu->addItem(std::move(apply));
  menu_ = addChild(std::move(menu));

  // The label belongs to the cell, not to the button: it escapes the button's 0.6 scale and stays
  // visible when showApply hides the button.
  auto label = game_label::make("", kApplyTextSize);
  label->setPosition(kApplyAt);
  applyLabel_ = addChild(std::move(label), 1);
}

// Attributes count from 1 and the arrays from 0; an attribute outside 1 to 5 gives null.
engine::ImageItem* PartyListCell::companionButton(int attribute) const {
  return attribute >= 1 && attribute <= kAttributes ? companions_[attribute - 1] : nullptr;
}

// The range test comes first, so a bad attribute answers false without touching the array. Before
// the first fill the answer is false too.
bool PartyListCell::companionOwned(int attribute) const {
  return attribute >= 1 && attribute <= kAttributes && owned_[attribute - 1];
}

bool PartyListCell::fill(const engine::ValueMap& formation) {
  partyId_ = textField(formation, "party_id");
  setTag(engine::parseLeadingInt(partyId_));
  const bool usable = !partyId_.empty();
  name_->setText(usable ? textField(formation, "item_name") : "");
  info_->setText(usable ? textField(formation, effect_keys::kInfo) : "");
  menu_->setVisible(usable);
  applyLabel_->setVisible(usable);
  // Cleared before the early return, so an unusable formation does not keep the ownership of the
  // one shown before.
  owned_.fill(false);
  if (!usable) return false;
  bool complete = true;
  for (int a = 1; a <= kAttributes; ++a) {
    showCompanion(a, textField(formation, companionKey(a)));
    // showCompanion has to run first, as it writes the flag read here. One missing companion makes
    // the result false, but the loop goes on so that all five pictures are refreshed.
    complete = complete && owned_[a - 1];
  }
  // The active state takes precedence: a selected formation is shown as active even if a companion
  // is missing.
  showApply(intField(formation, effect_keys::kSelected) == 1, complete);
  return true;
}

void PartyListCell::showCompanion(int attribute, const std::string& companionId) {
  const engine::ValueMap companion = MonsterData::getInstance().getMonster(attribute, companionId);
  const bool owned = !companion.empty() && intField(companion, effect_keys::kValid) != 0;
  owned_[attribute - 1] = owned;
  engine::ImageItem* item = companions_[attribute - 1];
  // The picture is named after the formation's id, not the looked-up entry, so a companion the
  // store lacks still has its number to show.
  const std::string picture = cosplay_screen::companionPicture(
      attribute, std::to_string(engine::parseLeadingInt(companionId)));
  // Both images get a colour after the files are set, white included; otherwise a reused button
  // could stay grey.
  item->setNormalImageFile(picture);
  item->setSelectedImageFile(picture);
  if (engine::Node* image = item->getNormalImage())
    image->setColor(owned ? engine::kWhite : kNotOwnedTint);
  if (engine::Node* image = item->getSelectedImage())
    image->setColor(owned ? engine::kWhite : kNotOwnedTint);
}

// Both branches set visibility, enabling, text and colour, because the cell may come from a row in
// the other state.
void PartyListCell::showApply(bool active, bool complete) {
  if (active) {
    apply_->setVisible(false);
    apply_->setEnabled(false);
    applyLabel_->setText(kActiveText);
    const engine::Rgb color = game_label::kHighlight;
    applyLabel_->setTextColor(engine::Rgba{color.r, color.g, color.b, 255});
    return;
  }
  apply_->setVisible(true);
  apply_->setEnabled(complete);
  applyLabel_->setText(kApplyText);
  const engine::Rgb color = complete ? game_label::kHighlight : kDisabledText;
  applyLabel_->setTextColor(engine::Rgba{color.r, color.g, color.b, 255});
}
