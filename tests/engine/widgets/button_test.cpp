/*
 * Sends touches through the TouchDispatcher to a button in a running scene and checks which of its
 * images shows, which phases it reports and when it counts a click. The fixture's callbacks record
 * clicks and phases separately, because a touch may report phases without being a click.
 */
#include <string>
#include <vector>

#include "RunningScene.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/scene/Button.h"
#include "engine/scene/Sprite.h"

namespace {

using namespace engine;
using Phase = Button::PressPhase;

class ButtonTest : public RunningSceneTest {
 protected:
  void SetUp() override {
    RunningSceneTest::SetUp();
    // The images must exist before Button::create, as the button takes its 60 by 30 size from
    // them.
    writeImage("btn.png", 60, 30);
    writeImage("btn_on.png", 60, 30);
    writeImage("btn_off.png", 60, 30);
    auto made = Button::create("btn.png", "btn_on.png", "btn_off.png");
    made->setPosition(100, 100);  // centred: its box runs from (70, 85) to (130, 115)
    made->setClickCallback([this](Button*) { ++clicks; });
    made->setTouchCallback([this](Button*, Phase phase) { events.push_back(phase); });
    // The scene takes ownership, so this pointer is good only until the button is removed.
    button = scene().addChild(std::move(made));
  }
  TouchDispatcher& touches() { return TouchDispatcher::getInstance(); }

  Button* button = nullptr;
  int clicks = 0;
  std::vector<Phase> events;
};

TEST_F(ButtonTest, ClicksOnlyWhenReleasedOnTheButton) {
  EXPECT_EQ(button->getContentSize(), Size(60, 30));
  // Just inside the corner at (70, 85), so the whole box is touchable and not only its middle.
  touches().press(0, Point(72, 87));
  EXPECT_TRUE(button->getPressedSprite()->isVisible());
  EXPECT_FALSE(button->getNormalSprite()->isVisible());
  touches().drag(0, Point(200, 100));  // off: the pressed look goes
  EXPECT_TRUE(button->getNormalSprite()->isVisible());
  // Coming back before the release makes it a click again: only where the finger is lifted counts.
  touches().drag(0, Point(110, 100));
  touches().release(0, Point(110, 100));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(events, (std::vector<Phase>{Phase::Press, Phase::Drag, Phase::Drag, Phase::Release}));

  events.clear();
  touches().press(0, Point(100, 100));
  // x = 140 is past the right edge at 130, so the touch ends as Cancel and the count stays at 1.
  touches().release(0, Point(140, 100));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(events, (std::vector<Phase>{Phase::Press, Phase::Cancel}));
  EXPECT_TRUE(button->getNormalSprite()->isVisible());
}

TEST_F(ButtonTest, DisabledButtonShowsItsImageAndLetsTouchesThrough) {
  int behind = 0;
  auto listener = std::make_shared<TouchListener>();
  // Counts the presses that get past the button and returns false, so that it does not claim them
  // itself.
  listener->onPress = [&](const Touch&) { return ++behind, false; };
  touches().listenWithPriority(listener, 1);

  touches().tap(Point(100, 100));
  EXPECT_EQ(behind, 0);  // an enabled button swallows

  button->setEnabled(false);
  EXPECT_TRUE(button->getDisabledSprite()->isVisible());
  EXPECT_FALSE(button->getNormalSprite()->isVisible());
  touches().tap(Point(100, 100));
  // Still the one click from the tap made while the button was enabled.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(behind, 1);

  // Disabled while held: the touch ends without a click.
  button->setEnabled(true);
  touches().press(0, Point(100, 100));
  button->setEnabled(false);
  touches().release(0, Point(100, 100));
  EXPECT_EQ(clicks, 1);

  button->setEnabled(true);
  EXPECT_TRUE(button->getNormalSprite()->isVisible());
  touches().tap(Point(100, 100));
  EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, WithoutADisabledImageShowsTheNormalOne) {
  auto plain = Button::create("btn.png");
  plain->setEnabled(false);
  EXPECT_TRUE(plain->getNormalSprite()->isVisible());
  plain->setEnabled(true);
  plain->setPosition(200, 300);
  Button* raw = scene().addChild(std::move(plain));
  touches().press(0, Point(200, 300));
  // The highlighted state is tracked apart from the images, so it is set even when there is no
  // pressed image to show.
  EXPECT_TRUE(raw->isHighlighted());
  EXPECT_TRUE(raw->getNormalSprite()->isVisible());  // no pressed image either
  touches().release(0, Point(200, 300));
}

TEST_F(ButtonTest, RemovedClickHandlerAndSwitchedOffTouchDoNothing) {
  // Clearing the click handler leaves the touch callback working, so the phases are still
  // reported. Switching touch off below silences both.
  button->setClickCallback(nullptr);
  touches().tap(Point(100, 100));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(events.back(), Phase::Release);

  events.clear();
  button->setTouchEnabled(false);
  touches().tap(Point(100, 100));
  EXPECT_TRUE(events.empty());
}

TEST_F(ButtonTest, ClickMayRemoveTheButton) {
  Node::Handle ref = button->handle();
  // The handler takes the button out while its own release is still being handled, and runs on
  // afterwards. The step that follows finishes the destruction, and the handle then reads as
  // empty.
  button->setClickCallback([&](Button* b) {
    b->removeFromParent();
    ++clicks;
  });
  touches().tap(Point(100, 100));
  steps(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(ref);
  // Nothing is left at this point to take the touch, so the count must not change.
  touches().tap(Point(100, 100));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
