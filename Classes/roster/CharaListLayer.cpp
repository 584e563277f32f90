/*
 * Puts the roster on screen as a scrolling table and turns taps into purchases or menu switches.
 * init() builds the header and the table; the table then asks cellCount(), cellSize() and
 * makeCell() for its rows, and these read CharaData at each call, so this layer holds no copy of
 * the roster. A tap on a row's button returns through the callback given in makeCell() to
 * purchase(), which repeats the checks before levelup() changes anything. Both entering hooks end
 * in scrollToPurchaseRow().
 */
#include "roster/CharaListLayer.h"

#include <algorithm>

#include "battle/BattleDelegates.h"
#include "battle/MainScene.h"
#include "effects/EffectData.h"
#include "engine/core/Log.h"
#include "engine/scene/Button.h"
#include "engine/scene/SceneRunner.h"
#include "engine/scene/Sprite.h"
#include "frame/GameLabel.h"
#include "frame/Sound.h"
#include "roster/CharaData.h"
#include "roster/CharaListRow.h"
#include "state/AppData.h"
#include "tutorial/TutorialData.h"

namespace {

// Layout, in the screen's space (origin at its centre), measured down from
// the top edge (h/2, h = content height) so that the header keeps its place
// under the frame's title stripe whatever the frame's height; the table
// fills the rest of the frame down to its bottom border.
constexpr float kHeaderBoxBelowTop = 17.0f;  // in the title stripe
constexpr float kHeaderBoxX = 0.0f;
constexpr float kHeaderBoxScaleX = 1.2f;
constexpr float kHeaderBoxScaleY = 0.75f;
constexpr float kHeaderTextSize = 9.0f;
constexpr float kTabIconX = -125.0f;
constexpr float kTabIconBelowTop = 42.0f;
constexpr float kTabIconScale = 0.6f;
constexpr float kAttributesFromMiddle = 135.0f;  // x = w/2 - this
constexpr float kAttributesBelowTop = 42.0f;
constexpr float kAttributeSpacing = 8.0f;
constexpr float kAttributeScale = 0.75f;
constexpr float kTableFromLeft = 4.0f;     // x = -w/2 + this
constexpr float kTableBelowTop = 56.0f;    // the table's top edge
constexpr float kTableAboveBottom = 8.0f;  // its bottom edge, above the frame's border
constexpr int kTutorialNewHero = 2;
constexpr int kAttributes = 5;

constexpr const char* kTabIcon = "icon_tab2.png";
constexpr const char* kHeaderBox = "header_txtbox.png";
constexpr const char* kHeaderText = "先頭キャラと各属性のお供キャラの計6体を選べます";
constexpr const char* kAttributeImage = "btn_spitem_cate%d.png";
constexpr const char* kAttributeImageOff = "btn_spitem_cate%d_off.png";

engine::Size visibleSize() {
  return engine::SceneRunner::getInstance().designSize();
}

// Puts the number in place of the first "%d" as plain text, so attribute 3 gives
// "btn_spitem_cate3.png". The format must contain "%d": without it find() returns npos and
// replace() throws.
std::string attributeImage(const char* format, int attribute) {
  std::string file = format;
  return file.replace(file.find("%d"), 2, std::to_string(attribute));
}

Bigint timesEffect(const std::string& text, ZtItemConfigType type) {
  return Bigint(text).scaled(EffectData::getInstance().getEffect(type));
}

}  // namespace

std::unique_ptr<CharaListLayer> CharaListLayer::create(MainScene* scene) {
  auto layer = std::make_unique<CharaListLayer>();
  if (!layer->init(scene)) return nullptr;
  return layer;
}

// The table keeps this layer as its source and, as a child, can outlive this destructor's body.
// Clearing the source stops it from calling row methods on an object that is already partly
// destroyed.
CharaListLayer::~CharaListLayer() {
  if (table_) table_->setSource(nullptr);
}

