#include "engine/backend/sdl/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/backend/sdl/SdlSurface.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneRunner.h"

namespace engine {
namespace {

constexpr float kPixelsPerPoint = SceneRunner::kContentScale;
// Unused SDL textures are released this often (frames).
constexpr uint64_t kSweepInterval = 60;

// Design space (points, y up) to target pixels (y down).
SDL_FPoint toPixels(Point design) {
  return {design.x * kPixelsPerPoint,
          static_cast<float>(SdlRenderer::kTargetHeight) - design.y * kPixelsPerPoint};
}

SDL_Color sdlColor(Rgba color) {
  return {color.r, color.g, color.b, color.a};
}

// Rotations by whole quarter turns leave rounding dust in the transform
// (cos 90° is not 0 in floats); below this fraction of the scale it is noise.
constexpr float kAxisTolerance = 1e-5f;

bool isAxisAligned(const Transform& t) {
  const float scale = std::abs(t.a) + std::abs(t.d);
  return std::abs(t.b) <= kAxisTolerance * scale && std::abs(t.c) <= kAxisTolerance * scale;
}

// A quarter turn (with any flips): a and d are dust.
bool isQuarterTurn(const Transform& t) {
  const float scale = std::abs(t.b) + std::abs(t.c);
  return std::abs(t.a) <= kAxisTolerance * scale && std::abs(t.d) <= kAxisTolerance * scale;
}

// The quad's corners in target pixels, counter-clockwise from its lower left.
void quadCorners(const DrawCommand& command, SDL_FPoint out[4]) {
  const Transform& t = command.transform;
  const float w = command.size.width, h = command.size.height;
  out[0] = toPixels(t.apply({0, 0}));
  out[1] = toPixels(t.apply({w, 0}));
  out[2] = toPixels(t.apply({w, h}));
  out[3] = toPixels(t.apply({0, h}));
}

SDL_FRect boundsOf(const SDL_FPoint corners[4]) {
  const float x0 = std::min(corners[0].x, corners[2].x), x1 = std::max(corners[0].x, corners[2].x);
  const float y0 = std::min(corners[0].y, corners[2].y), y1 = std::max(corners[0].y, corners[2].y);
  return {x0, y0, x1 - x0, y1 - y0};
}

// The target's pixel format: one the renderer draws textures in natively,
// preferring the byte order of decoded images and rendered text (R, G, B, A)
// so that uploads keep their pixels as they are. Textures are made in the
// same format, which keeps the software renderer's blits on its fast paths
// (its generic per-pixel path is many times slower).
Uint32 targetFormat(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) == 0) {
    for (Uint32 wanted : {Uint32{SDL_PIXELFORMAT_RGBA32}, Uint32{SDL_PIXELFORMAT_ARGB8888}}) {
      for (Uint32 i = 0; i < info.num_texture_formats; ++i) {
        if (info.texture_formats[i] == wanted) return wanted;
      }
    }
  }
  return SDL_PIXELFORMAT_RGBA8888;
}

void drawQuadGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_FPoint corners[4],
                      const SDL_FPoint uv[4], SDL_Color color) {
  SDL_Vertex vertices[4];
  for (int i = 0; i < 4; ++i)
    vertices[i] = {corners[i], color, uv[i]};
  static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer, texture, vertices, 4, kIndices, 6);
}

}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::create(SDL_Renderer* renderer) {
  if (!renderer) {
    logWarning("SdlRenderer: no SDL renderer");
    return nullptr;
  }
  const Uint32 format = targetFormat(renderer);
  SDL_Texture* target =
      SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, kTargetWidth, kTargetHeight);
  if (!target) {
    logWarning(std::string("SdlRenderer: cannot make the render target: ") + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureScaleMode(target, SDL_ScaleModeLinear);
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, target, nullptr, format));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen() {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kTargetWidth, kTargetHeight, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (!renderer) {
    logWarning(std::string("SdlRenderer: cannot make a software renderer: ") + SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return nullptr;
  }
  std::unique_ptr<SdlRenderer> made = create(renderer);
  if (!made) {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return nullptr;
  }
  made->ownedSurface_ = surface;
  return made;
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Texture* target, SDL_Surface* ownedSurface,
                         Uint32 format)
    : renderer_(renderer),
      target_(target),
      ownedSurface_(ownedSurface),
      textures_(renderer, format) {}

SdlRenderer::~SdlRenderer() {
  textures_.clear();
  SDL_DestroyTexture(target_);
  if (ownedSurface_) {
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(ownedSurface_);
  }
}

void SdlRenderer::drawFrame(const DrawList& list) {
  SDL_SetRenderTarget(renderer_, target_);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  for (const DrawCommand& command : list.commands())
    drawCommand(command);
  SDL_RenderSetClipRect(renderer_, nullptr);
  if (++frames_ % kSweepInterval == 0) textures_.sweep();
}

void SdlRenderer::drawCommand(const DrawCommand& command) {
  if (command.color.a == 0 || !applyClip(command)) return;
  if (command.kind == DrawCommand::Kind::Rect) {
    drawRect(command);
    return;
  }
  const SdlTextureStore::Uploaded uploaded = textures_.get(command.texture);
  if (uploaded.sdl) drawTexture(command, uploaded);
}

// Sets the clip for the command; false when nothing of it can show.
bool SdlRenderer::applyClip(const DrawCommand& command) {
  if (!command.clip) {
    SDL_RenderSetClipRect(renderer_, nullptr);
    return true;
  }
  const Rect& clip = *command.clip;
  // Rounding both edges lets clips that share an edge tile without a gap.
  const long x0 = std::max(0L, std::lround(clip.minX() * kPixelsPerPoint));
  const long x1 = std::min<long>(kTargetWidth, std::lround(clip.maxX() * kPixelsPerPoint));
  const long y0 = std::max(0L, std::lround(kTargetHeight - clip.maxY() * kPixelsPerPoint));
  const long y1 =
      std::min<long>(kTargetHeight, std::lround(kTargetHeight - clip.minY() * kPixelsPerPoint));
  if (x1 <= x0 || y1 <= y0) return false;
  const SDL_Rect rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                      static_cast<int>(y1 - y0)};
  SDL_RenderSetClipRect(renderer_, &rect);
  return true;
}

