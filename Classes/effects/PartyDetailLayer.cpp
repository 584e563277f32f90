/*
 * Asks the player to confirm a switch to one formation, listing the present and the wanted
 * companion for each attribute. init copies the formation, and its texts and wanted ids come from
 * that copy, while the rows read the companions from the live store. decide applies the change to
 * PartyData and MonsterData, reports it and closes; back closes without changing either store.
 * Both share closed_, so only the first tap counts.
 */
#include "effects/PartyDetailLayer.h"

#include "battle/MainScene.h"
#include "effects/CosplayScreenParts.h"
#include "effects/EffectKeys.h"
#include "effects/MonsterData.h"
#include "effects/PartyData.h"
#include "effects/PartyDetailRow.h"
#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "frame/GameLabel.h"
#include "frame/Sound.h"

namespace {

using cosplay_screen::cornerLabel;
using cosplay_screen::intField;
using cosplay_screen::textField;

constexpr const char* kFrame = "bord_party.png";
constexpr const char* kBar = "bord_bar.png";
constexpr const char* kIcon = "icon_party.png";
constexpr const char* kHeaderText = "下記の通り変更しますが、よろしいでしょうか？";
constexpr const char* kFooter = "frame_footer.png";
constexpr const char* kDecideImage = "btn_2.png";
constexpr const char* kBackImage = "btn_back.png";

// Right of the tab icon: the formation's name, then its description and
// effect on two widely spaced lines.
constexpr float kTextsLeft = -95.0f;
constexpr float kNameSize = 9.0f;
constexpr float kNameY = 66.0f;
constexpr float kInfoSize = 6.0f;
constexpr float kInfoTop = 62.0f;
// Two lines of 23 starting at 62 end at 16, just above the table's top edge at -70 + 84 = 14; a
// third line would run into the rows.
constexpr float kInfoLineHeight = 23.0f;
constexpr float kInfoWidth = 240.0f;
// The five rows between the texts and the footer.
constexpr float kTableBottom = -70.0f;
constexpr float kTableHeight = 84.0f;
// The footer across the frame's foot, with its two buttons.
constexpr float kFooterY = -95.0f;
constexpr engine::Point kDecideAt{50.0f, kFooterY};
constexpr float kDecideScale = 0.6f;
constexpr float kDecideTextSize = 15.0f;
constexpr engine::Point kBackAt{-110.0f, kFooterY};
constexpr float kBackScale = 0.8f;

// Must build the same keys as the formation store's completeness check, for example "summons3_id"
// for attribute 3.
std::string companionKey(int attribute) {
  return "summons" + std::to_string(attribute) + "_id";
}

}  // namespace

std::unique_ptr<PartyDetailLayer> PartyDetailLayer::create(const std::string& partyId,
                                                           std::function<void()> decided) {
  auto popup = std::make_unique<PartyDetailLayer>();
  if (!popup->init(partyId, std::move(decided))) return nullptr;
  return popup;
}

// The table outlives this destructor body as a child node, so its pointer back to the popup is
// cleared first; it is null when init failed early.
PartyDetailLayer::~PartyDetailLayer() {
  if (table_) table_->setSource(nullptr);
}

bool PartyDetailLayer::init(const std::string& partyId, std::function<void()> decided) {
  // An unknown id gives an empty map, and init then fails before any child or listener exists.
  party_ = PartyData::getInstance().getParty(partyId);
  if (party_.empty()) {
    engine::logWarning("formation popup: no formation " + partyId);
    return false;
  }
  partyId_ = partyId;
  decided_ = std::move(decided);
  blockTouchesBehind();
  addFrameAndTexts();
  table_ = addChild(cosplay_screen::makeListTable(this, kTableHeight, kTableBottom));
  addFooter();
  return true;
}

void PartyDetailLayer::blockTouchesBehind() {
  auto listener = std::make_shared<engine::TouchListener>();
  listener->swallowTouches = true;
  // Answering true claims a press wherever it falls, and with swallowing on it goes no further;
  // the wheel is claimed too, so that a list behind the popup does not scroll.
  listener->onPress = [](const engine::Touch&) { return true; };
  listener->onWheel = [](engine::Point, float) { return true; };
  engine::TouchDispatcher::getInstance().listenInTreeOrder(listener, this);
}

