/*
 * Shows the chosen pieces again, lets the player pick a mixing method and hands method, target and
 * slots to the result layer. The slots are a copy taken in init and do not change here; what the
 * player changes is method_. toggleMenu sets it together with the toggles, so the picture on
 * screen and the value that start passes on agree.
 */
#include "mixing/MixItemRecipeStep2Layer.h"

#include <string>
#include <utility>

#include "engine/scene/Button.h"
#include "engine/scene/Menu.h"
#include "engine/scene/SceneRunner.h"
#include "engine/scene/Sprite.h"
#include "frame/Sound.h"
#include "mixing/MixItemData.h"
#include "mixing/MixItemLayerParts.h"
#include "mixing/MixItemRecipeResultLayer.h"

namespace {

namespace parts = mix_item_parts;

constexpr const char* kBoard = "bord_mixstep2.png";
constexpr const char* kFooter = "frame_footer.png";
constexpr const char* kBackImage = "btn_back.png";
constexpr const char* kStartImage = "btn_mixstart.png";
// Fully transparent: this step lies over the first one, whose cover already dims the scene.
constexpr engine::Rgba kCoverColor{0, 0, 0, 0};
constexpr float kBoardAboveMiddle = 50.0f;
// Same places as in the first step, so the pieces do not shift when this step opens.
constexpr float kSlotX[3] = {28.0f, 128.0f, 228.0f};
constexpr float kStripBelowTop = 175.0f;
constexpr float kPictureScale = 0.4f;
constexpr float kToggleScale = 0.75f;
constexpr float kUpperRowAboveMiddle = 30.0f;
constexpr float kLowerRowBelowMiddle = 85.0f;
constexpr float kToggleGap = 20.0f;
constexpr engine::Point kFooterAt{0.0f, 50.0f};
constexpr engine::Point kBackAt{45.0f, 25.0f};
constexpr engine::Point kStartAt{215.0f, 25.0f};

engine::Size visible() {
  return engine::SceneRunner::getInstance().designSize();
}

}  // namespace

std::unique_ptr<MixItemRecipeStep2Layer> MixItemRecipeStep2Layer::create(
    const engine::ValueMap& target, const MixSlots& slots) {
  auto layer = std::make_unique<MixItemRecipeStep2Layer>();
  layer->init(target, slots);
  return layer;
}

void MixItemRecipeStep2Layer::init(const engine::ValueMap& target, const MixSlots& slots) {
  target_ = target;
  slots_ = slots;
  const engine::Size v = visible();
  setContentSize(v);
  addChild(parts::makeCover(kCoverColor), 0, kCoverTag);
  auto board = engine::Sprite::create(kBoard);
  board->setPosition(v.width / 2, v.height / 2 + kBoardAboveMiddle);
  addChild(std::move(board));

  auto strip = engine::Node::create();
  strip->setContentSize({v.width, 65.0f});
  strip->setPosition(0.0f, v.height - kStripBelowTop);
  MixItemData& store = MixItemData::getInstance();
  for (size_t i = 0; i < slots_.size(); ++i) {
    // Free slots and ids the store does not know are skipped without closing the gap: with slots 0
    // and 2 filled, the pictures stand at x 28 and 228.
    const engine::ValueMap* piece = slots_[i].empty() ? nullptr : store.getMixItem(slots_[i]);
    if (!piece) continue;
    auto picture = engine::Sprite::create(parts::pictureOf(*piece));
    picture->setAnchorPoint(engine::Point(0.0f, 0.0f));
    picture->setScale(kPictureScale);
    picture->setPosition(kSlotX[i], 0.0f);
    strip->addChild(std::move(picture), 0, static_cast<int>(i));
  }
  addChild(std::move(strip), 1, kSlotStripTag);
  buildToggles();
  buildFooter();
}

