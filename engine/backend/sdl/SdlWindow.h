// The game's window: an SDL window showing the 640 × 1136 render target
// scaled uniformly into it and letterboxed, and the mouse as touch 0.
//
// open() starts SDL's video subsystem and makes the window, sized to the
// design resolution (320 × 568 points) at the largest scale, up to 2, that
// fits the screen; it stays resizable. It returns null with a log line when
// there is no display (or SDL's video cannot start), so the caller can run
// headless instead; SDL's own fallback to its offscreen or dummy driver
// counts as no display. Asked for by name (SDL_VIDEODRIVER=offscreen) the
// offscreen driver works without a display, which is how tests and
// screenshots on servers use it.
//
// The window draws with SDL's software renderer, shown through the window's
// own surface, so no GL stack is loaded (SDL_RENDER_DRIVER names another
// renderer for those who want one).
//
// pollEvents tells the SceneRunner the window's size in pixels whenever it
// changes and turns the left mouse button into touch 0 (pressed: began,
// moved while pressed: moved, released: ended) at the design point that
// SceneRunner::pixelToDesign gives. Main thread only.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/scene/Geometry.h"

namespace engine {

class SdlWindow {
 public:
  struct Options {
    std::string title = "Zentrel";
    bool hidden = false;
  };

  // With `whyNot`, a failure is described there instead of in the log.
  static std::unique_ptr<SdlWindow> open(const Options& options, std::string* whyNot = nullptr);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  SdlRenderer& renderer() { return *renderer_; }
  SDL_Window* sdlWindow() const { return window_; }
  // Handles every pending event; false once the window has been closed.
  bool pollEvents();
  // Shows the render target's current frame.
  void present();
  bool isCloseRequested() const { return closeRequested_; }
  // The drawable size in pixels (can exceed the window size on high-density screens).
  Size pixelSize() const;

 private:
  SdlWindow() = default;
  void syncFrameSize();
  void handleMouse(const SDL_Event& event);
  void handleWheel(const SDL_Event& event);
  Point toDesign(int windowX, int windowY) const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdlRenderer_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  bool videoStarted_ = false;
  bool mouseDown_ = false;
  bool closeRequested_ = false;
};

}  // namespace engine
