/*
 * Orders a frame's commands by global z, leaving equal ones in insertion order.
 */
#include <algorithm>

#include "engine/render/RenderContext.h"

namespace engine {

void DrawList::sortByGlobalZ() {
  std::stable_sort(
      commands_.begin(), commands_.end(),
      [](const DrawCommand& l, const DrawCommand& r) { return l.globalZ < r.globalZ; });
}

}  // namespace engine
