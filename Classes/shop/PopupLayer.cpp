/*
 * Builds a modal popup and routes touches to its buttons. initPopup() has to run first, because it
 * creates the frame that the text and button helpers work on and registers the touch listener. A
 * press remembers the button under it in pressedButton_, a drag only changes that button's look,
 * and a release activates it or, when the press hit no button, goes to touchedOutsideButtons().
 * Once close() has set closed_, no touch is taken and no action runs.
 */
#include "shop/PopupLayer.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/SceneRunner.h"
#include "frame/GameLabel.h"

namespace {

// Popups are offered touches before every other listener of the game (the
// battle covers and the lists), the front-most popup first: a higher drawing
// order first, and among equal orders the one opened last.
constexpr int kFirstPriority = -1'000'000;
constexpr int kOpenedSlots = 1024;
int openedCount = 0;

// The serial stays between 0 and 1023, so it never outweighs one step of drawing order. Order
// 19998 with serial 0 gives -1000000 - 20477952 = -21477952; serial 1 gives -21477953, which is
// asked earlier.
int priorityFor(int dimOrder) {
  const int serial = openedCount++ % kOpenedSlots;
  return kFirstPriority - dimOrder * kOpenedSlots - serial;
}

// The text labels sit by their lower left corner, left aligned.
std::unique_ptr<engine::Label> popupText(const std::string& text, float size, engine::Rgb color) {
  auto label = game_label::make(text, size, color, engine::HAlign::Left);
  label->setAnchorPoint(engine::Point(0.0f, 0.0f));
  return label;
}

}  // namespace

PopupLayer* PopupLayer::openPopup(engine::Node* parent, std::unique_ptr<PopupLayer> popup) {
  if (!parent || !popup) {
    engine::logWarning("popup: nothing to open it on");
    return nullptr;
  }
  // Read before the call below, since the popup pointer may already be emptied when the other
  // arguments are evaluated.
  const int order = popup->dimOrder();
  return parent->addChild(std::move(popup), order);
}

// Covers a popup destroyed without close(), for example along with its parent: the listener's
// callbacks hold a raw pointer to it. After close() the id is 0 and nothing is removed twice.
PopupLayer::~PopupLayer() {
  if (listener_ != 0) engine::TouchDispatcher::getInstance().removeListener(listener_);
}

void PopupLayer::initPopup(int dimOrder, const std::string& frameImage) {
  dimOrder_ = dimOrder;
  const engine::Size size = engine::SceneRunner::getInstance().designSize();
  setContentSize(size);
  auto dim =
      engine::ColorLayer::create(engine::Rgba{0, 0, 0, kDimOpacity}, size.width, size.height);
  dim_ = addChild(std::move(dim), 0);
  auto frame = engine::Sprite::create(frameImage);
  frame->setPosition(size.width / 2, size.height / 2);
  frame_ = addChild(std::move(frame), 1);
  listen();
}

engine::Label* PopupLayer::setTitle(const std::string& text, float size, float belowTop) {
  if (title_) frame_->removeChild(title_);
  auto label = popupText(text, size, game_label::kHighlight);
  label->setPosition(kTextX, frame_->getContentSize().height - belowTop);
  title_ = frame_->addChild(std::move(label), 1);
  return title_;
}

engine::Label* PopupLayer::setMessage(const std::string& text, float size, float belowTop) {
  if (message_) frame_->removeChild(message_);
  auto label = popupText(text, size, engine::kWhite);
  label->setPosition(kTextX, frame_->getContentSize().height - belowTop);
  message_ = frame_->addChild(std::move(label), 1);
  return message_;
}

void PopupLayer::addYesNo(Action onYes, Action onNo) {
  const float middle = frame_->getContentSize().width / 2;
  yes_ = addButton(kYesImage, {middle - kButtonSpread, kButtonY}, std::move(onYes));
  no_ = addButton(kNoImage, {middle + kButtonSpread, kButtonY}, std::move(onNo));
}

engine::MenuItem* PopupLayer::addSingleButton(const std::string& image, Action onTap) {
  yes_ = addButton(image, {frame_->getContentSize().width / 2, kButtonY}, std::move(onTap));
  return yes_;
}

