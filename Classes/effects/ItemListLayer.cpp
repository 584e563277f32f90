/*
 * Shows one table row per entry of the item store and turns a tap on a row's button into a
 * purchase. The table pulls its rows through cellCount, cellSize and makeCell; makeCell ties each
 * button to its row index, and purchase looks the entry up again from that index before it pays.
 */
#include "effects/ItemListLayer.h"

#include <utility>

#include "effects/ItemData.h"
#include "effects/ItemListCell.h"
#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/SceneRunner.h"
#include "frame/Sound.h"
#include "shop/MovieRewordPanel.h"

namespace {

constexpr int kJewels = 3;

}  // namespace

std::unique_ptr<ItemListLayer> ItemListLayer::create(MainScene* scene) {
  (void)scene;
  auto layer = std::make_unique<ItemListLayer>();
  if (!layer->init()) return nullptr;
  return layer;
}

ItemListLayer::~ItemListLayer() {
  // The table is a child node, destroyed only after this destructor body, so it must first let go
  // of its source.
  if (table_) table_->setSource(nullptr);
}

bool ItemListLayer::init() {
  if (!initSubScreen(kTag)) return false;
  // The panel comes first because it places the table below itself.
  panel_ = MovieRewordPanel::addTo(*this, MovieRewordScreen::ItemList);
  table_ = panel_->addListBelow(*this, this);
  return true;
}

std::ptrdiff_t ItemListLayer::cellCount(engine::TableView*) {
  return static_cast<std::ptrdiff_t>(ItemData::getInstance().getItemList().size());
}

engine::Size ItemListLayer::cellSize(engine::TableView* table) {
  return {table->getViewSize().width, kRowHeight};
}

std::string ItemListLayer::itemIdAt(std::ptrdiff_t idx) const {
  const engine::ValueVector& items = ItemData::getInstance().getItemList();
  if (idx < 0 || static_cast<size_t>(idx) >= items.size()) return "";
  return engine::valueAt(items[static_cast<size_t>(idx)].asMap(), "item_id").asString();
}

std::unique_ptr<engine::TableCell> ItemListLayer::makeCell(engine::TableView* table,
                                                           std::ptrdiff_t idx) {
  std::unique_ptr<ItemListCell> cell = table->reuseCellAs<ItemListCell>();
  if (!cell) cell = ItemListCell::create(table->getViewSize().width);
  const std::string id = itemIdAt(idx);
  // The insert runs only when fill fails and succeeds once per id, so scrolling a bad row back
  // into view logs nothing more.
  if (!cell->fill(id, [this, idx] { purchase(idx); }) && reportedRows_.insert(id).second)
    engine::logWarning("item list: row " + std::to_string(idx) + " (item \"" + id +
                       "\") has no usable price and is shown empty");
  return cell;
}

void ItemListLayer::purchase(std::ptrdiff_t idx) {
  const std::string id = itemIdAt(idx);
  const engine::ValueMap* entry = ItemData::getInstance().findEntry(0, id);
  if (!entry || ItemListCell::offersNothing(*entry)) return;
  if (!ItemListCell::canPay(*entry)) {
    if (engine::valueAt(*entry, "next_item_get_currency_id").asInt() == kJewels)
      engine::EventDispatcher::getInstance().send(kShortageEvent);
    return;
  }
  Sound::play(ZT_SOUND_SE_BUY);
  // levelupItem checks no balance, so canPay must have passed before this; the row is refreshed
  // afterwards to show the new level.
  ItemData::getInstance().levelupItem(id);
  table_->refreshCell(idx);
}
