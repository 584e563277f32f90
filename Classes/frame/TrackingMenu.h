// A menu that reports, once per frame, the item the player keeps pressed.
//
// Screens use it for press-and-hold buttons that repeat an action for as
// long as the finger stays on them. It behaves exactly as engine::Menu (taps
// fire an item's callback once, when the touch ends on it); in addition,
// while a tracking callback is installed and a touch rests on an item, the
// callback is called with that item on every frame step. Sliding off the item
// stops the calls, sliding back onto an item resumes them, and the end or
// cancel of the touch stops them. The calls run in the frame's update, so a
// touch that begins and ends between two frames is not tracked at all.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/Menu.h"

class TrackingMenu : public engine::Menu {
 public:
  using TrackingCallback = std::function<void(engine::MenuItem* item)>;

  // TrackingMenu::create(item1, item2, ...); null items are dropped.
  template <typename... Items>
  static std::unique_ptr<TrackingMenu> create(std::unique_ptr<Items>... items) {
    auto menu = std::make_unique<TrackingMenu>();
    (menu->addItem(std::move(items)), ...);
    return menu;
  }
  // A first item followed by the others.
  static std::unique_ptr<TrackingMenu> createWith(
      std::unique_ptr<engine::MenuItem> item, std::vector<std::unique_ptr<engine::MenuItem>> more);
  static std::unique_ptr<TrackingMenu> createWith(
      std::vector<std::unique_ptr<engine::MenuItem>> items);

  // An empty callback turns tracking off.
  void setCallbackTracking(TrackingCallback callback) { tracking_ = std::move(callback); }

  void update(float dt) override;

 protected:
  bool onPress(const engine::Touch& touch) override;
  void onDrag(const engine::Touch& touch) override;
  void onRelease(const engine::Touch& touch) override;
  void onCancel(const engine::Touch& touch) override;

 private:
  TrackingCallback tracking_;
};
