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
// The rows of a fill strip; a fill is that many rows per copy.
constexpr int kStripRows = 64;
// Fill colours kept at once; frames use a handful.
constexpr size_t kMaxFillStrips = 16;
// The largest prepared copy (pixels): one screen. An image blown up beyond
// that (mostly off screen) is drawn by the renderer itself.
constexpr int64_t kMaxPreparedPixels =
    int64_t{SdlRenderer::kTargetWidth} * SdlRenderer::kTargetHeight;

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

// The format of fill strips: the target's colour channels without alpha,
// where the renderer has one; else the target's own.
Uint32 stripFormat(Uint32 target) {
  switch (target) {
    case SDL_PIXELFORMAT_ARGB8888: return SDL_PIXELFORMAT_RGB888;
    case SDL_PIXELFORMAT_ABGR8888: return SDL_PIXELFORMAT_BGR888;
    default: return target;
  }
}

SDL_Texture* makeStrip(SDL_Renderer* renderer, Uint32 format, Rgba color, Uint8 alpha) {
  SurfacePtr pixels(
      SDL_CreateRGBSurfaceWithFormat(0, SdlRenderer::kTargetWidth, kStripRows, 32, format));
  if (!pixels) return nullptr;
  SDL_FillRect(pixels.get(), nullptr,
               SDL_MapRGBA(pixels->format, color.r, color.g, color.b, alpha));
  SDL_Texture* strip =
      SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, pixels->w, pixels->h);
  if (!strip) return nullptr;
  SDL_UpdateTexture(strip, nullptr, pixels->pixels, pixels->pitch);
  SDL_SetTextureBlendMode(strip, SDL_BLENDMODE_BLEND);
  return strip;
}

// The target pixels a command may draw in: its clip within the target, or
// the whole target; empty when nothing of it can show.
SDL_Rect viewOf(const DrawCommand& command) {
  if (!command.clip) return {0, 0, SdlRenderer::kTargetWidth, SdlRenderer::kTargetHeight};
  const Rect& clip = *command.clip;
  // Rounding both edges lets clips that share an edge tile without a gap.
  const long x0 = std::max(0L, std::lround(clip.minX() * kPixelsPerPoint));
  const long x1 =
      std::min<long>(SdlRenderer::kTargetWidth, std::lround(clip.maxX() * kPixelsPerPoint));
  const long y0 =
      std::max(0L, std::lround(SdlRenderer::kTargetHeight - clip.maxY() * kPixelsPerPoint));
  const long y1 =
      std::min<long>(SdlRenderer::kTargetHeight,
                     std::lround(SdlRenderer::kTargetHeight - clip.minY() * kPixelsPerPoint));
  if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
  return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
          static_cast<int>(y1 - y0)};
}

