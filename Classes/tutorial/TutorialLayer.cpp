#include "tutorial/TutorialLayer.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "engine/core/Value.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/scene/Menu.h"
#include "engine/scene/SceneRunner.h"
#include "frame/GameLabel.h"
#include "tutorial/TutorialData.h"

namespace {

constexpr const char* kPopupImage = "popup.png";
constexpr const char* kCloseImage = "btn_popupclose.png";
constexpr const char* kMarkerImage = "target.png";
constexpr engine::Rgba kDim{0, 0, 0, 120};

// In the popup, from its lower left corner.
constexpr float kTextLeft = 30;
constexpr float kTitleBelowTop = 30;
constexpr float kTitleSize = 11;
constexpr float kTitleWidth = 220;  // clear of the close button
constexpr float kTextBelowTop = 117;
constexpr float kTextSize = 10;
constexpr float kTextWidth = 260;
// The text box is centred on its place and shows its lines from the top, so
// the first line starts just under the title.
constexpr float kTextHeight = 140;

// Where each page's marker points, as distances from the top right corner of
// the screen in pixels of the 640 × 1136 frame (two pixels a point): the
// figures reach past the screen's size in points, so they are pixels.
struct Target {
  int page;
  float fromRight;
  float fromTop;
};
constexpr Target kTargets[] = {
    {1, 230, 420}, {2, 230, 755}, {3, 446, 860}, {4, 230, 395}, {5, 441, 406},
    {6, 220, 345}, {7, 321, 860}, {8, 415, 805}, {9, 257, 860},
};
constexpr float kPixelsPerPoint = 2.0f;

// The vertical offset of a page's popup; 0 (one log line) when the row's
// figure is not a whole number.
float headOffset(int page, const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || at != end) {
    engine::logWarning("tutorial: page " + std::to_string(page) + " has tutorial_head \"" + text +
                       "\", not a whole number; the popup stays at the top");
    return 0;
  }
  return static_cast<float>(value);
}

std::string textOf(const engine::ValueMap& row, const char* key) {
  return engine::valueAt(row, key).asString();
}

}  // namespace

std::unique_ptr<TutorialLayer> TutorialLayer::create() {
  auto layer = std::make_unique<TutorialLayer>();
  const engine::SceneRunner& runner = engine::SceneRunner::getInstance();
  layer->setPosition(runner.designOrigin());
  layer->setContentSize(runner.designSize());
  return layer;
}

std::optional<engine::Point> TutorialLayer::targetPosition(int page, engine::Size visible) {
  for (const Target& target : kTargets) {
    if (target.page != page) continue;
    return engine::Point(visible.width - target.fromRight / kPixelsPerPoint,
                         visible.height - target.fromTop / kPixelsPerPoint);
  }
  return std::nullopt;
}

bool TutorialLayer::show(int page) {
  if (page_ != 0) {
    engine::logWarning("tutorial: the overlay of page " + std::to_string(page_) +
                       " cannot show page " + std::to_string(page) + " as well");
    return false;
  }
  TutorialData& tutorials = TutorialData::getInstance();
  if (page < 1 || tutorials.isShowEnded(page)) {
    removeFromParent();
    return false;
  }
  page_ = page;
  const engine::ValueMap& row = tutorials.getTutorialData(page);
  if (row.empty())
    engine::logWarning("tutorial: no row for page " + std::to_string(page) +
                       "; its popup shows no text");
  buildPopup(row);
  if (auto position = targetPosition(page, getContentSize())) buildMarker(*position);
  return true;
}

