#include "engine/backend/sdl/SdlRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/backend/sdl/PixelBlend.h"
#include "engine/backend/sdl/SdlSurface.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneRunner.h"

namespace engine {
namespace {

constexpr float kPixelsPerPoint = SceneRunner::kContentScale;
// Unused SDL textures are released this often (frames).
constexpr uint64_t kSweepInterval = 60;
// Images at least this wide (bytes per row) have small parts of them drawn
// turned or scaled from packed copies, of at most this many pixels.
constexpr int kPackedPitch = 4096;
constexpr int64_t kMaxPackedPixels = 256 * 256;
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

// An image part scaled and mirrored onto whole target pixels: the part's
// pixels spread evenly over the `wide` × `high` pixels at (dest.x, dest.y)
// (the renderer drops the fractions), weighing the four nearest.
AffineDraw scaledDraw(const SDL_Rect& source, const SDL_FRect& dest, int flip, uint32_t tint) {
  const int x = static_cast<int>(dest.x), y = static_cast<int>(dest.y);
  const int wide = static_cast<int>(dest.w), high = static_cast<int>(dest.h);
  AffineDraw draw;
  const bool mirrorX = flip & SDL_FLIP_HORIZONTAL, mirrorY = flip & SDL_FLIP_VERTICAL;
  draw.dudx = (mirrorX ? -1.0 : 1.0) * source.w / wide;
  draw.dvdy = (mirrorY ? -1.0 : 1.0) * source.h / high;
  draw.dvdx = draw.dudy = 0;
  draw.u0 = (mirrorX ? source.x + source.w : source.x) + (0.5 - x) * draw.dudx;
  draw.v0 = (mirrorY ? source.y + source.h : source.y) + (0.5 - y) * draw.dvdy;
  draw.part = {static_cast<float>(source.x), static_cast<float>(source.y),
               static_cast<float>(source.w), static_cast<float>(source.h)};
  draw.smooth = true;
  draw.tint = tint;
  return draw;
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

std::unique_ptr<SdlRenderer> SdlRenderer::create(SDL_Renderer* window) {
  if (!window) {
    logWarning("SdlRenderer: no SDL renderer");
    return nullptr;
  }
  return make(window, targetFormat(window));
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen() {
  return make(nullptr, SDL_PIXELFORMAT_RGBA32);
}

std::unique_ptr<SdlRenderer> SdlRenderer::make(SDL_Renderer* shownBy, Uint32 format) {
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kTargetWidth, kTargetHeight, 32, format);
  SDL_Renderer* renderer = frame ? SDL_CreateSoftwareRenderer(frame) : nullptr;
  if (!renderer) {
    logWarning(std::string("SdlRenderer: cannot make a software renderer: ") + SDL_GetError());
    if (frame) SDL_FreeSurface(frame);
    return nullptr;
  }
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, frame, shownBy, format));
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* frame, SDL_Renderer* shownBy,
                         Uint32 format)
    : renderer_(renderer),
      frame_(frame),
      shownBy_(shownBy),
      format_(format),
      textures_(renderer, format),
      pixelFormat_(SDL_AllocFormat(format)) {
  // Our own drawing writes the frame's pixels and reads the textures',
  // which the software renderer keeps in memory as they are; it needs the
  // alpha in the top byte.
  affineRasterUsable_ = pixelFormat_ && pixelFormat_->BytesPerPixel == 4 &&
                        pixelFormat_->Amask == 0xff000000u && !SDL_MUSTLOCK(frame_);
  affineRaster_ = affineRasterUsable_;
}

SdlRenderer::~SdlRenderer() {
  for (auto& [key, strip] : fillStrips_)
    SDL_DestroyTexture(strip);
  for (auto& [key, prepared] : preparedCopies_)
    if (prepared.copy) SDL_DestroyTexture(prepared.copy);
  textures_.clear();
  if (shown_) SDL_DestroyTexture(shown_);
  if (pixelFormat_) SDL_FreeFormat(pixelFormat_);
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(frame_);
}

uint32_t* SdlRenderer::frameRow(int y) {
  return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(frame_->pixels) +
                                     static_cast<size_t>(y) * frame_->pitch);
}

