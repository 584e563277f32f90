#include "engine/scene/Layer.h"

#include "engine/scene/Director.h"

namespace engine {

Layer::Layer() {
  setAnchorPoint({0.0f, 0.0f});
  setIgnoreAnchorPointForPosition(true);
  setContentSize(Director::kDesignSize);
}

std::unique_ptr<LayerColor> LayerColor::create() {
  return create(Color4B{0, 0, 0, 0});
}

std::unique_ptr<LayerColor> LayerColor::create(Color4B color) {
  auto layer = std::make_unique<LayerColor>();
  layer->setColor4B(color);
  return layer;
}

std::unique_ptr<LayerColor> LayerColor::create(Color4B color, float width, float height) {
  auto layer = create(color);
  layer->setContentSize(Size(width, height));
  return layer;
}

void LayerColor::setColor4B(Color4B color) {
  setColor(Color3B{color.r, color.g, color.b});
  setOpacity(color.a);
}

void LayerColor::draw(DrawList& list, const Transform& world, const VisitState& state) {
  DrawCommand command = drawCommand(DrawCommand::Kind::Rect, world, state);
  if (command.color.a == 0) return;
  list.add(std::move(command));
}

}  // namespace engine
