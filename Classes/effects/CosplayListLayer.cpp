/*
 * Lists the companions of one attribute and turns taps into purchases and choices. The screen is
 * the table's source: cellCount and makeCell read MonsterData's list for attribute_ afresh, so
 * switching the attribute means setting attribute_ and reloading. A tap on a row's button comes
 * back through companionTapped, which toggles the choice or goes through buy, and both paths end
 * in choiceChanged. That method updates the formations, the row and the main scene, in this order.
 */
#include "effects/CosplayListLayer.h"

#include <string>
#include <vector>

#include "battle/MainScene.h"
#include "effects/CosplayListCell.h"
#include "effects/CosplayScreenParts.h"
#include "effects/EffectKeys.h"
#include "effects/MonsterData.h"
#include "effects/PartyData.h"
#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Menu.h"
#include "engine/scene/SceneRunner.h"
#include "frame/Sound.h"

namespace {

constexpr const char* kTabIcon = "icon_tab2.png";
constexpr const char* kHeaderText = "先頭キャラと各属性のお供キャラの計6体を選べます";
constexpr int kAttributeCount = 5;
constexpr float kAttributeFromCentre = 125.0f;  // left of half the width
constexpr float kAttributeBelowTop = 55.0f;
constexpr float kAttributeSpacing = 8.0f;
// The attribute pictures are drawn larger than the row has room for beside
// the tab icon; the row is shown at this scale.
constexpr float kAttributeRowScale = 0.75f;
// The table keeps the list screens' bottom edge but ends below the
// attribute row.
constexpr float kTableBottom = -140.0f;
// With the bottom at -140 the table's upper edge lies at 50; changing either number moves that
// edge towards or away from the attribute row.
constexpr float kTableHeight = 190.0f;
constexpr size_t kOff = 0;
constexpr size_t kOn = 1;

}  // namespace

std::unique_ptr<CosplayListLayer> CosplayListLayer::create(MainScene* scene,
                                                           ZtMonsterAttributeType attribute) {
  auto screen = std::make_unique<CosplayListLayer>();
  if (!screen->init(scene, attribute)) return nullptr;
  return screen;
}

CosplayListLayer::~CosplayListLayer() {
  // The table is a child and is destroyed later, by the base class, when this part of the screen
  // is already gone; it must not ask it for rows.
  if (table_) table_->setSource(nullptr);
}

bool CosplayListLayer::init(MainScene* scene, ZtMonsterAttributeType attribute) {
  if (!initSubScreen(kTag)) return false;
  scene_ = scene;
  if (attribute < ZtMonsterAttributeType1 || attribute > ZtMonsterAttributeType5) {
    engine::logWarning("companion screen: no attribute " + std::to_string(attribute) +
                       ", showing attribute 1");
    attribute = ZtMonsterAttributeType1;
  }
  // Set before addAttributeButtons, which turns on the button that matches it.
  attribute_ = attribute;
  const float height = getContentSize().height;
  cosplay_screen::addTabIcon(*this, kTabIcon, height, [this] {
    if (scene_) scene_->selectedMenu(ZTMenuTypeChara, ZtMonsterAttributeType1);
  });
  cosplay_screen::addHeaderBox(*this, kHeaderText, height);
  addAttributeButtons();
  table_ = addChild(cosplay_screen::makeListTable(this, kTableHeight, kTableBottom));
  return true;
}

void CosplayListLayer::addAttributeButtons() {
  auto menu = engine::Menu::create();
  std::vector<engine::ToggleItem*> toggles;
  for (int a = 1; a <= kAttributeCount; ++a) {
    auto toggle = engine::ToggleItem::create(
        [this](engine::MenuItem* item) { toggleMenu(item); },
        engine::ImageItem::create(cosplay_screen::attributePicture(a, false), ""),
        engine::ImageItem::create(cosplay_screen::attributePicture(a, true), ""));
    toggle->setSelectedIndex(a == attribute_ ? kOn : kOff);
    toggle->setScale(kAttributeRowScale);
    // The item's tag is its attribute number, which toggleMenu and attributeButton rely on.
    toggles.push_back(menu->addItem(std::move(toggle), 0, a));
  }
  // One row centred on the row's place, the buttons kAttributeSpacing apart.
  float rowWidth = kAttributeSpacing * (kAttributeCount - 1);
  // Summed up first, because the left edge depends on the whole row. Buttons 40 wide are shown 30
  // wide, so the row takes 5 × 30 + 4 × 8 = 182.
  for (engine::ToggleItem* toggle : toggles)
    rowWidth += toggle->getContentSize().width * kAttributeRowScale;
  const float width = engine::SceneRunner::getInstance().designSize().width;
  // For a design width of 320 and a row of 182, x starts at 160 - 125 - 91 = -56. The first
  // button's centre is then at -41 and the third's at 35, the middle of the row.
  float x = width / 2 - kAttributeFromCentre - rowWidth / 2;
  const float y = getContentSize().height / 2 - kAttributeBelowTop;
  for (engine::ToggleItem* toggle : toggles) {
    const float itemWidth = toggle->getContentSize().width * kAttributeRowScale;
    toggle->setPosition(x + itemWidth / 2, y);
    x += itemWidth + kAttributeSpacing;
  }
  attributeMenu_ = addChild(std::move(menu), 0, kAttributeMenuTag);
}

engine::ToggleItem* CosplayListLayer::attributeButton(int attribute) const {
  return attributeMenu_ ? attributeMenu_->getChildByTag<engine::ToggleItem>(attribute) : nullptr;
}

