/*
 * Maps time onto cycles of one inner action. Repeat derives the cycle from its own progress, while
 * Forever adds up frame time itself; both finish a cycle by updating the inner action with 1,
 * stopping it and starting it anew if more is to come. The inner update may stop the outer action,
 * which shows as a null target_, so target_ is tested again before the cycle is closed.
 */
#include "engine/action/Repeat.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

Repeat::Repeat(std::unique_ptr<TimedAction> action, unsigned times)
    : TimedAction(action ? action->getDuration() * times : 0.0),
      inner_(std::move(action)),
      times_(inner_ ? times : 0) {
  if (!inner_) logWarning("Repeat: null action ignored");
}

void Repeat::start(Node* target) {
  TimedAction::start(target);
  completed_ = 0;
  innerStarted_ = false;
}

void Repeat::update(double progress) {
  const double cycles = progress * times_;
  while (completed_ < times_ && target_) {
    if (!innerStarted_) {
      inner_->start(target_);
      innerStarted_ = true;
    }
    // With times_ 3, progress 0.5 gives 1.5 cycles: the first is ended with 1 and the second gets
    // 0.5.
    if (progress < 1.0 && cycles < completed_ + 1 - 1e-9) {
      inner_->update(std::clamp(cycles - completed_, 0.0, 1.0));
      return;
    }
    inner_->update(1.0);
    if (!target_) return;  // the inner action stopped this repeat
    inner_->stop();
    innerStarted_ = false;
    ++completed_;
  }
}

void Repeat::stop() {
  if (innerStarted_) {
    // Cleared before the call, so a stop that re-enters here does not stop the inner action twice.
    innerStarted_ = false;
    inner_->stop();
  }
  TimedAction::stop();
}

Forever::Forever(std::unique_ptr<TimedAction> action) : inner_(std::move(action)) {
  if (!inner_) logWarning("Forever: null action ignored");
}

void Forever::start(Node* target) {
  Action::start(target);
  elapsed_ = 0.0;
  firstStep_ = true;
  if (inner_) inner_->start(target);
}

bool Forever::nextCycle() {
  inner_->update(1.0);
  if (!target_) return false;
  inner_->stop();
  inner_->start(target_);
  return true;
}

void Forever::step(double dt) {
  if (!inner_ || !target_) return;
  if (firstStep_) {
    firstStep_ = false;
  } else if (std::isfinite(dt) && dt > 0) {
    elapsed_ += dt;
  }
  const double length = inner_->getDuration();
  if (length <= 0.0) {
    nextCycle();
    return;
  }
  int cycles = 0;
  // Several cycles can end in one step: with length 0.5 and 1.2 elapsed, two end and 0.2 remains,
  // giving progress 0.4.
  while (elapsed_ >= length - length * 1e-9) {
    if (!nextCycle()) return;
    elapsed_ = std::max(0.0, elapsed_ - length);
    if (++cycles >= kMaxCyclesPerStep) {
      elapsed_ = 0.0;
      break;
    }
  }
  inner_->update(std::clamp(elapsed_ / length, 0.0, 1.0));
}

void Forever::stop() {
  if (inner_ && target_) inner_->stop();
  Action::stop();
}

}  // namespace engine
