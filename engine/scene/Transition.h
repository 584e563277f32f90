// Timed replacements of the running scene, for SceneRunner::replace.
//
// A transition is a scene that shows the outgoing scene and the incoming one
// together for its duration, then hands over to the incoming scene. It takes
// its full duration on the main loop's clock: it advances by each step's time
// from the step after it started, and nothing shortens it. Meanwhile all
// touch input is blocked (TouchDispatcher::setInputBlocked), and the
// SceneRunner's running scene is the transition itself (incoming() is the
// scene that will run).
//
// Order of notifications, always:
//   1. start: input blocked, then the incoming scene's onEnter (both scenes
//      now run: their timers and actions go on);
//   2. end: the outgoing scene's onExit, then input unblocked (back to what it
//      was before), then the incoming scene's onTransitionFinished;
//      the incoming scene is the running scene from then on.
// The outgoing scene and the transition are destroyed at the end of the main
// loop step in which the transition ended.
//
// The pictures are drawn simply from the two scenes' draw commands:
// - CrossFadeTransition: the incoming scene fades in over the outgoing one;
// - OpeningBoxTransition: the incoming scene shows through a rectangle
//   that grows from the centre of the screen to the whole screen;
// - SweepTransition: the incoming scene shows through a sweep that turns
//   counter-clockwise from twelve o'clock around the centre.
// Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Scene.h"

namespace engine {

class Transition : public Scene {
 public:
  ~Transition() override;

  double getDuration() const { return duration_; }
  // Time the transition has run, and that as a fraction (0..1) of its duration.
  double getElapsed() const { return elapsed_; }
  float getProgress() const;
  bool isFinished() const { return finished_; }
  Scene* incoming() const { return in_.get(); }
  Scene* outgoing() const { return out_.get(); }

  // --- Driven by the SceneRunner -------------------------------------------------
  // Takes the outgoing scene (may be null) and starts (step 1 above).
  void start(std::unique_ptr<Scene> outgoing);
  // Adds one step's time (called from the step after the start on);
  // finishes once the duration has passed.
  void advance(double dt);
  // Ends (step 2 above, up to the unblocking) and returns the incoming
  // scene, which the caller makes the running scene and then sends
  // onTransitionFinished; the outgoing scene is moved into `retired`
  // for destruction. Only once, when finished (null otherwise).
  std::unique_ptr<Scene> finish(std::vector<std::unique_ptr<Scene>>& retired);
  // Stops a transition that will not finish (the SceneRunner ends): both scenes
  // exit (outgoing first) and move into `retired`, input is unblocked.
  void abandon(std::vector<std::unique_ptr<Scene>>& retired);

  void visit(DrawList& list, const VisitState& parent) override;

 protected:
  // Null `inScene` is refused by the factories below.
  Transition(double duration, std::unique_ptr<Scene> inScene);

  // Appends the frame at `progress` from the two scenes' sorted commands.
  virtual void compose(DrawList& list, const DrawList& outgoing, const DrawList& incoming,
                       float progress) const = 0;
  // Appends `commands` in their order at this node's global z, with alpha
  // scaled by `alpha` (0..1) and clipped to `clip` when given.
  void appendScene(DrawList& list, const DrawList& commands, float alpha,
                   const Rect* clip = nullptr) const;

 private:
  double duration_;
  double elapsed_ = 0.0;
  bool started_ = false;
  bool finished_ = false;
  bool handedOver_ = false;  // finish or abandon has run
  bool blockedBefore_ = false;
  std::unique_ptr<Scene> in_;
  std::unique_ptr<Scene> out_;
};

// The factories return null (log line) for a null scene or a transition.
class CrossFadeTransition : public Transition {
 public:
  static std::unique_ptr<CrossFadeTransition> create(double duration, std::unique_ptr<Scene> scene);

 protected:
  using Transition::Transition;
  void compose(DrawList& list, const DrawList& outgoing, const DrawList& incoming,
               float progress) const override;
};

class OpeningBoxTransition : public Transition {
 public:
  static std::unique_ptr<OpeningBoxTransition> create(double duration,
                                                      std::unique_ptr<Scene> scene);

 protected:
  using Transition::Transition;
  void compose(DrawList& list, const DrawList& outgoing, const DrawList& incoming,
               float progress) const override;
};

class SweepTransition : public Transition {
 public:
  static std::unique_ptr<SweepTransition> create(double duration, std::unique_ptr<Scene> scene);

  // The part of `area` swept after turning `degrees` counter-clockwise from
  // twelve o'clock around its centre, as rectangles (the partly swept quarter
  // in strips); exposed for tests.
  static std::vector<Rect> sweptRects(float degrees, Rect area);

 protected:
  using Transition::Transition;
  void compose(DrawList& list, const DrawList& outgoing, const DrawList& incoming,
               float progress) const override;
};

}  // namespace engine
