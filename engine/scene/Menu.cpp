/*
 * Turns touches into selection and activation of the menu's child items, and lays those items out
 * in a line. onPress() claims a touch by storing its id, and the drag, release and cancel handlers
 * ignore a touch with another id. selected_, a handle, and state_ change together through select()
 * and dropSelection(). The items are found anew among the children at each hit test or layout, so
 * no separate list has to be kept in step.
 */
#include "engine/scene/Menu.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneRunner.h"
#include "engine/scene/ScrollView.h"

namespace engine {

std::unique_ptr<Menu> Menu::createWith(std::vector<std::unique_ptr<MenuItem>> items) {
  auto menu = std::make_unique<Menu>();
  for (auto& item : items)
    menu->addItem(std::move(item));
  return menu;
}

Menu::Menu() {
  // The box hangs from its lower left corner, yet scaling and rotation still act about its centre,
  // as Node::localTransform() keeps the anchor as pivot.
  setAnchorIgnored(true);
  setAnchorPoint(Point(0.5f, 0.5f));
  setContentSize(SceneRunner::kDesignSize);
  listenForTouchesOn(this);
}

MenuItem* Menu::addItem(std::unique_ptr<MenuItem> item, int localZOrder, int tag) {
  if (!item) {
    logWarning("Menu: null item ignored");
    return nullptr;
  }
  return addChild(std::move(item), localZOrder, tag);
}

std::vector<MenuItem*> Menu::menuItems() const {
  std::vector<MenuItem*> items;
  for (const auto& child : getChildren()) {
    if (auto* item = dynamic_cast<MenuItem*>(child.get())) items.push_back(item);
  }
  return items;
}

MenuItem* Menu::itemAt(Point worldPoint) const {
  if (!ScrollView::isPointVisibleThroughAncestors(this, worldPoint)) return nullptr;
  const Point local = toLocal(worldPoint);
  const auto items = menuItems();
  // Children are in drawing order; the front-most is the last one.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    MenuItem* item = *it;
    if (item->isVisible() && item->isEnabled() && item->rect().contains(local)) return item;
  }
  return nullptr;
}

void Menu::select(MenuItem* item) {
  selected_ = item->handle();
  state_ = State::Pressed;
  item->selected();
}

void Menu::dropSelection() {
  if (MenuItem* item = getSelectedItem()) item->unselected();
  selected_ = Node::Handle();
  state_ = State::Idle;
}

bool Menu::onPress(const Touch& touch) {
  if (touchId_ || !enabled_ || !isVisible()) return false;
  MenuItem* item = itemAt(touch.location);
  if (!item) return false;
  touchId_ = touch.id;
  select(item);
  return true;
}

void Menu::onDrag(const Touch& touch) {
  if (!touchId_ || *touchId_ != touch.id) return;
  MenuItem* item = itemAt(touch.location);
  // A dead item makes getSelectedItem() null while state_ is still Pressed. Comparing the items
  // alone would then match an empty spot and leave the state stale; the second test lets
  // dropSelection() return it to Idle.
  if (item == getSelectedItem() && (item != nullptr) == (state_ == State::Pressed)) return;
  dropSelection();
  if (item) select(item);
}

void Menu::onRelease(const Touch& touch) {
  if (!touchId_ || *touchId_ != touch.id) return;
  touchId_.reset();
  // No new hit test is made here: the last press or drag decides. The handle is copied first
  // because dropSelection() clears selected_.
  const Node::Handle tracked = state_ == State::Pressed ? selected_ : Node::Handle();
  dropSelection();
  // The callback may remove the item or the menu; both stay valid until the
  // end of the frame step.
  if (auto* item = static_cast<MenuItem*>(tracked.get())) item->activate();
}

void Menu::onCancel(const Touch& touch) {
  if (!touchId_ || *touchId_ != touch.id) return;
  touchId_.reset();
  dropSelection();
}

void Menu::onExit() {
  // A menu taken off the screen mid-touch gets no end; forget the touch so it
  // works again when it comes back.
  touchId_.reset();
  dropSelection();
  Node::onExit();
}

namespace {

std::vector<MenuItem*> visibleOnly(std::vector<MenuItem*> items) {
  std::erase_if(items, [](MenuItem* item) { return !item->isVisible(); });
  return items;
}

}  // namespace

void Menu::arrangeInRow(float padding) {
  const auto items = visibleOnly(menuItems());
  // Starting at -padding leaves one gap fewer than items. Widths 100 and 60 with padding 5 give -5
  // + 105 + 65 = 165, so x starts at -82.5 and the centres land at -32.5 and 52.5.
  float width = -padding;
  for (MenuItem* item : items)
    width += item->getContentSize().width * item->getScaleX() + padding;
  float x = -width / 2.0f;
  for (MenuItem* item : items) {
    const float w = item->getContentSize().width * item->getScaleX();
    // Placed by the centre of its box, wherever its anchor is.
    const float anchorOffset = (item->getAnchorPoint().x - 0.5f) * w;
    const float h = item->getContentSize().height * item->getScaleY();
    item->setPosition(Point(x + w / 2.0f + anchorOffset, (item->getAnchorPoint().y - 0.5f) * h));
    x += w + padding;
  }
}

void Menu::arrangeInColumn(float padding) {
  const auto items = visibleOnly(menuItems());
  float height = -padding;
  for (MenuItem* item : items)
    height += item->getContentSize().height * item->getScaleY() + padding;
  // The first item goes on top, since y grows upwards: a total height of 165 starts at 82.5 and
  // works down.
  float y = height / 2.0f;
  for (MenuItem* item : items) {
    const float h = item->getContentSize().height * item->getScaleY();
    const float anchorOffset = (item->getAnchorPoint().y - 0.5f) * h;
    const float w = item->getContentSize().width * item->getScaleX();
    item->setPosition(Point((item->getAnchorPoint().x - 0.5f) * w, y - h / 2.0f + anchorOffset));
    y -= h + padding;
  }
}

}  // namespace engine
