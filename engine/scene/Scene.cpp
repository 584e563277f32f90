/*
 * Fixes a new scene's geometry at construction.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/SceneRunner.h"

namespace engine {

Scene::Scene() {
  // Still the pivot for scale and rotation.
  setAnchorPoint({0.0f, 0.0f});
  setAnchorIgnored(true);
  setContentSize(SceneRunner::kDesignSize);
}

}  // namespace engine
