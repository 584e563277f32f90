// The menu pages of the main scene: the header and status-bar buttons,
// touched where they are drawn, open their pages; one page at a time, the
// click sound from the second page on.
#include <gtest/gtest.h>

#include <string>

#include "battle/GlobalMenuLayer.h"
#include "battle/MainSceneTags.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/SilentAudio.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "game/battle/MainSceneFixture.h"

namespace {

// Matches on the end of the texture path, so a bare file name is found in whatever folder it is
// packaged. The size check comes first because the subtraction is unsigned and would wrap for a
// path shorter than the name.
bool shows(const engine::Node* node, const std::string& file) {
  auto* sprite = dynamic_cast<const engine::Sprite*>(node);
  if (!sprite || !sprite->getTexture()) return false;
  const std::string& path = sprite->getTexture()->path();
  return path.size() >= file.size() &&
         path.compare(path.size() - file.size(), file.size(), file) == 0;
}

// The first node below `root` (depth first) for which `match` holds.
template <typename Match>
engine::Node* firstBelow(engine::Node* root, const Match& match) {
  // A child is tested before its own descendants and before its later siblings. The root itself is
  // not tested, so a found node always has a parent.
  for (const auto& child : root->getChildren()) {
    if (match(child.get())) return child.get();
    if (engine::Node* found = firstBelow(child.get(), match)) return found;
  }
  return nullptr;
}

// One row per header or status-bar button: how to find it in the scene, and what a touch on it
// must leave behind.
struct ButtonCase {
  const char* name;
  const char* board;   // the board holding the button, or null
  const char* button;  // the button's image
  ZTMenuType page;
  int screenTag;
  int markedTab;  // 0: the tab bar is left as it is
};

// The three plus buttons share one image, so only the board tells them apart. The names become
// part of the test names, so they must be unique and free of spaces and punctuation.
const ButtonCase kButtons[] = {
    {"GoldPlus", "bord_coin.png", "btn_plus.png", ZTMenuTypeShop, 504, 5},
    {"CrystalPlus", "bord_crystal.png", "btn_plus.png", ZTMenuTypeShop, 504, 5},
    {"JewelPlus", "bord_dia.png", "btn_plus.png", ZTMenuTypeShop, 504, 5},
    {"Mix", nullptr, "btn_header_mix.png", ZTMenuTypeMixItem, 512, 0},
    {"Help", nullptr, "btn_gohelp.png", ZTMenuTypeHelp, 508, 0},
    {"Menu", nullptr, "btn_menu.png", ZTMenuTypeStatus, 505, 0},
};

class MainSceneMenuTest : public MainSceneFixture {
 protected:
  void SetUp() override {
    MainSceneFixture::SetUp();
    startGame();
    step(0.5);
  }

  // Where a button is drawn, in design points.
  engine::Point buttonAt(const char* board, const char* button) const {
    engine::Node* root = scene();
    // Without a board the whole scene is searched. A board that is not found leaves root null and
    // is reported below. ADD_FAILURE is used because ASSERT macros cannot return from a function
    // that has a result.
    if (board) root = firstBelow(root, [&](engine::Node* node) { return shows(node, board); });
    if (!root) {
      ADD_FAILURE() << "no board " << board;
      return {};
    }
    // Looks for the item that carries the image, not for the image node, because the point to
    // touch comes from the item's position.
    engine::Node* item = firstBelow(root, [&](engine::Node* node) {
      auto* image = dynamic_cast<engine::ImageItem*>(node);
      return image && shows(image->getNormalImage(), button);
    });
    if (!item) {
      ADD_FAILURE() << "no button " << button;
      return {};
    }
    // A node's position is in its parent's coordinates, so the parent does the conversion.
    return item->getParent()->toWorld(item->getPosition());
  }

  // Counts the requests recorded so far without clearing them, so the tests compare running
  // totals.
  static size_t clicks() {
    auto* audio = dynamic_cast<engine::SilentAudio*>(&engine::AudioOutput::current());
    if (!audio) return 0;
    size_t count = 0;
    for (const engine::AudioRequest& request : audio->requestsOf(engine::AudioOp::PlayEffect))
      count += request.path.find("se_touch") != std::string::npos ? 1 : 0;
    return count;
  }
};

class MainSceneButtonTest : public MainSceneMenuTest,
                            public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(MainSceneButtonTest, ATouchOpensItsPage) {
  const ButtonCase& c = GetParam();
  tap(buttonAt(c.board, c.button));
  EXPECT_EQ(MainScene::nowPage, c.page);
  EXPECT_NE(find(c.screenTag), nullptr);
  EXPECT_EQ(find(501), nullptr) << "the hero page opened on entry is closed";
  EXPECT_TRUE(logged("menu: page " + std::to_string(c.page) + " opened"));
  auto* menu = find<GlobalMenuLayer>(MainSceneTag::kGlobalMenu);
  ASSERT_NE(menu, nullptr);
  // Zero in the table stands for tab 2, which the hero page marked on entry: Mix, Help and Menu
  // expect 2, the plus buttons 5.
  EXPECT_EQ(menu->selectedTab(), c.markedTab ? c.markedTab : 2);
}

INSTANTIATE_TEST_SUITE_P(Buttons, MainSceneButtonTest, ::testing::ValuesIn(kButtons),
                         [](const ::testing::TestParamInfo<ButtonCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(MainSceneMenuTest, OnePageAtATimeAndTheClickFromTheSecondOn) {
  ASSERT_EQ(MainScene::nowPage, ZTMenuTypeChara);
  EXPECT_EQ(clicks(), 0u) << "the page opened on entry plays no click";
  engine::Node* heroes = find(501);
  ASSERT_NE(heroes, nullptr);

  // Asking for the page already open still clicks, but the node found under tag 501 must be the
  // same object, which shows that it was not rebuilt.
  scene()->selectedMenu(ZTMenuTypeChara, ZtMonsterAttributeType1);
  EXPECT_EQ(clicks(), 1u);
  EXPECT_EQ(find(501), heroes) << "the open page is not opened again";

  step(1.05);  // the pending tutorial shows over the hero page
  ASSERT_NE(find(MainSceneTag::kTutorial), nullptr);
  // Asking for no page counts as a click too, bringing the total to 2, and takes the tutorial
  // overlay away with the page.
  scene()->selectedMenu(ZTMenuTypeNone, ZtMonsterAttributeType1);
  EXPECT_EQ(clicks(), 2u);
  EXPECT_EQ(find(501), nullptr);
  EXPECT_EQ(find(MainSceneTag::kTutorial), nullptr);
  EXPECT_EQ(MainScene::nowPage, ZTMenuTypeNone);

  scene()->selectedMenu(ZTMenuTypeCosplay, ZtMonsterAttributeType3);
  EXPECT_NE(find(506), nullptr);
  EXPECT_EQ(find<GlobalMenuLayer>(MainSceneTag::kGlobalMenu)->selectedTab(), 2)
      << "the companion page marks the hero tab";
}

}  // namespace
