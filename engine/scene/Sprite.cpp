/*
 * Shows an image by pairing a texture with a pixel region and deriving the node's size from that
 * region. Both setTexture overloads go through showTexture, which forgets the file name and
 * selects the whole image, so a partial region has to be set afterwards. Only the overload taking
 * a file records the name and search generation again, which lets a repeated request skip the
 * load.
 */
#include "engine/scene/Sprite.h"

#include "engine/core/Files.h"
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
  // A failed load skips the region, so the sprite keeps its zero size.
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
  // Noted before the move, which leaves `texture` empty.
  const bool hasTexture = texture != nullptr;
  sprite->setTexture(std::move(texture));
  if (hasTexture) sprite->setRegion(rect);
  return sprite;
}

bool Sprite::setTexture(const std::string& file) {
  // Screens set the same image again at every refresh; each load would cost
  // a file-system look-up.
  const uint64_t generation = Files::getInstance().resolveGeneration();
  // The region is compared too: a sprite cut down by setRegion must take the full path to show the
  // whole image again.
  if (texture_ && file == file_ && generation == fileGeneration_ &&
      textureRect_ == wholeImage(*texture_))
    return true;
  auto texture = Textures::getInstance().load(file);
  const bool found = texture != nullptr;
  showTexture(std::move(texture));
  if (found) {
    // Stored after showTexture, which clears the name.
    file_ = file;
    fileGeneration_ = generation;
  }
  return found;
}

Rect Sprite::wholeImage(const Texture& texture) {
  return Rect(0, 0, static_cast<float>(texture.widthInPixels()),
              static_cast<float>(texture.heightInPixels()));
}

void Sprite::setTexture(std::shared_ptr<const Texture> texture) {
  showTexture(std::move(texture));
}

void Sprite::showTexture(std::shared_ptr<const Texture> texture) {
  file_.clear();
  texture_ = std::move(texture);
  if (texture_) {
    setRegion(wholeImage(*texture_));
  } else {
    setRegion(Rect());
  }
}

void Sprite::setRegion(const Rect& rect) {
  textureRect_ = rect;
  // A region of 640 × 1136 pixels gives a content size of 320 × 568 points.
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
