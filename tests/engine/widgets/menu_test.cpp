#include <string>
#include <vector>

#include "RunningScene.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"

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
      auto item = MenuItemImage::create("off.png", "on.png", "grey.png",
                                        [this, n = std::string(name)](MenuItem*) { taps += n; });
      item->setPosition(x, 100);
      item->setName(name);
      menu->addItem(std::move(item));
    }
    return scene().addChild(std::move(menu));
  }
  MenuItemImage* item(Menu* menu, const char* name) {
    return menu->getChildByName<MenuItemImage>(name);
  }
  TouchDispatcher& touches() { return TouchDispatcher::getInstance(); }

  std::string taps;
};

TEST_F(MenuTest, TapFiresTheItemUnderItOnceAndSwallowsOnlyHits) {
  Menu* menu = twoItemMenu();
  int behind = 0;
  auto listener = std::make_shared<TouchListener>();
  listener->onTouchBegan = [&](const Touch&) { return ++behind, false; };
  touches().addListenerWithFixedPriority(listener, 1);

  touches().tap(Vec2(50, 100));
  touches().tap(Vec2(169, 109));  // inside b's 40 × 20 box near its corner
  EXPECT_EQ(taps, "ab");
  EXPECT_EQ(behind, 0);

  touches().tap(Vec2(100, 100));  // between the items
  touches().tap(Vec2(50, 111));   // just above a
  EXPECT_EQ(taps, "ab");
  EXPECT_EQ(behind, 2);
  EXPECT_EQ(menu->getState(), Menu::State::Waiting);
}

TEST_F(MenuTest, SlidingOffCancelsAndSlidingOntoAnotherItemActivatesThatOne) {
  Menu* menu = twoItemMenu();
  touches().touchBegan(0, Vec2(50, 100));
  EXPECT_EQ(menu->getState(), Menu::State::TrackingTouch);
  EXPECT_TRUE(item(menu, "a")->getSelectedImage()->isVisible());
  touches().touchMoved(0, Vec2(100, 100));
  EXPECT_EQ(menu->getState(), Menu::State::Waiting);
  EXPECT_EQ(menu->getSelectedItem(), nullptr);
  EXPECT_TRUE(item(menu, "a")->getNormalImage()->isVisible());
  touches().touchEnded(0, Vec2(100, 100));
  EXPECT_EQ(taps, "");

  touches().touchBegan(0, Vec2(50, 100));
  touches().touchMoved(0, Vec2(100, 100));
  touches().touchMoved(0, Vec2(150, 100));
  EXPECT_EQ(menu->getSelectedItem(), item(menu, "b"));
  touches().touchEnded(0, Vec2(150, 100));
  EXPECT_EQ(taps, "b");

  // A cancelled touch activates nothing, and the menu takes the next one.
  touches().touchBegan(0, Vec2(50, 100));
  touches().touchCancelled(0);
  touches().tap(Vec2(50, 100));
  EXPECT_EQ(taps, "ba");
}

TEST_F(MenuTest, DisabledItemsAndMenusDoNothing) {
  Menu* menu = twoItemMenu();
  item(menu, "a")->setEnabled(false);
  EXPECT_TRUE(item(menu, "a")->getDisabledImage()->isVisible());
  EXPECT_FALSE(item(menu, "a")->getNormalImage()->isVisible());
  touches().tap(Vec2(50, 100));
  item(menu, "a")->activate();  // not even called directly
  EXPECT_EQ(taps, "");

  menu->setEnabled(false);
  touches().tap(Vec2(150, 100));
  EXPECT_EQ(taps, "");

  menu->setEnabled(true);
  item(menu, "a")->setEnabled(true);
  EXPECT_TRUE(item(menu, "a")->getNormalImage()->isVisible());
  touches().tap(Vec2(50, 100));
  touches().tap(Vec2(150, 100));
  EXPECT_EQ(taps, "ab");
}

TEST_F(MenuTest, ItemCallbackMayRemoveTheMenu) {
  auto menu = Menu::create();
  Menu* raw = menu.get();
  auto item = MenuItemImage::create("off.png", "on.png", [&](MenuItem*) {
    raw->removeFromParent();
    taps += "x";
  });
  item->setPosition(50, 100);
  menu->addItem(std::move(item));
  Node::Ref ref = scene().addChild(std::move(menu))->ref();
  touches().tap(Vec2(50, 100));
  EXPECT_EQ(taps, "x");
  steps(1);
  EXPECT_FALSE(ref);
  touches().tap(Vec2(50, 100));
  EXPECT_EQ(taps, "x");
}

