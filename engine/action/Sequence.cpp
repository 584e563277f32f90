/*
 * Spreads the progress of one composite action over its members, by turning it back into time and
 * then into a progress for each running member. Sequence keeps a cursor and has at most one member
 * started; Together keeps a flag per member. A member is stopped when it ends, and stopping the
 * composite stops those still running. A member's update can stop the composite, so target_ is
 * tested again after it.
 */
#include "engine/action/Sequence.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {

ActionList dropNulls(ActionList actions, const char* owner) {
  auto nulls = std::erase(actions, nullptr);
  if (nulls > 0) logWarning(std::string(owner) + ": null action dropped");
  return actions;
}

double sumOfDurations(const ActionList& actions) {
  double sum = 0.0;
  for (const auto& action : actions)
    sum += action->getDuration();
  return sum;
}

double longestDuration(const ActionList& actions) {
  double longest = 0.0;
  for (const auto& action : actions)
    longest = std::max(longest, action->getDuration());
  return longest;
}

}  // namespace

// The base is initialised before the members, so the nulls have to be dropped inside its argument:
// the filtered list is assigned back to the parameter, measured, and only then moved into
// actions_.
Sequence::Sequence(ActionList actions)
    : TimedAction(sumOfDurations(actions = dropNulls(std::move(actions), "Sequence"))),
      actions_(std::move(actions)) {
  double end = 0.0;
  for (const auto& action : actions_) {
    end += action->getDuration();
    ends_.push_back(end);
  }
}

void Sequence::start(Node* target) {
  TimedAction::start(target);
  current_ = 0;
  currentStarted_ = false;
}

void Sequence::update(double progress) {
  const double time = progress * duration_;
  // The same tolerance as the interval's own end: summed frame deltas fall a
  // hair short of the boundary they should reach.
  const double tolerance = duration_ * 1e-9;
  while (current_ < actions_.size() && target_) {
    TimedAction& action = *actions_[current_];
    if (!currentStarted_) {
      action.start(target_);
      currentStarted_ = true;
    }
    const double begin = current_ == 0 ? 0.0 : ends_[current_ - 1];
    if (progress < 1.0 && time < ends_[current_] - tolerance) {
      // Durations 1 and 2 at progress 0.5 give time 1.5: the first action is ended, and the second
      // gets (1.5 − 1) / 2 = 0.25.
      action.update(std::clamp((time - begin) / action.getDuration(), 0.0, 1.0));
      return;
    }
    action.update(1.0);
    if (!target_) return;  // the action stopped this sequence, and it with it
    action.stop();
    ++current_;
    currentStarted_ = false;
  }
}

void Sequence::stop() {
  if (currentStarted_ && current_ < actions_.size()) {
    currentStarted_ = false;
    actions_[current_]->stop();
  }
  TimedAction::stop();
}

Together::Together(ActionList actions)
    : TimedAction(longestDuration(actions = dropNulls(std::move(actions), "Together"))),
      actions_(std::move(actions)),
      running_(actions_.size(), false) {}

void Together::start(Node* target) {
  TimedAction::start(target);
  for (size_t i = 0; i < actions_.size(); ++i) {
    actions_[i]->start(target);
    running_[i] = true;
  }
}

void Together::update(double progress) {
  const double time = progress * duration_;
  for (size_t i = 0; i < actions_.size() && target_; ++i) {
    if (!running_[i]) continue;
    TimedAction& action = *actions_[i];
    const double length = action.getDuration();
    // A member of length 0 ends on its first update and so does not reach the division by its
    // length.
    const bool ends = progress >= 1.0 || time >= length - length * 1e-9;
    action.update(ends ? 1.0 : std::clamp(time / length, 0.0, 1.0));
    // running_ is read again because the update may have led to stop(), which has then already
    // stopped this member.
    if (ends && target_ && running_[i]) {
      running_[i] = false;
      action.stop();
    }
  }
}

void Together::stop() {
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (!running_[i]) continue;
    running_[i] = false;
    actions_[i]->stop();
  }
  TimedAction::stop();
}

}  // namespace engine
