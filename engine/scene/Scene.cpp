#include "engine/scene/Scene.h"

#include "engine/scene/Director.h"

namespace engine {

Scene::Scene() {
  setAnchorPoint({0.0f, 0.0f});
  setIgnoreAnchorPointForPosition(true);
  setContentSize(Director::kDesignSize);
}

}  // namespace engine