void SdlRenderer::drawFrame(const DrawList& list) {
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  for (const DrawCommand& command : list.commands())
    drawCommand(command);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderFlush(renderer_);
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
        if (affineRaster_) {
          SdlTextureStore::Uploaded shape;
          shape.visible = {0, 0, wide, high};
          if (uploaded.opaque) shape.opaqueBottom = high;
          if (blendUnscaled(prepared, shape, shape.visible, {dest.x, dest.y}, command.color,
                            viewOf(command)))
            return;
        }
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
      if (!affineRaster_ || !blendUnscaled(texture, uploaded, source, {dest.x, dest.y},
                                           command.color, viewOf(command)))
        drawUnscaled(texture, uploaded, source, {dest.x, dest.y}, command.color.a == 255);
      return;
    }
    if (!quarterTurn && affineRaster_ && wide > 0 && high > 0 &&
        drawAffine(
            command.texture->id(), texture, scaledDraw(source, dest, flip, tint(command.color)),
            {static_cast<int>(dest.x), static_cast<int>(dest.y), wide, high}, viewOf(command)))
      return;
    SDL_SetTextureBlendMode(texture, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderCopyExF(renderer_, texture, &source, &dest, angle, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
    return;
  }
  if (affineRaster_ && drawTurned(command, texture, part)) return;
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

uint32_t SdlRenderer::tint(Rgba color) const {
  return SDL_MapRGBA(pixelFormat_, color.r, color.g, color.b, color.a);
}

bool SdlRenderer::drawTurned(const DrawCommand& command, SDL_Texture* texture, const Rect& part) {
  const Transform& t = command.transform;
  const double w = command.size.width, h = command.size.height;
  if (w <= 0 || h <= 0) return true;
  // Target pixels from the quad's own points: p = A l + p0.
  const double a00 = kPixelsPerPoint * t.a, a01 = kPixelsPerPoint * t.c;
  const double a10 = -kPixelsPerPoint * t.b, a11 = -kPixelsPerPoint * t.d;
  const double p0x = kPixelsPerPoint * t.tx, p0y = kTargetHeight - kPixelsPerPoint * t.ty;
  const double det = a00 * a11 - a01 * a10;
  if (det == 0.0 || !std::isfinite(det)) return true;  // folded flat: nothing shows
  const double i00 = a11 / det, i01 = -a01 / det, i10 = -a10 / det, i11 = a00 / det;
  // Image pixels from the quad's points: its bottom edge is the part's
  // bottom row (image rows run down), flips mirror the part.
  const double ku = (command.flipX ? -1.0 : 1.0) * part.size.width / w;
  const double kv = (command.flipY ? 1.0 : -1.0) * part.size.height / h;
  const double uBase = command.flipX ? part.maxX() : part.minX();
  const double vBase = command.flipY ? part.minY() : part.maxY();
  AffineDraw draw;
  draw.dudx = ku * i00, draw.dudy = ku * i01;
  draw.dvdx = kv * i10, draw.dvdy = kv * i11;
  // At the centre of target pixel (0, 0).
  draw.u0 = uBase + ku * (i00 * (0.5 - p0x) + i01 * (0.5 - p0y));
  draw.v0 = vBase + kv * (i10 * (0.5 - p0x) + i11 * (0.5 - p0y));
  draw.part = {part.minX(), part.minY(), part.size.width, part.size.height};
  draw.tint = tint(command.color);
  SDL_FPoint corners[4];
  quadCorners(command, corners);
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const SDL_FPoint& p : corners) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  const SDL_Rect box = {static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                        static_cast<int>(std::ceil(x1) - std::floor(x0)),
                        static_cast<int>(std::ceil(y1) - std::floor(y0))};
  return drawAffine(command.texture->id(), texture, draw, box, viewOf(command));
}

