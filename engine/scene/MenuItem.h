// The touchable entries of a Menu.
//
// A MenuItem is a node with a callback. The menu that holds it selects it
// while a touch rests on it, unselects it when the touch leaves or ends, and
// activates it when a touch ends on it; activate() calls the callback, but
// only while the item is enabled. An item is hit by a touch inside its
// bounding box (in the menu's space).
//
// NodeItem / ImageItem show one of three images as a child: the
// disabled image while disabled (when there is one), else the selected image
// while selected (when there is one), else the normal image. The item's
// content size is the normal image's. The images are the item's background:
// they are drawn behind every other child (an icon or a price added to the
// item), also when an image is replaced after those were added.
//
// TextItem shows a label, greyed while disabled.
//
// ToggleItem holds two or more sub-items and shows exactly the one at the
// selected index. Activating it first moves the index on by one (wrapping
// around), then calls the callback, which can read the new index.
// Main thread only.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

class Label;

class MenuItem : public Node {
 public:
  using Callback = std::function<void(MenuItem* item)>;

  static std::unique_ptr<MenuItem> create(Callback callback = nullptr) {
    return std::make_unique<MenuItem>(std::move(callback));
  }
  explicit MenuItem(Callback callback = nullptr) : callback_(std::move(callback)) {}

  // An empty callback makes taps on the item do nothing.
  void setCallback(Callback callback) { callback_ = std::move(callback); }
  bool hasCallback() const { return static_cast<bool>(callback_); }

  virtual void activate();
  virtual void selected() { selected_ = true; }
  virtual void unselected() { selected_ = false; }
  bool isSelected() const { return selected_; }
  virtual void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  // The area that takes touches, in the parent's space.
  Rect rect() const { return bounds(); }

 private:
  Callback callback_;
  bool selected_ = false;
  bool enabled_ = true;
};

class NodeItem : public MenuItem {
 public:
  // The local z-order of the images, below any the game gives other children.
  static constexpr int kImageZOrder = std::numeric_limits<int>::min();

  // Any of the images may be null (no such image).
  static std::unique_ptr<NodeItem> create(std::unique_ptr<Node> normal,
                                          std::unique_ptr<Node> selected,
                                          std::unique_ptr<Node> disabled = nullptr,
                                          Callback callback = nullptr);
  NodeItem() = default;

  // Each replaces the image of that state (null removes it).
  void setNormalImage(std::unique_ptr<Node> image);
  void setSelectedImage(std::unique_ptr<Node> image);
  void setDisabledImage(std::unique_ptr<Node> image);
  Node* getNormalImage() const { return normal_; }
  Node* getSelectedImage() const { return selected_; }
  Node* getDisabledImage() const { return disabled_; }

  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 private:
  // Replaces the image in `slot` by `image`.
  void replaceImage(Node*& slot, std::unique_ptr<Node> image);
  // Shows the one image that fits the state.
  void updateImagesVisibility();

  Node* normal_ = nullptr;
  Node* selected_ = nullptr;
  Node* disabled_ = nullptr;
};

class ImageItem : public NodeItem {
 public:
  // Image files are found through the search paths; an empty name means no
  // image for that state. A missing file leaves an empty sprite (logged).
  static std::unique_ptr<ImageItem> create(const std::string& normalFile,
                                           const std::string& selectedFile,
                                           Callback callback = nullptr);
  static std::unique_ptr<ImageItem> create(const std::string& normalFile,
                                           const std::string& selectedFile,
                                           const std::string& disabledFile,
                                           Callback callback = nullptr);
  ImageItem() = default;

  void setNormalImageFile(const std::string& file);
  void setSelectedImageFile(const std::string& file);
  void setDisabledImageFile(const std::string& file);
};

class TextItem : public MenuItem {
 public:
  static constexpr Rgb kDisabledColor{126, 126, 126};

  static std::unique_ptr<TextItem> create(std::unique_ptr<Label> label,
                                          Callback callback = nullptr);
  TextItem() = default;

  // Replaces the label; the item takes its size.
  void setLabel(std::unique_ptr<Label> label);
  Label* getLabel() const { return label_; }
  // Sets the label's text and takes the new size.
  void setText(const std::string& text);

  void setEnabled(bool enabled) override;

 private:
  Label* label_ = nullptr;
  Rgb enabledColor_ = kWhite;
};

class ToggleItem : public MenuItem {
 public:
  // ToggleItem::create(callback, offItem, onItem, ...); null items are
  // dropped (log line). The selected index starts at 0.
  template <typename... Items>
  static std::unique_ptr<ToggleItem> create(Callback callback, std::unique_ptr<Items>... items) {
    auto toggle = std::make_unique<ToggleItem>();
    toggle->setCallback(std::move(callback));
    (toggle->addOption(std::move(items)), ...);
    return toggle;
  }
  static std::unique_ptr<ToggleItem> createWith(Callback callback,
                                                std::vector<std::unique_ptr<MenuItem>> items);
  ToggleItem() = default;

  void addOption(std::unique_ptr<MenuItem> item);
  size_t optionCount() const { return items_.size(); }
  MenuItem* option(size_t index) const;

  // Shows the sub-item at index; an index out of range is ignored.
  void setSelectedIndex(size_t index);
  size_t getSelectedIndex() const { return selectedIndex_; }
  MenuItem* getSelectedItem() const { return option(selectedIndex_); }

  void activate() override;
  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;

 private:
  std::vector<MenuItem*> items_;  // children of this node
  size_t selectedIndex_ = 0;
};

}  // namespace engine