// Whether any of the command's quad can fall inside `view`; a pixel of
// margin covers the renderer's rounding. Sprites scrolled off the strip or
// the screen are skipped before any work.
bool mayShowIn(const DrawCommand& command, const SDL_Rect& view) {
  SDL_FPoint corners[4];
  quadCorners(command, corners);
  float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
  for (const SDL_FPoint& p : corners) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  return x1 >= view.x - 1 && x0 <= view.x + view.w + 1 && y1 >= view.y - 1 &&
         y0 <= view.y + view.h + 1;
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
      format_(format),
      textures_(renderer, format) {}

SdlRenderer::~SdlRenderer() {
  for (auto& [key, strip] : fillStrips_)
    SDL_DestroyTexture(strip);
  for (auto& [key, prepared] : preparedCopies_)
    if (prepared.copy) SDL_DestroyTexture(prepared.copy);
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
  if (++frames_ % kSweepInterval == 0) {
    sweepPreparedCopies();
    textures_.sweep();
  }
}

void SdlRenderer::drawCommand(const DrawCommand& command) {
  if (command.color.a == 0) return;
  const SDL_Rect view = viewOf(command);
  if (view.w <= 0 || view.h <= 0 || !mayShowIn(command, view)) return;
  applyClip(command);
  if (command.kind == DrawCommand::Kind::Rect) {
    drawRect(command);
    return;
  }
  const SdlTextureStore::Uploaded uploaded = textures_.get(command.texture);
  if (uploaded.sdl) drawTexture(command, uploaded);
}

void SdlRenderer::applyClip(const DrawCommand& command) {
  const SDL_Rect view = viewOf(command);
  SDL_RenderSetClipRect(renderer_, command.clip ? &view : nullptr);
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
    // The renderer places copies on whole pixels, dropping the fractions.
    const int wide = static_cast<int>(dest.w), high = static_cast<int>(dest.h);
    const bool preparable = wide > 0 && high > 0 && int64_t{wide} * high <= kMaxPreparedPixels;
    if (!quarterTurn && (wide != source.w || high != source.h || flip != 0) && preparable) {
      const CopyKey key{command.texture->id(), source, wide, high, flip};
      if (SDL_Texture* prepared = preparedCopy(key, texture)) {
        applyClip(command);  // making a copy moves the render target
        SDL_SetTextureColorMod(prepared, command.color.r, command.color.g, command.color.b);
        SDL_SetTextureAlphaMod(prepared, command.color.a);
        SDL_SetTextureBlendMode(prepared, uploaded.opaque && command.color.a == 255
                                              ? SDL_BLENDMODE_NONE
                                              : SDL_BLENDMODE_BLEND);
        const SDL_FRect at{dest.x, dest.y, static_cast<float>(wide), static_cast<float>(high)};
        SDL_RenderCopyF(renderer_, prepared, nullptr, &at);
        return;
      }
    }
    if (!quarterTurn && flip == 0 && wide == source.w && high == source.h) {
      drawUnscaled(texture, uploaded, source, {dest.x, dest.y}, command.color.a == 255);
      return;
    }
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

void SdlRenderer::drawUnscaled(SDL_Texture* texture, const SdlTextureStore::Uploaded& shape,
                               const SDL_Rect& source, SDL_FPoint at, bool fullAlpha) {
  SDL_Rect shown;
  if (!SDL_IntersectRect(&source, &shape.visible, &shown)) return;
  // Whole target pixels, as the renderer places copies (it drops the
  // fractions); row r of the texture lands on row originY + r.
  const int x = static_cast<int>(at.x) + (shown.x - source.x);
  const int originY = static_cast<int>(at.y) - source.y;
  auto copyRows = [&](int top, int bottom, SDL_BlendMode mode) {
    if (bottom <= top) return;
    SDL_SetTextureBlendMode(texture, mode);
    const SDL_Rect from{shown.x, top, shown.w, bottom - top};
    const SDL_Rect to{x, originY + top, shown.w, bottom - top};
    SDL_RenderCopy(renderer_, texture, &from, &to);
  };
  const int top = shown.y, bottom = shown.y + shown.h;
  const int opaqueTop = std::clamp(shape.opaqueTop, top, bottom);
  const int opaqueBottom = std::clamp(shape.opaqueBottom, opaqueTop, bottom);
  if (!fullAlpha || opaqueTop == opaqueBottom) {
    copyRows(top, bottom, SDL_BLENDMODE_BLEND);
    return;
  }
  copyRows(top, opaqueTop, SDL_BLENDMODE_BLEND);
  copyRows(opaqueTop, opaqueBottom, SDL_BLENDMODE_NONE);
  copyRows(opaqueBottom, bottom, SDL_BLENDMODE_BLEND);
}

void SdlRenderer::drawRect(const DrawCommand& command) {
  SDL_FPoint corners[4];
  quadCorners(command, corners);
  if (isAxisAligned(command.transform)) {
    const SDL_FRect rect = boundsOf(corners);
    if (command.color.a < 255) {
      // Whole pixels, as the renderer's own fill takes them.
      const SDL_Rect whole{static_cast<int>(rect.x), static_cast<int>(rect.y),
                           std::max(static_cast<int>(rect.w), 1),
                           std::max(static_cast<int>(rect.h), 1)};
      blendFill(whole, command.color);
      return;
    }
    // A fill at full alpha replaces what lies under it: blending adds nothing.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, command.color.r, command.color.g, command.color.b, 255);
    SDL_RenderFillRectF(renderer_, &rect);
    return;
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  const SDL_FPoint uv[4] = {};
  drawQuadGeometry(renderer_, nullptr, corners, uv, sdlColor(command.color));
}

void SdlRenderer::blendFill(const SDL_Rect& rect, Rgba color) {
  static constexpr SDL_Rect kWholeTarget{0, 0, kTargetWidth, kTargetHeight};
  SDL_Rect inside;
  if (!SDL_IntersectRect(&rect, &kWholeTarget, &inside)) return;
  SDL_Texture* strip = fillStrip(color);
  if (!strip) {
    // No strip to copy: the renderer's own (slower) fill gives the same pixels.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRect(renderer_, &inside);
    return;
  }
  for (int y = inside.y; y < inside.y + inside.h; y += kStripRows) {
    const int rows = std::min(kStripRows, inside.y + inside.h - y);
    const SDL_Rect from{0, 0, inside.w, rows};
    const SDL_Rect to{inside.x, y, inside.w, rows};
    SDL_RenderCopy(renderer_, strip, &from, &to);
  }
}

SDL_Texture* SdlRenderer::fillStrip(Rgba color) {
  // Opaque pixels faded by the texture's alpha take the renderer's
  // constant-alpha blend, faster still than a blend by each pixel's alpha.
  const Uint32 format = stripFormat(format_);
  const bool faded = format != format_;
  const uint32_t key = (uint32_t{color.r} << 24) | (uint32_t{color.g} << 16) |
                       (uint32_t{color.b} << 8) | (faded ? 255 : color.a);
  SDL_Texture* strip = nullptr;
  if (auto found = fillStrips_.find(key); found != fillStrips_.end()) {
    strip = found->second;
  } else {
    if (fillStrips_.size() >= kMaxFillStrips) {
      for (auto& [unused, old] : fillStrips_)
        SDL_DestroyTexture(old);
      fillStrips_.clear();
    }
    strip = makeStrip(renderer_, format, color, faded ? 255 : color.a);
    if (!strip) return nullptr;
    fillStrips_.emplace(key, strip);
  }
  SDL_SetTextureAlphaMod(strip, faded ? color.a : 255);
  return strip;
}

size_t SdlRenderer::CopyKeyHash::operator()(const CopyKey& k) const {
  size_t h = std::hash<uint64_t>()(k.textureId);
  for (int v : {k.part.x, k.part.y, k.part.w, k.part.h, k.wide, k.high, k.flip})
    h = h * 1000003u ^ std::hash<int>()(v);
  return h;
}

SDL_Texture* SdlRenderer::preparedCopy(const CopyKey& key, SDL_Texture* texture) {
  auto [found, added] = preparedCopies_.try_emplace(key);
  PreparedCopy& entry = found->second;
  if (added || entry.source != texture) {
    if (entry.copy) SDL_DestroyTexture(entry.copy);
    entry = PreparedCopy{texture, frames_, frames_, nullptr};
    return nullptr;
  }
  entry.lastFrame = frames_;
  if (entry.copy || entry.firstFrame == frames_) return entry.copy;
  SDL_Texture* copy =
      SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_TARGET, key.wide, key.high);
  if (!copy) return nullptr;
  SDL_SetRenderTarget(renderer_, copy);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  SDL_RenderCopyEx(renderer_, texture, &key.part, nullptr, 0.0, nullptr,
                   static_cast<SDL_RendererFlip>(key.flip));
  SDL_SetRenderTarget(renderer_, target_);
  entry.copy = copy;
  return copy;
}

void SdlRenderer::sweepPreparedCopies() {
  for (auto it = preparedCopies_.begin(); it != preparedCopies_.end();) {
    if (it->second.lastFrame + kSweepInterval < frames_) {
      if (it->second.copy) SDL_DestroyTexture(it->second.copy);
      it = preparedCopies_.erase(it);
    } else {
      ++it;
    }
  }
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