engine::MenuItem* PopupLayer::addButton(const std::string& image, engine::Point at, Action onTap) {
  auto item = engine::ImageItem::create(image, image);
  item->setPosition(at);
  // The closed_ test keeps a button from running its action after close(), and an empty action is
  // simply skipped.
  item->setCallback([this, onTap = std::move(onTap)](engine::MenuItem*) {
    if (!closed_ && onTap) onTap();
  });
  engine::MenuItem* added = frame_->addChild(std::move(item), 2);
  buttons_.push_back(added);
  return added;
}

// Drops each pointer the popup holds to the button before the frame lets it go, so a release still
// under way finds no pressed button.
void PopupLayer::removeButton(engine::MenuItem* button) {
  if (!button) return;
  std::erase(buttons_, button);
  if (pressedButton_ == button) pressedButton_ = nullptr;
  if (yes_ == button) yes_ = nullptr;
  if (no_ == button) no_ = nullptr;
  frame_->removeChild(button);
}

void PopupLayer::close() {
  if (closed_) return;
  closed_ = true;
  pressedButton_ = nullptr;
  // The listener goes at once instead of waiting for the destructor, because the node itself is
  // removed later.
  if (listener_ != 0) engine::TouchDispatcher::getInstance().removeListener(listener_);
  listener_ = 0;
  removeFromParent();
}

void PopupLayer::listen() {
  if (listener_ != 0) return;
  auto listener = std::make_shared<engine::TouchListener>();
  listener->swallowTouches = true;
  PopupLayer* self = this;
  listener->onPress = [self](const engine::Touch& touch) {
    if (!self->takesTouches()) return false;
    self->pressed(touch);
    // Claims the touch even when no button was hit, which is what lets the release reach
    // touchedOutsideButtons().
    return true;
  };
  listener->onDrag = [self](const engine::Touch& touch) { self->moved(touch); };
  listener->onRelease = [self](const engine::Touch& touch) { self->released(touch); };
  listener->onCancel = [self](const engine::Touch&) {
    if (self->pressedButton_) self->pressedButton_->unselected();
    self->pressedButton_ = nullptr;
  };
  // Wheel turns end here too, so no list below scrolls under the popup.
  listener->onWheel = [self](engine::Point, float) { return self->takesTouches(); };
  listener_ =
      engine::TouchDispatcher::getInstance().listenWithPriority(listener, priorityFor(dimOrder_));
}

// One hidden ancestor is enough to refuse the touch, so a popup on a hidden screen does not block
// the listeners behind it.
bool PopupLayer::takesTouches() const {
  if (closed_ || !isRunning()) return false;
  for (const engine::Node* node = this; node; node = node->getParent()) {
    if (!node->isVisible()) return false;
  }
  return true;
}

engine::MenuItem* PopupLayer::buttonAt(engine::Point point) const {
  // Buttons are children of the frame, so their rectangles are compared in the frame's space.
  const engine::Point local = frame_->toLocal(point);
  // The last added is drawn on top.
  for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it) {
    engine::MenuItem* button = *it;
    if (button->isVisible() && button->isEnabled() && button->rect().contains(local)) return button;
  }
  return nullptr;
}

void PopupLayer::pressed(const engine::Touch& touch) {
  pressedButton_ = buttonAt(touch.location);
  if (pressedButton_) pressedButton_->selected();
}

// Follows only the button first pressed: sliding onto another one neither highlights nor chooses
// it, and sliding back highlights the first again.
void PopupLayer::moved(const engine::Touch& touch) {
  if (!pressedButton_) return;
  if (buttonAt(touch.location) == pressedButton_)
    pressedButton_->selected();
  else
    pressedButton_->unselected();
}

void PopupLayer::released(const engine::Touch& touch) {
  engine::MenuItem* button = pressedButton_;
  // Cleared before activate(), whose action may close the popup or remove the button.
  pressedButton_ = nullptr;
  if (closed_) return;
  if (button) {
    button->unselected();
    if (buttonAt(touch.location) == button) button->activate();
    // A press that began on a button ends here even when released elsewhere, so it never counts as
    // a touch outside the buttons.
    return;
  }
  touchedOutsideButtons(touch.location);
}
