#include "engine/scene/SceneRunner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/action/ActionRunner.h"
#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/MainLoop.h"
#include "engine/event/Scheduler.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"

namespace engine {
namespace {

constexpr const char* kScenePhase = "scenes";
constexpr const char* kRenderPhase = "render";

bool isPositiveFinite(double v) {
  return std::isfinite(v) && v > 0;
}

}  // namespace

SceneRunner::SceneRunner()
    : retired_(std::make_shared<std::vector<std::unique_ptr<Scene>>>()),
      self_(std::make_shared<SceneRunner*>(this)) {
  // Whatever a node's destructor reaches must outlive the scenes held here:
  // made first, these singletons are reset after the scene runner.
  Scheduler::getInstance();
  ActionRunner::getInstance();
  TouchDispatcher::getInstance();
  EventDispatcher::getInstance();
  // The hooks below share the cell that holds the scene runner, which its
  // destructor empties, so they fall silent once it is gone, whichever
  // singleton goes first at exit; reading the cell costs nothing per step.
  std::shared_ptr<SceneRunner*> self = self_;
  Scheduler::getInstance().scheduleUpdate(this, std::numeric_limits<int>::min(), [self](double) {
    if (*self) (*self)->stepMarker_ = MainLoop::getInstance().getStepCount();
  });
  auto& loop = MainLoop::getInstance();
  loop.addPhase(
      kScenePhase,
      [self](double dt) {
        if (*self) (*self)->advanceScenes(dt);
      },
      kPhaseRankRender - 1);
  loop.addPhase(
      kRenderPhase,
      [self](double) {
        if (*self && (*self)->renderContext_) (*self)->drawFrame(*(*self)->renderContext_);
      },
      kPhaseRankRender);
}

SceneRunner::~SceneRunner() {
  *self_ = nullptr;
  // Destroyed without exit notifications: nothing may call back into a
  // runner that is going away. A program ends its scenes (end() and one
  // more step) before it exits, so none are left for the exit handlers.
  pending_.reset();
  running_.reset();
  retired_->clear();
}

// --- Scenes -------------------------------------------------------------------

void SceneRunner::runFirst(std::unique_ptr<Scene> scene) {
  if (running_) logWarning("SceneRunner: runFirst with a scene running; replacing it");
  replace(std::move(scene));
}

void SceneRunner::replace(std::unique_ptr<Scene> scene) {
  if (!scene) {
    logWarning("SceneRunner: replace without a scene ignored");
    return;
  }
  if (changing_ || inTransition()) {
    // The latest request wins; an earlier one that never ran is dropped.
    std::vector<std::unique_ptr<Scene>> dropped;
    if (pending_) dropped.push_back(std::move(pending_));
    pending_ = std::move(scene);
    retire(std::move(dropped));
    return;
  }
  startScene(std::move(scene));
}

void SceneRunner::startScene(std::unique_ptr<Scene> scene) {
  changing_ = true;
  auto& touches = TouchDispatcher::getInstance();
  std::unique_ptr<Scene> previous = std::move(running_);
  if (auto* transition = dynamic_cast<Transition*>(scene.get())) {
    running_ = std::move(scene);
    const uint64_t step = MainLoop::getInstance().getStepCount();
    transitionSkipStep_ = stepMarker_ == step ? std::optional<uint64_t>(step) : std::nullopt;
    touches.setSceneRoot(transition->incoming());
    // The outgoing scene keeps running until the transition ends.
    transition->start(std::move(previous));
  } else {
    std::vector<std::unique_ptr<Scene>> left;
    if (previous) {
      if (previous->isRunning()) previous->onExit();
      left.push_back(std::move(previous));
    }
    running_ = std::move(scene);
    Scene* entering = running_.get();
    touches.setSceneRoot(entering);
    entering->onEnter();
    retire(std::move(left));
    if (entering->isRunning()) entering->onTransitionFinished();
  }
  changing_ = false;
  startPending();
}

void SceneRunner::advanceScenes(double dt) {
  if (auto* transition = dynamic_cast<Transition*>(running_.get())) {
    if (transitionSkipStep_ != MainLoop::getInstance().getStepCount()) transition->advance(dt);
    if (transition->isFinished()) finishTransition(*transition);
  }
  startPending();
}

void SceneRunner::finishTransition(Transition& transition) {
  changing_ = true;
  std::vector<std::unique_ptr<Scene>> left;
  std::unique_ptr<Scene> incoming = transition.finish(left);
  left.push_back(std::move(running_));  // the transition itself
  running_ = std::move(incoming);
  TouchDispatcher::getInstance().setSceneRoot(running_.get());
  retire(std::move(left));
  if (running_ && running_->isRunning()) running_->onTransitionFinished();
  changing_ = false;
}

void SceneRunner::startPending() {
  if (!pending_ || changing_ || inTransition()) return;
  std::unique_ptr<Scene> next = std::move(pending_);
  startScene(std::move(next));
}

void SceneRunner::stop() {
  changing_ = true;
  std::vector<std::unique_ptr<Scene>> left;
  if (pending_) left.push_back(std::move(pending_));
  if (auto* transition = dynamic_cast<Transition*>(running_.get()))
    transition->abandon(left);
  else if (running_ && running_->isRunning())
    running_->onExit();
  if (running_) left.push_back(std::move(running_));
  // A scene asked for by an exit notification does not start either.
  if (pending_) left.push_back(std::move(pending_));
  TouchDispatcher::getInstance().setSceneRoot(nullptr);
  retire(std::move(left));
  changing_ = false;
}

bool SceneRunner::inTransition() const {
  return dynamic_cast<const Transition*>(running_.get()) != nullptr;
}

Scene* SceneRunner::current() const {
  return running_.get();
}

void SceneRunner::retire(std::vector<std::unique_ptr<Scene>> scenes) {
  if (scenes.empty()) return;
  for (auto& scene : scenes)
    retired_->push_back(std::move(scene));
  std::weak_ptr<std::vector<std::unique_ptr<Scene>>> list = retired_;
  MainLoop::getInstance().deferToEndOfStep([list] {
    if (auto held = list.lock()) {
      // Swapped out first: a destructor must not find the list half cleared.
      std::vector<std::unique_ptr<Scene>> dying;
      dying.swap(*held);
    }
  });
}

// --- Screen ---------------------------------------------------------------------

void SceneRunner::setPixelSize(Size pixels) {
  if (!isPositiveFinite(pixels.width) || !isPositiveFinite(pixels.height)) {
    logWarning("SceneRunner: frame size " + std::to_string(pixels.width) + " x " +
               std::to_string(pixels.height) + " ignored");
    return;
  }
  pixelSize_ = pixels;
}

Rect SceneRunner::viewportInPixels() const {
  const float scale =
      std::min(pixelSize_.width / kDesignSize.width, pixelSize_.height / kDesignSize.height);
  const float w = kDesignSize.width * scale, h = kDesignSize.height * scale;
  return Rect((pixelSize_.width - w) / 2, (pixelSize_.height - h) / 2, w, h);
}

Point SceneRunner::pixelToDesign(Point framePixel) const {
  const Rect viewport = viewportInPixels();
  const float scale = viewport.size.width / kDesignSize.width;
  return {(framePixel.x - viewport.origin.x) / scale,
          kDesignSize.height - (framePixel.y - viewport.origin.y) / scale};
}

// --- Frames ----------------------------------------------------------------------

void SceneRunner::setFrameInterval(double seconds) {
  if (!isPositiveFinite(seconds)) {
    logWarning("SceneRunner: animation interval " + std::to_string(seconds) + " ignored");
    return;
  }
  frameInterval_ = seconds;
}

void SceneRunner::pause() {
  MainLoop::getInstance().stopFrames();
}

void SceneRunner::resume() {
  MainLoop::getInstance().startFrames();
}

bool SceneRunner::isPaused() const {
  return !MainLoop::getInstance().framesRunning();
}

void SceneRunner::buildDrawList(DrawList& list) const {
  list.clear();
  if (running_) running_->visit(list, VisitState{});
  list.sortByGlobalZ();
}

void SceneRunner::drawFrame(RenderContext& context) const {
  buildDrawList(frame_);
  context.drawFrame(frame_);
}

}  // namespace engine