TEST_F(MenuTest, ToggleMovesOnOnEveryTapAndShowsOneSubItem) {
  std::vector<size_t> seen;
  auto toggle = MenuItemToggle::create(
      [&](MenuItem* item) {
        seen.push_back(static_cast<MenuItemToggle*>(item)->getSelectedIndex());
      },
      MenuItemImage::create("off.png", "off.png"), MenuItemImage::create("on.png", "on.png"),
      MenuItemImage::create("grey.png", "grey.png"));
  toggle->setPosition(50, 100);
  MenuItemToggle* raw = toggle.get();
  auto menu = Menu::create(std::move(toggle));
  scene().addChild(std::move(menu));

  EXPECT_EQ(raw->getContentSize(), Size(40, 20));
  for (int i = 0; i < 4; ++i)
    touches().tap(Vec2(50, 100));
  EXPECT_EQ(seen, (std::vector<size_t>{1, 2, 0, 1}));

  // Set from outside (a tab bar marking its tab): exactly one sub-item shows.
  raw->setSelectedIndex(2);
  raw->setSelectedIndex(7);  // out of range: ignored
  EXPECT_EQ(raw->getSelectedIndex(), 2u);
  for (size_t i = 0; i < raw->getSubItemCount(); ++i)
    EXPECT_EQ(raw->getSubItem(i)->isVisible(), i == 2) << i;

  raw->setEnabled(false);
  touches().tap(Vec2(50, 100));
  EXPECT_EQ(raw->getSelectedIndex(), 2u);
  EXPECT_EQ(seen.size(), 4u);
}

TEST_F(MenuTest, LabelItemTakesItsLabelsSizeAndGreysWhenDisabled) {
  auto label = Label::createWithTTF("OK", "LOGOG_UG.TTF", 10);
  label->setColor(Color3B{255, 221, 0});
  auto item = MenuItemLabel::create(std::move(label), [&](MenuItem*) { taps += "l"; });
  const Size before = item->getContentSize();
  EXPECT_GT(before.width, 0);
  item->setString("OK OK");
  EXPECT_GT(item->getContentSize().width, before.width);
  item->setEnabled(false);
  EXPECT_EQ(item->getLabel()->getColor(), MenuItemLabel::kDisabledColor);
  item->setEnabled(true);
  EXPECT_EQ(item->getLabel()->getColor(), (Color3B{255, 221, 0}));
}

TEST_F(MenuTest, ReplacedImagesStayBehindWhatTheItemHolds) {
  // A list button carries a currency icon; its refresh swaps the button's
  // pictures afterwards, and the icon must stay in front of them.
  writeImage("icon.png", 10, 10);
  auto button = MenuItemImage::create("off.png", "on.png");
  button->addChild(Sprite::create("icon.png"));
  MenuItemImage* item = button.get();
  scene().addChild(Menu::create(std::move(button)));
  item->setNormalImageFile("grey.png");
  item->setSelectedImageFile("off.png");
  auto& cache = TextureCache::getInstance();
  auto drawn = [] {
    DrawList list;
    Director::getInstance().buildDrawList(list);
    std::vector<const Texture*> textures;
    for (const DrawCommand& command : list.commands())
      textures.push_back(command.texture.get());
    return textures;
  };
  EXPECT_EQ(drawn(), (std::vector<const Texture*>{cache.addImage("grey.png").get(),
                                                  cache.addImage("icon.png").get()}));
  item->selected();
  EXPECT_EQ(drawn(), (std::vector<const Texture*>{cache.addImage("off.png").get(),
                                                  cache.addImage("icon.png").get()}));
}

TEST_F(MenuTest, AlignmentPlacesVisibleItemsSideBySideAroundTheOrigin) {
  auto menu =
      Menu::create(MenuItemImage::create("off.png", ""), MenuItemImage::create("off.png", ""),
                   MenuItemImage::create("off.png", ""));
  const auto& children = menu->getChildren();
  menu->alignItemsHorizontallyWithPadding(8);
  EXPECT_EQ(children[0]->getPosition(), Vec2(-48, 0));
  EXPECT_EQ(children[1]->getPosition(), Vec2(0, 0));
  EXPECT_EQ(children[2]->getPosition(), Vec2(48, 0));

  children[1]->setVisible(false);
  menu->alignItemsHorizontallyWithPadding(0);
  EXPECT_EQ(children[0]->getPosition(), Vec2(-20, 0));
  EXPECT_EQ(children[2]->getPosition(), Vec2(20, 0));

  menu->alignItemsVerticallyWithPadding(10);
  EXPECT_EQ(children[0]->getPosition(), Vec2(0, 15));
  EXPECT_EQ(children[2]->getPosition(), Vec2(0, -15));
}

}  // namespace
