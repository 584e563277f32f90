/*
 * Builds the screen for choosing pieces and keeps two records in line with it: slots_, where an
 * empty string marks a free slot, and the counts in paletteEntries_. A tap on an entry runs
 * choose, which has addMakeItem fill a slot and then lowers the count; a tap on a placed piece
 * runs removeMakeItem, which undoes both. refreshCount redraws the number after either change.
 * next passes the target and the slots as they stand to the second step.
 */
#include "mixing/MixItemRecipeStep1Layer2.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/scene/Button.h"
#include "engine/scene/SceneRunner.h"
#include "engine/scene/Sprite.h"
#include "frame/GameLabel.h"
#include "frame/Sound.h"
#include "mixing/MixItemData.h"
#include "mixing/MixItemKeys.h"
#include "mixing/MixItemLayerParts.h"
#include "mixing/MixItemRecipeStep2Layer.h"

namespace {

namespace keys = MixItemKeys;
namespace parts = mix_item_parts;

constexpr const char* kBoard = "bord_mixstep1.png";
constexpr const char* kEntryFrame = "icon_bord.png";
constexpr const char* kFooter = "frame_footer.png";
constexpr const char* kBackImage = "btn_back.png";
constexpr const char* kNextImage = "btn_mixnext.png";
constexpr const char* kSlotCloseImage = "btn_popupclose.png";
constexpr engine::Rgba kCoverColor{0, 0, 0, 120};
constexpr float kBoardAboveMiddle = 50.0f;

// One x per slot, read with the slot's index, so this table must be as long as MixSlots.
constexpr float kSlotX[3] = {28.0f, 128.0f, 228.0f};
constexpr float kStripBelowTop = 175.0f;
constexpr float kPictureScale = 0.4f;
constexpr float kSlotCloseInset = 30.0f;
constexpr float kSlotCloseScale = 1.6f;

// The palette: 12 entries to a screenful, four to a row.
constexpr float kPaletteBottom = 147.0f;
constexpr float kPaletteHeight = 217.0f;
constexpr size_t kPerScreen = 12;
constexpr size_t kPerRow = 4;
constexpr float kEntryX[kPerRow] = {10.0f, 80.0f, 150.0f, 220.0f};
constexpr float kRowStep = 75.0f;
constexpr float kEntryNameSize = 7.0f;
constexpr float kEntryCountSize = 7.0f;

constexpr engine::Point kFooterAt{0.0f, 50.0f};
constexpr engine::Point kBackAt{45.0f, 25.0f};
constexpr engine::Point kNextAt{215.0f, 25.0f};

engine::Size visible() {
  return engine::SceneRunner::getInstance().designSize();
}

}  // namespace

std::unique_ptr<MixItemRecipeStep1Layer2> MixItemRecipeStep1Layer2::create(
    const engine::ValueMap& target) {
  auto layer = std::make_unique<MixItemRecipeStep1Layer2>();
  layer->init(target);
  return layer;
}

bool MixItemRecipeStep1Layer2::init(const engine::ValueMap& target) {
  target_ = target;
  const engine::Size v = visible();
  setContentSize(v);
  addChild(parts::makeCover(kCoverColor), 0, kCoverTag);
  auto board = engine::Sprite::create(kBoard);
  board->setPosition(v.width / 2, v.height / 2 + kBoardAboveMiddle);
  addChild(std::move(board));
  auto strip = engine::Node::create();
  strip->setContentSize({v.width, 65.0f});
  strip->setPosition(0.0f, v.height - kStripBelowTop);
  strip_ = addChild(std::move(strip), 1, kSlotStripTag);
  buildPalette();
  buildFooter();
  return true;
}

void MixItemRecipeStep1Layer2::buildPalette() {
  MixItemData& store = MixItemData::getInstance();
  for (int type : {ztMixItemTypeMaterial, ztMixItemTypeItem})
    for (const engine::Value& entry : store.getMixItemList(type))
      paletteEntries_.push_back(entry);
  // Both divisions round up. With 13 entries there are 4 rows and 2 screens, so the height is
  // max(434, 300) = 434; with 12 there are 3 rows and 1 screen, and the rows win: max(217, 225) =
  // 225. With no entries the height is still 217.
  const size_t n = paletteEntries_.size();
  const size_t rows = (n + kPerRow - 1) / kPerRow;
  const size_t screens = (n + kPerScreen - 1) / kPerScreen;
  // Tall enough for whole screenfuls, and for every row of entries.
  const float height = std::max(kPaletteHeight * static_cast<float>(std::max<size_t>(screens, 1)),
                                kRowStep * static_cast<float>(rows));
  auto content = engine::Node::create();
  // As wide as the view: the palette scrolls up and down only.
  content->setContentSize({visible().width, height});
  for (size_t i = 0; i < n; ++i)
    buildEntry(*content, paletteEntries_[i].asMap(), i, height);
  auto view = engine::ScrollView::create({visible().width, kPaletteHeight});
  view->setDirection(engine::ScrollView::Direction::Vertical);
  view->setContainer(std::move(content));
  view->setContentSize({visible().width, height});
  view->getContainer()->setTag(kContentTag);
  view->setPosition(0.0f, kPaletteBottom);
  palette_ = addChild(std::move(view), 1, kPaletteTag);
  palette_->setOffset({0.0f, palette_->minContainerOffset().y});  // the first row at the top
}