// levelup() works out the same product by itself from the same effect. Change both together, or
// the price shown and checked here will differ from the gold taken.
Bigint CharaListLayer::convCharaPrice(const std::string& text) {
  return timesEffect(text, ZtIcCharaGet);
}

Bigint CharaListLayer::convCharaAttack(const std::string& text) {
  return timesEffect(text, ZtIcCharaAtK);
}

// The delegate may be null, so it is tested at each click and not here. When the base set-up fails
// nothing is built, and create() drops the layer.
bool CharaListLayer::init(GlobalMenuDelegate* delegate) {
  delegate_ = delegate;
  if (!initSubScreen(kScreenTag)) return false;
  buildHeader();
  buildTable();
  return true;
}

void CharaListLayer::buildHeader() {
  const float top = getContentSize().height / 2;
  auto icon = engine::Button::create(kTabIcon);
  icon->setScale(kTabIconScale);
  icon->setPosition(kTabIconX, top - kTabIconBelowTop);
  icon->setClickCallback([this](engine::Button*) {
    if (delegate_) delegate_->selectedMenu(ZTMenuTypeChara, ZtMonsterAttributeType1);
  });
  addChild(std::move(icon), 1, kTabIconTag);

  auto box = engine::Sprite::create(kHeaderBox);
  box->setScaleX(kHeaderBoxScaleX);
  box->setScaleY(kHeaderBoxScaleY);
  box->setPosition(kHeaderBoxX, top - kHeaderBoxBelowTop);
  addChild(std::move(box), 1);
  // The text is added to the layer and not to the box, whose uneven scale of 1.2 by 0.75 would
  // distort the letters.
  auto text = game_label::make(kHeaderText, kHeaderTextSize);
  text->setPosition(kHeaderBoxX, top - kHeaderBoxBelowTop);
  addChild(std::move(text), 1);

  auto menu = engine::Menu::create();
  for (int attribute = 1; attribute <= kAttributes; ++attribute) {
    auto toggle = engine::ToggleItem::create(
        [this](engine::MenuItem* item) { toggleMenu(item); },
        engine::ImageItem::create(attributeImage(kAttributeImage, attribute), ""),
        engine::ImageItem::create(attributeImage(kAttributeImageOff, attribute), ""));
    toggle->setScale(kAttributeScale);
    // The tag is what carries the attribute: the click handler captures only the layer, and
    // toggleMenu() casts the tag back to ZtMonsterAttributeType.
    menu->addItem(std::move(toggle), 0, attribute);
  }
  menu->arrangeInRow(kAttributeSpacing);
  menu->setPosition(visibleSize().width / 2 - kAttributesFromMiddle, top - kAttributesBelowTop);
  attributeMenu_ = addChild(std::move(menu), 1, kAttributeMenuTag);
}

// With a content height of 400, half is 200, bottom is -192 and the height is 200 - 56 + 192 =
// 336, which puts the top edge at 144, 56 below the frame's top. In a very low frame the height
// stays at one row, 70, instead of shrinking to nothing or below zero.
void CharaListLayer::buildTable() {
  const engine::Size visible = visibleSize();
  const float half = getContentSize().height / 2;
  const float bottom = -half + kTableAboveBottom;
  const float height = std::max(kRowHeight, half - kTableBelowTop - bottom);
  auto table = engine::TableView::create(this, engine::Size(visible.width, height));
  table->setPosition(-visible.width / 2 + kTableFromLeft, bottom);
  table_ = addChild(std::move(table), 1, kTableTag);
}

void CharaListLayer::toggleMenu(engine::MenuItem* item) {
  if (!item || !delegate_) return;
  delegate_->selectedMenu(ZTMenuTypeCosplay, static_cast<ZtMonsterAttributeType>(item->getTag()));
}

std::ptrdiff_t CharaListLayer::cellCount(engine::TableView*) {
  return static_cast<std::ptrdiff_t>(CharaData::getInstance().getCharaList().size());
}

engine::Size CharaListLayer::cellSize(engine::TableView*) {
  return engine::Size(visibleSize().width, kRowHeight);
}

