#include "frame/TrackingMenu.h"

using engine::MenuItem;
using engine::Touch;

std::unique_ptr<TrackingMenu> TrackingMenu::createWith(
    std::unique_ptr<MenuItem> item, std::vector<std::unique_ptr<MenuItem>> more) {
  more.insert(more.begin(), std::move(item));
  return createWith(std::move(more));
}

std::unique_ptr<TrackingMenu> TrackingMenu::createWith(
    std::vector<std::unique_ptr<MenuItem>> items) {
  auto menu = std::make_unique<TrackingMenu>();
  for (auto& item : items)
    menu->addItem(std::move(item));
  return menu;
}

bool TrackingMenu::onPress(const Touch& touch) {
  const bool accepted = Menu::onPress(touch);
  if (accepted && tracking_ && getSelectedItem()) scheduleUpdate();
  return accepted;
}

void TrackingMenu::onDrag(const Touch& touch) {
  const State before = getState();
  Menu::onDrag(touch);
  const State after = getState();
  if (!tracking_ || after == before) return;
  if (after == State::Idle) {
    unscheduleUpdate();  // the finger left the item
  } else {
    scheduleUpdate();  // and came back onto one
  }
}

void TrackingMenu::onRelease(const Touch& touch) {
  // The item's own callback fires in here, and may remove this menu; it stays
  // valid until the end of the frame step.
  Menu::onRelease(touch);
  // Stopped even when the callback was cleared during the hold, so no update
  // is left running.
  unscheduleUpdate();
}

void TrackingMenu::onCancel(const Touch& touch) {
  Menu::onCancel(touch);
  unscheduleUpdate();
}

void TrackingMenu::update(float dt) {
  (void)dt;
  MenuItem* item = getSelectedItem();
  if (!tracking_ || !item || getState() != State::Pressed) return;
  TrackingCallback callback = tracking_;  // survives a callback that replaces it
  callback(item);
}