void SdlRenderer::drawTexture(const DrawCommand& command,
                              const SdlTextureStore::Uploaded& uploaded) {
  SDL_Texture* texture = uploaded.sdl;
  int texW = 0, texH = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &texW, &texH);
  if (texW <= 0 || texH <= 0) return;
  Rect part = command.textureRect;
  if (part.size.width <= 0 || part.size.height <= 0) part = Rect(0, 0, texW, texH);
  SDL_FPoint corners[4];
  quadCorners(command, corners);
  const Transform& t = command.transform;
  const bool quarterTurn = isQuarterTurn(t);
  if (isAxisAligned(t) || quarterTurn) {
    SDL_SetTextureColorMod(texture, command.color.r, command.color.g, command.color.b);
    SDL_SetTextureAlphaMod(texture, command.color.a);
    const SDL_Rect source{static_cast<int>(std::lround(part.origin.x)),
                          static_cast<int>(std::lround(part.origin.y)),
                          static_cast<int>(std::lround(part.size.width)),
                          static_cast<int>(std::lround(part.size.height))};
    SDL_FRect dest = boundsOf(corners);
    double angle = 0.0;
    bool mirrorX = t.a < 0, mirrorY = t.d < 0;
    if (quarterTurn) {
      // SDL turns the unturned rectangle about its centre, clockwise on
      // screen: 90° when the image's right points down the screen (b < 0).
      std::swap(dest.w, dest.h);
      dest.x += (dest.h - dest.w) / 2;
      dest.y += (dest.w - dest.h) / 2;
      angle = t.b < 0 ? 90.0 : 270.0;
      mirrorX = false;
      // After the turn the image's top faces right (90°) or left (270°).
      mirrorY = (t.b < 0) != (t.c > 0);
    }
    int flip = SDL_FLIP_NONE;
    if (mirrorX != command.flipX) flip |= SDL_FLIP_HORIZONTAL;
    if (mirrorY != command.flipY) flip |= SDL_FLIP_VERTICAL;
    // An opaque image at full alpha covers what lies under it, so a plain
    // copy gives the pixels blending would, without the blend. Turned or
    // mirrored copies take another path in SDL and keep blending.
    const bool copy = uploaded.opaque && command.color.a == 255 && !quarterTurn && flip == 0;
    SDL_SetTextureBlendMode(texture, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopyExF(renderer_, texture, &source, &dest, angle, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
    return;
  }
  // Any other affine placement (rotation, skew) goes through geometry; the
  // texture coordinates carry the flips.
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  float u0 = part.minX() / texW, u1 = part.maxX() / texW;
  float vTop = part.minY() / texH, vBottom = part.maxY() / texH;
  if (command.flipX) std::swap(u0, u1);
  if (command.flipY) std::swap(vTop, vBottom);
  const SDL_FPoint uv[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
  drawQuadGeometry(renderer_, texture, corners, uv, sdlColor(command.color));
}

void SdlRenderer::drawRect(const DrawCommand& command) {
  SDL_FPoint corners[4];
  quadCorners(command, corners);
  if (isAxisAligned(command.transform)) {
    const SDL_FRect rect = boundsOf(corners);
    // A fill at full alpha replaces what lies under it: blending adds nothing.
    SDL_SetRenderDrawBlendMode(renderer_,
                               command.color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, command.color.r, command.color.g, command.color.b,
                           command.color.a);
    SDL_RenderFillRectF(renderer_, &rect);
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  const SDL_FPoint uv[4] = {};
  drawQuadGeometry(renderer_, nullptr, corners, uv, sdlColor(command.color));
}

void SdlRenderer::presentInto(const SDL_Rect& viewport) {
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, target_, nullptr, &viewport);
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
  std::vector<uint8_t> pixels(static_cast<size_t>(kTargetWidth) * kTargetHeight * 4);
  SDL_SetRenderTarget(renderer_, target_);
  const int read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(),
                                        kTargetWidth * 4);
  if (read != 0) {
    logWarning(std::string("SdlRenderer: cannot read the frame: ") + SDL_GetError());
    return false;
  }
  // The frame is opaque; blending may leave the target's alpha below 255.
  for (size_t i = 3; i < pixels.size(); i += 4)
    pixels[i] = 255;
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
      pixels.data(), kTargetWidth, kTargetHeight, 32, kTargetWidth * 4, SDL_PIXELFORMAT_RGBA32));
  const std::string partial = path + ".partial";
  if (!surface || IMG_SavePNG(surface.get(), partial.c_str()) != 0) {
    logWarning("SdlRenderer: cannot write \"" + path + "\": " + IMG_GetError());
    std::error_code ignored;
    std::filesystem::remove(partial, ignored);
    return false;
  }
  std::error_code error;
  std::filesystem::rename(partial, path, error);
  if (error) {
    logWarning("SdlRenderer: cannot write \"" + path + "\": " + error.message());
    std::filesystem::remove(partial, error);
    return false;
  }
  return true;
}

}  // namespace engine
