/*
 * Drives menus and their items through the shared TouchDispatcher inside a running scene, then
 * checks which callbacks ran, which pictures are visible and where items were placed. The fixture
 * writes three 40 × 20 images before the test body runs, since the items are built from those file
 * names. Item callbacks append to one string, so it shows both the number and the order of
 * activations. Menus are moved into the scene, which owns them from then on, and the tests keep
 * raw pointers or a handle to look at them afterwards.
 */
#include <string>
#include <vector>

#include "RunningScene.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/SceneRunner.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Textures.h"

namespace {

using namespace engine;

class MenuTest : public RunningSceneTest {
 protected:
  void SetUp() override {
    RunningSceneTest::SetUp();
    writeImage("off.png", 40, 20);
    writeImage("on.png", 40, 20);
    writeImage("grey.png", 40, 20);
  }

  // A menu at the origin with items "a" at (50, 100) and "b" at (150, 100),
  // each recording its taps in `taps`.
  Menu* twoItemMenu() {
    auto menu = Menu::create();
    for (auto [name, x] : {std::pair{"a", 50.0f}, std::pair{"b", 150.0f}}) {
      // The name goes in through an init-capture because C++17 does not let a lambda capture a
      // structured binding directly. Each item therefore holds its own copy of the string it
      // appends.
      auto item = ImageItem::create("off.png", "on.png", "grey.png",
                                    [this, n = std::string(name)](MenuItem*) { taps += n; });
      item->setPosition(x, 100);
      item->setName(name);
      menu->addItem(std::move(item));
    }
    // Ownership moves to the scene; the pointer handed back is good for as long as the menu stays
    // there.
    return scene().addChild(std::move(menu));
  }
  ImageItem* item(Menu* menu, const char* name) { return menu->getChildByName<ImageItem>(name); }
  TouchDispatcher& touches() { return TouchDispatcher::getInstance(); }

