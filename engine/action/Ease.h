// Easing: an action that runs an inner interval action with its progress
// bent by a curve, so the motion starts slow, ends slow, or bounces. The
// curves map 0 to 0 and 1 to 1; the duration is the inner action's.
//
// SlowIn(rate): t^rate. SlowOut(rate): t^(1/rate). SlowInOut(rate): t^rate
// on each half, mirrored. A rate that is not a positive finite number counts
// as 1 (linear), with a log line. The bounce curves: BounceOut falls onto
// the end and bounces three times, smaller each time; BounceIn is that
// curve mirrored in time; BounceInOut bounces in on the first half and
// out on the second.
#pragma once

#include <memory>

#include "engine/action/Action.h"

namespace engine {

// The curves themselves, for t in [0, 1].
namespace ease {
double in(double t, double rate);
double out(double t, double rate);
double inOut(double t, double rate);
double bounceOut(double t);
double bounceIn(double t);
double bounceInOut(double t);
}  // namespace ease

class EasedAction : public TimedAction {
 public:
  // A null inner action makes an ease that takes no time and does nothing.
  explicit EasedAction(std::unique_ptr<TimedAction> inner);

  void start(Node* target) override;
  void update(double progress) override;
  void stop() override;

 protected:
  virtual double curve(double t) const = 0;

 private:
  std::unique_ptr<TimedAction> inner_;
};

// The eases with a rate.
class PowerEase : public EasedAction {
 public:
  PowerEase(std::unique_ptr<TimedAction> inner, double rate);

 protected:
  double rate_;
};

class SlowIn : public PowerEase {
 public:
  static std::unique_ptr<SlowIn> create(std::unique_ptr<TimedAction> inner, double rate) {
    return std::make_unique<SlowIn>(std::move(inner), rate);
  }
  using PowerEase::PowerEase;

 protected:
  double curve(double t) const override { return ease::in(t, rate_); }
};

class SlowOut : public PowerEase {
 public:
  static std::unique_ptr<SlowOut> create(std::unique_ptr<TimedAction> inner, double rate) {
    return std::make_unique<SlowOut>(std::move(inner), rate);
  }
  using PowerEase::PowerEase;

 protected:
  double curve(double t) const override { return ease::out(t, rate_); }
};

class SlowInOut : public PowerEase {
 public:
  static std::unique_ptr<SlowInOut> create(std::unique_ptr<TimedAction> inner, double rate) {
    return std::make_unique<SlowInOut>(std::move(inner), rate);
  }
  using PowerEase::PowerEase;

 protected:
  double curve(double t) const override { return ease::inOut(t, rate_); }
};

class BounceIn : public EasedAction {
 public:
  static std::unique_ptr<BounceIn> create(std::unique_ptr<TimedAction> inner) {
    return std::make_unique<BounceIn>(std::move(inner));
  }
  using EasedAction::EasedAction;

 protected:
  double curve(double t) const override { return ease::bounceIn(t); }
};

class BounceOut : public EasedAction {
 public:
  static std::unique_ptr<BounceOut> create(std::unique_ptr<TimedAction> inner) {
    return std::make_unique<BounceOut>(std::move(inner));
  }
  using EasedAction::EasedAction;

 protected:
  double curve(double t) const override { return ease::bounceOut(t); }
};

class BounceInOut : public EasedAction {
 public:
  static std::unique_ptr<BounceInOut> create(std::unique_ptr<TimedAction> inner) {
    return std::make_unique<BounceInOut>(std::move(inner));
  }
  using EasedAction::EasedAction;

 protected:
  double curve(double t) const override { return ease::bounceInOut(t); }
};

}  // namespace engine
