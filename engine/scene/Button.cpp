/*
 * Keeps three image sprites as children and shows one of them according to the enabled and
 * highlighted flags. Touch handlers follow a single touch by its id: a press claims it, drags
 * update the highlight, and release or cancel lets it go. State changes come before the callbacks
 * run, so a callback sees the button already updated.
 */
#include "engine/scene/Button.h"

#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"

namespace engine {

std::unique_ptr<Button> Button::create(const std::string& normalImage,
                                       const std::string& pressedImage,
                                       const std::string& disabledImage) {
  auto button = std::make_unique<Button>();
  button->loadImages(normalImage, pressedImage, disabledImage);
  return button;
}

Button::Button() {
  // The sprites become children and the slots keep plain pointers to them, which the image loaders
  // and updateImages use without null checks. They must stay children for the button's whole life.
  for (Sprite** slot : {&normal_, &pressed_, &disabled_}) {
    auto sprite = Sprite::create();
    sprite->setAnchorPoint(Point(0, 0));
    *slot = addChild(std::move(sprite));
  }
  listener_ = listenForTouchesOn(this);
  updateImages();
}

// Only this image sets the content size, and with it the touch area; the pressed and disabled
// images leave it alone.
void Button::loadNormalImage(const std::string& file) {
  normal_->setTexture(file);
  setContentSize(normal_->getContentSize());
}

namespace {

// An empty name clears the image rather than looking for a file "".
void loadOptional(Sprite& sprite, const std::string& file) {
  if (file.empty()) {
    sprite.setTexture(std::shared_ptr<const Texture>());
  } else {
    sprite.setTexture(file);
  }
}

}  // namespace

void Button::loadPressedImage(const std::string& file) {
  loadOptional(*pressed_, file);
  updateImages();
}

void Button::loadDisabledImage(const std::string& file) {
  loadOptional(*disabled_, file);
  updateImages();
}

void Button::loadImages(const std::string& normal, const std::string& pressed,
                        const std::string& disabled) {
  loadNormalImage(normal);
  loadPressedImage(pressed);
  loadDisabledImage(disabled);
}

void Button::updateImages() {
  // A state without an image of its own shows the normal one.
  Sprite* shown = normal_;
  // Disabled wins over highlighted, so a disabled button never shows its pressed image.
  if (!enabled_) {
    if (disabled_->getTexture()) shown = disabled_;
  } else if (highlighted_ && pressed_->getTexture()) {
    shown = pressed_;
  }
  for (Sprite* sprite : {normal_, pressed_, disabled_})
    sprite->setVisible(sprite == shown);
}

void Button::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  updateImages();
}

void Button::setEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled) {
    // A touch in progress no longer belongs to a disabled button.
    touchId_.reset();
    highlighted_ = false;
  }
  updateImages();
}

// Unlike setEnabled, this keeps the normal look. A touch in progress is dropped without a Cancel
// notification.
void Button::setTouchEnabled(bool enabled) {
  listener_->enabled = enabled;
  if (!enabled) {
    touchId_.reset();
    setHighlighted(false);
  }
}

void Button::setSwallowTouches(bool swallow) {
  listener_->swallowTouches = swallow;
}

bool Button::hits(Point worldPoint) const {
  const Size size = getContentSize();
  return Rect(0, 0, size.width, size.height).contains(toLocal(worldPoint)) &&
         ScrollView::isPointVisibleThroughAncestors(this, worldPoint);
}

void Button::notify(PressPhase type) {
  if (!touch_) return;
  TouchCallback callback = touch_;  // survives a callback that replaces it
  callback(this, type);
}

bool Button::onPress(const Touch& touch) {
  // While one touch is held, a second finger is refused, so its later events cannot match
  // touchId_.
  if (touchId_ || !enabled_ || !listener_->enabled || !isVisible() || !hits(touch.location)) {
    return false;
  }
  touchId_ = touch.id;
  setHighlighted(true);
  notify(PressPhase::Press);
  return true;
}

void Button::onDrag(const Touch& touch) {
  if (!touchId_ || *touchId_ != touch.id) return;
  // Dragging off the button removes the highlight but keeps the touch, so sliding back and
  // releasing inside still clicks.
  setHighlighted(hits(touch.location));
  notify(PressPhase::Drag);
}

void Button::onRelease(const Touch& touch) {
  if (!touchId_ || *touchId_ != touch.id) return;
  // The touch is let go and its position tested before any callback runs, so a callback that moves
  // or disables the button cannot change whether this counts as inside.
  touchId_.reset();
  const bool inside = hits(touch.location);
  setHighlighted(false);
  if (!inside) {
    notify(PressPhase::Cancel);
    return;
  }
  notify(PressPhase::Release);
  // The touch callback may have disabled the button or taken the click away.
  if (enabled_ && click_) {
    // Called through a copy, so a callback that replaces click_ does not destroy the function
    // while it runs.
    ClickCallback callback = click_;
    callback(this);
  }
}

void Button::onCancel(const Touch& touch) {
  if (!touchId_ || *touchId_ != touch.id) return;
  touchId_.reset();
  setHighlighted(false);
  notify(PressPhase::Cancel);
}

void Button::onExit() {
  // Forgets the touch when the button leaves the scene; otherwise the stale id would make onPress
  // refuse every new touch after it returns.
  touchId_.reset();
  highlighted_ = false;
  updateImages();
  Node::onExit();
}

}  // namespace engine
