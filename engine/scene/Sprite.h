// A node that shows an image, or a part of one.
//
// The image is a Texture from the Textures (a file found through the
// search paths) or one made in memory. The texture rect is the part shown, in
// pixels with the origin at the image's top left; the content size is that
// rect in points (pixels / content scale 2.0). A sprite whose file is missing
// or unusable has no texture: the cache logs once, the sprite draws nothing,
// has a zero content size and otherwise works as a node (children, actions,
// touch), so a missing image never stops a screen.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite : public Node {
 public:
  static constexpr float kContentScale = 2.0f;

  // An empty sprite (no texture).
  static std::unique_ptr<Sprite> create();
  static std::unique_ptr<Sprite> create(const std::string& file);
  // Only the part `rect` (pixels, origin top left) of the image.
  static std::unique_ptr<Sprite> create(const std::string& file, const Rect& rect);
  static std::unique_ptr<Sprite> create(std::shared_ptr<const Texture> texture);
  static std::unique_ptr<Sprite> create(std::shared_ptr<const Texture> texture, const Rect& rect);

  Sprite() = default;

  // Shows another image, whole. Returns false when the file is missing or
  // unusable; the sprite then shows nothing and its content size is 0.
  // The image the sprite already shows whole, by the same name, is kept
  // without a look-up until the search order changes
  // (Files::resolveGeneration).
  bool setTexture(const std::string& file);
  void setTexture(std::shared_ptr<const Texture> texture);
  const std::shared_ptr<const Texture>& getTexture() const { return texture_; }

  // The part shown, in pixels; also sets the content size to match.
  void setRegion(const Rect& rect);
  const Rect& region() const { return textureRect_; }

  void draw(DrawList& list, const Transform& world, const VisitState& state) override;

 private:
  static Rect wholeImage(const Texture& texture);
  void showTexture(std::shared_ptr<const Texture> texture);

  std::shared_ptr<const Texture> texture_;
  Rect textureRect_;
  // The name texture_ was loaded by ("" for one given as a texture), and
  // the search order it was found in.
  std::string file_;
  uint64_t fileGeneration_ = 0;
};

}  // namespace engine
