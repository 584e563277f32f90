/*
 * Implements what menu entries do when selected, activated or disabled, and keeps their look in
 * step with that state. The flags live in MenuItem; the subclasses override its methods to swap
 * images, recolour a label or pass the state on to sub-items. Children are owned by the node tree,
 * so the members here are plain pointers that have to be cleared or replaced when a child is
 * removed. The content size is copied from a child when that child is set, and the touch area is
 * worked out from it.
 */
#include "engine/scene/MenuItem.h"

#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace engine {

void MenuItem::activate() {
  if (!enabled_ || !callback_) return;
  // A copy, so a callback that replaces or clears the item's callback (or
  // removes the item) runs to its end.
  Callback callback = callback_;
  callback(this);
}

// --- NodeItem -----------------------------------------------------------------

std::unique_ptr<NodeItem> NodeItem::create(std::unique_ptr<Node> normal,
                                           std::unique_ptr<Node> selected,
                                           std::unique_ptr<Node> disabled, Callback callback) {
  auto item = std::make_unique<NodeItem>();
  item->setCallback(std::move(callback));
  item->setNormalImage(std::move(normal));
  item->setSelectedImage(std::move(selected));
  item->setDisabledImage(std::move(disabled));
  return item;
}

void NodeItem::replaceImage(Node*& slot, std::unique_ptr<Node> image) {
  // The old image leaves the tree before the slot is reused, and a null image leaves the slot
  // null, which updateImagesVisibility() reads as no such image.
  if (slot) removeChild(slot);
  slot = nullptr;
  if (image) {
    image->setAnchorPoint(Point(0, 0));
    image->setPosition(Point(0, 0));
    // The lowest z-order is also negative, so Node::visit() draws the image before the item's own
    // draw().
    slot = addChild(std::move(image), kImageZOrder);
  }
  updateImagesVisibility();
}

void NodeItem::setNormalImage(std::unique_ptr<Node> image) {
  replaceImage(normal_, std::move(image));
  setContentSize(normal_ ? normal_->getContentSize() : Size());
}

void NodeItem::setSelectedImage(std::unique_ptr<Node> image) {
  replaceImage(selected_, std::move(image));
}

void NodeItem::setDisabledImage(std::unique_ptr<Node> image) {
  replaceImage(disabled_, std::move(image));
}

void NodeItem::updateImagesVisibility() {
  Node* shown = normal_;
  // Disabled wins over selected: an item disabled under a touch shows its disabled image or,
  // lacking one, the normal image, never the selected one.
  if (!isEnabled() && disabled_) {
    shown = disabled_;
  } else if (isEnabled() && isSelected() && selected_) {
    shown = selected_;
  }
  for (Node* image : {normal_, selected_, disabled_}) {
    if (image) image->setVisible(image == shown);
  }
}

void NodeItem::selected() {
  // The flag has to change first, because updateImagesVisibility() reads it back through
  // isSelected().
  MenuItem::selected();
  updateImagesVisibility();
}

void NodeItem::unselected() {
  MenuItem::unselected();
  updateImagesVisibility();
}

void NodeItem::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  updateImagesVisibility();
}

// --- ImageItem ------------------------------------------------------------------

namespace {

std::unique_ptr<Node> imageFor(const std::string& file) {
  if (file.empty()) return nullptr;
  return Sprite::create(file);
}

}  // namespace

std::unique_ptr<ImageItem> ImageItem::create(const std::string& normalFile,
                                             const std::string& selectedFile, Callback callback) {
  return create(normalFile, selectedFile, std::string(), std::move(callback));
}

std::unique_ptr<ImageItem> ImageItem::create(const std::string& normalFile,
                                             const std::string& selectedFile,
                                             const std::string& disabledFile, Callback callback) {
  auto item = std::make_unique<ImageItem>();
  item->setCallback(std::move(callback));
  item->setNormalImageFile(normalFile);
  item->setSelectedImageFile(selectedFile);
  item->setDisabledImageFile(disabledFile);
  return item;
}

void ImageItem::setNormalImageFile(const std::string& file) {
  setNormalImage(imageFor(file));
}

void ImageItem::setSelectedImageFile(const std::string& file) {
  setSelectedImage(imageFor(file));
}

