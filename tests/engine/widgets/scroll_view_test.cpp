#include <vector>

#include "RunningScene.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ScrollView.h"
#include "engine/scene/Sprite.h"

namespace {

using namespace engine;

class RecordingObserver : public ScrollObserver {
 public:
  void scrolled(ScrollView* view) override { offsets.push_back(view->offset()); }
  std::vector<Point> offsets;
};

// A 100 × 50 view at (20, 30) onto 400 × 200 of content.
class ScrollViewTest : public RunningSceneTest {
 protected:
  void SetUp() override {
    RunningSceneTest::SetUp();
    auto made = ScrollView::create(Size(100, 50));
    made->setContentSize(Size(400, 200));
    made->setPosition(20, 30);
    made->setObserver(&observer);
    view = scene().addChild(std::move(made));
  }
  TouchDispatcher& touches() { return TouchDispatcher::getInstance(); }
  void drag(Point from, Point to) {
    touches().press(0, from);
    touches().drag(0, from + (to - from) * 0.5f);
    touches().drag(0, to);
    touches().release(0, to);
  }

  RecordingObserver observer;
  ScrollView* view = nullptr;
};

TEST_F(ScrollViewTest, OffsetMovesTheContentAndTellsTheObserver) {
  EXPECT_EQ(view->getContentSize(), Size(400, 200));
  EXPECT_EQ(view->getContainer()->getContentSize(), Size(400, 200));
  EXPECT_EQ(view->getViewSize(), Size(100, 50));
  EXPECT_EQ(view->minContainerOffset(), Point(-300, -150));

  view->setOffset(Point(-120, -40));
  EXPECT_EQ(view->getContainer()->getPosition(), Point(-120, -40));
  ASSERT_EQ(observer.offsets.size(), 1u);
  EXPECT_EQ(observer.offsets[0], Point(-120, -40));

  // Programmatic offsets may leave the bounds unless the view is not bounceable.
  view->setOffset(Point(50, -500));
  EXPECT_EQ(view->offset(), Point(50, -500));
  view->setBounces(false);
  view->setOffset(Point(50, -500));
  EXPECT_EQ(view->offset(), Point(0, -150));
}

TEST_F(ScrollViewTest, AnimatedOffsetTakesItsTimeAndReportsEveryFrame) {
  view->setOffset(Point(-90, 0), true);
  EXPECT_EQ(view->offset(), Point(0, 0));
  EXPECT_TRUE(view->isAnimatingOffset());
  steps(1 + 4);  // the first step starts the clock; 4 frames are 2/3 of 0.15 s
  EXPECT_NEAR(view->offset().x, -40.0f, 1e-3);
  steps(5);
  EXPECT_EQ(view->offset(), Point(-90, 0));
  EXPECT_FALSE(view->isAnimatingOffset());
  EXPECT_EQ(observer.offsets.size(), 10u);
  EXPECT_EQ(observer.offsets.back(), Point(-90, 0));

  // A custom duration; a plain offset change stops it where it is.
  view->scrollTo(Point(-290, 0), 1.0);
  steps(31);
  EXPECT_NEAR(view->offset().x, -190.0f, 1e-3);
  view->setOffset(Point(-10, 0));
  steps(30);
  EXPECT_EQ(view->offset(), Point(-10, 0));
}

TEST_F(ScrollViewTest, DragFollowsTheFingerAlongItsDirectionWithinBounds) {
  view->setDirection(ScrollView::Direction::Horizontal);
  drag(Point(100, 50), Point(40, 70));
  // Only x follows the finger.
  EXPECT_EQ(view->offset(), Point(-60, 0));

  drag(Point(110, 50), Point(21, 50));
  drag(Point(110, 50), Point(21, 50));
  drag(Point(110, 50), Point(21, 50));
  drag(Point(110, 50), Point(21, 50));
  EXPECT_EQ(view->offset(), Point(-300, 0));  // the right end of the content

  // Jitter below the threshold moves nothing.
  observer.offsets.clear();
  drag(Point(60, 50), Point(63, 52));
  EXPECT_TRUE(observer.offsets.empty());

  // Outside the view, or with touch off, nothing is claimed.
  view->setDirection(ScrollView::Direction::Both);
  drag(Point(10, 50), Point(100, 10));
  view->setTouchEnabled(false);
  drag(Point(60, 50), Point(100, 10));
  EXPECT_EQ(view->offset(), Point(-300, 0));
}

TEST_F(ScrollViewTest, SmallContentRestsAtTheTopLeft) {
  view->setContentSize(Size(60, 20));
  EXPECT_EQ(view->clampOffset(Point(-5, -5)), Point(0, 30));
  view->setBounces(false);
  view->setOffset(Point(-5, 0));
  EXPECT_EQ(view->offset(), Point(0, 30));
}

TEST_F(ScrollViewTest, ContentIsClippedToTheViewForDrawingAndTouch) {
  writeImage("tile.png", 40, 40);
  view->getContainer()->addChild(Sprite::create("tile.png"));
  int taps = 0;
  auto item = ImageItem::create("tile.png", "", [&](MenuItem*) { ++taps; });
  item->setPosition(200, 20);  // far right of the content, out of view at offset 0
  auto menu = Menu::create(std::move(item));
  view->getContainer()->addChild(std::move(menu));

  DrawList list;
  SceneRunner::getInstance().buildDrawList(list);
  ASSERT_FALSE(list.commands().empty());
  for (const DrawCommand& command : list.commands()) {
    ASSERT_TRUE(command.clip.has_value());
    EXPECT_EQ(*command.clip, Rect(20, 30, 100, 50));
  }

  touches().tap(Point(220, 50));  // where the item is, outside the view
  EXPECT_EQ(taps, 0);
  view->setOffset(Point(-150, 0));
  touches().tap(Point(70, 50));
  EXPECT_EQ(taps, 1);
}

}  // namespace

