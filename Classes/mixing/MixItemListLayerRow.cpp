/*
 * Builds one row's complete set of child nodes once, then refills those same nodes for whichever
 * entry the table asks for. build() makes the parts of both looks, fill() picks the entry, shows
 * the parts of its kind and starts a repeating action, and refresh() rereads the store through
 * entry() on every turn. The row keeps the item's id rather than a pointer to its entry, so stock
 * changes made elsewhere appear without the row being told. A row shows and sells nothing useful
 * until fill() has run.
 */
#include "mixing/MixItemListLayerRow.h"

#include <map>
#include <utility>

#include "engine/action/Actions.h"
#include "frame/GameLabel.h"
#include "frame/Sound.h"
#include "mixing/MixItemData.h"
#include "mixing/MixItemKeys.h"
#include "mixing/MixItemLayerParts.h"

namespace {

namespace keys = MixItemKeys;
namespace parts = mix_item_parts;

constexpr const char* kObtainedBackground = "bord_1.png";
constexpr const char* kNotObtainedBackground = "bord_1_off.png";
constexpr const char* kSellImage = "btn_sell.png";
constexpr const char* kSellOffImage = "btn_sell_no.png";
constexpr const char* kMixImage = "btn_mix.png";
constexpr const char* kMixOffImage = "btn_mix_no.png";
constexpr const char* kMixEffectImage = "txt_mix.png";

// Places inside the row, from its lower left corner.
constexpr engine::Point kPictureAt{5.0f, 5.0f};
constexpr float kPictureScale = 0.4f;
constexpr engine::Point kCountAt{60.0f, 25.0f};
constexpr engine::Size kCountBox{30.0f, 30.0f};
constexpr engine::Point kNameAt{70.0f, 40.0f};
constexpr engine::Size kNameBox{105.0f, 30.0f};
constexpr float kSmallSize = 8.0f;
constexpr engine::Point kCaptionAt{178.0f, 54.0f};
constexpr float kCaptionSize = 7.0f;
constexpr engine::Point kCurrencyAt{176.0f, 36.0f};
constexpr float kCurrencyScale = 0.8f;
constexpr float kPriceInset = 4.0f;
constexpr engine::Point kTextAt{70.0f, 3.0f};
constexpr engine::Size kTextBox{177.0f, 40.0f};
constexpr float kTextSize = 7.0f;
constexpr engine::Point kButtonAt{275.0f, 30.0f};
constexpr engine::Point kIngredientsAt{70.0f, 3.0f};
constexpr float kIngredientStep = 48.0f;
constexpr float kIngredientScale = 0.2f;
constexpr engine::Point kIngredientCountAt{30.0f, 0.0f};
constexpr engine::Size kIngredientCountBox{15.0f, 15.0f};
constexpr float kIngredientCountSize = 12.0f;
// The quick mix's rise.
constexpr engine::Point kEffectFrom{0.0f, 45.0f};
constexpr engine::Point kEffectTo{0.0f, 50.0f};
constexpr float kEffectScale = 0.7f;

// Both kinds of button stand at the same place, which works because showContent() shows at most
// one of them.
std::unique_ptr<engine::Button> rowButton(const char* normal, const char* off) {
  auto button = engine::Button::create(normal, normal, off);
  button->setPosition(kButtonAt);
  return button;
}

}  // namespace

std::unique_ptr<MixItemListLayerRow> MixItemListLayerRow::create() {
  auto row = std::make_unique<MixItemListLayerRow>();
  row->build();
  return row;
}

