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
// The target is made in a pixel format the renderer supports natively (the
// byte order R, G, B, A where it can), and every texture in the same one.
//
// create() draws through a renderer someone else owns (the window's);
// createOffscreen() makes its own software renderer on a memory surface,
// which needs neither a display nor SDL's video subsystem. Main thread only.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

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
  bool applyClip(const DrawCommand& command);
  void drawTexture(const DrawCommand& command, const SdlTextureStore::Uploaded& uploaded);
  void drawRect(const DrawCommand& command);

  SDL_Renderer* renderer_;
  SDL_Texture* target_;
  SDL_Surface* ownedSurface_;  // set for the offscreen renderer, which is then owned too
  SdlTextureStore textures_;
  uint64_t frames_ = 0;
};

}  // namespace engine