bool SdlRenderer::drawAffine(uint64_t textureId, SDL_Texture* image, AffineDraw draw, SDL_Rect box,
                             const SDL_Rect& view) {
  SDL_Rect shown;
  if (!SDL_IntersectRect(&box, &view, &shown)) return true;
  AffineImage source;
  void* sourcePixels = nullptr;
  Uint32 sourceFormat = 0;
  if (SDL_QueryTexture(image, &sourceFormat, nullptr, &source.width, &source.height) != 0 ||
      sourceFormat != format_ || SDL_LockTexture(image, nullptr, &sourcePixels, &source.pitch) != 0)
    return false;
  source.pixels = static_cast<const uint8_t*>(sourcePixels);
  // A small part of a wide image is read from a packed copy of its own:
  // walking a turned part down an image's rows touches a page per row.
  const int x0 = std::max(0, static_cast<int>(std::floor(draw.part.x)));
  const int y0 = std::max(0, static_cast<int>(std::floor(draw.part.y)));
  const int x1 = std::min(source.width, static_cast<int>(std::ceil(draw.part.x + draw.part.w)));
  const int y1 = std::min(source.height, static_cast<int>(std::ceil(draw.part.y + draw.part.h)));
  if (x1 > x0 && y1 > y0 && source.pitch >= kPackedPitch && (x1 - x0) * 8 <= source.pitch &&
      int64_t{x1 - x0} * (y1 - y0) <= kMaxPackedPixels) {
    const SDL_Rect piece{x0, y0, x1 - x0, y1 - y0};
    const std::vector<uint32_t>& packed = packedPart(textureId, image, source, piece);
    source = {reinterpret_cast<const uint8_t*>(packed.data()), piece.w * 4, piece.w, piece.h};
    draw.u0 -= x0, draw.v0 -= y0;
    draw.part.x -= static_cast<float>(x0), draw.part.y -= static_cast<float>(y0);
  }
  SDL_RenderFlush(renderer_);  // what lies under it must be drawn first
  rasteriseAffine(source, draw, static_cast<uint8_t*>(frame_->pixels), frame_->pitch, shown);
  SDL_UnlockTexture(image);
  return true;
}

bool SdlRenderer::blendUnscaled(SDL_Texture* texture, const SdlTextureStore::Uploaded& shape,
                                const SDL_Rect& source, SDL_FPoint at, Rgba color,
                                const SDL_Rect& view) {
  SDL_Rect shown;
  if (!SDL_IntersectRect(&source, &shape.visible, &shown)) return true;
  // Whole target pixels, as the renderer places copies (it drops the
  // fractions); texture pixel (u, v) lands on (u + dx, v + dy).
  const int dx = static_cast<int>(at.x) - source.x, dy = static_cast<int>(at.y) - source.y;
  SDL_Rect to{shown.x + dx, shown.y + dy, shown.w, shown.h};
  if (!SDL_IntersectRect(&to, &view, &to)) return true;
  void* pixels = nullptr;
  int pitch = 0;
  Uint32 format = 0;
  if (SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) != 0 || format != format_ ||
      SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0)
    return false;
  SDL_RenderFlush(renderer_);  // what lies under it must be drawn first
  const uint32_t over = tint(color);
  const bool plain = over == 0xffffffffu;
  for (int y = to.y; y < to.y + to.h; ++y) {
    const int v = y - dy;
    const auto* from = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) +
                                                         static_cast<size_t>(v) * pitch) +
                       (to.x - dx);
    // The opaque band's rows hide what lies under them: copied.
    if (plain && v >= shape.opaqueTop && v < shape.opaqueBottom)
      std::memcpy(frameRow(y) + to.x, from, static_cast<size_t>(to.w) * 4);
    else
      blendImageRow(frameRow(y) + to.x, from, to.w, over);
  }
  SDL_UnlockTexture(texture);
  return true;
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
      blendFill(whole, command.color, viewOf(command));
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

void SdlRenderer::blendFill(const SDL_Rect& rect, Rgba color, const SDL_Rect& view) {
  SDL_Rect inside;
  if (!SDL_IntersectRect(&rect, &view, &inside)) return;
  if (affineRaster_) {
    // Straight into the target's rows: several times faster than the
    // renderer's blend of a strip.
    SDL_RenderFlush(renderer_);
    const uint32_t over = tint(color);
    for (int y = inside.y; y < inside.y + inside.h; ++y)
      blendRow(frameRow(y) + inside.x, inside.w, over);
    return;
  }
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
  if (affineRaster_) {
    entry.copy = ownCopy(key, texture);
    return entry.copy;
  }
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
  SDL_SetRenderTarget(renderer_, nullptr);
  entry.copy = copy;
  return copy;
}

