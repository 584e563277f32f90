// What a frame's drawing asks of a backend.
//
// Drawing a scene is two steps. First the scene graph is visited and every
// visible node appends what it draws to a DrawList, in tree order (children
// with negative local z before their parent, the rest after), each command
// carrying the node's global z-order. Then the list is sorted stably by global
// z-order and handed to a RenderContext, which draws the commands in order.
// The headless backend never draws, so the core never needs a RenderContext.
//
// Positions are points in the design space (origin lower left, y up, 320 ×
// 568 with the show-all fit); the context maps them to its pixels.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/Geometry.h"

namespace engine {

struct DrawCommand {
  enum class Kind { Texture, Rect };

  Kind kind = Kind::Rect;
  float globalZ = 0.0f;
  // Maps the quad's space (origin at the quad's lower left, in points) to
  // design space.
  Transform transform;
  Size size;  // the quad, in points
  // Kind::Texture: the texture and the part of it to show, in pixels with
  // the origin at the image's top left; flips mirror that part in the quad.
  std::shared_ptr<const Texture> texture;
  Rect textureRect;
  bool flipX = false;
  bool flipY = false;
  // Tint (texture) or fill (rect) with the effective opacity in alpha.
  Rgba color;
  // Only the part of the quad inside this rectangle (design space) is drawn.
  std::optional<Rect> clip;
};

class DrawList {
 public:
  void add(DrawCommand command) { commands_.push_back(std::move(command)); }
  // Sorts by global z-order, keeping tree order among equals.
  void sortByGlobalZ();
  const std::vector<DrawCommand>& commands() const { return commands_; }
  void clear() { commands_.clear(); }

 private:
  std::vector<DrawCommand> commands_;
};

class RenderContext {
 public:
  virtual ~RenderContext() = default;
  // Clears the frame to black, draws the commands in order.
  virtual void drawFrame(const DrawList& list) = 0;
};

}  // namespace engine
