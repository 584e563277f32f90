/*
 * Shows the mixing list as a table with two tabs, one for selling materials and mixed items and
 * one for recipes. The layer is the table's source: it holds no entries itself, but turns a row
 * index into a type and id and reads the store again for each cell and each press. A press sells
 * one piece, mixes a known recipe at once, or opens the step screen for a recipe not yet obtained.
 * The step screen hangs on this layer's parent, so this layer has to close it when it leaves.
 */
#include "mixing/MixItemListLayer.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/SceneRunner.h"
#include "engine/scene/Sprite.h"
#include "frame/GameLabel.h"
#include "frame/Sound.h"
#include "mixing/MixItemData.h"
#include "mixing/MixItemKeys.h"
#include "mixing/MixItemListLayerRow.h"
#include "mixing/MixItemRecipeStep1Layer2.h"

namespace {

namespace keys = MixItemKeys;

constexpr const char* kTabIcon = "icon_mix.png";
constexpr const char* kHeaderBox = "header_txtbox.png";
constexpr const char* kHeaderText = "手に入れたアイテムを売ったり合成したりできます。";
constexpr const char* kSellTabImage = "btn_mix1.png";
constexpr const char* kRecipeTabImage = "btn_mix2.png";
constexpr float kHeaderTextSize = 9.0f;
constexpr float kHeaderTextMargin = 8.0f;

// Positions from the screen's centre; the top is half the screen's height.
constexpr float kIconX = -125.0f, kIconBelowTop = 42.0f;
// Measured back from the right edge, so these parts follow the screen's width: at a width of 320
// the header box sits at x = 160 - 128 = 32 and the first tab at 160 - 193 = -33.
constexpr float kHeaderBoxFromRight = 128.0f, kHeaderBoxBelowTop = 20.0f;
constexpr float kTabsFromRight = 193.0f, kTabsBelowTop = 55.0f;
constexpr float kTableInset = 4.0f;

float windowWidth() {
  return engine::SceneRunner::getInstance().designSize().width;
}

}  // namespace

std::unique_ptr<MixItemListLayer> MixItemListLayer::create(MainScene* scene) {
  (void)scene;
  // Building is split in two: the constructor cannot report failure, so init() does, and a layer
  // whose init() fails is dropped here and the caller gets nullptr.
  auto layer = std::make_unique<MixItemListLayer>();
  if (!layer->init()) return nullptr;
  return layer;
}

MixItemListLayer::~MixItemListLayer() {
  // Child nodes outlive this destructor's body, as the base class releases them later. Clearing
  // the source keeps the table from calling a layer that is already partly destroyed.
  if (table_) table_->setSource(nullptr);
}

bool MixItemListLayer::init() {
  if (!initSubScreen(kTag)) return false;
  // The header goes first because buildTable() measures the sell tab to find the list's upper
  // edge.
  buildHeader();
  buildTable();
  return true;
}

void MixItemListLayer::buildHeader() {
  const float top = getContentSize().height / 2;
  const float w = windowWidth();
  auto icon = engine::Sprite::create(kTabIcon);
  icon->setPosition(kIconX, top - kIconBelowTop);
  addChild(std::move(icon));

  auto box = engine::Sprite::create(kHeaderBox);
  box->setPosition(w / 2 - kHeaderBoxFromRight, top - kHeaderBoxBelowTop);
  const engine::Size boxSize = box->getContentSize();
  auto text = game_label::make(kHeaderText, kHeaderTextSize, engine::kWhite, engine::HAlign::Center,
                               {std::max(0.0f, boxSize.width - kHeaderTextMargin), 0.0f});
  text->setPosition(boxSize.width / 2, boxSize.height / 2);
  box->addChild(std::move(text));
  addChild(std::move(box));

  auto sellTab = engine::Button::create(kSellTabImage);
  sellTab->setPosition(w / 2 - kTabsFromRight, top - kTabsBelowTop);
  sellTab->setClickCallback([this](engine::Button*) { setTab(kSellTab); });
  const float tabWidth = sellTab->getContentSize().width;
  addChild(std::move(sellTab), 0, kSellTabTag);
  auto recipeTab = engine::Button::create(kRecipeTabImage);
  // One tab width further right than the sell tab, so the two buttons stand edge to edge.
  recipeTab->setPosition(w / 2 - kTabsFromRight + tabWidth, top - kTabsBelowTop);
  recipeTab->setClickCallback([this](engine::Button*) { setTab(kRecipeTab); });
  addChild(std::move(recipeTab), 0, kRecipeTabTag);
}