void MixItemRecipeStep1Layer2::buildEntry(engine::Node& content, const engine::ValueMap& entry,
                                          size_t index, float height) {
  const std::string id = parts::textOf(entry, keys::kId);
  // Changes only how the entry looks: an unknown one is black and its name is hidden, but whether
  // it can be chosen depends on its stock alone.
  const bool known = parts::obtained(entry);
  auto frame = engine::Sprite::create(kEntryFrame);
  frame->setAnchorPoint(engine::Point(0.0f, 0.0f));
  // Rows are measured down from the top of the content. With a height of 225, index 5 is column 1,
  // row 1, so x = 80 and y = 225 - 75 * 2 = 75; index 11 ends at y = 0.
  frame->setPosition(kEntryX[index % kPerRow],
                     height - kRowStep * static_cast<float>(index / kPerRow + 1));
  frame->setName(id);
  const engine::Size size = frame->getContentSize();

  auto button = engine::Button::create(parts::pictureOf(entry));
  button->setScale(kPictureScale);
  button->setColorCascades(true);  // the tint reaches the button's pictures
  button->setColor(known ? engine::kWhite : engine::Rgb{0, 0, 0});
  button->setPosition(size.width / 2, size.height / 2);
  // The palette still scrolls when a drag begins on a piece.
  button->setSwallowTouches(false);
  // The id is copied in and looked up again at each tap, so the current count is used. Letting go
  // after a drag must not choose a piece, hence the test first.
  button->setClickCallback([this, id](engine::Button*) {
    if (palette_ && palette_->isDragging()) return;
    choose(id);
  });
  frame->addChild(std::move(button), 0, kPaletteButtonTag);

  auto name = game_label::make(known ? parts::textOf(entry, keys::kName) : parts::kUnknown,
                               kEntryNameSize, game_label::kHighlight);
  name->setPosition(size.width / 2, size.height + kEntryNameSize);
  frame->addChild(std::move(name), 1);
  auto count = game_label::make(parts::countText(parts::stockOf(entry)), kEntryCountSize);
  count->setAnchorPoint(engine::Point(1.0f, 0.0f));
  count->setPosition(size.width - 2.0f, 2.0f);
  frame->addChild(std::move(count), 1, kCountTag);
  content.addChild(std::move(frame));
}

void MixItemRecipeStep1Layer2::buildFooter() {
  auto footer = engine::Sprite::create(kFooter);
  footer->setAnchorPoint(engine::Point(0.0f, 0.5f));
  footer->setPosition(kFooterAt);
  auto back = engine::Button::create(kBackImage);
  back->setPosition(kBackAt);
  // close takes the layer off its parent, which owns it, so it has to be the last call. The slots
  // and local counts are given up with the layer.
  back->setClickCallback([this](engine::Button*) {
    Sound::play(ZT_SOUND_SE_TOUCH);
    close();
  });
  footer->addChild(std::move(back), 0, kBackTag);
  auto next = engine::Button::create(kNextImage);
  next->setPosition(kNextAt);
  // In this function next is the local button, so this-> is needed to reach the method.
  next->setClickCallback([this](engine::Button*) { this->next(); });
  footer->addChild(std::move(next), 0, kNextTag);
  addChild(std::move(footer), 2);
}

// ---- choosing ------------------------------------------------------------------------

engine::ValueMap* MixItemRecipeStep1Layer2::paletteEntry(const std::string& id) {
  // The pointer leads into paletteEntries_, so a write through it changes the local count. Only
  // buildPalette adds to the vector, so later calls do not move its elements.
  for (engine::Value& entry : paletteEntries_)
    if (parts::textOf(entry.asMap(), keys::kId) == id) return &entry.asMap();
  return nullptr;
}

const engine::ValueMap* MixItemRecipeStep1Layer2::paletteEntry(const std::string& id) const {
  for (const engine::Value& entry : paletteEntries_)
    if (parts::textOf(entry.asMap(), keys::kId) == id) return &entry.asMap();
  return nullptr;
}

