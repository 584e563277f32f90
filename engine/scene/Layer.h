// Full-screen containers: Layer groups nodes; LayerColor also fills its
// content box with a colour.
//
// Both are placed by their lower left corner (the anchor is ignored for the
// position) and start as large as the design area. LayerColor's colour and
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

class LayerColor : public Layer {
 public:
  // Transparent black, as large as the design area.
  static std::unique_ptr<LayerColor> create();
  static std::unique_ptr<LayerColor> create(Color4B color);
  static std::unique_ptr<LayerColor> create(Color4B color, float width, float height);

  LayerColor() = default;

  // Sets the colour and, from its alpha, the opacity.
  void setColor4B(Color4B color);
  void draw(DrawList& list, const Transform& world, const VisitState& state) override;
};

}  // namespace engine
