// The scene runner: owns the running scene, the screen's geometry and the
// drawing of a frame.
//
// Screen. The design resolution is 320 × 568 points with the show-all fit:
// the whole design area is visible, scaled uniformly into the frame (the
// window's pixel size) and letterboxed. So the visible size is the design
// size and the visible origin (0, 0); the content scale factor is 2.0 (images
// are authored at 640 × 1136 for the full screen).
//
// Scenes. runWithScene starts the first scene; replaceScene swaps the running
// scene for another, at once or through a transition. During a transition
// both scenes exist (Transition.h states the order of their enter and exit
// notifications), input is blocked, and the transition takes its full duration on the main
// loop's clock. The replaced scene is destroyed at the end of the step in
// which it left. A replaceScene during a transition waits for its end.
//
// Frames. The director joins the main loop (phase "actions" for actions, the
// render phase for drawing when a RenderContext is attached); pause()/resume()
// stop and restart the frame loop (MainLoop::stopAnimation). The animation
// interval (default 1/60 s) is what a real-time backend paces to.
// Main thread only.
#pragma once

#include <memory>

#include "engine/core/SingletonRegistry.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/Geometry.h"

namespace engine {

class Scene;

class Director {
 public:
  static constexpr Size kDesignSize{320.0f, 568.0f};
  static constexpr float kContentScaleFactor = 2.0f;

  static Director& getInstance() { return Singleton<Director>::instance(); }

  ~Director();
  Director(const Director&) = delete;
  Director& operator=(const Director&) = delete;

  void runWithScene(std::unique_ptr<Scene> scene);
  // A Transition (Transition.h) is a Scene, so it is passed here as well.
  void replaceScene(std::unique_ptr<Scene> scene);
  Scene* getRunningScene() const;
  bool isInTransition() const;

  Size getVisibleSize() const { return kDesignSize; }
  Vec2 getVisibleOrigin() const { return {0.0f, 0.0f}; }
  Size getWinSize() const { return kDesignSize; }
  // The window's size in pixels (default 640 × 1136).
  void setFrameSize(Size pixels);
  Size getFrameSize() const { return frameSize_; }
  float getContentScaleFactor() const { return kContentScaleFactor; }
  // Maps a point in frame pixels (origin top left, y down, as windows give
  // them) to design space under the show-all fit; and the letterboxed
  // viewport of the design area inside the frame, in pixels.
  Vec2 convertFrameToDesign(Vec2 framePixel) const;
  Rect getViewportInFrame() const;

  void setAnimationInterval(double seconds);
  double getAnimationInterval() const { return animationInterval_; }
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

  // Ends the running scene (exit notifications, destruction); for shutdown.
  void end();

 private:
  friend class Singleton<Director>;
  Director();

  // Yours to shape.
  std::unique_ptr<Scene> running_;
  std::unique_ptr<Scene> pending_;
  Size frameSize_{640.0f, 1136.0f};
  double animationInterval_ = 1.0 / 60.0;
  RenderContext* renderContext_ = nullptr;
};

}  // namespace engine
