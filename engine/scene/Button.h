// A push button: a node showing a normal, a pressed or a disabled image,
// with a click callback.
//
// The button takes touches through a listener in tree order. A touch that
// begins on an enabled, visible button (inside its content box, and inside
// any clipping scroll view around it) is claimed and, by default, swallowed;
// the button shows its pressed image while the touch stays on it. A touch
// that ends on the button clicks it: the touch callback hears Release, then the
// click callback fires once. A touch released elsewhere, or cancelled, does
// not click. A disabled button claims no touch (they reach what lies behind)
// and shows its disabled image; without one it shows the normal image.
// Touch can also be switched off while the button stays enabled.
//
// The content size is the normal image's. Callbacks may remove the button;
// it stays valid until the end of the frame step.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/event/TouchHandler.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;

class Button : public Node, protected TouchHandler {
 public:
  enum class PressPhase { Press, Drag, Release, Cancel };
  using ClickCallback = std::function<void(Button* button)>;
  using TouchCallback = std::function<void(Button* button, PressPhase type)>;

  // Image files are found through the search paths; an empty pressed or
  // disabled name means none.
  static std::unique_ptr<Button> create(const std::string& normalImage,
                                        const std::string& pressedImage = std::string(),
                                        const std::string& disabledImage = std::string());
  Button();

  void loadNormalImage(const std::string& file);
  void loadPressedImage(const std::string& file);
  void loadDisabledImage(const std::string& file);
  void loadImages(const std::string& normal, const std::string& pressed,
                  const std::string& disabled = std::string());

  // An empty callback removes it.
  void setClickCallback(ClickCallback callback) { click_ = std::move(callback); }
  void setTouchCallback(TouchCallback callback) { touch_ = std::move(callback); }

  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  void setTouchEnabled(bool enabled);
  bool isTouchEnabled() const { return listener_->enabled; }
  void setSwallowTouches(bool swallow);
  bool isHighlighted() const { return highlighted_; }

  // The sprites of the three states (the pressed and disabled ones have no
  // texture when not loaded).
  Sprite* getNormalSprite() const { return normal_; }
  Sprite* getPressedSprite() const { return pressed_; }
  Sprite* getDisabledSprite() const { return disabled_; }

  void onExit() override;

 private:
  bool hits(Point worldPoint) const;
  bool onPress(const Touch& touch) override;
  void onDrag(const Touch& touch) override;
  void onRelease(const Touch& touch) override;
  void onCancel(const Touch& touch) override;
  void setHighlighted(bool highlighted);
  void updateImages();
  void notify(PressPhase type);

  Sprite* normal_ = nullptr;
  Sprite* pressed_ = nullptr;
  Sprite* disabled_ = nullptr;
  ClickCallback click_;
  TouchCallback touch_;
  std::shared_ptr<TouchListener> listener_;
  std::optional<int> touchId_;
  bool enabled_ = true;
  bool highlighted_ = false;
};

}  // namespace engine
