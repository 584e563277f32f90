// The opening, shown once, on the very first start: the introduction text
// scrolls up over the opening picture, then the release present is offered
// and a touch leads on to the main scene.
//
// Built: the host's version name is recorded in "ZT_CURRENT_APP_VERSION"
// (flushed), so that later starts can tell an update from a fresh install.
// The text "txt_opening.png" starts below the screen at (width / 2, −90) and
// reaches the centre in 10 s; the scroll is then finished and the release
// present goes on top. From then on a touch anywhere replaces the scene by
// the main scene with a 0.5 s progress in-out transition, once; touches
// before that do nothing. Main thread only.
#pragma once

#include <memory>

#include "engine/event/TouchDispatcher.h"
#include "engine/scene/Layer.h"

namespace engine {
class Scene;
}

class FirstLoadingScene : public engine::Layer {
 public:
  static constexpr double kScrollSeconds = 10.0;
  static constexpr float kTextStartY = -90;
  static constexpr double kTransitionSeconds = 0.5;

  enum Tag : int {
    kTagBackground = 1,
    kTagText = 2,
  };

  static std::unique_ptr<engine::Scene> createScene();
  // The opening of the running scene, or null.
  static FirstLoadingScene* running();

  FirstLoadingScene();

  void onEnter() override;

  bool isScrollFinished() const { return scrollFinished_; }
  bool hasLeft() const { return left_; }

 private:
  void finishScroll();
  // Where the release present goes on top of the opening.
  void showReleasePresent();
  bool onTouch();

  bool scrollStarted_ = false;
  bool scrollFinished_ = false;
  bool left_ = false;
};