void ImageItem::setDisabledImageFile(const std::string& file) {
  setDisabledImage(imageFor(file));
}

// --- TextItem ------------------------------------------------------------------

std::unique_ptr<TextItem> TextItem::create(std::unique_ptr<Label> label, Callback callback) {
  auto item = std::make_unique<TextItem>();
  item->setCallback(std::move(callback));
  item->setLabel(std::move(label));
  return item;
}

void TextItem::setLabel(std::unique_ptr<Label> label) {
  if (label_) removeChild(label_);
  label_ = nullptr;
  if (!label) {
    setContentSize(Size());
    return;
  }
  label->setAnchorPoint(Point(0, 0));
  label->setPosition(Point(0, 0));
  // The label's own colour is saved before any greying, so that enabling the item can bring it
  // back.
  enabledColor_ = label->getColor();
  if (!isEnabled()) label->setColor(kDisabledColor);
  setContentSize(label->getContentSize());
  label_ = addChild(std::move(label));
}

void TextItem::setText(const std::string& text) {
  if (!label_) return;
  label_->setText(text);
  setContentSize(label_->getContentSize());
}

void TextItem::setEnabled(bool enabled) {
  // Only a real change may touch the colours: a second setEnabled(false) would save the grey as
  // the enabled colour. The base call comes last because isEnabled() must still give the old state
  // here.
  if (label_ && enabled != isEnabled()) {
    if (enabled) {
      label_->setColor(enabledColor_);
    } else {
      enabledColor_ = label_->getColor();
      label_->setColor(kDisabledColor);
    }
  }
  MenuItem::setEnabled(enabled);
}

// --- ToggleItem -----------------------------------------------------------------

std::unique_ptr<ToggleItem> ToggleItem::createWith(Callback callback,
                                                   std::vector<std::unique_ptr<MenuItem>> items) {
  auto toggle = std::make_unique<ToggleItem>();
  toggle->setCallback(std::move(callback));
  for (auto& item : items)
    toggle->addOption(std::move(item));
  return toggle;
}

void ToggleItem::addOption(std::unique_ptr<MenuItem> item) {
  if (!item) {
    logWarning("ToggleItem: null sub-item ignored");
    return;
  }
  item->setEnabled(isEnabled());
  items_.push_back(addChild(std::move(item)));
  // Applying the index again hides the new sub-item unless it is the chosen one; the first one
  // added, at index 0, is shown and gives the toggle its size.
  setSelectedIndex(selectedIndex_);
}

MenuItem* ToggleItem::option(size_t index) const {
  return index < items_.size() ? items_[index] : nullptr;
}

void ToggleItem::setSelectedIndex(size_t index) {
  if (index >= items_.size()) return;
  // A touch resting on the toggle moves its highlight to the new sub-item.
  if (MenuItem* old = getSelectedItem(); old && isSelected()) old->unselected();
  // getSelectedItem() follows selectedIndex_, so the old sub-item has to be unselected before this
  // line.
  selectedIndex_ = index;
  for (size_t i = 0; i < items_.size(); ++i)
    items_[i]->setVisible(i == index);
  MenuItem* shown = items_[index];
  setContentSize(shown->getContentSize());
  // The sub-item's box covers the toggle's, whatever its anchor.
  shown->setPosition(shown->anchorInPoints());
  if (isSelected()) shown->selected();
}

void ToggleItem::activate() {
  // With three sub-items, index 2 goes to (2 + 1) % 3 = 0; the empty test keeps the modulo from
  // dividing by zero. The sub-items' own activate() is not called, so their callbacks do not run
  // from here.
  if (isEnabled() && !items_.empty()) setSelectedIndex((selectedIndex_ + 1) % items_.size());
  MenuItem::activate();
}

void ToggleItem::selected() {
  MenuItem::selected();
  if (MenuItem* item = getSelectedItem()) item->selected();
}

void ToggleItem::unselected() {
  MenuItem::unselected();
  if (MenuItem* item = getSelectedItem()) item->unselected();
}

void ToggleItem::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  for (MenuItem* item : items_)
    item->setEnabled(enabled);
}

}  // namespace engine
