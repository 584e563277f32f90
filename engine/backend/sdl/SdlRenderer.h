// Draws frames of the scene graph with SDL into a render target of
// 640 × 1136 pixels: the design area (320 × 568 points) at the content scale.
//
// drawFrame clears the target to black and draws the commands in order:
// textures (files decoded by SDL_image, or in-memory pixels) tinted by the
// command's colour and faded by its alpha, mirrored by its flips, placed by
// its transform (any affine one: rotation and skew included), and cut to its
// clip rectangle; rectangle commands are filled with their colour. The
// finished target is shown by presentInto (the window scales it into its
// letterboxed viewport) and saved by saveScreenshot, so a screenshot is
// exactly what the window shows inside its bars.
//
// The target is made in a pixel format the renderer supports natively, and
// every texture in the same one, so drawing never converts pixels.
//
// Short cuts keep the software renderer off its slow paths without changing
// what it draws:
// - a command that cannot reach its clip or the target (a sprite scrolled
//   off the strip) is skipped before any work;
// - an image drawn pixel for pixel draws only its rows and columns that are
//   not fully transparent, and copies its fully opaque rows at full alpha;
// - a fill that lets light through is drawn as copies of a strip of the
//   fill's colour (an image blend, many times faster than a blended fill);
// - an image drawn scaled or mirrored (sprites of an animation, a stretched
//   backdrop) is scaled and mirrored once into a copy of the drawn size, the
//   first time the same part at the same size is drawn again in a later
//   frame; the copy is then drawn pixel for pixel, tinted and blended as the
//   image would be. The renderer itself scales and mirrors into a temporary
//   image before blending, on every draw: the pixels are the same.
//
// create() draws through a renderer someone else owns (the window's);
// createOffscreen() makes its own software renderer on a memory surface,
// which needs neither a display nor SDL's video subsystem. Main thread only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/backend/sdl/SdlTextureStore.h"
#include "engine/render/RenderContext.h"

namespace engine {

class SdlRenderer : public RenderContext {
 public:
  static constexpr int kTargetWidth = 640;
  static constexpr int kTargetHeight = 1136;

  // Null (with a log line) when the renderer cannot make the target.
  // `renderer` must outlive the result.
  static std::unique_ptr<SdlRenderer> create(SDL_Renderer* renderer);
  static std::unique_ptr<SdlRenderer> createOffscreen();

  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  void drawFrame(const DrawList& list) override;

  // Shows the target in the renderer's output: black everywhere, the target
  // scaled into `viewport` (output pixels). The caller presents.
  void presentInto(const SDL_Rect& viewport);
  // Writes the target as a 640 × 1136 PNG (opaque), replacing the file only
  // once the new one is complete. False (with a log line) on failure.
  bool saveScreenshot(const std::string& path);

  // SDL textures currently held for engine textures.
  size_t cachedTextureCount() const { return textures_.size(); }
  SDL_Renderer* sdlRenderer() const { return renderer_; }

 private:
  SdlRenderer(SDL_Renderer* renderer, SDL_Texture* target, SDL_Surface* ownedSurface,
              Uint32 format);

  void drawCommand(const DrawCommand& command);
  // Sets the renderer's clip to the command's.
  void applyClip(const DrawCommand& command);
  void drawTexture(const DrawCommand& command, const SdlTextureStore::Uploaded& uploaded);
  // A part drawn pixel for pixel at `at` (target pixels): only its visible
  // rows and columns, its opaque rows copied when `fullAlpha`.
  void drawUnscaled(SDL_Texture* texture, const SdlTextureStore::Uploaded& shape,
                    const SDL_Rect& source, SDL_FPoint at, bool fullAlpha);
  void drawRect(const DrawCommand& command);
  // A blended fill of the integer rectangle `rect` (target pixels).
  void blendFill(const SDL_Rect& rect, Rgba color);
  SDL_Texture* fillStrip(Rgba color);
  // What a prepared copy shows: a part of an engine texture at a size in
  // whole pixels, mirrored or not.
  struct CopyKey {
    uint64_t textureId = 0;
    SDL_Rect part{};
    int wide = 0, high = 0;
    int flip = 0;
    bool operator==(const CopyKey& o) const {
      return textureId == o.textureId && SDL_RectEquals(&part, &o.part) && wide == o.wide &&
             high == o.high && flip == o.flip;
    }
  };
  struct CopyKeyHash {
    size_t operator()(const CopyKey& k) const;
  };
  struct PreparedCopy {
    SDL_Texture* source = nullptr;
    uint64_t firstFrame = 0, lastFrame = 0;
    SDL_Texture* copy = nullptr;  // made once the key is asked for in a later frame
  };
  // The prepared copy for `key` of `texture`, or null while it is not worth
  // one (first asked for this frame) or cannot be made.
  SDL_Texture* preparedCopy(const CopyKey& key, SDL_Texture* texture);
  void sweepPreparedCopies();

  SDL_Renderer* renderer_;
  SDL_Texture* target_;
  SDL_Surface* ownedSurface_;  // set for the offscreen renderer, which is then owned too
  Uint32 format_;
  SdlTextureStore textures_;
  uint64_t frames_ = 0;
  std::unordered_map<uint32_t, SDL_Texture*> fillStrips_;  // by packed colour
  std::unordered_map<CopyKey, PreparedCopy, CopyKeyHash> preparedCopies_;
};

}  // namespace engine