void PartyDetailLayer::addFrameAndTexts() {
  addChild(engine::Sprite::create(kFrame));
  auto bar = engine::Sprite::create(kBar);
  // Read before the bar is handed over, because the pointer is empty after the move; the icon and
  // the header box both need this height.
  const float height = bar->getContentSize().height;
  addChild(std::move(bar));
  cosplay_screen::addTabIcon(*this, kIcon, height);
  cosplay_screen::addHeaderBox(*this, kHeaderText, height);
  addChild(
      cornerLabel(textField(party_, "item_name"), kNameSize, engine::kWhite, {kTextsLeft, kNameY}));
  auto info = game_label::make(
      textField(party_, effect_keys::kInfo) + "\n" + textField(party_, effect_keys::kNextText),
      kInfoSize, engine::kWhite, engine::HAlign::Left, engine::Size(kInfoWidth, 0.0f));
  info->setVAlign(engine::VAlign::Top);
  info->setLineHeight(kInfoLineHeight);
  // Anchored at its top left corner, the text keeps its first line in place and grows downwards.
  info->setAnchorPoint(engine::Point(0.0f, 1.0f));
  info->setPosition(kTextsLeft, kInfoTop);
  addChild(std::move(info));
}

void PartyDetailLayer::addFooter() {
  auto footer = engine::Sprite::create(kFooter);
  footer->setPosition(0.0f, kFooterY);
  addChild(std::move(footer));
  auto decideItem = engine::ImageItem::create(kDecideImage, kDecideImage,
                                              [this](engine::MenuItem*) { decide(); });
  decideItem->setScale(kDecideScale);
  decideItem->setPosition(kDecideAt);
  auto backItem =
      engine::ImageItem::create(kBackImage, kBackImage, [this](engine::MenuItem*) { back(); });
  backItem->setScale(kBackScale);
  backItem->setPosition(kBackAt);
  auto menu = engine::Menu::create();
  // The menu owns the items; these members are plain pointers that stay usable only while the menu
  // lives.
  decide_ = menu->addItem(std::move(decideItem));
  back_ = menu->addItem(std::move(backItem));
  addChild(std::move(menu));
  // Added after the menu, at the button's own position, so that the text lies over the button
  // image.
  auto label = game_label::make(kDecideText, kDecideTextSize);
  label->setPosition(kDecideAt);
  addChild(std::move(label));
}

std::string PartyDetailLayer::wantedId(int attribute) const {
  return textField(party_, companionKey(attribute));
}

void PartyDetailLayer::back() {
  if (closed_) return;
  closed_ = true;
  Sound::play(ZT_SOUND_SE_TOUCH);
  // Comes last, since leaving the parent can destroy the popup; no member may be used after it.
  removeFromParent();
}

void PartyDetailLayer::decide() {
  if (closed_) return;
  closed_ = true;
  Sound::play(ZT_SOUND_SE_TOUCH);
  PartyData::getInstance().chageParty(partyId_);
  MonsterData& monsters = MonsterData::getInstance();
  for (int a = 1; a <= kRows; ++a) {
    const auto attribute = static_cast<ZtMonsterAttributeType>(a);
    const std::string id = wantedId(a);
    const engine::ValueMap companion = monsters.getMonster(a, id);
    // A companion that is not owned is skipped without stopping the loop, so the other attributes
    // still change and the formation may end up only partly applied.
    if (companion.empty() || intField(companion, effect_keys::kValid) == 0) {
      engine::logWarning("formation " + partyId_ + ": companion " + id + " of attribute " +
                         std::to_string(a) + " is not owned; not chosen");
      continue;
    }
    // chageMonster is a toggle: called for a companion already chosen, it would unchoose it.
    if (intField(companion, effect_keys::kSelected) == 1) continue;
    monsters.chageMonster(attribute, id);
    // Sent after the store has changed, and only for attributes that did change: if just 2 and 4
    // differ, two events go out, with payloads 2 and 4.
    engine::Value payload(a);
    engine::EventDispatcher::getInstance().send(MainSceneEvent::kChangeSummons, &payload);
  }
  // Runs once all choices are made, but before the removal, because the callback is itself a
  // member of the popup.
  if (decided_) decided_();
  removeFromParent();
}

std::ptrdiff_t PartyDetailLayer::cellCount(engine::TableView*) {
  return kRows;
}

engine::Size PartyDetailLayer::cellSize(engine::TableView* table) {
  return engine::Size(table->getViewSize().width, PartyDetailRow::kHeight);
}

std::unique_ptr<engine::TableCell> PartyDetailLayer::makeCell(engine::TableView* table,
                                                              std::ptrdiff_t idx) {
  std::unique_ptr<PartyDetailRow> row = table->reuseCellAs<PartyDetailRow>();
  if (!row) row = PartyDetailRow::create();
  // Rows count from 0 and attributes from 1, so rows 0 to 4 show attributes 1 to 5.
  const int attribute = static_cast<int>(idx) + 1;
  MonsterData& monsters = MonsterData::getInstance();
  // Either companion may be an empty map: the first when none is chosen for the attribute, the
  // second when the wanted id matches no entry. The row has to accept both.
  row->fill(attribute, monsters.getSelectedMonster(static_cast<ZtMonsterAttributeType>(attribute)),
            monsters.getMonster(attribute, wantedId(attribute)));
  return row;
}
