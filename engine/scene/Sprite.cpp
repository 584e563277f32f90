#include "engine/scene/Sprite.h"

#include "engine/scene/Textures.h"

namespace engine {

std::unique_ptr<Sprite> Sprite::create() {
  return std::make_unique<Sprite>();
}

std::unique_ptr<Sprite> Sprite::create(const std::string& file) {
  auto sprite = std::make_unique<Sprite>();
  sprite->setTexture(file);
  return sprite;
}

std::unique_ptr<Sprite> Sprite::create(const std::string& file, const Rect& rect) {
  auto sprite = std::make_unique<Sprite>();
  if (sprite->setTexture(file)) sprite->setRegion(rect);
  return sprite;
}

std::unique_ptr<Sprite> Sprite::create(std::shared_ptr<const Texture> texture) {
  auto sprite = std::make_unique<Sprite>();
  sprite->setTexture(std::move(texture));
  return sprite;
}

std::unique_ptr<Sprite> Sprite::create(std::shared_ptr<const Texture> texture, const Rect& rect) {
  auto sprite = std::make_unique<Sprite>();
  const bool hasTexture = texture != nullptr;
  sprite->setTexture(std::move(texture));
  if (hasTexture) sprite->setRegion(rect);
  return sprite;
}

bool Sprite::setTexture(const std::string& file) {
  auto texture = Textures::getInstance().load(file);
  const bool found = texture != nullptr;
  setTexture(std::move(texture));
  return found;
}

void Sprite::setTexture(std::shared_ptr<const Texture> texture) {
  texture_ = std::move(texture);
  if (texture_) {
    setRegion(Rect(0, 0, static_cast<float>(texture_->widthInPixels()),
                   static_cast<float>(texture_->heightInPixels())));
  } else {
    setRegion(Rect());
  }
}

void Sprite::setRegion(const Rect& rect) {
  textureRect_ = rect;
  setContentSize(Size(rect.size.width / kContentScale, rect.size.height / kContentScale));
}

void Sprite::draw(DrawList& list, const Transform& world, const VisitState& state) {
  if (!texture_) return;
  DrawCommand command = drawCommand(DrawCommand::Kind::Texture, world, state);
  command.texture = texture_;
  command.textureRect = textureRect_;
  command.flipX = isFlippedX();
  command.flipY = isFlippedY();
  list.add(std::move(command));
}

}  // namespace engine
