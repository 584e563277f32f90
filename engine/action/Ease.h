// Easing: an action that runs an inner interval action with its progress
// bent by a curve, so the motion starts slow, ends slow, or bounces. The
// curves map 0 to 0 and 1 to 1; the duration is the inner action's.
//
// EaseIn(rate): t^rate. EaseOut(rate): t^(1/rate). EaseInOut(rate): t^rate
// on each half, mirrored. A rate that is not a positive finite number counts
// as 1 (linear), with a log line. The bounce curves: EaseBounceOut falls onto
// the end and bounces three times, smaller each time; EaseBounceIn is that
// curve mirrored in time; EaseBounceInOut bounces in on the first half and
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

class ActionEase : public ActionInterval {
 public:
  // A null inner action makes an ease that takes no time and does nothing.
  explicit ActionEase(std::unique_ptr<ActionInterval> inner);

  void startWithTarget(Node* target) override;
  void update(double progress) override;
  void stop() override;

 protected:
  virtual double curve(double t) const = 0;

 private:
  std::unique_ptr<ActionInterval> inner_;
};

// The eases with a rate.
class EaseRateAction : public ActionEase {
 public:
  EaseRateAction(std::unique_ptr<ActionInterval> inner, double rate);

 protected:
  double rate_;
};

class EaseIn : public EaseRateAction {
 public:
  static std::unique_ptr<EaseIn> create(std::unique_ptr<ActionInterval> inner, double rate) {
    return std::make_unique<EaseIn>(std::move(inner), rate);
  }
  using EaseRateAction::EaseRateAction;

 protected:
  double curve(double t) const override { return ease::in(t, rate_); }
};

class EaseOut : public EaseRateAction {
 public:
  static std::unique_ptr<EaseOut> create(std::unique_ptr<ActionInterval> inner, double rate) {
    return std::make_unique<EaseOut>(std::move(inner), rate);
  }
  using EaseRateAction::EaseRateAction;

 protected:
  double curve(double t) const override { return ease::out(t, rate_); }
};

class EaseInOut : public EaseRateAction {
 public:
  static std::unique_ptr<EaseInOut> create(std::unique_ptr<ActionInterval> inner, double rate) {
    return std::make_unique<EaseInOut>(std::move(inner), rate);
  }
  using EaseRateAction::EaseRateAction;

 protected:
  double curve(double t) const override { return ease::inOut(t, rate_); }
};

class EaseBounceIn : public ActionEase {
 public:
  static std::unique_ptr<EaseBounceIn> create(std::unique_ptr<ActionInterval> inner) {
    return std::make_unique<EaseBounceIn>(std::move(inner));
  }
  using ActionEase::ActionEase;

 protected:
  double curve(double t) const override { return ease::bounceIn(t); }
};

class EaseBounceOut : public ActionEase {
 public:
  static std::unique_ptr<EaseBounceOut> create(std::unique_ptr<ActionInterval> inner) {
    return std::make_unique<EaseBounceOut>(std::move(inner));
  }
  using ActionEase::ActionEase;

 protected:
  double curve(double t) const override { return ease::bounceOut(t); }
};

class EaseBounceInOut : public ActionEase {
 public:
  static std::unique_ptr<EaseBounceInOut> create(std::unique_ptr<ActionInterval> inner) {
    return std::make_unique<EaseBounceInOut>(std::move(inner));
  }
  using ActionEase::ActionEase;

 protected:
  double curve(double t) const override { return ease::bounceInOut(t); }
};

}  // namespace engine
