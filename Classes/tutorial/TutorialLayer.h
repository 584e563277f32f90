// One page of the first-time tutorial over the main scene: a popup with the
// page's title and text and, on pages 1 to 9, a pulsing target marker that
// the player must touch to finish the page.
//
// Contract:
// - The layer covers the visible area from its origin; the scene adds it in
//   front of the sub-screens and the tab bar (kSceneZOrder) under tag 123.
// - show(page) builds the page. A page that already counts as shown
//   (TutorialData::isShowEnded) builds nothing: the layer leaves its parent
//   and show answers false. One layer shows one page: a second call builds
//   nothing more and answers false (log line).
// - The popup "popup.png" and its dark backing of the same size sit centred
//   at the top of the screen, lowered by half the page's "tutorial_head".
//   They show the information only: touches pass through them to whatever
//   lies below, so the screen stays usable while a page is up.
// - Pages with a marker: touching inside the marker (its area at rest, half
//   the image, never under kMinTouchSide points square) marks the page shown
//   and removes the layer; the touch still reaches the control beneath, the
//   one the marker points at. The close button only hides the popup and its
//   backing; the marker stays until it is touched.
// - Pages without a marker: the close button marks the page shown and
//   removes the layer.
// - Everything the layer runs (the marker's pulse, its touch listener) lives
//   on its own nodes and dies with it; removing the layer before the page is
//   finished leaves the page pending.
// - A page row with a non-numeric "tutorial_head", or none at all, shows
//   with what it has and logs one line.
// Main thread only.
#pragma once

#include <memory>
#include <optional>

#include "engine/core/Value.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"

class TutorialLayer : public engine::Layer {
 public:
  // The overlay's place in the main scene: above every sub-screen (10) and
  // the tab bar (100), below the prompts that must win over it.
  static constexpr int kSceneZOrder = 9000;
  // Drawing orders inside the layer.
  static constexpr int kDimZOrder = 9998;
  static constexpr int kPopupZOrder = 9999;
  static constexpr int kButtonZOrder = 10000;
  static constexpr int kMarkerZOrder = 10000;
  // The marker pulses between these scales.
  static constexpr float kMarkerRestScale = 0.5f;
  static constexpr float kMarkerSmallScale = 0.01f;
  static constexpr double kMarkerShrinkSeconds = 1.0;
  static constexpr double kMarkerGrowSeconds = 0.1;
  static constexpr float kMinTouchSide = 30.0f;

  static std::unique_ptr<TutorialLayer> create();

  // Builds `page`; false when it counts as shown already, or is no page
  // number at all (below 1), see above.
  bool show(int page);

  // Where the marker of `page` stands in the layer, which spans `visible`
  // from its lower left corner; none for a page without a marker.
  static std::optional<engine::Point> targetPosition(int page, engine::Size visible);

  int page() const { return page_; }
  engine::Sprite* popup() const { return popup_; }
  engine::Node* dim() const { return dim_; }
  engine::Label* title() const { return title_; }
  engine::Label* text() const { return text_; }
  engine::MenuItem* closeButton() const { return closeButton_; }
  // Null on a page without a marker.
  engine::Sprite* marker() const { return marker_; }
  // The marker's touch area in the layer's space; empty without a marker.
  engine::Rect markerArea() const;

  // The close button's reaction.
  void onClose();
  // Marks the page shown and removes the layer.
  void endPage();

 private:
  void buildPopup(const engine::ValueMap& row);
  void buildMarker(engine::Point position);
  void listenToMarker();

  int page_ = 0;
  bool ended_ = false;
  // Children.
  engine::Sprite* popup_ = nullptr;
  engine::Node* dim_ = nullptr;
  engine::Label* title_ = nullptr;
  engine::Label* text_ = nullptr;
  engine::MenuItem* closeButton_ = nullptr;
  engine::Sprite* marker_ = nullptr;
};