CosplayListCell* CosplayListLayer::cellAt(std::ptrdiff_t idx) const {
  return table_ ? dynamic_cast<CosplayListCell*>(table_->cellAt(idx)) : nullptr;
}

void CosplayListLayer::toggleMenu(engine::MenuItem* item) {
  if (!item) return;
  const int tapped = item->getTag();
  if (tapped < ZtMonsterAttributeType1 || tapped > ZtMonsterAttributeType5) return;
  // Setting each index outright leaves one button on even when the attribute already shown is
  // tapped again.
  for (int a = 1; a <= kAttributeCount; ++a) {
    if (engine::ToggleItem* toggle = attributeButton(a)) toggle->setSelectedIndex(kOff);
  }
  Sound::play(ZT_SOUND_SE_TOUCH);
  if (engine::ToggleItem* toggle = attributeButton(tapped)) toggle->setSelectedIndex(kOn);
  attribute_ = static_cast<ZtMonsterAttributeType>(tapped);
  // Comes after attribute_ is set, since the reload asks for the rows of that attribute.
  table_->reload();
}

std::ptrdiff_t CosplayListLayer::cellCount(engine::TableView*) {
  return static_cast<std::ptrdiff_t>(MonsterData::getInstance().getMonsterList(attribute_).size());
}

engine::Size CosplayListLayer::cellSize(engine::TableView* table) {
  return engine::Size(table->getViewSize().width, CosplayListCell::kHeight);
}

std::unique_ptr<engine::TableCell> CosplayListLayer::makeCell(engine::TableView* table,
                                                              std::ptrdiff_t idx) {
  std::unique_ptr<CosplayListCell> cell = table->reuseCellAs<CosplayListCell>();
  if (!cell) cell = CosplayListCell::create([this](CosplayListCell* c) { companionTapped(c); });
  const engine::ValueVector& list = MonsterData::getInstance().getMonsterList(attribute_);
  // Stands in for an entry when idx lies outside the list. It is static because entry is only a
  // reference and needs something lasting to refer to.
  static const engine::ValueMap kNone;
  const bool inList = idx >= 0 && idx < static_cast<std::ptrdiff_t>(list.size());
  const engine::ValueMap& entry = inList ? list[static_cast<size_t>(idx)].asMap() : kNone;
  // The insert runs only when fill fails and succeeds once per pair: row 3 of attribute 2 is
  // logged the first time and not when scrolled back in, while row 3 of attribute 4 gets its own
  // line.
  if (!cell->fill(attribute_, entry) && reported_.insert({attribute_, idx}).second) {
    engine::logWarning("companion screen: row " + std::to_string(idx) + " of attribute " +
                       std::to_string(attribute_) + " has no usable id or price; shown empty");
  }
  return cell;
}

void CosplayListLayer::companionTapped(CosplayListCell* cell) {
  if (!cell) return;
  // The shown state can be up to half a second old, so it is read again before anything is decided
  // on it.
  cell->refreshButton();
  // A copy, not a reference: choiceChanged has the row rebuilt, which may refill this very cell
  // and change its id while the text is still in use.
  const std::string id = cell->companionId();
  switch (cell->state()) {
    case CosplayListCell::State::Chosen:
    case CosplayListCell::State::Owned:
      Sound::play(ZT_SOUND_SE_TOUCH);
      MonsterData::getInstance().chageMonster(attribute_, id);
      choiceChanged(id);
      break;
    case CosplayListCell::State::NotOwned:
      if (buy(*cell)) choiceChanged(id);
      break;
    case CosplayListCell::State::Empty: break;
  }
}

// Reads currency and price from the store again instead of trusting the row's text. A price that
// is no amount is refused before canPay sees it, and only a shortage of jewels leads to the shop
// event; other shortages end silently.
bool CosplayListLayer::buy(const CosplayListCell& cell) {
  // A companion without a level to buy shows "--" and offers nothing.
  if (cell.maxedAtFill()) return false;
  MonsterData& monsters = MonsterData::getInstance();
  const engine::ValueMap entry = monsters.getMonster(attribute_, cell.companionId());
  const int currency = cosplay_screen::intField(entry, effect_keys::kNextCurrencyId);
  const std::string price = cosplay_screen::textField(entry, effect_keys::kNextCurrency);
  if (!CurrencyButton::isAmount(price)) return false;
  if (!cosplay_screen::canPay(currency, price)) {
    if (currency == cosplay_screen::kGem)
      engine::EventDispatcher::getInstance().send(MainSceneEvent::kShopMoveShow);
    return false;
  }
  Sound::play(ZT_SOUND_SE_BUY);
  // The level comes first, as it makes the companion owned; only then is it chosen.
  monsters.levelupMonster(attribute_, cell.companionId());
  monsters.chageMonster(attribute_, cell.companionId());
  return true;
}

void CosplayListLayer::choiceChanged(const std::string& id) {
  PartyData::getInstance().checkAndUpdateParty();
  const engine::ValueVector& list = MonsterData::getInstance().getMonsterList(attribute_);
  // The row is found by id in the current list. Refreshing it runs makeCell and fill again, which
  // also renews the background and the last-level flag. If the id is not found, no row is redrawn
  // but the event still goes out.
  for (size_t i = 0; i < list.size(); ++i) {
    if (engine::valueAt(list[i].asMap(), "summons_id").asString() == id) {
      table_->refreshCell(static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  // Lives only until this method returns, so a listener must copy the number and not keep the
  // pointer.
  engine::Value attribute(static_cast<int>(attribute_));
  engine::EventDispatcher::getInstance().send(MainSceneEvent::kChangeSummons, &attribute);
}
