#include <string>
#include <vector>

#include "RunningScene.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/scene/Button.h"
#include "engine/scene/Sprite.h"

namespace {

using namespace engine;
using Type = Button::TouchEventType;

class ButtonTest : public RunningSceneTest {
 protected:
  void SetUp() override {
    RunningSceneTest::SetUp();
    writeImage("btn.png", 60, 30);
    writeImage("btn_on.png", 60, 30);
    writeImage("btn_off.png", 60, 30);
    auto made = Button::create("btn.png", "btn_on.png", "btn_off.png");
    made->setPosition(100, 100);  // centred: its box runs from (70, 85) to (130, 115)
    made->setClickCallback([this](Button*) { ++clicks; });
    made->setTouchCallback([this](Button*, Type type) { events.push_back(type); });
    button = scene().addChild(std::move(made));
  }
  TouchDispatcher& touches() { return TouchDispatcher::getInstance(); }

  Button* button = nullptr;
  int clicks = 0;
  std::vector<Type> events;
};

TEST_F(ButtonTest, ClicksOnlyWhenReleasedOnTheButton) {
  EXPECT_EQ(button->getContentSize(), Size(60, 30));
  touches().touchBegan(0, Vec2(72, 87));
  EXPECT_TRUE(button->getPressedSprite()->isVisible());
  EXPECT_FALSE(button->getNormalSprite()->isVisible());
  touches().touchMoved(0, Vec2(200, 100));  // off: the pressed look goes
  EXPECT_TRUE(button->getNormalSprite()->isVisible());
  touches().touchMoved(0, Vec2(110, 100));
  touches().touchEnded(0, Vec2(110, 100));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(events, (std::vector<Type>{Type::Began, Type::Moved, Type::Moved, Type::Ended}));

  events.clear();
  touches().touchBegan(0, Vec2(100, 100));
  touches().touchEnded(0, Vec2(140, 100));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(events, (std::vector<Type>{Type::Began, Type::Canceled}));
  EXPECT_TRUE(button->getNormalSprite()->isVisible());
}

TEST_F(ButtonTest, DisabledButtonShowsItsImageAndLetsTouchesThrough) {
  int behind = 0;
  auto listener = std::make_shared<TouchListener>();
  listener->onTouchBegan = [&](const Touch&) { return ++behind, false; };
  touches().addListenerWithFixedPriority(listener, 1);

  touches().tap(Vec2(100, 100));
  EXPECT_EQ(behind, 0);  // an enabled button swallows

  button->setEnabled(false);
  EXPECT_TRUE(button->getDisabledSprite()->isVisible());
  EXPECT_FALSE(button->getNormalSprite()->isVisible());
  touches().tap(Vec2(100, 100));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(behind, 1);

  // Disabled while held: the touch ends without a click.
  button->setEnabled(true);
  touches().touchBegan(0, Vec2(100, 100));
  button->setEnabled(false);
  touches().touchEnded(0, Vec2(100, 100));
  EXPECT_EQ(clicks, 1);

  button->setEnabled(true);
  EXPECT_TRUE(button->getNormalSprite()->isVisible());
  touches().tap(Vec2(100, 100));
  EXPECT_EQ(clicks, 2);
}

TEST_F(ButtonTest, WithoutADisabledImageShowsTheNormalOne) {
  auto plain = Button::create("btn.png");
  plain->setEnabled(false);
  EXPECT_TRUE(plain->getNormalSprite()->isVisible());
  plain->setEnabled(true);
  plain->setPosition(200, 300);
  Button* raw = scene().addChild(std::move(plain));
  touches().touchBegan(0, Vec2(200, 300));
  EXPECT_TRUE(raw->isHighlighted());
  EXPECT_TRUE(raw->getNormalSprite()->isVisible());  // no pressed image either
  touches().touchEnded(0, Vec2(200, 300));
}

TEST_F(ButtonTest, RemovedClickHandlerAndSwitchedOffTouchDoNothing) {
  button->setClickCallback(nullptr);
  touches().tap(Vec2(100, 100));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(events.back(), Type::Ended);

  events.clear();
  button->setTouchEnabled(false);
  touches().tap(Vec2(100, 100));
  EXPECT_TRUE(events.empty());
}

TEST_F(ButtonTest, ClickMayRemoveTheButton) {
  Node::Ref ref = button->ref();
  button->setClickCallback([&](Button* b) {
    b->removeFromParent();
    ++clicks;
  });
  touches().tap(Vec2(100, 100));
  steps(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(ref);
  touches().tap(Vec2(100, 100));
  EXPECT_EQ(clicks, 1);
}

}  // namespace
