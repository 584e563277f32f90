// The root of a tree the scene runner shows: a node as large as the design
// area, placed by its lower left corner at the origin.
//
// A scene is created detached and handed to the SceneRunner, which owns the
// running scene and sends it (and so its whole tree) the enter and exit
// notifications.
#pragma once

#include <memory>

#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
 public:
  static std::unique_ptr<Scene> create() { return std::make_unique<Scene>(); }

  Scene();
};

}  // namespace engine
