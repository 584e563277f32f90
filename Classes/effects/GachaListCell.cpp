/*
 * Turns the store entry of a gacha pet into a card, the card into a board of sprites and labels,
 * and that board into a reusable table row. fromEntry() applies the rules for a pet never drawn,
 * so makeBoard() merely lays out what the card says. The row's button does not rely on the entry
 * the row was filled with: a timer looks the pet up again by its id in GachaData, so a choice made
 * on another row shows here too. The caller runs brokenColumn() and hands its verdict to fill().
 */
#include "effects/GachaListCell.h"

#include <charconv>

#include "effects/EffectKeys.h"
#include "effects/GachaData.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "frame/Common.h"
#include "frame/GameLabel.h"

using namespace effect_keys;

namespace {

constexpr const char* kId = "gacha_id";
constexpr const char* kStar = "gacha_star";
constexpr const char* kPictureId = "chara_img";
constexpr const char* kPetName = "item_name";

constexpr const char* kBoardOn = "bord_1.png";
constexpr const char* kBoardOff = "bord_1_off.png";
constexpr const char* kStarImage = "icon_try.png";
constexpr const char* kButtonImage = "btn_1.png";

constexpr engine::Point kPictureAt{5.0f, 5.0f};
constexpr engine::Rgb kNotDrawnTint{42, 42, 42};
constexpr float kNameSize = 11.0f;
constexpr engine::Point kNameAt{70.0f, 30.0f};
constexpr float kLevelSize = 9.0f;
constexpr engine::Point kLevelAt{70.0f, 50.0f};
constexpr float kNextSize = 8.0f;
constexpr engine::Point kNextAt{70.0f, 4.0f};
constexpr engine::Size kNextBox{165.0f, 24.0f};
// The first star sits at the right end, the others follow leftwards.
constexpr float kFirstStarX = 300.0f;
constexpr float kStarGap = 15.0f;
constexpr float kStarY = 50.0f;
constexpr engine::Point kButtonAt{238.0f, 6.0f};

// Text counts as a number only when from_chars consumes all of it as an integer that fits a long
// long: "12" passes, while "", "12a", "1.5" and " 12" fail. A value stored as a Double passes as
// it is.
bool isNumber(const engine::Value& value) {
  switch (value.kind()) {
    case engine::Value::Type::Integer:
    case engine::Value::Type::Double: return true;
    case engine::Value::Type::String: {
      const std::string text = value.asString();
      long long parsed = 0;
      const char* end = text.data() + text.size();
      auto [at, error] = std::from_chars(text.data(), end, parsed);
      return !text.empty() && error == std::errc() && at == end;
    }
    default: return false;
  }
}

// A label placed by its lower left corner, its text held to that corner.
engine::Label* addCornerLabel(engine::Node& board, const std::string& text, float size,
                              engine::Rgb color, engine::Point at, const char* name,
                              engine::Size box = engine::Size()) {
  auto label = game_label::make(text, size, color, engine::HAlign::Left, box);
  label->setVAlign(engine::VAlign::Bottom);
  label->setAnchorPoint({0.0f, 0.0f});
  label->setPosition(at);
  label->setName(name);
  return board.addChild(std::move(label));
}

}  // namespace

