// A running main scene for the list screens that carry the rewarded-video
// panel (the effect-item list, the mission list): opening a page by tapping
// its tab where it is drawn, bringing a row into reach by the mouse wheel,
// dragging a list, and tapping a row's button where the player sees it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "battle/GlobalMenuLayer.h"
#include "battle/MainSceneTags.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/SilentAudio.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/TableView.h"
#include "game/battle/MainSceneFixture.h"
#include "game/screens/ScreenTestHelpers.h"

class PanelListTest : public MainSceneFixture {
 protected:
  // The tab bar covers the design area up to this height.
  static constexpr float kTabBarTop = 100.0f;

  void SetUp() override {
    MainSceneFixture::SetUp();
    startGame();
    step(0.5);
  }

  static engine::Point tabCentre(int tab) {
    if (tab <= 5) return {32.0f + 64.0f * static_cast<float>(tab - 1), 25.0f};
    return {40.0f + 80.0f * static_cast<float>(tab - 6), 75.0f};
  }
  void openByTab(int tab) {
    tap(tabCentre(tab));
    stepFrames(1);
  }

  // How many effects whose file name holds `fragment` have been played.
  static size_t soundsPlayed(const std::string& fragment) {
    auto* audio = dynamic_cast<engine::SilentAudio*>(&engine::AudioOutput::current());
    if (!audio) return 0;
    size_t count = 0;
    for (const engine::AudioRequest& request : audio->requestsOf(engine::AudioOp::PlayEffect))
      count += request.path.find(fragment) != std::string::npos ? 1 : 0;
    return count;
  }

  GlobalMenuLayer* tabBar() const { return find<GlobalMenuLayer>(MainSceneTag::kGlobalMenu); }
  std::string missionBadge() const { return tabBar()->missionBadge()->getText(); }

  // A point of the table the player can touch: inside the view, above the
  // tab bar, left of the rows' buttons.
  static engine::Point dragPoint(const engine::TableView* table, float fromBottom) {
    const engine::Rect view = table->getViewRectInWorld();
    return {view.origin.x + 100.0f, std::max(view.origin.y, kTabBarTop) + fromBottom};
  }
  // One drag of the finger by dy points, in small moves.
  static void drag(engine::Point from, float dy) {
    auto& touches = engine::TouchDispatcher::getInstance();
    touches.press(0, from);
    for (int i = 1; i <= 10; ++i)
      touches.drag(0, {from.x, from.y + dy * static_cast<float>(i) / 10.0f});
    touches.release(0, {from.x, from.y + dy});
  }
  static void wheel(const engine::TableView* table, float notches) {
    const engine::Rect view = table->getViewRectInWorld();
    engine::TouchDispatcher::getInstance().wheel(
        {view.origin.x + view.size.width / 2, view.origin.y + view.size.height / 2}, notches);
  }

  // Whether a point of a node can be touched: shown through the list's
  // clipping and not under the tab bar.
  static bool reachable(const engine::Node* node) {
    const engine::Point at = screen_test::centreOf(node);
    return at.y > kTabBarTop && engine::ScrollView::isPointVisibleThroughAncestors(node, at);
  }

  // Turns the wheel, a notch at a time, until `nodeOf(cell)` of row idx
  // (looked up anew after every turn, as rows are reused) can be touched;
  // null when it never can.
  template <typename NodeOf>
  engine::Node* wheelUntilReachable(engine::TableView* table, std::ptrdiff_t idx,
                                    const NodeOf& nodeOf) {
    for (int turn = 0; turn < 200; ++turn) {
      engine::TableCell* cell = table->cellAt(idx);
      engine::Node* node = cell ? nodeOf(cell) : nullptr;
      if (node && reachable(node)) return node;
      // A row whose middle is low in the view (or below it) comes up with
      // turns toward the end of the list, one high up with turns back.
      const engine::Point corner = table->getContainer()->toWorld(table->offsetOfCell(idx));
      const engine::Rect view = table->getViewRectInWorld();
      const bool low = corner.y + 35.0f < view.origin.y + view.size.height / 2;
      wheel(table, low ? -1.0f : 1.0f);
    }
    return nullptr;
  }
};
