/*
 * Drives a menu of two items with simulated touches and frame steps, checking that the item under
 * a held finger is reported once per frame while ordinary taps still work. The fixture appends
 * item names to two strings, one for taps and one for tracking calls, so a string's length gives
 * the number of calls and its letters their order. Tracking starts only after track() is called,
 * which lets one test run the menu without it. The remaining cases cover an item that removes the
 * menu from its own callback, and the ways to create a menu.
 */
#include "frame/TrackingMenu.h"

#include <string>
#include <vector>

#include "engine/event/TouchDispatcher.h"
#include "engine/scene/MenuItem.h"
#include "engine/widgets/RunningScene.h"

namespace {

using engine::ImageItem;
using engine::MenuItem;
using engine::Point;
using engine::TouchDispatcher;

// Two 40 × 20 items: "a" at (50, 100) and "b" at (150, 100). Taps and
// tracking calls are journalled by item name.
class TrackingMenuTest : public RunningSceneTest {
 protected:
  void SetUp() override {
    RunningSceneTest::SetUp();
    // The image has to exist before the items are created from it, as it gives them their size.
    writeImage("btn_1.png", 40, 20);
    std::vector<std::unique_ptr<MenuItem>> items;
    for (auto [name, x] : {std::pair{"a", 50.0f}, std::pair{"b", 150.0f}}) {
      auto item = ImageItem::create("btn_1.png", "btn_1.png",
                                    [this](MenuItem* i) { taps += i->getName(); });
      item->setName(name);
      item->setPosition(x, 100);
      items.push_back(std::move(item));
    }
    // The scene takes ownership; the pointer kept here is valid only while the menu stays in the
    // scene.
    menu = scene().addChild(TrackingMenu::createWith(std::move(items)));
  }
  void track() {
    menu->setCallbackTracking([this](MenuItem* item) { held += item->getName(); });
  }
  TouchDispatcher& touches() { return TouchDispatcher::getInstance(); }

  TrackingMenu* menu = nullptr;
  std::string taps;
  std::string held;
};

TEST_F(TrackingMenuTest, TapIsTrackedOnlyForTheFramesTheFingerWasDown) {
  track();
  for (int frames : {0, 1, 4}) {
    SCOPED_TRACE(frames);
    // The same menu serves all three rounds, so the journals must start empty each time.
    taps.clear(), held.clear();
    touches().press(0, Point(50, 100));
    steps(frames);
    touches().release(0, Point(50, 100));
    steps(3);  // nothing more after the release
    // One call per frame held: 0 frames give an empty string and 4 give "aaaa", yet the tap counts
    // in every round.
    EXPECT_EQ(held, std::string(frames, 'a'));
    EXPECT_EQ(taps, "a");
  }
}

TEST_F(TrackingMenuTest, SlidingOffStopsTheCallsAndSlidingBackResumesThem) {
  track();
  touches().press(0, Point(150, 100));
  steps(2);
  // x 100 is 50 away from both items' positions, more than their width of 40, so the finger is
  // over neither.
  touches().drag(0, Point(100, 100));  // off the item
  steps(3);
  EXPECT_EQ(held, "bb");
  touches().drag(0, Point(150, 102));  // back on
  steps(2);
  touches().drag(0, Point(50, 100));  // straight onto the other item
  steps(1);
  // Two frames on "b", none for the three off it, two more after the return, then one on "a". The
  // drags themselves add no calls.
  EXPECT_EQ(held, "bbbba");
  // A cancelled touch ends the tracking like a release, but without a tap.
  touches().cancel(0);
  steps(2);
  EXPECT_EQ(held, "bbbba");
  EXPECT_EQ(taps, "");
}

TEST_F(TrackingMenuTest, WithoutATrackingCallbackItIsAPlainMenu) {
  touches().press(0, Point(50, 100));
  steps(3);
  touches().release(0, Point(50, 100));
  touches().press(0, Point(150, 100));
  touches().drag(0, Point(250, 100));
  // Released away from the item it was pressed on, so "b" adds no tap.
  touches().release(0, Point(250, 100));
  EXPECT_EQ(taps, "a");
  EXPECT_EQ(held, "");
  EXPECT_EQ(menu->getState(), engine::Menu::State::Idle);
}

TEST_F(TrackingMenuTest, ReleaseThatRebuildsTheRowLeavesNothingRunning) {
  // The held item's own action removes the whole menu, as a row rebuild does.
  track();
  menu->getChildByName<MenuItem>("a")->setCallback([this](MenuItem*) {
    taps += "a";
    menu->removeFromParent();
  });
  // Taken while the menu is alive: the handle turns false once the menu is gone, when the raw
  // pointer may no longer be used.
  engine::Node::Handle ref = menu->handle();
  touches().press(0, Point(50, 100));
  steps(2);
  touches().release(0, Point(50, 100));
  steps(2);
  EXPECT_FALSE(ref);
  EXPECT_EQ(held, "aa");
  EXPECT_EQ(taps, "a");
}

TEST_F(TrackingMenuTest, CreationFormsTakeEveryItem) {
  auto variadic =
      TrackingMenu::create(ImageItem::create("btn_1.png", ""), ImageItem::create("btn_1.png", ""));
  std::vector<std::unique_ptr<MenuItem>> more;
  more.push_back(ImageItem::create("btn_1.png", ""));
  // One leading item plus a vector of one must give two children.
  auto firstAndMore = TrackingMenu::createWith(ImageItem::create("btn_1.png", ""), std::move(more));
  EXPECT_EQ(variadic->childCount(), 2u);
  EXPECT_EQ(firstAndMore->childCount(), 2u);
}

}  // namespace