// Runs once per row, from create(). The child tree owns the nodes, and the members are plain
// pointers into it that live as long as the row does.
void MixItemListLayerRow::build() {
  auto background = engine::Sprite::create(kNotObtainedBackground);
  background->setAnchorPoint(engine::Point(0.0f, 0.0f));
  background_ = addChild(std::move(background), 0, kBackgroundTag);

  auto picture = engine::Sprite::create();
  picture->setAnchorPoint(engine::Point(0.0f, 0.0f));
  picture->setPosition(kPictureAt);
  picture->setScale(kPictureScale);
  picture_ = addChild(std::move(picture), 0, kPictureTag);

  count_ = addChild(parts::cornerLabel("", kSmallSize, engine::kWhite, kCountBox), 0, kCountTag);
  count_->setPosition(kCountAt);
  name_ = addChild(parts::cornerLabel("", kSmallSize, engine::kWhite, kNameBox), 0, kNameTag);
  name_->setPosition(kNameAt);

  priceCaption_ = addChild(parts::cornerLabel(parts::kSalePriceCaption, kCaptionSize));
  priceCaption_->setPosition(kCaptionAt);
  auto currency = engine::Sprite::create();
  currency->setAnchorPoint(engine::Point(0.0f, 0.0f));
  currency->setPosition(kCurrencyAt);
  currency->setScale(kCurrencyScale);
  currency_ = addChild(std::move(currency), 0, kCurrencyTag);
  // The label hangs from its lower right corner so that the price ends at a fixed edge. Its 1 by 1
  // box is replaced in fill(), where the size of the currency board is known.
  auto price =
      game_label::make("", kSmallSize, game_label::kHighlight, engine::HAlign::Right, {1.0f, 1.0f});
  price->setAnchorPoint(engine::Point(1.0f, 0.0f));
  price_ = addChild(std::move(price), 0, kPriceTag);

  text_ =
      addChild(parts::cornerLabel("", kTextSize, game_label::kHighlight, kTextBox), 0, kTextTag);
  text_->setPosition(kTextAt);

  // The strip is a bare parent node, so one setVisible() call hides all three ingredients with
  // their counts.
  auto strip = engine::Node::create();
  strip->setPosition(kIngredientsAt);
  ingredients_ = addChild(std::move(strip), 0, kIngredientsTag);
  for (int i = 0; i < 3; ++i) {
    auto piece = engine::Sprite::create();
    piece->setAnchorPoint(engine::Point(0.0f, 0.0f));
    piece->setScale(kIngredientScale);
    // Positions are relative to the strip: cells 0, 1 and 2 start at x 0, 48 and 96, which is 70,
    // 118 and 166 in the row.
    piece->setPosition(kIngredientStep * static_cast<float>(i), 0.0f);
    ingredientPictures_[i] = ingredients_->addChild(std::move(piece), 0, kIngredientPictureTag + i);
    auto stock = parts::cornerLabel("", kIngredientCountSize, engine::kWhite, kIngredientCountBox);
    stock->setPosition(kIngredientStep * static_cast<float>(i) + kIngredientCountAt.x,
                       kIngredientCountAt.y);
    ingredientCounts_[i] = ingredients_->addChild(std::move(stock), 0, kIngredientCountTag + i);
  }

  sell_ = addChild(rowButton(kSellImage, kSellOffImage), 0, kSellButtonTag);
  mix_ = addChild(rowButton(kMixImage, kMixOffImage), 0, kMixButtonTag);
  // Both buttons share one callback, and press_ is read at the moment of the release, so a
  // recycled row runs the action of its latest fill().
  for (engine::Button* button : {sell_, mix_})
    button->setClickCallback([this](engine::Button* pressed) {
      // Disabling comes before press_ so that a second release cannot repeat the sale or mix on
      // outdated stock, and so that a refresh made by press_ itself has the last word on the
      // button.
      pressed->setEnabled(false);  // until the next refresh
      if (press_) press_();
    });
}

const engine::ValueMap* MixItemListLayerRow::entry() const {
  return MixItemData::getInstance().getMixItem(itemId_);
}

// Reads kind_, so fill() sets that first. The background is left out on purpose of the switch: it
// stays visible for a row without a usable entry.
void MixItemListLayerRow::showContent(bool shown) {
  for (engine::Node* node :
       {static_cast<engine::Node*>(picture_), static_cast<engine::Node*>(count_),
        static_cast<engine::Node*>(name_), static_cast<engine::Node*>(priceCaption_),
        static_cast<engine::Node*>(currency_), static_cast<engine::Node*>(price_),
        static_cast<engine::Node*>(text_)})
    node->setVisible(shown);
  ingredients_->setVisible(shown && kind_ == Kind::Recipe);
  sell_->setVisible(shown && kind_ == Kind::Sell);
  mix_->setVisible(shown && kind_ == Kind::Recipe);
}

bool MixItemListLayerRow::fill(Kind kind, int type, const std::string& itemId,
                               std::function<void()> press) {
  // A recycled row still carries the repeating refresh of its previous entry; without this stop
  // each fill() would add another one. The mix effect runs its own actions as a child, so it is
  // removed separately.
  stopAllActions();
  if (engine::Node* effect = getChildByTag(kMixEffectTag)) effect->removeFromParent();
  kind_ = kind;
  type_ = type;
  itemId_ = itemId;
  press_ = std::move(press);
  const engine::ValueMap* item = entry();
  // The entry's type must also match the list's, so an id that belongs to the other list is
  // refused just like a missing one.
  const bool usable =
      item && parts::intOf(*item, keys::kType) == type && parts::priceText(*item).has_value();
  showContent(usable);
  if (!usable) {
    // No refresh action is started on this path, so the row stays blank and its buttons stay
    // disabled until the next fill().
    background_->setTexture(kNotObtainedBackground);
    sell_->setEnabled(false);
    mix_->setEnabled(false);
    return false;
  }
  currency_->setTexture(
      parts::currencyBoard(engine::parseLeadingInt(parts::textOf(*item, keys::kCurrencyId))));
  // The size is read after setTexture(), as it depends on the board picture just chosen. For a
  // board 100 by 20 the label gets 100 * 0.8 - 8 = 72 by 16, and its right edge lies at 176 + 80 -
  // 4 = 252, which leaves 4 points free on either side.
  const engine::Size board = currency_->getContentSize();
  price_->setDimensions(board.width * kCurrencyScale - kPriceInset * 2,
                        board.height * kCurrencyScale);
  price_->setPosition(kCurrencyAt.x + board.width * kCurrencyScale - kPriceInset, kCurrencyAt.y);
  picture_->setTexture(parts::pictureOf(*item));
  refresh();
  // The wait comes first in the loop because refresh() has just run directly above.
  auto again = engine::Sequence::create(engine::Wait::create(kRefreshSeconds),
                                        engine::Call::create([this] { refresh(); }));
  runAction(engine::Forever::create(std::move(again)))->setTag(kRefreshAction);
  return true;
}