namespace {

// Wheel turns over the view: vertical views move toward the top for turns
// away from the user, horizontal ones toward the left, always within bounds;
// a turn outside the view, or at the end already reached, is left unused.
struct WheelCase {
  const char* name;
  ScrollView::Direction direction;
  Point start;
  float notches;
  Point expected;
  bool used;
};

const WheelCase kWheelCases[] = {
    {"DownShowsLowerContent", ScrollView::Direction::Vertical, {0, -150}, -1, {0, -115}, true},
    {"UpShowsUpperContent", ScrollView::Direction::Vertical, {0, -100}, 1, {0, -135}, true},
    {"StopsAtTheBottom", ScrollView::Direction::Vertical, {0, -10}, -3, {0, 0}, true},
    {"AtTheTopAlreadyLeavesTheTurn",
     ScrollView::Direction::Vertical,
     {0, -150},
     1,
     {0, -150},
     false},
    {"HorizontalTakesTheWheelSideways",
     ScrollView::Direction::Horizontal,
     {-100, 0},
     -1,
     {-135, 0},
     true},
    {"NoDirectionTakesNothing", ScrollView::Direction::None, {0, -100}, -1, {0, -100}, false},
};

class ScrollViewWheelTest : public ScrollViewTest,
                            public ::testing::WithParamInterface<WheelCase> {};

TEST_P(ScrollViewWheelTest, MovesByStepsWithinBounds) {
  const WheelCase& c = GetParam();
  view->setDirection(c.direction);
  view->setOffset(c.start);
  EXPECT_EQ(touches().wheel(Point(70, 55), c.notches), c.used);
  EXPECT_EQ(view->offset(), c.expected);
  // Outside the view rectangle nothing moves.
  EXPECT_FALSE(touches().wheel(Point(5, 5), c.notches));
  EXPECT_EQ(view->offset(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrollViewWheelTest, ::testing::ValuesIn(kWheelCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollViewTest, TheFrontViewTakesTheWheelAndLeavesItAtItsEnd) {
  // An inner horizontal strip in the middle of the outer view.
  auto inner = ScrollView::create(Size(60, 20));
  inner->setContentSize(Size(120, 20));
  inner->setDirection(ScrollView::Direction::Horizontal);
  inner->setPosition(20, 160);  // in view while the outer view shows its top
  ScrollView* strip = view->getContainer()->addChild(std::move(inner));
  view->setDirection(ScrollView::Direction::Vertical);
  view->setOffset(Point(0, -150));
  const Point over = strip->getViewRectInWorld().origin + Point(10, 10);

  EXPECT_TRUE(touches().wheel(over, -1));
  EXPECT_EQ(strip->offset(), Point(-35, 0));
  EXPECT_EQ(view->offset(), Point(0, -150));
  touches().wheel(over, -1);               // the strip reaches its end (−60)
  EXPECT_TRUE(touches().wheel(over, -1));  // now the outer view moves
  EXPECT_EQ(strip->offset(), Point(-60, 0));
  EXPECT_EQ(view->offset(), Point(0, -115));

  touches().setInputBlocked(true);
  EXPECT_FALSE(touches().wheel(over, -1));
  touches().setInputBlocked(false);
}

}  // namespace
