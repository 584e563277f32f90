/*
 * Shows the formations of PartyData as table rows and opens what their buttons ask for. The layer
 * is the table's source and reads the store afresh on each request, so reload is enough after a
 * change. Taps come back from the cells to openCompanions or openDetail, and the popup's decide
 * callback leads to reload.
 */
#include "effects/PartyListLayer.h"

#include "battle/MainScene.h"
#include "effects/CosplayScreenParts.h"
#include "effects/PartyData.h"
#include "effects/PartyDetailLayer.h"
#include "effects/PartyListCell.h"
#include "engine/core/Log.h"
#include "frame/GameLabel.h"
#include "frame/Sound.h"

namespace {

constexpr const char* kIcon = "icon_party.png";
// The explanation and the note, right of the tab icon under the header box.
constexpr float kTextsLeft = -95.0f;
constexpr float kTextsWidth = 250.0f;
constexpr float kExplanationSize = 7.0f;
constexpr float kExplanationY = 50.0f;
constexpr float kNoteSize = 6.0f;
constexpr float kNoteY = 40.0f;
// The table keeps the list screens' bottom edge and ends below the texts.
constexpr float kTableBottom = -140.0f;
// The top edge is -140 + 178 = 38, just under the note at y = 40.
constexpr float kTableHeight = 178.0f;

}  // namespace

std::unique_ptr<PartyListLayer> PartyListLayer::create(MainScene* scene) {
  auto screen = std::make_unique<PartyListLayer>();
  if (!screen->init(scene)) return nullptr;
  return screen;
}

PartyListLayer::~PartyListLayer() {
  // The table is a child and is destroyed with the base class, after this class's part is gone, so
  // it must not keep the layer as its source. table_ is still null if init failed early.
  if (table_) table_->setSource(nullptr);
}

bool PartyListLayer::init(MainScene* scene) {
  if (!initSubScreen(kTag)) return false;
  scene_ = scene;
  // Read only after initSubScreen has succeeded, since the icon and header are placed by this
  // height.
  const float height = getContentSize().height;
  cosplay_screen::addTabIcon(*this, kIcon, height);
  cosplay_screen::addHeaderBox(*this, kHeaderText, height);
  addTexts();
  table_ = addChild(cosplay_screen::makeListTable(this, kTableHeight, kTableBottom));
  return true;
}

void PartyListLayer::addTexts() {
  addChild(cosplay_screen::cornerLabel(kExplanation, kExplanationSize, engine::kWhite,
                                       {kTextsLeft, kExplanationY},
                                       engine::Size(kTextsWidth, 0.0f)));
  addChild(
      cosplay_screen::cornerLabel(kNote, kNoteSize, game_label::kHighlight, {kTextsLeft, kNoteY}));
}

void PartyListLayer::reload() {
  table_->reload();
}

PartyListCell* PartyListLayer::cellAt(std::ptrdiff_t idx) const {
  return table_ ? dynamic_cast<PartyListCell*>(table_->cellAt(idx)) : nullptr;
}

// detail_ is not cleared in this class; the handle is asked each time, and null passes through the
// cast.
PartyDetailLayer* PartyListLayer::detail() const {
  return dynamic_cast<PartyDetailLayer*>(detail_.get());
}

std::ptrdiff_t PartyListLayer::cellCount(engine::TableView*) {
  return static_cast<std::ptrdiff_t>(PartyData::getInstance().getPartyList().size());
}

engine::Size PartyListLayer::cellSize(engine::TableView* table) {
  return engine::Size(table->getViewSize().width, PartyListCell::kHeight);
}

std::unique_ptr<engine::TableCell> PartyListLayer::makeCell(engine::TableView* table,
                                                            std::ptrdiff_t idx) {
  std::unique_ptr<PartyListCell> cell = table->reuseCellAs<PartyListCell>();
  if (!cell) {
    // The handlers capture only the layer and get the attribute or id from the cell, so a reused
    // cell needs no new ones.
    cell = PartyListCell::create({[this](int attribute) { openCompanions(attribute); },
                                  [this](const std::string& partyId) { openDetail(partyId); }});
  }
  const engine::ValueVector& list = PartyData::getInstance().getPartyList();
  // Static, so that the reference below stays valid; an index outside the list is filled from this
  // empty map and shown as an unusable row.
  static const engine::ValueMap kNone;
  const bool inList = idx >= 0 && idx < static_cast<std::ptrdiff_t>(list.size());
  const engine::ValueMap& entry = inList ? list[static_cast<size_t>(idx)].asMap() : kNone;
  // The position is recorded only when fill fails, and insert reports true only the first time, so
  // scrolling or reloading does not repeat the warning.
  if (!cell->fill(entry) && reported_.insert(idx).second)
    engine::logWarning("formation list: row " + std::to_string(idx) + " has no id; shown empty");
  return cell;
}

void PartyListLayer::openCompanions(int attribute) {
  Sound::play(ZT_SOUND_SE_TOUCH);
  if (scene_)
    scene_->selectedMenu(ZTMenuTypeCosplay, static_cast<ZtMonsterAttributeType>(attribute));
}

void PartyListLayer::openDetail(const std::string& partyId) {
  // While a popup is open, a further tap neither plays the sound nor stacks a second one.
  if (detail()) return;
  Sound::play(ZT_SOUND_SE_TOUCH);
  auto popup = PartyDetailLayer::create(partyId, [this] { reload(); });
  // An id the store lacks ends here: the touch sound has played, but detail_ and the list are
  // unchanged.
  if (!popup) return;
  detail_ = addChild(std::move(popup), kDetailZ)->handle();
}