const std::vector<uint32_t>& SdlRenderer::packedPart(uint64_t textureId, SDL_Texture* image,
                                                     const AffineImage& source,
                                                     const SDL_Rect& piece) {
  const CopyKey key{textureId, piece, 0, 0, 0};
  PackedPart& entry = packedParts_[key];
  entry.lastFrame = frames_;
  if (entry.source == image && !entry.pixels.empty()) return entry.pixels;
  entry.source = image;
  entry.pixels.resize(static_cast<size_t>(piece.w) * piece.h);
  for (int y = 0; y < piece.h; ++y)
    std::memcpy(entry.pixels.data() + static_cast<size_t>(y) * piece.w,
                source.pixels + static_cast<size_t>(piece.y + y) * source.pitch +
                    static_cast<size_t>(piece.x) * 4,
                static_cast<size_t>(piece.w) * 4);
  return entry.pixels;
}

SDL_Texture* SdlRenderer::ownCopy(const CopyKey& key, SDL_Texture* texture) {
  SDL_Texture* copy =
      SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STREAMING, key.wide, key.high);
  if (!copy) return nullptr;
  AffineImage source;
  void* sourcePixels = nullptr;
  void* copyPixels = nullptr;
  int copyPitch = 0;
  if (SDL_QueryTexture(texture, nullptr, nullptr, &source.width, &source.height) != 0 ||
      SDL_LockTexture(texture, nullptr, &sourcePixels, &source.pitch) != 0) {
    SDL_DestroyTexture(copy);
    return nullptr;
  }
  if (SDL_LockTexture(copy, nullptr, &copyPixels, &copyPitch) != 0) {
    SDL_UnlockTexture(texture);
    SDL_DestroyTexture(copy);
    return nullptr;
  }
  source.pixels = static_cast<const uint8_t*>(sourcePixels);
  for (int y = 0; y < key.high; ++y)
    std::memset(static_cast<uint8_t*>(copyPixels) + static_cast<size_t>(y) * copyPitch, 0,
                static_cast<size_t>(key.wide) * 4);
  AffineDraw draw =
      scaledDraw(key.part, {0, 0, static_cast<float>(key.wide), static_cast<float>(key.high)},
                 key.flip, 0xffffffffu);
  draw.replace = true;
  rasteriseAffine(source, draw, static_cast<uint8_t*>(copyPixels), copyPitch,
                  {0, 0, key.wide, key.high});
  SDL_UnlockTexture(copy);
  SDL_UnlockTexture(texture);
  return copy;
}

void SdlRenderer::sweepPreparedCopies() {
  for (auto it = packedParts_.begin(); it != packedParts_.end();) {
    if (it->second.lastFrame + kSweepInterval < frames_)
      it = packedParts_.erase(it);
    else
      ++it;
  }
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
  if (!shownBy_) return;
  SDL_RenderFlush(renderer_);
  if (!shown_) {
    shown_ = SDL_CreateTexture(shownBy_, format_, SDL_TEXTUREACCESS_STREAMING, kTargetWidth,
                               kTargetHeight);
    if (!shown_) {
      logWarning(std::string("SdlRenderer: cannot show the frame: ") + SDL_GetError());
      return;
    }
    SDL_SetTextureScaleMode(shown_, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(shown_, SDL_BLENDMODE_NONE);
  }
  SDL_UpdateTexture(shown_, nullptr, frame_->pixels, frame_->pitch);
  SDL_SetRenderTarget(shownBy_, nullptr);
  SDL_RenderSetClipRect(shownBy_, nullptr);
  SDL_SetRenderDrawColor(shownBy_, 0, 0, 0, 255);
  SDL_RenderClear(shownBy_);
  SDL_RenderCopy(shownBy_, shown_, nullptr, &viewport);
}

bool SdlRenderer::saveScreenshot(const std::string& path) {
  std::vector<uint8_t> pixels(static_cast<size_t>(kTargetWidth) * kTargetHeight * 4);
  SDL_SetRenderTarget(renderer_, nullptr);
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
