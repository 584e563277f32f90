// A group of MenuItems that share one touch handler.
//
// A menu is placed by its origin (the anchor is ignored for its position;
// default position (0, 0)) and starts as large as the design area; its items
// are its children, positioned in its space. It takes touches through a
// tree-order listener that swallows what it claims.
//
// States. The menu waits until a touch begins on an enabled, visible item;
// it then claims the touch, selects that item and tracks the touch. A move
// that leaves the item unselects it and returns the menu to waiting, though
// the touch stays the menu's; a move onto an item (the same or another one)
// selects that item and tracks again. When the touch ends on an item, the
// item is unselected and activated (its callback fires once); an end
// elsewhere, or a cancel, activates nothing. While a touch is the menu's, a
// second touch is refused. A disabled or invisible menu claims nothing.
//
// Subclasses can extend the touch handling by overriding the onPress/onDrag/onRelease/onCancel
// methods and calling the menu's own first.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/event/TouchHandler.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"

namespace engine {

class Menu : public Node, protected TouchHandler {
 public:
  enum class State { Idle, Pressed };

  static constexpr float kDefaultPadding = 5.0f;

  // Menu::create(item1, item2, ...); null items are dropped.
  template <typename... Items>
  static std::unique_ptr<Menu> create(std::unique_ptr<Items>... items) {
    auto menu = std::make_unique<Menu>();
    (menu->addItem(std::move(items)), ...);
    return menu;
  }
  static std::unique_ptr<Menu> createWith(std::vector<std::unique_ptr<MenuItem>> items);

  Menu();

  // Adds an item as a child (null ignored, log line); returns it.
  MenuItem* addItem(std::unique_ptr<MenuItem> item, int localZOrder = 0, int tag = kInvalidTag);
  template <typename T>
  T* addItem(std::unique_ptr<T> item, int localZOrder = 0, int tag = kInvalidTag) {
    return static_cast<T*>(addItem(std::unique_ptr<MenuItem>(std::move(item)), localZOrder, tag));
  }

  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  State getState() const { return state_; }
  // The item under the touch being tracked, or null.
  MenuItem* getSelectedItem() const { return static_cast<MenuItem*>(selected_.get()); }

  // Lays the visible items out in a row or a column centred on the menu's
  // origin, `padding` points apart.
  void arrangeInRow(float padding = kDefaultPadding);
  void arrangeInColumn(float padding = kDefaultPadding);

  void onExit() override;

 protected:
  bool onPress(const Touch& touch) override;
  void onDrag(const Touch& touch) override;
  void onRelease(const Touch& touch) override;
  void onCancel(const Touch& touch) override;

  // The front-most enabled, visible item under a point in design space.
  MenuItem* itemAt(Point worldPoint) const;

 private:
  // Selects the item and tracks the touch on it.
  void select(MenuItem* item);
  // Unselects the selected item, if any, and returns to waiting.
  void dropSelection();
  std::vector<MenuItem*> menuItems() const;

  State state_ = State::Idle;
  Node::Handle selected_;  // a MenuItem; null once it died meanwhile
  std::optional<int> touchId_;
  bool enabled_ = true;
};

}  // namespace engine
