#include "engine/scene/Button.h"

#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"

namespace engine {

std::unique_ptr<Button> Button::create(const std::string& normalImage,
                                       const std::string& pressedImage,
                                       const std::string& disabledImage) {
  auto button = std::make_unique<Button>();
  button->loadTextures(normalImage, pressedImage, disabledImage);
  return button;
}

Button::Button() {
  for (Sprite** slot : {&normal_, &pressed_, &disabled_}) {
    auto sprite = Sprite::create();
    sprite->setAnchorPoint(Vec2(0, 0));
    *slot = addChild(std::move(sprite));
  }
  listener_ = listenForTouchesOn(this);
  updateImages();
}

void Button::loadTextureNormal(const std::string& file) {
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

void Button::loadTexturePressed(const std::string& file) {
  loadOptional(*pressed_, file);
  updateImages();
}

void Button::loadTextureDisabled(const std::string& file) {
  loadOptional(*disabled_, file);
  updateImages();
}

void Button::loadTextures(const std::string& normal, const std::string& pressed,
                          const std::string& disabled) {
  loadTextureNormal(normal);
  loadTexturePressed(pressed);
  loadTextureDisabled(disabled);
}

void Button::updateImages() {
  // A state without an image of its own shows the normal one.
  Sprite* shown = normal_;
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

bool Button::hits(Vec2 worldPoint) const {
  const Size size = getContentSize();
  return Rect(0, 0, size.width, size.height).containsPoint(convertToNodeSpace(worldPoint)) &&
         ScrollView::isPointVisibleThroughAncestors(this, worldPoint);
}

void Button::notify(TouchEventType type) {
  if (!touch_) return;
  TouchCallback callback = touch_;  // survives a callback that replaces it
  callback(this, type);
}

bool Button::onTouchBegan(const Touch& touch) {
  if (touchId_ || !enabled_ || !listener_->enabled || !isVisible() || !hits(touch.location)) {
    return false;
  }
  touchId_ = touch.id;
  setHighlighted(true);
  notify(TouchEventType::Began);
  return true;
}

void Button::onTouchMoved(const Touch& touch) {
  if (!touchId_ || *touchId_ != touch.id) return;
  setHighlighted(hits(touch.location));
  notify(TouchEventType::Moved);
}

void Button::onTouchEnded(const Touch& touch) {
  if (!touchId_ || *touchId_ != touch.id) return;
  touchId_.reset();
  const bool inside = hits(touch.location);
  setHighlighted(false);
  if (!inside) {
    notify(TouchEventType::Canceled);
    return;
  }
  notify(TouchEventType::Ended);
  // The touch callback may have disabled the button or taken the click away.
  if (enabled_ && click_) {
    ClickCallback callback = click_;
    callback(this);
  }
}

void Button::onTouchCancelled(const Touch& touch) {
  if (!touchId_ || *touchId_ != touch.id) return;
  touchId_.reset();
  setHighlighted(false);
  notify(TouchEventType::Canceled);
}

void Button::onExit() {
  touchId_.reset();
  highlighted_ = false;
  updateImages();
  Node::onExit();
}

}  // namespace engine
