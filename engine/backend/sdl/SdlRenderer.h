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
// The target is a memory surface in a pixel format the showing renderer
// supports natively (R, G, B, A bytes offscreen), and every texture is in
// the same one, so drawing never converts pixels.
//
// Frames are drawn by a software renderer of our own on that surface, which
// needs neither a display nor SDL's video subsystem and lets our own code
// write the target's pixels between SDL's draws. create() shows them through
// a renderer someone else owns (the window's), copying the finished frame
// into a texture of it; createOffscreen() only draws.
//
// Short cuts keep the drawing off SDL's slow paths without changing what it
// shows (setAffineRaster(false) turns our own drawing off, to compare):
// - a command that cannot reach its clip or the target (a sprite scrolled
//   off the strip) is skipped before any work;
// - an image drawn pixel for pixel draws only its rows and columns that are
//   not fully transparent, and copies its fully opaque rows at full alpha;
//   the rest is blended by our own code (PixelBlend.h), four pixels at a
//   time, tinted and faded as SDL would;
// - a fill that lets light through is blended into the target's rows by our
//   own code (or, with it off, drawn as copies of a strip of its colour);
// - an image drawn scaled or mirrored (sprites of an animation, a stretched
//   backdrop) is scaled and mirrored once into a copy of the drawn size, the
//   first time the same part at the same size is drawn again in a later
//   frame; the copy is then drawn pixel for pixel, tinted and blended as the
//   image would be;
// - an image turned or skewed (limbs of a character, effects), and one
//   scaled or mirrored without a prepared copy, is drawn straight onto the
//   target by our own span rasteriser (AffineRaster), reading small parts of
//   wide images from packed copies of them. A turned image takes the texel
//   under each pixel's centre (as SDL's triangles do, which however stretch
//   texture coordinates by up to a texel); a scaled one weighs the four
//   around it, as SDL's scaling does. SDL's geometry path draws pixel by
//   pixel through its generic blender, many times slower.
// Main thread only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend/sdl/AffineRaster.h"
#include "engine/backend/sdl/SdlTextureStore.h"
#include "engine/render/RenderContext.h"

namespace engine {

class SdlRenderer : public RenderContext {
 public:
  static constexpr int kTargetWidth = 640;
  static constexpr int kTargetHeight = 1136;

  // Null (with a log line) when the renderer cannot make the target.
  // `window` must outlive the result.
  static std::unique_ptr<SdlRenderer> create(SDL_Renderer* window);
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
  // The renderer the frames are shown through (the window's), else the one
  // they are drawn by.
  SDL_Renderer* sdlRenderer() const { return shownBy_ ? shownBy_ : renderer_; }
  // Whether our own drawing (blends, fills, the span rasteriser) is on; it
  // is wherever it can be. Off, every draw goes through SDL, to compare.
  bool affineRaster() const { return affineRaster_; }
  void setAffineRaster(bool on) { affineRaster_ = on && affineRasterUsable_; }

 private:
  SdlRenderer(SDL_Renderer* renderer, SDL_Surface* frame, SDL_Renderer* shownBy, Uint32 format);
  static std::unique_ptr<SdlRenderer> make(SDL_Renderer* shownBy, Uint32 format);
  // Row y of the target's pixels; SDL's queued draws must have run.
  uint32_t* frameRow(int y);

  void drawCommand(const DrawCommand& command);
  // Sets the renderer's clip to the command's.
  void applyClip(const DrawCommand& command);
  void drawTexture(const DrawCommand& command, const SdlTextureStore::Uploaded& uploaded);
  // A part drawn pixel for pixel at `at` (target pixels): only its visible
  // rows and columns, its opaque rows copied when `fullAlpha`.
  void drawUnscaled(SDL_Texture* texture, const SdlTextureStore::Uploaded& shape,
                    const SDL_Rect& source, SDL_FPoint at, bool fullAlpha);
  // `color` packed in the target's format.
  uint32_t tint(Rgba color) const;
  // Draws `draw` of `image` onto the target's pixels of `box` within
  // `view`. False when it cannot (the caller draws it with SDL).
  bool drawAffine(uint64_t textureId, SDL_Texture* image, AffineDraw draw, SDL_Rect box,
                  const SDL_Rect& view);
  // The pixels of `piece` of the engine texture `textureId` (uploaded as
  // `image`, locked as `source`), packed row after row; kept while drawn.
  const std::vector<uint32_t>& packedPart(uint64_t textureId, SDL_Texture* image,
                                          const AffineImage& source, const SDL_Rect& piece);
  // The turned or skewed image of `command`, `part` of its texture.
  bool drawTurned(const DrawCommand& command, SDL_Texture* texture, const Rect& part);
  // The same, blended straight into the target's rows by our own code,
  // tinted by `color`, within `view`. False when it cannot.
  bool blendUnscaled(SDL_Texture* texture, const SdlTextureStore::Uploaded& shape,
                     const SDL_Rect& source, SDL_FPoint at, Rgba color, const SDL_Rect& view);
  void drawRect(const DrawCommand& command);
  // A blended fill of the integer rectangle `rect` (target pixels) within `view`.
  void blendFill(const SDL_Rect& rect, Rgba color, const SDL_Rect& view);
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
  // A prepared copy made by our own scaling (a streaming texture, whose
  // pixels our blending reads); null when it cannot be made.
  SDL_Texture* ownCopy(const CopyKey& key, SDL_Texture* texture);
  void sweepPreparedCopies();

  SDL_Renderer* renderer_;        // owned: the software renderer drawing on frame_
  SDL_Surface* frame_;            // owned: the target
  SDL_Renderer* shownBy_;         // the window's, or null
  SDL_Texture* shown_ = nullptr;  // of shownBy_: the frame as shown
  Uint32 format_;
  SdlTextureStore textures_;
  uint64_t frames_ = 0;
  std::unordered_map<uint32_t, SDL_Texture*> fillStrips_;  // by packed colour
  std::unordered_map<CopyKey, PreparedCopy, CopyKeyHash> preparedCopies_;
  struct PackedPart {
    SDL_Texture* source = nullptr;
    uint64_t lastFrame = 0;
    std::vector<uint32_t> pixels;
  };
  std::unordered_map<CopyKey, PackedPart, CopyKeyHash> packedParts_;  // by part, size 0
  SDL_PixelFormat* pixelFormat_ = nullptr;  // format_'s, for packing tints
  bool affineRasterUsable_ = false;
  bool affineRaster_ = false;
};

}  // namespace engine
