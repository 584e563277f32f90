#include <vector>

#include "RunningScene.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"

namespace {

using namespace engine;

class RecordingDelegate : public ScrollViewDelegate {
 public:
  void scrollViewDidScroll(ScrollView* view) override {
    offsets.push_back(view->getContentOffset());
  }
  std::vector<Vec2> offsets;
};

// A 100 × 50 view at (20, 30) onto 400 × 200 of content.
class ScrollViewTest : public RunningSceneTest {
 protected:
  void SetUp() override {
    RunningSceneTest::SetUp();
    auto made = ScrollView::create(Size(100, 50));
    made->setContentSize(Size(400, 200));
    made->setPosition(20, 30);
    made->setDelegate(&delegate);
    view = scene().addChild(std::move(made));
  }
  TouchDispatcher& touches() { return TouchDispatcher::getInstance(); }
  void drag(Vec2 from, Vec2 to) {
    touches().touchBegan(0, from);
    touches().touchMoved(0, from + (to - from) * 0.5f);
    touches().touchMoved(0, to);
    touches().touchEnded(0, to);
  }

  RecordingDelegate delegate;
  ScrollView* view = nullptr;
};

TEST_F(ScrollViewTest, OffsetMovesTheContentAndTellsTheDelegate) {
  EXPECT_EQ(view->getContentSize(), Size(400, 200));
  EXPECT_EQ(view->getContainer()->getContentSize(), Size(400, 200));
  EXPECT_EQ(view->getViewSize(), Size(100, 50));
  EXPECT_EQ(view->minContainerOffset(), Vec2(-300, -150));

  view->setContentOffset(Vec2(-120, -40));
  EXPECT_EQ(view->getContainer()->getPosition(), Vec2(-120, -40));
  ASSERT_EQ(delegate.offsets.size(), 1u);
  EXPECT_EQ(delegate.offsets[0], Vec2(-120, -40));

  // Programmatic offsets may leave the bounds unless the view is not bounceable.
  view->setContentOffset(Vec2(50, -500));
  EXPECT_EQ(view->getContentOffset(), Vec2(50, -500));
  view->setBounceable(false);
  view->setContentOffset(Vec2(50, -500));
  EXPECT_EQ(view->getContentOffset(), Vec2(0, -150));
}

TEST_F(ScrollViewTest, AnimatedOffsetTakesItsTimeAndReportsEveryFrame) {
  view->setContentOffset(Vec2(-90, 0), true);
  EXPECT_EQ(view->getContentOffset(), Vec2(0, 0));
  EXPECT_TRUE(view->isAnimatingOffset());
  steps(1 + 4);  // the first step starts the clock; 4 frames are 2/3 of 0.15 s
  EXPECT_NEAR(view->getContentOffset().x, -40.0f, 1e-3);
  steps(5);
  EXPECT_EQ(view->getContentOffset(), Vec2(-90, 0));
  EXPECT_FALSE(view->isAnimatingOffset());
  EXPECT_EQ(delegate.offsets.size(), 10u);
  EXPECT_EQ(delegate.offsets.back(), Vec2(-90, 0));

  // A custom duration; a plain offset change stops it where it is.
  view->setContentOffsetInDuration(Vec2(-290, 0), 1.0);
  steps(31);
  EXPECT_NEAR(view->getContentOffset().x, -190.0f, 1e-3);
  view->setContentOffset(Vec2(-10, 0));
  steps(30);
  EXPECT_EQ(view->getContentOffset(), Vec2(-10, 0));
}

TEST_F(ScrollViewTest, DragFollowsTheFingerAlongItsDirectionWithinBounds) {
  view->setDirection(ScrollView::Direction::Horizontal);
  drag(Vec2(100, 50), Vec2(40, 70));
  // Only x follows the finger.
  EXPECT_EQ(view->getContentOffset(), Vec2(-60, 0));

  drag(Vec2(110, 50), Vec2(21, 50));
  drag(Vec2(110, 50), Vec2(21, 50));
  drag(Vec2(110, 50), Vec2(21, 50));
  drag(Vec2(110, 50), Vec2(21, 50));
  EXPECT_EQ(view->getContentOffset(), Vec2(-300, 0));  // the right end of the content

  // Jitter below the threshold moves nothing.
  delegate.offsets.clear();
  drag(Vec2(60, 50), Vec2(63, 52));
  EXPECT_TRUE(delegate.offsets.empty());

  // Outside the view, or with touch off, nothing is claimed.
  view->setDirection(ScrollView::Direction::Both);
  drag(Vec2(10, 50), Vec2(100, 10));
  view->setTouchEnabled(false);
  drag(Vec2(60, 50), Vec2(100, 10));
  EXPECT_EQ(view->getContentOffset(), Vec2(-300, 0));
}

TEST_F(ScrollViewTest, SmallContentRestsAtTheTopLeft) {
  view->setContentSize(Size(60, 20));
  EXPECT_EQ(view->clampOffset(Vec2(-5, -5)), Vec2(0, 30));
  view->setBounceable(false);
  view->setContentOffset(Vec2(-5, 0));
  EXPECT_EQ(view->getContentOffset(), Vec2(0, 30));
}

TEST_F(ScrollViewTest, ContentIsClippedToTheViewForDrawingAndTouch) {
  writeImage("tile.png", 40, 40);
  view->getContainer()->addChild(Sprite::create("tile.png"));
  int taps = 0;
  auto item = MenuItemImage::create("tile.png", "", [&](MenuItem*) { ++taps; });
  item->setPosition(200, 20);  // far right of the content, out of view at offset 0
  auto menu = Menu::create(std::move(item));
  view->getContainer()->addChild(std::move(menu));

  DrawList list;
  Director::getInstance().buildDrawList(list);
  ASSERT_FALSE(list.commands().empty());
  for (const DrawCommand& command : list.commands()) {
    ASSERT_TRUE(command.clip.has_value());
    EXPECT_EQ(*command.clip, Rect(20, 30, 100, 50));
  }

  touches().tap(Vec2(220, 50));  // where the item is, outside the view
  EXPECT_EQ(taps, 0);
  view->setContentOffset(Vec2(-150, 0));
  touches().tap(Vec2(70, 50));
  EXPECT_EQ(taps, 1);
}

}  // namespace
