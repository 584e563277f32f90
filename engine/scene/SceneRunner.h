// The scene runner: owns the running scene, the screen's geometry and the
// drawing of a frame.
//
// Screen. The design resolution is 320 × 568 points with the show-all fit:
// the whole design area is visible, scaled uniformly into the frame (the
// window's pixel size) and letterboxed. So the visible size is the design
// size and the visible origin (0, 0); the content scale factor is 2.0 (images
// are authored at 640 × 1136 for the full screen).
//
// Scenes. runFirst starts the first scene; replace swaps the running
// scene for another, at once or through a transition. At once: the old
// scene's onExit, then the new scene's onEnter and onTransitionFinished,
// before replace returns; the new scene is then the running scene and
// the root for touches. During a transition both scenes exist (Transition.h
// states the order of their enter and exit notifications), input is blocked,
// the transition is the running scene, and it takes its full duration on the
// main loop's clock. The replaced scene is destroyed at the end of the step in
// which it left, so replacing the scene from inside one of its own callbacks
// is safe. A replace during a transition, or from inside a scene's enter
// or exit notification, waits for that change to end; the latest such
// request wins and earlier ones are dropped unentered.
//
// Frames. The scene runner joins the main loop: phase "scenes" (just before
// drawing) ends finished transitions and starts waiting scenes, phase
// "render" draws when a RenderContext is attached; pause()/resume()
// stop and restart the frame loop (MainLoop::stopFrames). The animation
// interval (default 1/60 s) is what a real-time backend paces to.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/SingletonRegistry.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/Geometry.h"

namespace engine {

class Scene;
class Transition;

class SceneRunner {
 public:
  static constexpr Size kDesignSize{320.0f, 568.0f};
  static constexpr float kContentScale = 2.0f;

  static SceneRunner& getInstance() { return Singleton<SceneRunner>::instance(); }

  ~SceneRunner();
  SceneRunner(const SceneRunner&) = delete;
  SceneRunner& operator=(const SceneRunner&) = delete;

  void runFirst(std::unique_ptr<Scene> scene);
  // A Transition (Transition.h) is a Scene, so it is passed here as well.
  void replace(std::unique_ptr<Scene> scene);
  Scene* current() const;
  bool inTransition() const;

  Size designSize() const { return kDesignSize; }
  Point designOrigin() const { return {0.0f, 0.0f}; }
  // The window's size in pixels (default 640 × 1136). A size that is not
  // positive and finite is ignored with a log line.
  void setPixelSize(Size pixels);
  Size pixelSize() const { return pixelSize_; }
  float contentScale() const { return kContentScale; }
  // Maps a point in frame pixels (origin top left, y down, as windows give
  // them) to design space under the show-all fit; and the letterboxed
  // viewport of the design area inside the frame, in pixels. The viewport's
  // origin is its top left corner (frame pixels grow downwards). Points on
  // the bars map outside the design area.
  Point pixelToDesign(Point framePixel) const;
  Rect viewportInPixels() const;

  // Not positive or not finite: ignored with a log line.
  void setFrameInterval(double seconds);
  double frameInterval() const { return frameInterval_; }
  void pause();
  void resume();
  bool isPaused() const;

  // Draws every frame step with the context (null detaches; the caller keeps
  // the context alive while attached).
  void setRenderContext(RenderContext* context) { renderContext_ = context; }
  // The sorted draw commands of the current frame.
  void buildDrawList(DrawList& list) const;
  // Builds and draws the current frame now (screenshots).
  void drawFrame(RenderContext& context) const;

  // Ends the running scene (exit notifications, destruction at the end of
  // the step; run one more step to flush it); for shutdown. A pending scene
  // is dropped without entering.
  void stop();

 private:
  friend class Singleton<SceneRunner>;
  SceneRunner();

  // Scene changes happen in the scene runner's own phase, just before drawing:
  // a finished transition hands over, then a pending scene is started.
  void advanceScenes(double dt);
  void startScene(std::unique_ptr<Scene> scene);
  void finishTransition(Transition& transition);
  // Starts the scene asked for while another change was under way.
  void startPending();
  // Moves scenes that have left into the list destroyed at the end of the step.
  void retire(std::vector<std::unique_ptr<Scene>> scenes);

  std::unique_ptr<Scene> running_;  // a Transition while one runs
  std::unique_ptr<Scene> pending_;
  // True while scenes are being swapped (their notifications run): a
  // replace from inside waits as pending.
  bool changing_ = false;
  // A transition started inside a step advances from the next step on; one
  // started between steps (or from the main-thread queue) from the next
  // step's time already. The marker, set first thing in every step's
  // timers, tells the two apart.
  uint64_t stepMarker_ = UINT64_MAX;
  std::optional<uint64_t> transitionSkipStep_;
  // Scenes that have left, destroyed at the end of the step; shared so the
  // deferred work can tell whether the scene runner still exists.
  std::shared_ptr<std::vector<std::unique_ptr<Scene>>> retired_;
  Size pixelSize_{640.0f, 1136.0f};
  double frameInterval_ = 1.0 / 60.0;
  RenderContext* renderContext_ = nullptr;
  mutable DrawList frame_;              // reused from frame to frame
  std::shared_ptr<SceneRunner*> self_;  // null once destroyed; read by the loop's hooks
};

}  // namespace engine
