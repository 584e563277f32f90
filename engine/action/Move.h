// Actions that carry a node's position along a path over their duration:
// straight (MoveTo, MoveBy), in hops (JumpTo, JumpBy) or along a cubic curve
// (BezierTo). Each takes the node's position at its start as the path's
// beginning and puts the node exactly on the path's end at progress 1.
#pragma once

#include <memory>

#include "engine/action/Action.h"
#include "engine/scene/Geometry.h"

namespace engine {

class MoveTo : public ActionInterval {
 public:
  static std::unique_ptr<MoveTo> create(double duration, Vec2 position) {
    return std::make_unique<MoveTo>(duration, position);
  }
  MoveTo(double duration, Vec2 position) : ActionInterval(duration), end_(position) {}

  void startWithTarget(Node* target) override;
  void update(double progress) override;

 protected:
  Vec2 start_;
  Vec2 end_;
};

// As MoveTo, towards where the delta takes the node from its position at
// each start, so a repeated MoveBy goes on from where the last one ended.
class MoveBy : public MoveTo {
 public:
  static std::unique_ptr<MoveBy> create(double duration, Vec2 delta) {
    return std::make_unique<MoveBy>(duration, delta);
  }
  MoveBy(double duration, Vec2 delta) : MoveTo(duration, Vec2()), delta_(delta) {}

  void startWithTarget(Node* target) override;

 private:
  Vec2 delta_;
};

// Moves by delta while hopping `jumps` times, each hop a parabola reaching
// `height` above the straight line.
class JumpBy : public ActionInterval {
 public:
  static std::unique_ptr<JumpBy> create(double duration, Vec2 delta, float height, int jumps) {
    return std::make_unique<JumpBy>(duration, delta, height, jumps);
  }
  JumpBy(double duration, Vec2 delta, float height, int jumps)
      : ActionInterval(duration), delta_(delta), height_(height), jumps_(jumps < 0 ? 0 : jumps) {}

  void startWithTarget(Node* target) override;
  void update(double progress) override;

 protected:
  Vec2 start_;
  Vec2 end_;  // set at each start

 private:
  Vec2 delta_;
  float height_;
  int jumps_;
};

// As JumpBy, towards an absolute position.
class JumpTo : public JumpBy {
 public:
  static std::unique_ptr<JumpTo> create(double duration, Vec2 position, float height, int jumps) {
    return std::make_unique<JumpTo>(duration, position, height, jumps);
  }
  JumpTo(double duration, Vec2 position, float height, int jumps)
      : JumpBy(duration, Vec2(), height, jumps), position_(position) {}

  void startWithTarget(Node* target) override;

 private:
  Vec2 position_;
};

// The two control points and the end of a cubic Bezier curve that begins at
// the node's position, all in the parent's space.
struct BezierConfig {
  Vec2 controlPoint1;
  Vec2 controlPoint2;
  Vec2 endPosition;
};

class BezierTo : public ActionInterval {
 public:
  static std::unique_ptr<BezierTo> create(double duration, const BezierConfig& config) {
    return std::make_unique<BezierTo>(duration, config);
  }
  BezierTo(double duration, const BezierConfig& config)
      : ActionInterval(duration), config_(config) {}

  void startWithTarget(Node* target) override;
  void update(double progress) override;

 private:
  Vec2 start_;
  BezierConfig config_;
};

}  // namespace engine
