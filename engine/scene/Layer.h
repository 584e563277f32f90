// Full-screen containers: Layer groups nodes; ColorLayer also fills its
// content box with a colour.
//
// Both are placed by their lower left corner (the anchor is ignored for the
// position) and start as large as the design area. ColorLayer's colour and
// alpha are the node's colour and opacity, so they fade and cascade like any
// node's; the filled box follows the content size.
// Main thread only.
#pragma once

#include <memory>

#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node {
 public:
  static std::unique_ptr<Layer> create() { return std::make_unique<Layer>(); }

  Layer();
};

class ColorLayer : public Layer {
 public:
  // Transparent black, as large as the design area.
  static std::unique_ptr<ColorLayer> create();
  static std::unique_ptr<ColorLayer> create(Rgba color);
  static std::unique_ptr<ColorLayer> create(Rgba color, float width, float height);

  ColorLayer() = default;

  // Sets the colour and, from its alpha, the opacity.
  void setFill(Rgba color);
  void draw(DrawList& list, const Transform& world, const VisitState& state) override;
};

}  // namespace engine
