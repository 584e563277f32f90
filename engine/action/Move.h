// Actions that carry a node's position along a path over their duration:
// straight (MoveTo, MoveBy), in hops (JumpTo, JumpBy) or along a cubic curve
// (CurveTo). Each takes the node's position at its start as the path's
// beginning and puts the node exactly on the path's end at progress 1.
#pragma once

#include <memory>

#include "engine/action/Action.h"
#include "engine/scene/Geometry.h"

namespace engine {

class MoveTo : public TimedAction {
 public:
  static std::unique_ptr<MoveTo> create(double duration, Point position) {
    return std::make_unique<MoveTo>(duration, position);
  }
  MoveTo(double duration, Point position) : TimedAction(duration), end_(position) {}

  void start(Node* target) override;
  void update(double progress) override;

 protected:
  Point start_;
  Point end_;
};

// As MoveTo, towards where the delta takes the node from its position at
// each start, so a repeated MoveBy goes on from where the last one ended.
class MoveBy : public MoveTo {
 public:
  static std::unique_ptr<MoveBy> create(double duration, Point delta) {
    return std::make_unique<MoveBy>(duration, delta);
  }
  MoveBy(double duration, Point delta) : MoveTo(duration, Point()), delta_(delta) {}

  void start(Node* target) override;

 private:
  Point delta_;
};

// Moves by delta while hopping `jumps` times, each hop a parabola reaching
// `height` above the straight line.
class JumpBy : public TimedAction {
 public:
  static std::unique_ptr<JumpBy> create(double duration, Point delta, float height, int jumps) {
    return std::make_unique<JumpBy>(duration, delta, height, jumps);
  }
  JumpBy(double duration, Point delta, float height, int jumps)
      : TimedAction(duration), delta_(delta), height_(height), jumps_(jumps < 0 ? 0 : jumps) {}

  void start(Node* target) override;
  void update(double progress) override;

 protected:
  Point start_;
  Point end_;  // set at each start

 private:
  Point delta_;
  float height_;
  int jumps_;
};

// As JumpBy, towards an absolute position.
class JumpTo : public JumpBy {
 public:
  static std::unique_ptr<JumpTo> create(double duration, Point position, float height, int jumps) {
    return std::make_unique<JumpTo>(duration, position, height, jumps);
  }
  JumpTo(double duration, Point position, float height, int jumps)
      : JumpBy(duration, Point(), height, jumps), position_(position) {}

  void start(Node* target) override;

 private:
  Point position_;
};

// The two control points and the end of a cubic Bezier curve that begins at
// the node's position, all in the parent's space.
struct CurvePath {
  Point controlPoint1;
  Point controlPoint2;
  Point endPosition;
};

class CurveTo : public TimedAction {
 public:
  static std::unique_ptr<CurveTo> create(double duration, const CurvePath& config) {
    return std::make_unique<CurveTo>(duration, config);
  }
  CurveTo(double duration, const CurvePath& config) : TimedAction(duration), config_(config) {}

  void start(Node* target) override;
  void update(double progress) override;

 private:
  Point start_;
  CurvePath config_;
};

}  // namespace engine