  std::string taps;
};

TEST_F(MenuTest, TapFiresTheItemUnderItOnceAndSwallowsOnlyHits) {
  Menu* menu = twoItemMenu();
  int behind = 0;
  auto listener = std::make_shared<TouchListener>();
  // The comma expression counts the press and then yields false, so this listener never claims a
  // touch itself.
  listener->onPress = [&](const Touch&) { return ++behind, false; };
  touches().listenWithPriority(listener, 1);

  // Items are centred on their position: "a" covers x 30 to 70 and y 90 to 110, "b" covers x 130
  // to 170 with the same y. The misses further down, x = 100 and y = 111, follow from these edges.
  touches().tap(Point(50, 100));
  touches().tap(Point(169, 109));  // inside b's 40 × 20 box near its corner
  EXPECT_EQ(taps, "ab");
  EXPECT_EQ(behind, 0);

  touches().tap(Point(100, 100));  // between the items
  touches().tap(Point(50, 111));   // just above a
  EXPECT_EQ(taps, "ab");
  // Two misses give two counts. A hit that leaked through would raise this number, a swallowed
  // miss would lower it.
  EXPECT_EQ(behind, 2);
  EXPECT_EQ(menu->getState(), Menu::State::Idle);
}

TEST_F(MenuTest, SlidingOffCancelsAndSlidingOntoAnotherItemActivatesThatOne) {
  Menu* menu = twoItemMenu();
  touches().press(0, Point(50, 100));
  EXPECT_EQ(menu->getState(), Menu::State::Pressed);
  EXPECT_TRUE(item(menu, "a")->getSelectedImage()->isVisible());
  // x = 100 lies between a's right edge at 70 and b's left edge at 130, so the finger is on no
  // item.
  touches().drag(0, Point(100, 100));
  EXPECT_EQ(menu->getState(), Menu::State::Idle);
  EXPECT_EQ(menu->getSelectedItem(), nullptr);
  EXPECT_TRUE(item(menu, "a")->getNormalImage()->isVisible());
  touches().release(0, Point(100, 100));
  EXPECT_EQ(taps, "");

  touches().press(0, Point(50, 100));
  touches().drag(0, Point(100, 100));
  // The menu reports Idle while the finger is between items but still follows it, so "b" can be
  // picked up although the press began on "a".
  touches().drag(0, Point(150, 100));
  EXPECT_EQ(menu->getSelectedItem(), item(menu, "b"));
  touches().release(0, Point(150, 100));
  EXPECT_EQ(taps, "b");

  // A cancelled touch activates nothing, and the menu takes the next one.
  touches().press(0, Point(50, 100));
  touches().cancel(0);
  touches().tap(Point(50, 100));
  // The string is not cleared between the steps: "b" comes from the slide above, "a" from the tap
  // after the cancel.
  EXPECT_EQ(taps, "ba");
}

TEST_F(MenuTest, DisabledItemsAndMenusDoNothing) {
  Menu* menu = twoItemMenu();
  item(menu, "a")->setEnabled(false);
  EXPECT_TRUE(item(menu, "a")->getDisabledImage()->isVisible());
  EXPECT_FALSE(item(menu, "a")->getNormalImage()->isVisible());
  touches().tap(Point(50, 100));
  item(menu, "a")->activate();  // not even called directly
  EXPECT_EQ(taps, "");

  menu->setEnabled(false);
  // Item "b" is itself enabled here, so the menu's own switch is what stops this tap.
  touches().tap(Point(150, 100));
  EXPECT_EQ(taps, "");

  menu->setEnabled(true);
  item(menu, "a")->setEnabled(true);
  EXPECT_TRUE(item(menu, "a")->getNormalImage()->isVisible());
  touches().tap(Point(50, 100));
  touches().tap(Point(150, 100));
  EXPECT_EQ(taps, "ab");
}

TEST_F(MenuTest, ItemCallbackMayRemoveTheMenu) {
  auto menu = Menu::create();
  Menu* raw = menu.get();
  auto item = ImageItem::create("off.png", "on.png", [&](MenuItem*) {
    // The callback runs from within the menu's own touch handling. It goes on to use its captures
    // after the removal, so the item that holds the closure must outlive the call.
    raw->removeFromParent();
    taps += "x";
  });
  item->setPosition(50, 100);
  menu->addItem(std::move(item));
  Node::Handle ref = scene().addChild(std::move(menu))->handle();
  touches().tap(Point(50, 100));
  EXPECT_EQ(taps, "x");
  // The handle is checked after a frame step, by which time the removed menu has to be gone.
  steps(1);
  EXPECT_FALSE(ref);
  touches().tap(Point(50, 100));
  EXPECT_EQ(taps, "x");
}

TEST_F(MenuTest, ToggleMovesOnOnEveryTapAndShowsOneSubItem) {
  std::vector<size_t> seen;
  auto toggle = ToggleItem::create(
      [&](MenuItem* item) { seen.push_back(static_cast<ToggleItem*>(item)->getSelectedIndex()); },
      ImageItem::create("off.png", "off.png"), ImageItem::create("on.png", "on.png"),
      ImageItem::create("grey.png", "grey.png"));
  toggle->setPosition(50, 100);
  ToggleItem* raw = toggle.get();
  auto menu = Menu::create(std::move(toggle));
  scene().addChild(std::move(menu));

  EXPECT_EQ(raw->getContentSize(), Size(40, 20));
  for (int i = 0; i < 4; ++i)
    touches().tap(Point(50, 100));
  // The index starts at 0 and moves before the callback runs, so four taps over three options
  // report 1, 2, 0 and 1.
  EXPECT_EQ(seen, (std::vector<size_t>{1, 2, 0, 1}));

  // Set from outside (a tab bar marking its tab): exactly one sub-item shows.
  raw->setSelectedIndex(2);
  raw->setSelectedIndex(7);  // out of range: ignored
  EXPECT_EQ(raw->getSelectedIndex(), 2u);
  for (size_t i = 0; i < raw->optionCount(); ++i)
    EXPECT_EQ(raw->option(i)->isVisible(), i == 2) << i;

  raw->setEnabled(false);
  touches().tap(Point(50, 100));
  EXPECT_EQ(raw->getSelectedIndex(), 2u);
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(MenuTest, LabelItemTakesItsLabelsSizeAndGreysWhenDisabled) {
  auto label = Label::create("OK", "LOGOG_UG.TTF", 10);
  label->setColor(Rgb{255, 221, 0});
  auto item = TextItem::create(std::move(label), [&](MenuItem*) { taps += "l"; });
  const Size before = item->getContentSize();
  EXPECT_GT(before.width, 0);
  item->setText("OK OK");
  EXPECT_GT(item->getContentSize().width, before.width);
  item->setEnabled(false);
  EXPECT_EQ(item->getLabel()->getColor(), TextItem::kDisabledColor);
  item->setEnabled(true);
  // The label gets its own earlier colour back, not some default, so the item has to remember it
  // while disabled.
  EXPECT_EQ(item->getLabel()->getColor(), (Rgb{255, 221, 0}));
}

TEST_F(MenuTest, ReplacedImagesStayBehindWhatTheItemHolds) {
  // A list button carries a currency icon; its refresh swaps the button's
  // pictures afterwards, and the icon must stay in front of them.
  writeImage("icon.png", 10, 10);
  auto button = ImageItem::create("off.png", "on.png");
  button->addChild(Sprite::create("icon.png"));
  ImageItem* item = button.get();
  scene().addChild(Menu::create(std::move(button)));
  item->setNormalImageFile("grey.png");
  item->setSelectedImageFile("off.png");
  auto& cache = Textures::getInstance();
  // Returns the textures in drawing order, back to front, so a later entry lies in front of an
  // earlier one.
  auto drawn = [] {
    DrawList list;
    SceneRunner::getInstance().buildDrawList(list);
    std::vector<const Texture*> textures;
    for (const DrawCommand& command : list.commands())
      textures.push_back(command.texture.get());
    return textures;
  };
  // Textures are compared by address, which works because loading a cached name again gives the
  // same texture object.
  EXPECT_EQ(drawn(), (std::vector<const Texture*>{cache.load("grey.png").get(),
                                                  cache.load("icon.png").get()}));
  item->selected();
  EXPECT_EQ(drawn(), (std::vector<const Texture*>{cache.load("off.png").get(),
                                                  cache.load("icon.png").get()}));
}

TEST_F(MenuTest, AlignmentPlacesVisibleItemsSideBySideAroundTheOrigin) {
  auto menu = Menu::create(ImageItem::create("off.png", ""), ImageItem::create("off.png", ""),
                           ImageItem::create("off.png", ""));
  const auto& children = menu->getChildren();
  // Centres lie 40 + 8 = 48 apart. The row is 3 × 40 + 2 × 8 = 136 wide, so the first centre is at
  // -68 + 20 = -48.
  menu->arrangeInRow(8);
  EXPECT_EQ(children[0]->getPosition(), Point(-48, 0));
  EXPECT_EQ(children[1]->getPosition(), Point(0, 0));
  EXPECT_EQ(children[2]->getPosition(), Point(48, 0));

  children[1]->setVisible(false);
  // The hidden item takes no room: two items of 40 without a gap make 80, with centres at -20 and
  // 20.
  menu->arrangeInRow(0);
  EXPECT_EQ(children[0]->getPosition(), Point(-20, 0));
  EXPECT_EQ(children[2]->getPosition(), Point(20, 0));

  // Centres lie 20 + 10 = 30 apart, so the two visible items sit at 15 and -15. The first is on
  // top because y grows upward.
  menu->arrangeInColumn(10);
  EXPECT_EQ(children[0]->getPosition(), Point(0, 15));
  EXPECT_EQ(children[2]->getPosition(), Point(0, -15));
}

}  // namespace