// When the entry has gone from the store, the row keeps its last look instead of being cleared.
void MixItemListLayerRow::refresh() {
  const engine::ValueMap* item = entry();
  if (!item) return;
  const bool known = parts::obtained(*item);
  background_->setTexture(known ? kObtainedBackground : kNotObtainedBackground);
  picture_->setTexture(parts::pictureOf(*item));
  // White leaves the picture's colours as they are, while black reduces it to a silhouette.
  picture_->setColor(known ? engine::kWhite : engine::Rgb{0, 0, 0});
  name_->setText(known ? parts::textOf(*item, keys::kName) : parts::kUnknown);
  refreshSale(*item);
  // A sell row shows its count even for a thing never obtained; a recipe row shows it only once
  // the recipe is known.
  const bool showCount = kind_ == Kind::Sell || known;
  count_->setText(showCount ? parts::countText(parts::stockOf(*item)) : "");
  if (kind_ == Kind::Sell) {
    text_->setText(known ? parts::textOf(*item, keys::kText) : parts::kUnknown);
    sell_->setEnabled(parts::stockOf(*item) > 0);
    return;
  }
  refreshIngredients(*item);
  mix_->setEnabled(!known || recipeInStock(*item));
}

void MixItemListLayerRow::refreshSale(const engine::ValueMap& entry) {
  if (!parts::obtained(entry)) {
    price_->setText(parts::kUnknown);
    return;
  }
  // fill() has already refused entries without a price text, so the empty fallback matters only if
  // the price becomes unusable while the row is on show.
  price_->setText(parts::priceText(entry).value_or(""));
}

// The ingredient strip and the text label start at the same place, so showing one always means
// hiding or blanking the other.
void MixItemListLayerRow::refreshIngredients(const engine::ValueMap& entry) {
  const bool known = parts::obtained(entry);
  ingredients_->setVisible(known);
  text_->setText(known ? "" : parts::textOf(entry, keys::kHints));
  if (!known) return;
  MixItemData& store = MixItemData::getInstance();
  for (int i = 0; i < 3; ++i) {
    const std::string cell = parts::textOf(entry, keys::kRecipeCells[i]);
    // An empty cell and an id the store does not know are treated alike: the pair is hidden, so no
    // picture or count of an earlier recipe remains from a recycled row.
    const engine::ValueMap* piece = cell.empty() ? nullptr : store.getMixItem(cell);
    ingredientPictures_[i]->setVisible(piece != nullptr);
    ingredientCounts_[i]->setVisible(piece != nullptr);
    if (!piece) continue;
    ingredientPictures_[i]->setTexture(parts::pictureOf(*piece));
    ingredientCounts_[i]->setText(parts::countText(parts::stockOf(*piece)));
  }
}

bool MixItemListLayerRow::recipeInStock(const engine::ValueMap& item) {
  // Counts the pieces per id before looking at the stock. Cells A, A, B need two of A and one of
  // B, so a stock of one A and five B fails, although a check cell by cell would pass it.
  std::map<std::string, int> needed;
  for (const char* key : keys::kRecipeCells) {
    const std::string cell = parts::textOf(item, key);
    if (!cell.empty()) ++needed[cell];
  }
  // Without this a recipe with no filled cell would fall through the loop below and count as being
  // in stock.
  if (needed.empty()) return false;
  MixItemData& store = MixItemData::getInstance();
  for (const auto& [id, pieces] : needed) {
    const engine::ValueMap* piece = store.getMixItem(id);
    if (!piece || parts::stockOf(*piece) < pieces) return false;
  }
  return true;
}

void MixItemListLayerRow::playMixEffect() {
  // At most one effect is on the row, so a quick second mix restarts the rise instead of stacking
  // another on top.
  if (engine::Node* old = getChildByTag(kMixEffectTag)) old->removeFromParent();
  auto effect = engine::Sprite::create(kMixEffectImage);
  effect->setAnchorPoint(engine::Point(0.0f, 0.0f));
  effect->setPosition(kEffectFrom);
  effect->setScale(kEffectScale);
  effect->setOpacity(0);
  // The whole effect takes 0.5 s: 0.1 to fade in, then the sound, 0.2 to rise the 5 points from y
  // 45 to 50, and 0.2 to fade out. It then removes itself.
  effect->runAction(engine::Sequence::create(
      engine::FadeIn::create(0.1), engine::Call::create([] { Sound::play(ZT_SOUND_SE_LEVELUP); }),
      engine::SlowOut::create(engine::MoveTo::create(0.2, kEffectTo), 2.0),
      engine::FadeOut::create(0.2), engine::RemoveSelf::create()));
  addChild(std::move(effect), 10, kMixEffectTag);
}