void MixItemRecipeStep2Layer::buildToggles() {
  const engine::Size v = visible();
  // The first method of each row is a plain number here but is looked up through the
  // ztMixItemMethod constants later, so those must run from 1 to 4 in order.
  const struct {
    int tag;
    float y;
    int first;
  } rows[] = {{kUpperRowTag, v.height / 2 + kUpperRowAboveMiddle, 1},
              {kLowerRowTag, v.height / 2 - kLowerRowBelowMiddle, 3}};
  for (const auto& row : rows) {
    auto menu = engine::Menu::create();
    for (int method = row.first; method < row.first + 2; ++method) {
      // State 0 of a toggle is the plain picture, state 1 the selected one. The picture tables
      // start at 0, so method 3 uses index 2.
      auto toggle = engine::ToggleItem::create(
          [this](engine::MenuItem* item) { toggleMenu(item); },
          engine::ImageItem::create(parts::kMethodImages[method - 1], ""),
          engine::ImageItem::create(parts::kMethodSelectedImages[method - 1], ""));
      toggle->setScale(kToggleScale);
      // Must name the same method as the starting value of method_, or a start without any touch
      // would use a method other than the one shown.
      if (method == ztMixItemMethod1) toggle->setSelectedIndex(1);
      menu->addItem(std::move(toggle), 0, method);
    }
    menu->arrangeInRow(kToggleGap);
    menu->setPosition(v.width / 2, row.y);
    addChild(std::move(menu), 1, row.tag);
  }
}

void MixItemRecipeStep2Layer::buildFooter() {
  auto footer = engine::Sprite::create(kFooter);
  footer->setAnchorPoint(engine::Point(0.0f, 0.5f));
  footer->setPosition(kFooterAt);
  auto back = engine::Button::create(kBackImage);
  back->setPosition(kBackAt);
  back->setClickCallback([this](engine::Button*) {
    Sound::play(ZT_SOUND_SE_TOUCH);
    close();
  });
  footer->addChild(std::move(back), 0, kBackTag);
  auto start = engine::Button::create(kStartImage);
  start->setPosition(kStartAt);
  start->setClickCallback([this](engine::Button*) { this->start(); });
  footer->addChild(std::move(start), 0, kStartTag);
  addChild(std::move(footer), 2);
}

engine::ToggleItem* MixItemRecipeStep2Layer::toggle(int method) const {
  if (method < ztMixItemMethod1 || method > ztMixItemMethod4) return nullptr;
  engine::Node* row = getChildByTag(method <= ztMixItemMethod2 ? kUpperRowTag : kLowerRowTag);
  return row ? row->getChildByTag<engine::ToggleItem>(method) : nullptr;
}

// Sets the touched toggle as well as the others, so touching the selected one again leaves it
// selected. Going from method 1 to 3 puts 1, 2 and 4 at state 0, 3 at state 1, and 3 in method_.
// The item must be one of the four, otherwise none stays selected.
void MixItemRecipeStep2Layer::toggleMenu(engine::MenuItem* item) {
  Sound::play(ZT_SOUND_SE_TOUCH);
  for (int method = ztMixItemMethod1; method <= ztMixItemMethod4; ++method) {
    engine::ToggleItem* each = toggle(method);
    if (!each) continue;
    const bool touched = each == item;
    each->setSelectedIndex(touched ? 1 : 0);
    if (touched) method_ = method;
  }
}

MixItemRecipeResultLayer* MixItemRecipeStep2Layer::result() const {
  auto* layer = dynamic_cast<MixItemRecipeResultLayer*>(result_.get());
  return layer && layer->getParent() ? layer : nullptr;
}

// Creating the result layer carries out the mix and uses up the pieces, so the test for a showing
// result keeps a second tap from mixing again. The stop event goes out first because the animation
// starts as part of that creation.
void MixItemRecipeStep2Layer::start() {
  if (result()) return;
  Sound::play(ZT_SOUND_SE_TOUCH);
  engine::EventDispatcher::getInstance().send(kBattleStopEvent);
  result_ =
      addChild(MixItemRecipeResultLayer::create(method_, target_, slots_), kResultZ)->handle();
}

void MixItemRecipeStep2Layer::cutShort(bool sceneStays) {
  if (MixItemRecipeResultLayer* layer = result()) layer->cutShort(sceneStays);
}