// Replaces the table with a new one for the current tab. The old table loses its source before it
// is removed, so it cannot ask this layer for rows on its way out.
void MixItemListLayer::buildTable() {
  if (table_) {
    table_->setSource(nullptr);
    table_->removeFromParent();
    table_ = nullptr;
  }
  // The list runs from the screen's bottom edge (the tab bar's top) up to
  // the tab buttons, so that it neither hides them nor runs under the bar.
  const float bottom = -getContentSize().height / 2;
  // Without a sell tab the list gets a height of 0. As an example, on a screen 480 high the tab's
  // centre is at 240 - 55 = 185; with a tab 30 high the list ends at 170 and is 170 + 240 = 410
  // high.
  float top = bottom;
  if (engine::Node* tabs = getChildByTag(kSellTabTag))
    top = tabs->getPositionY() - tabs->getContentSize().height / 2;
  auto table = engine::TableView::create(nullptr, {windowWidth(), std::max(0.0f, top - bottom)});
  table->setDirection(engine::ScrollView::Direction::Vertical);
  table->setFillOrder(engine::TableView::FillOrder::TopDown);
  table->setPosition(-windowWidth() / 2 + kTableInset, bottom);
  table_ = addChild(std::move(table), 0, kTableTag);
  // The source is set only once table_ and the layout are in place, and reload() then asks for the
  // rows.
  table_->setSource(this);
  table_->reload();
}

void MixItemListLayer::setTab(int tab) {
  Sound::play(ZT_SOUND_SE_TOUCH);
  // Any value but the recipe tab means the sell tab, so tab_ holds one of the two. Only the table
  // is rebuilt, never the tab buttons, as this runs inside the click callback of one of them.
  tab_ = tab == kRecipeTab ? kRecipeTab : kSellTab;
  buildTable();
}

// ---- rows ----------------------------------------------------------------------------

std::ptrdiff_t MixItemListLayer::cellCount(engine::TableView*) {
  MixItemData& store = MixItemData::getInstance();
  const size_t items = store.getMixItemList(ztMixItemTypeItem).size();
  // Recipes exist for mixed items only; the sell tab shows both lists one after the other. rowAt()
  // must split the index in the same way.
  if (tab_ == kRecipeTab) return static_cast<std::ptrdiff_t>(items);
  return static_cast<std::ptrdiff_t>(store.getMixItemList(ztMixItemTypeMaterial).size() + items);
}

engine::Size MixItemListLayer::cellSize(engine::TableView* table) {
  return {table->getViewSize().width, kRowHeight};
}

// Maps a row index to its type and id. On the sell tab materials come first: with 30 materials,
// index 29 is the last material and index 32 is mixed item 2. An index past the end gives a row
// with an empty id, which pressed() ignores.
MixItemListLayer::Row MixItemListLayer::rowAt(std::ptrdiff_t idx) const {
  if (idx < 0) return {};
  // The lists are taken anew for every row: a reload may have replaced them.
  MixItemData& store = MixItemData::getInstance();
  size_t at = static_cast<size_t>(idx);
  int type = ztMixItemTypeItem;
  if (tab_ == kSellTab) {
    const engine::ValueVector& materials = store.getMixItemList(ztMixItemTypeMaterial);
    if (at < materials.size()) {
      type = ztMixItemTypeMaterial;
    } else {
      at -= materials.size();
    }
  }
  const engine::ValueVector& list = store.getMixItemList(type);
  if (at >= list.size()) return {};
  const engine::Value& entry = list[at];
  // The id is copied out, so a Row stays usable even if the store's lists change afterwards.
  return {type, engine::valueAt(entry.asMap(), keys::kId).asString()};
}

std::unique_ptr<engine::TableCell> MixItemListLayer::makeCell(engine::TableView* table,
                                                              std::ptrdiff_t idx) {
  std::unique_ptr<MixItemListLayerRow> cell = table->reuseCellAs<MixItemListLayerRow>();
  if (!cell) cell = MixItemListLayerRow::create();
  const Row row = rowAt(idx);
  const auto kind =
      tab_ == kSellTab ? MixItemListLayerRow::Kind::Sell : MixItemListLayerRow::Kind::Recipe;
  const std::string key = std::to_string(tab_) + "/" + std::to_string(idx);
  // The callback keeps the index, not the row, so a press acts on what the store holds at that
  // moment. fill() runs every time, but the set lets each tab and index pair be logged only once,
  // however often the table asks for that cell again.
  if (!cell->fill(kind, row.type, row.id, [this, idx] { pressed(idx); }) &&
      reportedRows_.insert(key).second)
    engine::logWarning("mix list: row " + std::to_string(idx) + " (\"" + row.id +
                       "\") has no usable entry or price and is shown empty");
  return cell;
}

