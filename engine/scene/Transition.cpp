/*
 * Keeps two scenes alive for a set time and mixes their draw commands into one frame. start takes
 * the outgoing scene and blocks input, advance adds up time until finished_ is set, and finish
 * then gives back the incoming scene; abandon ends the process at any earlier point. The input
 * state saved by start is put back by whichever of finish, abandon or the destructor comes first,
 * with handedOver_ marking that it is done. On each visible frame visit hands two sorted lists to
 * compose, and the subclasses differ in the alpha or clip they pass to appendScene.
 */
#include "engine/scene/Transition.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Log.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/scene/SceneRunner.h"

namespace engine {
namespace {

// NaN, infinite and negative durations become 0, which makes the first advance after start finish
// the transition.
double validDuration(double duration) {
  return std::isfinite(duration) && duration > 0 ? duration : 0.0;
}

// The scene a transition is made for must be an ordinary one.
bool acceptable(const Scene* scene, const char* kind) {
  if (scene && !dynamic_cast<const Transition*>(scene)) return true;
  logWarning(std::string(kind) + ": needs an ordinary scene to show; transition not made");
  return false;
}

const Rect kScreen(0, 0, SceneRunner::kDesignSize.width, SceneRunner::kDesignSize.height);

}  // namespace

Transition::Transition(double duration, std::unique_ptr<Scene> inScene)
    : duration_(validDuration(duration)), in_(std::move(inScene)) {}

Transition::~Transition() {
  // A transition dropped while running must not leave the input blocked.
  if (started_ && !handedOver_) TouchDispatcher::getInstance().setInputBlocked(blockedBefore_);
}

float Transition::getProgress() const {
  // advance may finish slightly below the full duration, so a finished transition reports exactly
  // 1; the zero test below guards the division.
  if (finished_) return 1.0f;
  if (duration_ <= 0) return 0.0f;
  return static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
}

void Transition::start(std::unique_ptr<Scene> outgoing) {
  if (started_) return;
  started_ = true;
  out_ = std::move(outgoing);
  auto& touches = TouchDispatcher::getInstance();
  // Saved before blocking, so input that was already blocked stays blocked after the transition.
  blockedBefore_ = touches.isInputBlocked();
  touches.setInputBlocked(true);
  if (in_) in_->onEnter();
}

void Transition::advance(double dt) {
  if (!started_ || finished_) return;
  // A NaN added here would make the end test below false for good, so bad steps add nothing.
  if (std::isfinite(dt) && dt > 0) elapsed_ += dt;
  // Summed steps fall a hair short of the time they cover; the tolerance
  // ends a 0.5 s transition on its 30th step of 1/60 s.
  if (elapsed_ >= duration_ - duration_ * 1e-9) finished_ = true;
}

std::unique_ptr<Scene> Transition::finish(std::vector<std::unique_ptr<Scene>>& retired) {
  if (!finished_ || handedOver_) return nullptr;
  // Set before onExit runs, so a finish or abandon called from inside it returns at once.
  handedOver_ = true;
  if (out_) {
    out_->onExit();
    retired.push_back(std::move(out_));
  }
  TouchDispatcher::getInstance().setInputBlocked(blockedBefore_);
  // Moving out leaves in_ null, so incoming() gives null from here on.
  return std::move(in_);
}

void Transition::abandon(std::vector<std::unique_ptr<Scene>>& retired) {
  if (handedOver_) return;
  handedOver_ = true;
  for (std::unique_ptr<Scene>* scene : {&out_, &in_}) {
    if (!*scene) continue;
    // An incoming scene whose transition never started has not been entered, so it must not get an
    // exit.
    if ((*scene)->isRunning()) (*scene)->onExit();
    retired.push_back(std::move(*scene));
  }
  // Without a start, blockedBefore_ is only its default false and would lift a block set by other
  // code.
  if (started_) TouchDispatcher::getInstance().setInputBlocked(blockedBefore_);
}

void Transition::visit(DrawList& list, const VisitState& parent) {
  if (!isVisible()) return;
  // Sorting each scene in its own list keeps a high global z in the outgoing scene from rising
  // above the incoming one.
  DrawList outgoing, incoming;
  if (out_) {
    out_->visit(outgoing, parent);
    outgoing.sortByGlobalZ();
  }
  if (in_) {
    in_->visit(incoming, parent);
    incoming.sortByGlobalZ();
  }
  compose(list, outgoing, incoming, getProgress());
}

void Transition::appendScene(DrawList& list, const DrawList& commands, float alpha,
                             const Rect* clip) const {
  const float factor = std::clamp(alpha, 0.0f, 1.0f);
  for (DrawCommand command : commands.commands()) {
    // Each scene is already in its drawing order; one common global z keeps
    // that order when the SceneRunner sorts the whole frame.
    command.globalZ = getGlobalZOrder();
    // The clamped factor keeps the product within 0 to 255 for the cast: alpha 200 at factor 0.5
    // gives 100.
    command.color.a = static_cast<uint8_t>(std::lround(command.color.a * factor));
    // A command's own clip is narrowed by the given one, never replaced, so clipped content stays
    // inside its bounds.
    if (clip) command.clip = command.clip ? intersect(*command.clip, *clip) : *clip;
    list.add(std::move(command));
  }
}

std::unique_ptr<CrossFadeTransition> CrossFadeTransition::create(double duration,
                                                                 std::unique_ptr<Scene> scene) {
  if (!acceptable(scene.get(), "CrossFadeTransition")) return nullptr;
  return std::unique_ptr<CrossFadeTransition>(new CrossFadeTransition(duration, std::move(scene)));
}

void CrossFadeTransition::compose(DrawList& list, const DrawList& outgoing,
                                  const DrawList& incoming, float progress) const {
  // The outgoing scene keeps full alpha underneath; fading both would let whatever lies behind
  // them show through midway.
  appendScene(list, outgoing, 1.0f);
  appendScene(list, incoming, progress);
}

std::unique_ptr<OpeningBoxTransition> OpeningBoxTransition::create(double duration,
                                                                   std::unique_ptr<Scene> scene) {
  if (!acceptable(scene.get(), "OpeningBoxTransition")) return nullptr;
  return std::unique_ptr<OpeningBoxTransition>(
      new OpeningBoxTransition(duration, std::move(scene)));
}

void OpeningBoxTransition::compose(DrawList& list, const DrawList& outgoing,
                                   const DrawList& incoming, float progress) const {
  appendScene(list, outgoing, 1.0f);
  const float w = kScreen.size.width * progress, h = kScreen.size.height * progress;
  // Centred: at progress 0.5 the box is half the screen's width and height and starts a quarter in
  // from the left and bottom.
  const Rect opening((kScreen.size.width - w) / 2, (kScreen.size.height - h) / 2, w, h);
  if (w > 0 && h > 0) appendScene(list, incoming, 1.0f, &opening);
}

std::unique_ptr<SweepTransition> SweepTransition::create(double duration,
                                                         std::unique_ptr<Scene> scene) {
  if (!acceptable(scene.get(), "SweepTransition")) return nullptr;
  return std::unique_ptr<SweepTransition>(new SweepTransition(duration, std::move(scene)));
}

void SweepTransition::compose(DrawList& list, const DrawList& outgoing, const DrawList& incoming,
                              float progress) const {
  appendScene(list, outgoing, 1.0f);
  // The whole incoming scene is appended once per rectangle, at most 15 times (three full quarters
  // and 12 strips). The rectangles do not overlap, so translucent content is not blended twice.
  for (const Rect& part : sweptRects(360.0f * progress, kScreen))
    appendScene(list, incoming, 1.0f, &part);
}

std::vector<Rect> SweepTransition::sweptRects(float degrees, Rect area) {
  constexpr int kStrips = 12;
  std::vector<Rect> rects;
  if (!std::isfinite(degrees) || degrees <= 0) return rects;
  degrees = std::min(degrees, 360.0f);
  const float cx = area.minX() + area.size.width / 2, cy = area.minY() + area.size.height / 2;
  const float left = cx - area.minX(), right = area.maxX() - cx;
  const float up = area.maxY() - cy, down = cy - area.minY();
  // Each quarter in its own frame: u runs along the edge the sweep starts
  // from, v the way it turns; toArea maps a (u, v) box back to the area.
  struct Quarter {
    float uExtent, vExtent;
    Rect (*toArea)(float cx, float cy, float u0, float u1, float v0, float v1);
  };
  // In sweep order: upper left, lower left, lower right, upper right.
  const Quarter quarters[4] = {
      {up, left,
       [](float x, float y, float u0, float u1, float v0, float v1) {
         // Rect takes its lower left corner, and v runs leftwards here, so the far end v1 gives
         // the x.
         return Rect(x - v1, y + u0, v1 - v0, u1 - u0);
       }},
      {left, down,
       [](float x, float y, float u0, float u1, float v0, float v1) {
         return Rect(x - u1, y - v1, u1 - u0, v1 - v0);
       }},
      {down, right,
       [](float x, float y, float u0, float u1, float v0, float v1) {
         return Rect(x + v0, y - u1, v1 - v0, u1 - u0);
       }},
      {right, up,
       [](float x, float y, float u0, float u1, float v0, float v1) {
         return Rect(x + u0, y + v0, u1 - u0, v1 - v0);
       }},
  };
  for (const Quarter& q : quarters) {
    // Each quarter uses up to 90 degrees: 135 fills the first and leaves 45 for the second, where
    // the loop stops.
    const float swept = std::min(degrees, 90.0f);
    degrees -= swept;
    // A full quarter is one box; it also keeps 90 degrees away from tan, which has no finite value
    // there.
    if (swept >= 90.0f) {
      rects.push_back(q.toArea(cx, cy, 0, q.uExtent, 0, q.vExtent));
      continue;
    }
    const float slope = std::tan(swept * std::numbers::pi_v<float> / 180.0f);
    for (int i = 0; i < kStrips; ++i) {
      const float u0 = q.uExtent * i / kStrips, u1 = q.uExtent * (i + 1) / kStrips;
      // The strip ends where the sweep line crosses its middle, capped at the area's edge. With
      // both extents 120 and 45 degrees, the slope is about 1, so the first strip (u 0 to 10)
      // reaches v 5 and the last (110 to 120) reaches 115.
      const float v1 = std::min(q.vExtent, (u0 + u1) / 2 * slope);
      if (v1 > 0) rects.push_back(q.toArea(cx, cy, u0, u1, 0, v1));
    }
    break;
  }
  return rects;
}

}  // namespace engine
