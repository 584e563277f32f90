// The desktop's stand-in for a rewarded-video network: a "video" that plays
// for a fixed time on the engine clock and then pays its reward.
//
// The service must be registered first (with a non-empty key, which is not
// kept). One video plays at a time; a request while one plays, or before
// registration, shows nothing and pays nothing. While a video plays, a check
// is queued on the main-thread queue at every drain, so the video ends even
// while the frame loop is stopped (as it is while the game is in the
// background); when the clock has passed the end, the reward goes to the
// bridge's deliverMovieReword. update() runs the same check on demand.
#pragma once

#include <memory>

class SandboxVideo : public std::enable_shared_from_this<SandboxVideo> {
 public:
  explicit SandboxVideo(double videoSeconds);
  SandboxVideo(const SandboxVideo&) = delete;
  SandboxVideo& operator=(const SandboxVideo&) = delete;

  void setRegistered(bool registered) { registered_ = registered; }
  bool isRegistered() const { return registered_; }
  bool canShow() const { return registered_ && !showing_; }
  bool isShowing() const { return showing_; }

  // False when no video can be shown now.
  bool play(int type, double amount);
  // Ends the video when its time is up.
  void update();

 private:
  void queueCheck(unsigned generation);

  double videoSeconds_;
  bool registered_ = false;
  bool showing_ = false;
  double endTime_ = 0;
  int type_ = 0;
  double amount_ = 0;
  unsigned generation_ = 0;  // one check chain per video
};