int MixItemRecipeStep1Layer2::localCount(const std::string& id) const {
  const engine::ValueMap* entry = paletteEntry(id);
  return entry ? parts::stockOf(*entry) : -1;
}

// addMakeItem refuses when the count is 0 or no slot is free, and the count is lowered only after
// it succeeds, so it can't drop below 0 here. With a stock of 2, two taps give 1 and 0, and a
// third does nothing, not even a sound. Success also proves that the entry exists.
void MixItemRecipeStep1Layer2::choose(const std::string& id) {
  if (!addMakeItem(id, true)) return;
  Sound::play(ZT_SOUND_SE_TOUCH);
  engine::ValueMap* entry = paletteEntry(id);
  (*entry)[keys::kCount] = parts::stockOf(*entry) - 1;
  refreshCount(id);
}

bool MixItemRecipeStep1Layer2::addMakeItem(const std::string& id, bool put) {
  const engine::ValueMap* entry = paletteEntry(id);
  if (!entry || parts::stockOf(*entry) <= 0) return false;
  // A gap left by a removed piece is filled before the slots to its right: with slots 0 and 2
  // taken, the next piece goes to slot 1.
  const auto empty = std::find(slots_.begin(), slots_.end(), std::string());
  if (empty == slots_.end()) return false;
  const int slot = static_cast<int>(empty - slots_.begin());
  if (put) *empty = id;

  // Shared by the piece and its close button, so a tap on either empties the slot.
  auto remove = [this, slot, id](engine::Button*) {
    Sound::play(ZT_SOUND_SE_TOUCH);
    removeMakeItem(slot, id);
  };
  auto piece = engine::Button::create(parts::pictureOf(*entry));
  piece->setAnchorPoint(engine::Point(0.0f, 0.0f));
  piece->setScale(kPictureScale);
  piece->setPosition(kSlotX[slot], 0.0f);
  piece->setClickCallback(remove);
  const engine::Size size = piece->getContentSize();
  auto closer = engine::Button::create(kSlotCloseImage);
  closer->setScale(kSlotCloseScale);
  closer->setPosition(size.width - kSlotCloseInset, size.height - kSlotCloseInset);
  closer->setClickCallback(remove);
  piece->addChild(std::move(closer), 1, kSlotCloseTag);
  // The tag is the slot index, which is how removeMakeItem finds the piece.
  strip_->addChild(std::move(piece), 0, slot);
  return true;
}

// The id is not compared with what the slot holds, so the caller must pass the one placed there,
// or the wrong count goes up. An index out of range changes nothing.
void MixItemRecipeStep1Layer2::removeMakeItem(int slot, const std::string& id) {
  if (slot < 0 || slot >= static_cast<int>(slots_.size())) return;
  strip_->removeChildByTag(slot);
  slots_[static_cast<size_t>(slot)].clear();
  if (engine::ValueMap* entry = paletteEntry(id)) {
    (*entry)[keys::kCount] = parts::stockOf(*entry) + 1;
    refreshCount(id);
  }
}

void MixItemRecipeStep1Layer2::refreshCount(const std::string& id) {
  const engine::ValueMap* entry = paletteEntry(id);
  engine::Node* frame = palette_ ? palette_->getContainer()->getChildByName(id) : nullptr;
  auto* count = frame ? frame->getChildByTag<engine::Label>(kCountTag) : nullptr;
  if (entry && count) count->setText(parts::countText(parts::stockOf(*entry)));
}

// ---- moving on -----------------------------------------------------------------------

MixItemRecipeStep2Layer* MixItemRecipeStep1Layer2::step2() const {
  // A step without a parent counts as closed, so next can open a new one after Back.
  auto* step = dynamic_cast<MixItemRecipeStep2Layer*>(step2_.get());
  return step && step->getParent() ? step : nullptr;
}

// An open second step blocks another, so a double tap can't stack two. Each opening builds a new
// step from the present slots, so changes made after going back are carried over.
void MixItemRecipeStep1Layer2::next() {
  if (std::all_of(slots_.begin(), slots_.end(), [](const std::string& s) { return s.empty(); }))
    return;
  if (step2()) return;
  Sound::play(ZT_SOUND_SE_TOUCH);
  step2_ = addChild(MixItemRecipeStep2Layer::create(target_, slots_), kStep2Z)->handle();
}

void MixItemRecipeStep1Layer2::cutShort(bool sceneStays) {
  if (MixItemRecipeStep2Layer* step = step2()) step->cutShort(sceneStays);
}
