#include "engine/backend/sdl/SdlWindow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/scene/SceneRunner.h"

namespace engine {
namespace {

constexpr int kMouseTouchId = 0;

// The largest scale (at most 2) at which the design area fits the screen,
// leaving room for window decorations and panels.
float windowScale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return 1.0f;
  const float fit = std::min(usable.w * 0.9f / SceneRunner::kDesignSize.width,
                             usable.h * 0.9f / SceneRunner::kDesignSize.height);
  return std::clamp(fit, 0.5f, 2.0f);
}

// The window draws in software: the frames are small enough to draw in a
// few milliseconds, the pixels are exactly those of a headless screenshot,
// and no GL stack (tens of megabytes, a software one on machines without a
// GPU) is loaded. A renderer named in SDL_RENDER_DRIVER (e.g. "opengl") is
// used instead when the user asks for one.
SDL_Renderer* makeRenderer(SDL_Window* window) {
  if (SDL_getenv("SDL_RENDER_DRIVER")) {
    if (SDL_Renderer* asked = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE))
      return asked;
  }
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const Options& options, std::string* whyNot) {
  auto fail = [whyNot](const std::string& why) {
    if (whyNot)
      *whyNot = why;
    else
      logWarning("SdlWindow: " + why);
    return nullptr;
  };
  // Without a display SDL falls back to its offscreen driver, which would
  // "open" a window nobody sees; that driver is used only when asked for.
  const bool driverAsked = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
  if (!driverAsked && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY"))
    return fail("no display: neither DISPLAY nor WAYLAND_DISPLAY is set");
  std::unique_ptr<SdlWindow> made(new SdlWindow());
  // The software renderer shows its frames through the window's own surface;
  // without this SDL would put a GL renderer behind that surface.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(std::string("no display: ") + SDL_GetError());
  made->videoStarted_ = true;
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!driverAsked && (driver == "offscreen" || driver == "dummy"))
    return fail("no display: only SDL's " + driver + " video driver is available");
  const float scale = windowScale();
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  made->window_ = SDL_CreateWindow(
      options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
      static_cast<int>(std::lround(SceneRunner::kDesignSize.width * scale)),
      static_cast<int>(std::lround(SceneRunner::kDesignSize.height * scale)), flags);
  if (made->window_) made->sdlRenderer_ = makeRenderer(made->window_);
  if (made->sdlRenderer_) made->renderer_ = SdlRenderer::create(made->sdlRenderer_);
  if (!made->renderer_) return fail(std::string("cannot open a window: ") + SDL_GetError());
  made->syncFrameSize();
  return made;
}

SdlWindow::~SdlWindow() {
  renderer_.reset();
  if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Size SdlWindow::pixelSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
  return Size(static_cast<float>(w), static_cast<float>(h));
}

void SdlWindow::syncFrameSize() {
  const Size size = pixelSize();
  if (size.width > 0 && size.height > 0 && size != SceneRunner::getInstance().pixelSize())
    SceneRunner::getInstance().setPixelSize(size);
}

bool SdlWindow::pollEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT: closeRequested_ = true; break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) syncFrameSize();
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEMOTION: handleMouse(event); break;
      case SDL_MOUSEWHEEL: handleWheel(event); break;
      default: break;
    }
  }
  return !closeRequested_;
}

Point SdlWindow::toDesign(int windowX, int windowY) const {
  // Mouse positions come in window units; the frame is in drawable pixels.
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  const Size pixels = pixelSize();
  const float sx = ww > 0 ? pixels.width / ww : 1.0f;
  const float sy = wh > 0 ? pixels.height / wh : 1.0f;
  return SceneRunner::getInstance().pixelToDesign(Point(windowX * sx, windowY * sy));
}

void SdlWindow::handleMouse(const SDL_Event& event) {
  auto& touches = TouchDispatcher::getInstance();
  if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
    mouseDown_ = true;
    touches.press(kMouseTouchId, toDesign(event.button.x, event.button.y));
  } else if (event.type == SDL_MOUSEMOTION && mouseDown_) {
    touches.drag(kMouseTouchId, toDesign(event.motion.x, event.motion.y));
  } else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT &&
             mouseDown_) {
    mouseDown_ = false;
    touches.release(kMouseTouchId, toDesign(event.button.x, event.button.y));
  }
}

void SdlWindow::handleWheel(const SDL_Event& event) {
  // The wheel acts where the pointer is, which the wheel event itself lacks.
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  float notches = event.wheel.preciseY;
  if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
  TouchDispatcher::getInstance().wheel(toDesign(x, y), notches);
}

void SdlWindow::present() {
  const Rect viewport = SceneRunner::getInstance().viewportInPixels();
  const SDL_Rect rect{static_cast<int>(std::lround(viewport.origin.x)),
                      static_cast<int>(std::lround(viewport.origin.y)),
                      static_cast<int>(std::lround(viewport.size.width)),
                      static_cast<int>(std::lround(viewport.size.height))};
  renderer_->presentInto(rect);
  SDL_RenderPresent(sdlRenderer_);
}

}  // namespace engine
