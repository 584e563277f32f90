/*
 * Sets up design-sized containers whose fill is kept only as the node's colour and opacity; the
 * factories override the constructor's defaults, and draw() reads the fill back through
 * drawCommand().
 */
#include "engine/scene/Layer.h"

#include "engine/scene/SceneRunner.h"

namespace engine {

Layer::Layer() {
  setAnchorPoint({0.0f, 0.0f});
  setAnchorIgnored(true);
  setContentSize(SceneRunner::kDesignSize);
}

std::unique_ptr<ColorLayer> ColorLayer::create() {
  return create(Rgba{0, 0, 0, 0});
}

std::unique_ptr<ColorLayer> ColorLayer::create(Rgba color) {
  auto layer = std::make_unique<ColorLayer>();
  layer->setFill(color);
  return layer;
}

std::unique_ptr<ColorLayer> ColorLayer::create(Rgba color, float width, float height) {
  auto layer = create(color);
  layer->setContentSize(Size(width, height));
  return layer;
}

void ColorLayer::setFill(Rgba color) {
  setColor(Rgb{color.r, color.g, color.b});
  setOpacity(color.a);
}

void ColorLayer::draw(DrawList& list, const Transform& world, const VisitState& state) {
  DrawCommand command = drawCommand(DrawCommand::Kind::Rect, world, state);
  // This alpha already includes a cascading parent's opacity, so a layer faded out by its parent
  // adds no rectangle.
  if (command.color.a == 0) return;
  list.add(std::move(command));
}

}  // namespace engine