void MixItemListLayer::pressed(std::ptrdiff_t idx) {
  const Row row = rowAt(idx);
  if (row.id.empty()) return;
  if (tab_ == kSellTab) {
    sell(row);
    return;
  }
  Sound::play(ZT_SOUND_SE_TOUCH);
  const engine::ValueMap* item = MixItemData::getInstance().getMixItem(row.id);
  if (!item) return;
  // A recipe obtained before is mixed straight from the list; otherwise the player goes through
  // the steps.
  if (engine::valueAt(*item, keys::kValid).asInt() == 1) {
    quickMix(idx, row);
  } else {
    openSteps(row);
  }
}

void MixItemListLayer::sell(const Row& row) {
  MixItemData& store = MixItemData::getInstance();
  const engine::ValueMap* entry = store.getMixItem(row.id);
  // The store does not refuse a sale for lack of stock, so this check is what stops selling at 0.
  // Despite its name, buyMixItem() sells.
  if (!entry || engine::valueAt(*entry, keys::kCount).asInt() <= 0) return;
  Sound::play(ZT_SOUND_SE_BUY);
  store.buyMixItem(row.type, row.id);
}

void MixItemListLayer::quickMix(std::ptrdiff_t idx, const Row& row) {
  MixItemData& store = MixItemData::getInstance();
  const engine::ValueMap* item = store.getMixItem(row.id);
  // The button may have been enabled by a refresh before the stock changed.
  if (!item || !MixItemListLayerRow::recipeInStock(*item)) return;
  std::vector<std::string> used;
  for (const char* key : keys::kRecipeCells)
    used.push_back(engine::valueAt(*item, key).asString());
  // Takes the ingredients and adds the product in a single write, so no save holds just one half
  // of the mix. Empty recipe cells may stay in the list because applyMix() skips them.
  store.applyMix(used, row.id);
  // The cell may be missing, for instance when the row is out of view; the mix is already stored
  // by then, and only the effect is left out.
  if (auto* cell = dynamic_cast<MixItemListLayerRow*>(table_->cellAt(idx))) {
    cell->refresh();
    cell->button()->setEnabled(false);  // until the next refresh
    cell->playMixEffect();
  }
}

// ---- recipe steps --------------------------------------------------------------------

MixItemRecipeStep1Layer2* MixItemListLayer::steps() const {
  return dynamic_cast<MixItemRecipeStep1Layer2*>(steps_.get());
}

void MixItemListLayer::openSteps(const Row& row) {
  // One step screen at a time: a second press while it is open does nothing.
  if (steps()) return;
  const engine::ValueMap* item = MixItemData::getInstance().getMixItem(row.id);
  engine::Node* parent = getParent();
  if (!item || !parent) return;
  auto steps = MixItemRecipeStep1Layer2::create(*item);
  // The steps become a sibling of this layer, so the screen origin is converted into the parent's
  // coordinates, not this layer's.
  steps->setPosition(parent->toLocal(engine::SceneRunner::getInstance().designOrigin()));
  steps_ = parent->addChild(std::move(steps), kStepsZ)->handle();
}

void MixItemListLayer::closeSteps(bool sceneStays) {
  MixItemRecipeStep1Layer2* open = steps();
  // The handle is cleared before cutShort() runs, so a call that comes back here meanwhile finds
  // nothing open and cannot close the screen twice.
  steps_ = {};
  if (!open) return;
  open->cutShort(sceneStays);
  open->removeFromParent();
}

// ---- life ----------------------------------------------------------------------------

void MixItemListLayer::onEnter() {
  SubScreenLayer::onEnter();
  // An id of 0 means not listening. The check keeps a repeated onEnter() from registering a second
  // listener, whose id would overwrite the first and leave that one impossible to remove.
  if (reloadListener_ != 0) return;
  reloadListener_ = engine::EventDispatcher::getInstance().listen(
      kReloadEvent,
      [this](const engine::Value*) {
        if (table_) table_->reload();
      },
      static_cast<const engine::Node*>(this));
}

void MixItemListLayer::onExit() {
  if (reloadListener_ != 0) {
    engine::EventDispatcher::getInstance().removeListener(reloadListener_);
    reloadListener_ = 0;
  }
  // Removing this layer does not remove the steps, which belong to the parent, so they are closed
  // here, before the base class finishes leaving.
  closeSteps(closedAlone());
  SubScreenLayer::onExit();
}

void MixItemListLayer::reincarnationStarted() {
  SubScreenLayer::reincarnationStarted();
  // The steps are closed at once, without waiting for onExit(); a later closeSteps() then finds
  // none and does nothing.
  closeSteps(false);
}
