/*
 * Shows the product list as a table that asks this layer for its data. For each row the table
 * calls makeCell, which takes a reused or new cell, looks the product up by index in ShopData and
 * fills the cell with it. A cell keeps no product, just a callback holding the row index, so a tap
 * runs from the button through that callback to purchase, which reads the product list afresh. The
 * same offer test decides both whether a row shows its content and whether a tap places an order.
 */
#include "shop/ShopListLayer.h"

#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/SceneRunner.h"
#include "frame/GameLabel.h"
#include "frame/Sound.h"
#include "frame/ZTNative.h"
#include "shop/MovieRewordPanel.h"
#include "shop/ShopData.h"

namespace {

// Places inside the row, from its lower left corner.
constexpr const char* kBackground = "bord_1.png";
constexpr engine::Point kPictureAt{5.0f, 5.0f};
constexpr engine::Point kNameAt{70.0f, 50.0f};
constexpr float kNameSize = 11.0f;
constexpr engine::Point kInfoAt{70.0f, 4.0f};
constexpr engine::Size kInfoBox{105.0f, 40.0f};
constexpr float kInfoSize = 8.0f;
constexpr const char* kBuyButton = "btn_1.png";
constexpr engine::Point kButtonAt{240.0f, 24.0f};
constexpr float kPriceSize = 13.0f;

std::string textOf(const engine::ValueMap& product, const char* key) {
  return engine::valueAt(product, key).asString();
}

// Stricter than a number parse: "1200" passes, while "1,200", "-5", " 7" and an empty text fail.
bool isDigits(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// An outlined label placed by its lower left corner, its text hanging from
// the top of its box (or sitting on its line without one).
std::unique_ptr<engine::Label> cornerLabel(float size, engine::Size box = {}) {
  auto label = game_label::make("", size, engine::kWhite, engine::HAlign::Left, box);
  label->setVAlign(box.height > 0 ? engine::VAlign::Top : engine::VAlign::Bottom);
  label->setAnchorPoint(engine::Point(0.0f, 0.0f));
  return label;
}

}  // namespace

// ---------------------------------------------------------------------------
// ShopListCell

std::unique_ptr<ShopListCell> ShopListCell::create() {
  auto cell = std::make_unique<ShopListCell>();
  cell->build();
  return cell;
}

// Creates the children once with empty content; fill() then changes only what they show, which is
// what lets the table reuse a cell for another product.
void ShopListCell::build() {
  auto background = engine::Sprite::create(kBackground);
  background->setAnchorPoint(engine::Point(0.0f, 0.0f));
  background_ = addChild(std::move(background));

  auto picture = engine::Sprite::create();
  picture->setAnchorPoint(engine::Point(0.0f, 0.0f));
  picture->setPosition(kPictureAt);
  picture_ = addChild(std::move(picture));

  name_ = addChild(cornerLabel(kNameSize));
  name_->setPosition(kNameAt);
  info_ = addChild(cornerLabel(kInfoSize, kInfoBox));
  info_->setPosition(kInfoAt);

  auto button = engine::Button::create(kBuyButton);
  button->setAnchorPoint(engine::Point(0.0f, 0.0f));
  button->setPosition(kButtonAt);
  // Looks at buy_ when the tap comes, not now, so a reused cell runs the order given by its latest
  // fill().
  button->setClickCallback([this](engine::Button*) {
    if (buy_) buy_();
  });
  button_ = addChild(std::move(button));
  // The price hangs on the button, at half its width and height, so showContent() has no need to
  // name it.
  const engine::Size size = button_->getContentSize();
  auto price = game_label::make("", kPriceSize);
  price->setPosition(size.width / 2, size.height / 2);
  price_ = button_->addChild(std::move(price));
}

void ShopListCell::showContent(bool shown) {
  for (engine::Node* node :
       {static_cast<engine::Node*>(picture_), static_cast<engine::Node*>(name_),
        static_cast<engine::Node*>(info_), static_cast<engine::Node*>(button_)})
    node->setVisible(shown);
}

bool ShopListCell::isOffered(const engine::ValueMap& product) {
  const std::string id = textOf(product, "shop_id");
  // The digit test runs first, so the parse sees digits only; "0" passes that test and is stopped
  // by the comparison. The price needs digits alone, so "0" is accepted there.
  return isDigits(id) && engine::parseLeadingInt(id) > 0 && isDigits(textOf(product, "en"));
}

// Replaces the order in both cases, so a reused cell cannot buy the product it showed before. For
// a refused product the old picture and texts stay in place but hidden, until a later fill()
// overwrites them.
bool ShopListCell::fill(const engine::ValueMap& product, std::function<void()> buy) {
  const bool offered = isOffered(product);
  buy_ = offered ? std::move(buy) : nullptr;
  button_->setEnabled(offered);
  showContent(offered);
  if (!offered) return false;
  setTag(engine::parseLeadingInt(textOf(product, "shop_id")));
  // The file name uses the id as written, while the tag uses its number: "007" gives tag 7 but
  // "shop/shop_007.png".
  picture_->setTexture("shop/shop_" + textOf(product, "shop_id") + ".png");
  name_->setText(textOf(product, "shop_name"));
  info_->setText(textOf(product, "shop_info"));
  price_->setText(ShopData::getPriceText(product));
  return true;
}

// ---------------------------------------------------------------------------
// ShopListLayer

std::unique_ptr<ShopListLayer> ShopListLayer::create(MainScene* scene) {
  (void)scene;
  auto layer = std::make_unique<ShopListLayer>();
  if (!layer->init()) return nullptr;
  return layer;
}

ShopListLayer::~ShopListLayer() {
  // The table is a child, so it outlives this destructor body; detaching it keeps it from calling
  // a layer that is already gone.
  if (table_) table_->setSource(nullptr);
}

bool ShopListLayer::init() {
  if (!initSubScreen(kTag)) return false;
  // The panel comes first because it creates the list and places it below itself.
  panel_ = MovieRewordPanel::addTo(*this, MovieRewordScreen::Shop);
  table_ = panel_->addListBelow(*this, this);
  return true;
}

ShopListCell* ShopListLayer::row(std::ptrdiff_t idx) const {
  return table_ ? dynamic_cast<ShopListCell*>(table_->cellAt(idx)) : nullptr;
}

std::ptrdiff_t ShopListLayer::cellCount(engine::TableView*) {
  return static_cast<std::ptrdiff_t>(ShopData::getInstance().getShopDataList().size());
}

engine::Size ShopListLayer::cellSize(engine::TableView* table) {
  return {table->getViewSize().width, kRowHeight};
}

std::unique_ptr<engine::TableCell> ShopListLayer::makeCell(engine::TableView* table,
                                                           std::ptrdiff_t idx) {
  std::unique_ptr<ShopListCell> cell = table->reuseCellAs<ShopListCell>();
  if (!cell) cell = ShopListCell::create();
  const engine::ValueVector& products = ShopData::getInstance().getShopDataList();
  // Stands in for an index outside the list: an empty product has no id, so fill() refuses it and
  // the row stays blank. It is static because `product` is bound to it by reference.
  static const engine::ValueMap kNone;
  const engine::ValueMap& product = idx >= 0 && static_cast<size_t>(idx) < products.size()
                                        ? products[static_cast<size_t>(idx)].asMap()
                                        : kNone;
  // The insert runs only after a failed fill() and reports true once per index, so scrolling a bad
  // row back into view logs nothing more. The callback captures the index, not the product, so it
  // holds no reference into the list.
  if (!cell->fill(product, [this, idx] { purchase(idx); }) && reportedRows_.insert(idx).second)
    engine::logWarning("shop list: row " + std::to_string(idx) + " (product \"" +
                       textOf(product, "shop_id") +
                       "\") has no usable id or price and is shown empty");
  return cell;
}

void ShopListLayer::purchase(std::ptrdiff_t idx) {
  const engine::ValueVector& products = ShopData::getInstance().getShopDataList();
  // Range and offer are tested again because the list is read at tap time and may differ from the
  // one the row was filled from.
  if (idx < 0 || static_cast<size_t>(idx) >= products.size()) return;
  const engine::ValueMap& product = products[static_cast<size_t>(idx)].asMap();
  if (!ShopListCell::isOffered(product)) return;
  Sound::play(ZT_SOUND_SE_BUY);
  ZTNative::requestPurchasing(engine::parseLeadingInt(textOf(product, "shop_id")));
}
