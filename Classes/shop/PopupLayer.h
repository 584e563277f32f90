// The one look and behaviour of the game's small modal popups (prompts and
// presents): a black layer at opacity 120 over the whole screen, a frame
// picture in the middle of it, a yellow title and a white message anchored at
// their lower left, and "はい"/"いいえ" buttons or a single button near the
// frame's lower edge.
//
// Contract:
// - A subclass calls initPopup(dimOrder, frameImage) first, then places its
//   texts and buttons in the frame's space (frame() is their parent). The
//   popup is added to its parent with open(), at its dim order: the dim layer,
//   the frame with its texts, and the buttons are drawn in that order above
//   everything of the parent drawn below that order.
// - While it is shown the popup claims every touch and wheel turn before any
//   other listener of the game (a later popup of the same order, or one of a
//   higher order, before an earlier one), so nothing below it can be touched.
//   A touch that starts and ends on one of its enabled buttons activates that
//   button; any other touch ends in touchedOutsideButtons().
// - close() removes the popup (deferred to the end of the frame step); from
//   then on it takes no touch and activates nothing, and its timers and
//   actions die with it.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/event/TouchDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"

class PopupLayer : public engine::Layer {
 public:
  // Drawing orders of the dim layer; the frame goes one above, the buttons two.
  static constexpr int kFrontOrder = 29998;
  static constexpr int kMiddleOrder = 19998;
  static constexpr uint8_t kDimOpacity = 120;
  static constexpr float kTitleSize = 14.0f;
  static constexpr float kMessageSize = 9.0f;
  static constexpr float kTextX = 30.0f;
  static constexpr float kTitleBelowTop = 32.0f;
  static constexpr float kMessageBelowTop = 70.0f;
  static constexpr float kButtonY = 27.0f;
  static constexpr float kButtonSpread = 60.0f;
  static constexpr const char* kFrameImage = "popup.png";
  static constexpr const char* kYesImage = "btn_yes.png";
  static constexpr const char* kNoImage = "btn_no.png";

  // Adds the popup to `parent` at its dim order; null (log line) when either
  // is missing. Returns the popup as shown.
  template <typename T>
  static T* open(engine::Node* parent, std::unique_ptr<T> popup) {
    return static_cast<T*>(openPopup(parent, std::move(popup)));
  }

  // The popup of that kind open on `parent` (not closing), or null: a prompt
  // that is already up is not opened a second time.
  template <typename T>
  static T* openOn(const engine::Node* parent) {
    if (!parent) return nullptr;
    for (const auto& child : parent->getChildren()) {
      auto* popup = dynamic_cast<T*>(child.get());
      if (popup && !popup->isClosed()) return popup;
    }
    return nullptr;
  }

  ~PopupLayer() override;

  int dimOrder() const { return dimOrder_; }
  engine::Node* dim() const { return dim_; }
  engine::Sprite* frame() const { return frame_; }
  engine::Label* title() const { return title_; }
  engine::Label* message() const { return message_; }
  engine::MenuItem* yesButton() const { return yes_; }
  engine::MenuItem* noButton() const { return no_; }
  bool isClosed() const { return closed_; }
  // Removes the popup; safe to call more than once.
  void close();

 protected:
  using Action = std::function<void()>;

  void initPopup(int dimOrder, const std::string& frameImage = kFrameImage);
  // The texts of the common design; each replaces the one before.
  engine::Label* setTitle(const std::string& text, float size = kTitleSize,
                          float belowTop = kTitleBelowTop);
  engine::Label* setMessage(const std::string& text, float size = kMessageSize,
                            float belowTop = kMessageBelowTop);
  // The yes and no buttons side by side; either action may be empty.
  void addYesNo(Action onYes, Action onNo);
  // One button in the middle of the frame's lower edge.
  engine::MenuItem* addSingleButton(const std::string& image, Action onTap);
  // A button of the frame at a point of the frame's space.
  engine::MenuItem* addButton(const std::string& image, engine::Point at, Action onTap);
  // Takes a button away (it no longer reacts).
  void removeButton(engine::MenuItem* button);
  // A touch that ended on no button, in design space.
  virtual void touchedOutsideButtons(engine::Point) {}

 private:
  static PopupLayer* openPopup(engine::Node* parent, std::unique_ptr<PopupLayer> popup);
  void listen();
  bool takesTouches() const;
  engine::MenuItem* buttonAt(engine::Point point) const;
  void pressed(const engine::Touch& touch);
  void moved(const engine::Touch& touch);
  void released(const engine::Touch& touch);

  int dimOrder_ = kMiddleOrder;
  engine::Node* dim_ = nullptr;  // children
  engine::Sprite* frame_ = nullptr;
  engine::Label* title_ = nullptr;
  engine::Label* message_ = nullptr;
  engine::MenuItem* yes_ = nullptr;
  engine::MenuItem* no_ = nullptr;
  std::vector<engine::MenuItem*> buttons_;  // children of the frame
  engine::MenuItem* pressedButton_ = nullptr;
  engine::TouchListenerId listener_ = 0;
  bool closed_ = false;
};
