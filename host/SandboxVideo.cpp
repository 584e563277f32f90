/*
 * Runs one video at a time. play() sets the end time and starts a chain of queued checks; each
 * calls update() and queues the next while the video shows. update() ends the video and delivers
 * the reward.
 */
#include "host/SandboxVideo.h"

#include <cmath>

#include "engine/core/Clock.h"
#include "engine/core/HostBridge.h"
#include "engine/core/Log.h"
#include "engine/event/MainThreadQueue.h"

// A negative, infinite or NaN length becomes 3 seconds; zero is accepted and ends at the first
// check.
SandboxVideo::SandboxVideo(double videoSeconds)
    : videoSeconds_(std::isfinite(videoSeconds) && videoSeconds >= 0 ? videoSeconds : 3.0) {}

bool SandboxVideo::play(int type, double amount) {
  if (!canShow()) {
    engine::logInfo(registered_ ? "host: a video is already showing"
                                : "host: video service not registered, no video");
    return false;
  }
  showing_ = true;
  endTime_ = engine::Clock::current().now() + videoSeconds_;
  type_ = type;
  amount_ = amount;
  engine::logInfo("host: sandbox video started");
  queueCheck(++generation_);
  return true;
}

void SandboxVideo::update() {
  if (!showing_ || engine::Clock::current().now() < endTime_) return;
  // Cleared before delivery, so the reward is paid once and a handler that asks for another video
  // is not refused.
  showing_ = false;
  engine::logInfo("host: sandbox video finished");
  engine::HostBridge::deliverMovieReword(type_, amount_);
}

void SandboxVideo::queueCheck(unsigned generation) {
  // The check holds the video weakly: a host torn down meanwhile is skipped.
  // A chain stops once its video is over, even if a newer one plays.
  std::weak_ptr<SandboxVideo> weak = weak_from_this();
  engine::MainThreadQueue::getInstance().post([weak, generation] {
    std::shared_ptr<SandboxVideo> video = weak.lock();
    if (!video || video->generation_ != generation) return;
    video->update();
    if (video->showing_) video->queueCheck(generation);
  });
}
