// Small helpers for the list-screen tests: finding nodes below a root by what
// they show, and touching a node where it is drawn.
#pragma once

#include <string>
#include <string_view>

#include "engine/event/TouchDispatcher.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace screen_test {

// Whether the node is a sprite showing an image whose path ends in `file`.
inline bool shows(const engine::Node* node, std::string_view file) {
  auto* sprite = dynamic_cast<const engine::Sprite*>(node);
  if (!sprite || !sprite->getTexture()) return false;
  const std::string& path = sprite->getTexture()->path();
  return path.size() >= file.size() &&
         path.compare(path.size() - file.size(), file.size(), file) == 0;
}

// The first node below `root` (depth first, in child order) for which
// `match` holds; null without one.
template <typename Match>
engine::Node* firstBelow(engine::Node* root, const Match& match) {
  if (!root) return nullptr;
  for (const auto& child : root->getChildren()) {
    if (match(child.get())) return child.get();
    if (engine::Node* found = firstBelow(child.get(), match)) return found;
  }
  return nullptr;
}

// The first node below `root` with that tag, depth first.
inline engine::Node* tagBelow(engine::Node* root, int tag) {
  return firstBelow(root, [tag](engine::Node* node) { return node->getTag() == tag; });
}
template <typename T>
T* tagBelow(engine::Node* root, int tag) {
  return dynamic_cast<T*>(tagBelow(root, tag));
}

// The centre of a node's content box in design space.
inline engine::Point centreOf(const engine::Node* node) {
  const engine::Size size = node->getContentSize();
  return node->toWorld({size.width / 2, size.height / 2});
}

// A whole tap at the centre of the node, through the touch dispatcher.
inline void tapNode(const engine::Node* node) {
  engine::TouchDispatcher::getInstance().tap(centreOf(node));
}

}  // namespace screen_test