void TutorialLayer::buildPopup(const engine::ValueMap& row) {
  const engine::Size visible = getContentSize();
  const std::string head = textOf(row, "tutorial_head");
  const float offset = row.empty() ? 0 : headOffset(page_, head);

  auto popup = engine::Sprite::create(kPopupImage);
  const engine::Size size = popup->getContentSize();
  const engine::Point centre(visible.width / 2, visible.height - size.height / 2 - offset / 2);
  popup->setPosition(centre);

  auto dim = engine::ColorLayer::create(kDim, size.width, size.height);
  dim->setPosition(centre.x - size.width / 2, centre.y - size.height / 2);
  dim_ = addChild(std::move(dim), kDimZOrder);

  auto title = game_label::make(textOf(row, "tutorial_title"), kTitleSize, game_label::kHighlight,
                                engine::HAlign::Left, engine::Size(kTitleWidth, 0));
  title->setAnchorPoint(engine::Point(0, 0.5f));
  title->setPosition(kTextLeft, size.height - kTitleBelowTop);
  title_ = popup->addChild(std::move(title));

  auto text = game_label::make(textOf(row, "tutorial_txt"), kTextSize, engine::kWhite,
                               engine::HAlign::Left, engine::Size(kTextWidth, kTextHeight));
  text->setVAlign(engine::VAlign::Top);
  text->setAnchorPoint(engine::Point(0, 0.5f));
  text->setPosition(kTextLeft, size.height - kTextBelowTop);
  text_ = popup->addChild(std::move(text));
  popup_ = addChild(std::move(popup), kPopupZOrder);

  // The button belongs to the layer, not the popup, so that hiding the popup
  // on a marker page takes the button along without touching the marker.
  auto close =
      engine::ImageItem::create(kCloseImage, kCloseImage, [this](engine::MenuItem*) { onClose(); });
  // On the popup's top right corner, but never cut by the top of the screen:
  // a popup at the very top would leave only half a button to touch.
  const engine::Size button = close->getContentSize();
  const float top = std::min(centre.y + size.height / 2, visible.height - button.height / 2);
  close->setPosition(centre.x + size.width / 2 - button.width / 2, top);
  auto menu = engine::Menu::create();
  closeButton_ = menu->addItem(std::move(close));
  menu->setName("close");
  addChild(std::move(menu), kButtonZOrder);
}

void TutorialLayer::buildMarker(engine::Point position) {
  auto marker = engine::Sprite::create(kMarkerImage);
  marker->setPosition(position);
  marker->setScale(kMarkerRestScale);
  marker->runAction(engine::Forever::create(
      engine::Sequence::create(engine::ScaleTo::create(kMarkerShrinkSeconds, kMarkerSmallScale),
                               engine::ScaleTo::create(kMarkerGrowSeconds, kMarkerRestScale))));
  marker_ = addChild(std::move(marker), kMarkerZOrder);
  listenToMarker();
}

engine::Rect TutorialLayer::markerArea() const {
  if (!marker_) return engine::Rect();
  const engine::Size image = marker_->getContentSize();
  const float width = std::max(image.width * kMarkerRestScale, kMinTouchSide);
  const float height = std::max(image.height * kMarkerRestScale, kMinTouchSide);
  const engine::Point at = marker_->getPosition();
  return engine::Rect(at.x - width / 2, at.y - height / 2, width, height);
}

void TutorialLayer::listenToMarker() {
  // The marker never claims the touch: the control it points at gets it too.
  auto listener = std::make_shared<engine::TouchListener>();
  listener->onPress = [this](const engine::Touch& touch) {
    if (markerArea().contains(toLocal(touch.location))) endPage();
    return false;
  };
  engine::TouchDispatcher::getInstance().listenInTreeOrder(listener, marker_);
}

void TutorialLayer::onClose() {
  if (!marker_) {
    endPage();
    return;
  }
  popup_->setVisible(false);
  dim_->setVisible(false);
  if (closeButton_->getParent()) closeButton_->getParent()->setVisible(false);
}

void TutorialLayer::endPage() {
  if (page_ == 0 || ended_) return;
  ended_ = true;  // one touch ends the page once
  TutorialData::getInstance().saveShowEnded(page_);
  engine::logInfo("tutorial: page " + std::to_string(page_) + " ended");
  removeFromParent();
}
