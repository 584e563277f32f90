// The rewarded-video panel at the top of the list screens that offer videos
// (the effect-item list, the mission list and the shop): the screen's icon, a
// text box with the screen's line, and the two video buttons (jewels, gold)
// with their offers or the time left of their cool-downs.
//
// Contract:
// - addTo(screen, which) builds the panel on a list screen whose content size
//   is already set (SubScreenLayer::initSubScreen sets it) and returns it. The
//   panel sits at the screen's origin (its centre), so its pieces are placed
//   from the centre: W = design width, H = the screen's height. It is drawn
//   above the screen's list (z kZOrder). The line is centred in its box, on
//   two lines when one is too short for it.
// - The buttons refresh once when the panel is made and then every 1.0 s on
//   the panel's own timer, which dies with the screen. A button is enabled
//   while the host can show a video and its reward is not cooling down; it
//   then offers its range. Otherwise it is disabled and shows the time left of
//   its cool-down (MovieReword::buttonState), or keeps its text while nothing
//   is cooling down (no video available).
// - A button reacts only to the end of a touch on it and swallows its touches;
//   the release asks the host for the video (MovieReword::requestVideo). The
//   reward is credited when the host calls back (shop/HostCallbacks.h).
// Main thread only.
#pragma once

#include "engine/scene/Button.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TableView.h"
#include "shop/ztMovieRewordType.h"

// The screens that carry the panel; each has its own icon and line.
enum class MovieRewordScreen { ItemList, MissionList, Shop };

class MovieRewordPanel : public engine::Node {
 public:
  static constexpr int kZOrder = 5;
  static constexpr double kRefreshSeconds = 1.0;
  static constexpr const char* kRefreshTimer = "movieRewordPanel";

  static MovieRewordPanel* addTo(engine::Node& screen, MovieRewordScreen which);

  // Sets both buttons from the host, the timestamps and the clock.
  void refresh();
  // The lower edge of the video buttons, in the screen's space: a list shown
  // under the panel starts there.
  float bottom() const;
  // Adds to `screen` the list shown under the panel: a table filled from the
  // top, from the screen's lower edge up to the panel, the window's width, 4
  // points in from the left. Loaded from `source` at once.
  engine::TableView* addListBelow(engine::Node& screen, engine::TableSource* source) const;

  MovieRewordScreen screen() const { return screen_; }
  engine::Sprite* icon() const { return icon_; }
  engine::Label* text() const { return text_; }
  engine::Button* button(ztMovieRewordType type) const;
  engine::Label* buttonLabel(ztMovieRewordType type) const;

 private:
  struct VideoButton {
    engine::Button* button = nullptr;  // children
    engine::Label* label = nullptr;
  };

  void build(engine::Size screenSize);
  VideoButton addButton(ztMovieRewordType type, engine::Point position);
  const VideoButton& slot(ztMovieRewordType type) const;

  MovieRewordScreen screen_ = MovieRewordScreen::ItemList;
  engine::Sprite* icon_ = nullptr;  // children
  engine::Label* text_ = nullptr;
  VideoButton gem_;
  VideoButton coin_;
};