namespace gacha_card {

std::string levelText(int level, bool atLastLevel) {
  return atLastLevel ? "Lv.Max" : "Lv." + std::to_string(level);
}

// A level of 0 or less means never drawn and puts the placeholder in the name and the next-level
// text. The level text still follows the level, so such a pet reads "Lv.0" unless its last-level
// flag is 1.
GachaPetCard fromEntry(const engine::ValueMap& pet) {
  GachaPetCard card;
  card.picture = engine::valueAt(pet, kPictureId).asString();
  const int level = engine::valueAt(pet, kLevel).asInt();
  card.drawn = level > 0;
  card.name = card.drawn ? engine::valueAt(pet, kPetName).asString() : kUnknown;
  card.levelText = levelText(level, engine::valueAt(pet, kMaxFlag).asInt() == 1);
  card.nextText = card.drawn ? engine::valueAt(pet, kNextText).asString() : kUnknown;
  card.star = engine::valueAt(pet, kStar).asInt();
  return card;
}

// The name, picture and next-level text are not checked, so an entry can pass without them.
std::string brokenColumn(const engine::ValueMap& pet) {
  for (const char* column : {kId, kStar, kLevel}) {
    if (!isNumber(engine::valueAt(pet, column))) return column;
  }
  return "";
}

std::string starName(int rank) {
  return "star" + std::to_string(rank);
}

std::unique_ptr<engine::Node> makeBoard(const GachaPetCard& card) {
  auto board = engine::Sprite::create(card.drawn ? kBoardOn : kBoardOff);
  board->setAnchorPoint({0.0f, 0.0f});
  // A missing board image still leaves room for the elements.
  if (board->getContentSize().width <= 0.0f) board->setContentSize(kBoardSize);

  auto picture = engine::Sprite::create(
      Common::getInstance().stringReplace("chara/chara_%s.png", "%s", card.picture));
  picture->setAnchorPoint({0.0f, 0.0f});
  picture->setPosition(kPictureAt);
  picture->setColor(card.drawn ? engine::kWhite : kNotDrawnTint);
  picture->setName(kPictureNode);
  board->addChild(std::move(picture));

  addCornerLabel(*board, card.name, kNameSize, engine::kWhite, kNameAt, kNameLabel);
  addCornerLabel(*board, card.levelText, kLevelSize, engine::kWhite, kLevelAt, kLevelLabel);
  addCornerLabel(*board, card.nextText, kNextSize, game_label::kHighlight, kNextAt, kNextLabel,
                 kNextBox);
  // All six stars are created and named, with the unearned ones hidden, so a lookup by starName()
  // finds each rank. Rank 1 sits at x 300, rank 2 at 285 and rank 6 at 300 - 15 * 5 = 225; a drawn
  // pet of star 3 shows those at 300, 285 and 270.
  for (int rank = 1; rank <= kStarCount; ++rank) {
    auto star = engine::Sprite::create(kStarImage);
    star->setAnchorPoint({0.5f, 0.0f});
    star->setPosition(kFirstStarX - kStarGap * static_cast<float>(rank - 1), kStarY);
    star->setVisible(card.drawn && card.star >= rank);
    star->setName(starName(rank));
    board->addChild(std::move(star));
  }
  return board;
}

}  // namespace gacha_card

void GachaListCell::fill(const engine::ValueMap& pet, bool broken, ChooseCallback onChoose) {
  removeAllChildren();
  // The old button went with the children, so its pointer must be cleared before the early return
  // below: a refresh timer still set from an earlier pet then finds no button and does nothing.
  chooseButton_ = nullptr;
  buttonImage_.clear();
  petId_ = broken ? "" : engine::valueAt(pet, kId).asString();
  if (broken) {
    auto empty = engine::Sprite::create(kBoardOff);
    empty->setAnchorPoint({0.0f, 0.0f});
    board_ = addChild(std::move(empty));
    return;
  }
  board_ = addChild(gacha_card::makeBoard(gacha_card::fromEntry(pet)));

  auto button = engine::Button::create(kButtonImage);
  button->setAnchorPoint({0.0f, 0.0f});
  button->setPosition(kButtonAt);
  button->setName(kChooseButton);
  button->setClickCallback([this, onChoose = std::move(onChoose)](engine::Button*) {
    if (onChoose) onChoose(this);
  });
  chooseButton_ = board_->addChild(std::move(button));
  // Runs once now, so the button has its proper image and visibility before the first timer tick
  // 0.5 s later.
  refreshChooseButton();
  schedule([this](double) { refreshChooseButton(); }, kButtonRefresh, "refreshChooseButton");
}

void GachaListCell::refreshChooseButton() {
  if (!chooseButton_) return;
  const engine::ValueMap pet = GachaData::getInstance().getGacha(petId_);
  const bool drawn = engine::valueAt(pet, kLevel).asInt() > 0;
  const bool chosen = engine::valueAt(pet, kSelected).asInt() == 1;
  if (drawn) {
    const char* image = chosen ? kSelectedImage : kChangeImage;
    // Loads an image only when the choice has changed, since this runs twice a second. fill()
    // empties buttonImage_, so a new button gets its image on the first pass that finds the pet
    // drawn.
    if (buttonImage_ != image) {
      buttonImage_ = image;
      chooseButton_->loadNormalImage(image);
    }
  }
  chooseButton_->setVisible(drawn);
  chooseButton_->setEnabled(drawn);
}