std::unique_ptr<engine::TableCell> CharaListLayer::makeCell(engine::TableView* table,
                                                            std::ptrdiff_t idx) {
  const engine::ValueVector& roster = CharaData::getInstance().getCharaList();
  if (idx < 0 || idx >= static_cast<std::ptrdiff_t>(roster.size())) return nullptr;
  // A recycled row may come from another hero. It needs no reset here because show() discards its
  // old content first.
  std::unique_ptr<CharaListRow> row = table->reuseCellAs<CharaListRow>();
  if (!row) row = CharaListRow::create(visibleSize().width);
  const engine::ValueMap& entry = roster[static_cast<size_t>(idx)].asMap();
  if (!row->show(entry, [this](CharaListRow* tapped) { purchase(tapped); })) {
    const std::string id = engine::valueAt(entry, "chara_id").asString();
    if (reported_.insert(id).second)
      engine::logWarning("hero list: the row of hero '" + id + "' (row " + std::to_string(idx + 1) +
                         ") has a missing or non-numeric field");
  }
  return row;
}

// A row refreshes only once a second, so its button can be out of date when tapped; target, next
// level and balance are therefore read again. The balance test must stay ahead of levelup(), which
// charges without looking at the balance.
void CharaListLayer::purchase(CharaListRow* row) {
  if (!row) return;
  CharaData& roster = CharaData::getInstance();
  const std::string id = row->charaId();
  // Only the purchase target is bought: levelup() raises that hero alone.
  if (engine::valueAt(roster.getCurrentData(true), "chara_id").asString() != id) return;
  const engine::ValueMap next = roster.getNextLevelData(id);
  // When every hero is complete, the purchase target is still the last one and passes the id test;
  // having no next level stops it here.
  if (next.empty()) return;
  const Bigint price = convCharaPrice(engine::valueAt(next, "currency_id1").asString());
  if (AppData::getInstance().getCoin() < price) return;
  Sound::play(ZT_SOUND_SE_BUY);
  if (roster.levelup() != 1) engine::logWarning("hero list: hero '" + id + "' was not raised");
  // Only the bought row is rebuilt at once. If this purchase completed the hero, the next hero's
  // row takes up the offer at its own next timer tick.
  if (table_) table_->refreshCell(row->index());
}

void CharaListLayer::scrollToPurchaseRow() {
  if (!table_ || !TutorialData::getInstance().isShowEnded(kTutorialNewHero)) return;
  const engine::ValueVector& roster = CharaData::getInstance().getCharaList();
  const std::string target =
      engine::valueAt(CharaData::getInstance().getCurrentData(true), "chara_id").asString();
  auto found = std::find_if(roster.begin(), roster.end(), [&](const engine::Value& entry) {
    return engine::valueAt(entry.asMap(), "chara_id").asString() == target;
  });
  if (found == roster.end()) return;
  const auto index = static_cast<float>(found - roster.begin());
  // From the top of the list: the purchase row first in view, or the end of
  // the list in view when the row is among the last ones.
  const float end = table_->getContentSize().height - table_->getViewSize().height;
  // Example: 20 rows make 1400 points; in a view of 336 the end is 1064. Row index 5 gives 350,
  // index 18 gives 1260, cut to 1064. With a lowest offset of -1064 the results are -714 and 0. A
  // list shorter than the view has a negative end, which the inner max raises to 0, since clamp()
  // needs an upper bound not below the lower one.
  const float fromTop = std::clamp(kRowHeight * index, 0.0f, std::max(0.0f, end));
  const float top = table_->minContainerOffset().y;
  table_->setOffset(engine::Point(0.0f, std::min(0.0f, top + fromTop)));
}

void CharaListLayer::onEnter() {
  SubScreenLayer::onEnter();
  scrollToPurchaseRow();
}

// The offset is worked out anew from the top of the list, not added to the current one, so this
// second call lands where onEnter() did unless the roster or the table has changed.
void CharaListLayer::onTransitionFinished() {
  SubScreenLayer::onTransitionFinished();
  scrollToPurchaseRow();
}
