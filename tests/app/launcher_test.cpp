// The launcher as a player starts it: the built `zentrel` program, run in a
// child process on a fresh data directory, headless and in a real window.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <regex>
#include <string>

#include "ChildProcess.h"
#include "WindowDriver.h"
#include "engine/core/Plist.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Textures.h"
#include "game/battle/MainSceneFixture.h"
#include "roster/CharaListLayer.h"
#include "roster/CharaListRow.h"

namespace fs = std::filesystem;

namespace {

using child_process::hasProgram;
using child_process::launcherPath;
using child_process::Outcome;
constexpr auto runCommand = child_process::run;

// For a launcher that opens a window: the desktop's GL, X and bus libraries
// keep allocations until the process ends, which a leak check of a
// sanitizer build would report as the launcher's. The game's own code is
// leak-checked in process.
constexpr const char* kWindowEnvironment =
    "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"";

struct EndLine {
  int stage = 0;
  int run = 0;
  std::string gold;
  long long frames = 0;
};

std::optional<EndLine> findEndLine(const std::string& output) {
  static const std::regex line(
      R"(end: stage (\d+), run (\d+), gold (\d+), crystals (\d+), jewels (\d+), frames (\d+))");
  std::smatch match;
  if (!std::regex_search(output, match, line)) return std::nullopt;
  return EndLine{std::stoi(match[1]), std::stoi(match[2]), match[3], std::stoll(match[6])};
}

}  // namespace

class LauncherTest : public MainSceneFixture {
 protected:
  void SetUp() override {
    MainSceneFixture::SetUp();
    launcher_ = launcherPath();
    if (launcher_.empty()) GTEST_SKIP() << "the launcher is not built beside the tests";
    dataDir_ = root() + "/player";
  }

  // `environment`: variables set for the launcher alone ("NAME=value ...").
  Outcome launch(const std::string& options, const std::string& environment = "") {
    return runCommand(environment + " '" + launcher_ + "' --data-dir '" + dataDir_ + "' " +
                      options);
  }

  std::string launcher_;
  std::string dataDir_;
};

TEST_F(LauncherTest, TenHeadlessMinutesFromAFreshStartReachTheBattleAndKeepTheirSaves) {
  const std::string shot = root() + "/battle.png";
  const Outcome first = launch("--headless --seconds 600 --screenshot '" + shot + "'");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_NE(first.output.find("start-up: first start"), std::string::npos);
  EXPECT_NE(first.output.find("on the opening (nobody at the screen)"), std::string::npos)
      << "the opening waits for a touch; headless, the launcher gives it";
  EXPECT_NE(first.output.find("menu: page 2 opened"), std::string::npos) << "the main scene ran";
  std::optional<EndLine> end = findEndLine(first.output);
  ASSERT_TRUE(end) << first.output;
  EXPECT_GT(end->stage, 1);
  EXPECT_EQ(end->run, 1);
  EXPECT_EQ(end->frames, 36000);
  std::optional<engine::PngPixelSize> size = engine::readPngPixelSize(shot);
  ASSERT_TRUE(size);
  EXPECT_EQ(size->wide, 640);
  EXPECT_EQ(size->high, 1136);

  // The next start finds everything the first one earned on disk.
  const Outcome second = launch("--headless --seconds 1");
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_NE(second.output.find("start-up: later start"), std::string::npos);
  EXPECT_NE(second.output.find("stage " + std::to_string(end->stage) + " "), std::string::npos)
      << second.output;
  EXPECT_NE(second.output.find("gold " + end->gold + ","), std::string::npos) << second.output;
  EXPECT_EQ(second.output.find("on the opening"), std::string::npos) << "no second opening";
}

// A data folder named relative to the working folder is still the player's:
// its settings are read (here a content server that is not there).
TEST_F(LauncherTest, ARelativeDataFolderKeepsItsSettings) {
  fs::create_directories(dataDir_);
  engine::ValueMap settings;
  settings["content_manifest_url"] = std::string("http://127.0.0.1:1/manifest.json");
  settings["content_connect_timeout_seconds"] = 1.0;
  writeFile(dataDir_ + "/settings.plist", engine::plist::serialize(settings));
  const Outcome run = runCommand("cd '" + root() + "' && '" + launcher_ +
                                 "' --data-dir player --headless --seconds 1");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("writable directory: " + dataDir_ + "/"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("content update: "), std::string::npos)
      << "the folder's content server was asked for\n"
      << run.output;
  EXPECT_TRUE(fs::exists(dataDir_ + "/ztmaster")) << "the saves went to the folder named";
}

TEST_F(LauncherTest, TheWindowRunsOnTheOffscreenDriver) {
  const std::string shot = root() + "/opening.png";
  const Outcome run =
      launch("--seconds 1.5 --screenshot '" + shot + "'",
             std::string(kWindowEnvironment) + " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(run.output.find("running headless"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("window: "), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("start-up: first start"), std::string::npos) << run.output;
  EXPECT_TRUE(findEndLine(run.output)) << run.output;
  EXPECT_TRUE(engine::readPngPixelSize(shot));
}

TEST_F(LauncherTest, ScriptedTapsAreReadOrRefused) {
  const Outcome tapped = launch("--headless --seconds 2 --tap 10,20@1.5 --tap 30.5,40@0");
  ASSERT_EQ(tapped.exitCode, 0) << tapped.output;
  const size_t early = tapped.output.find("tap (30.5, 40.0) at 0.02 s");
  const size_t late = tapped.output.find("tap (10.0, 20.0) at 1.50 s");
  EXPECT_NE(early, std::string::npos) << tapped.output;
  EXPECT_NE(late, std::string::npos) << tapped.output;
  EXPECT_LT(early, late) << "taps come in the order of their times";

  for (const char* bad : {"10,20", "10@5", "a,b@1", "10,20@-1", "10,20@1x", "10,20@nan"}) {
    SCOPED_TRACE(bad);
    const Outcome refused = launch(std::string("--headless --seconds 1 --tap '") + bad + "'");
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_NE(refused.output.find("X,Y@T"), std::string::npos) << refused.output;
  }
}

// The real window under a virtual X server: a player clicks a tab and a plus
// button of the header, and each opens its page; back on the heroes' tab, a
// click on the first hero's offer levels the hero.
class LauncherWindowTest : public LauncherTest {
 protected:
  // The centre, in design points, of the first visible image of that name
  // in the running main scene.
  engine::Point imageCentre(const std::string& image) {
    std::deque<const engine::Node*> queue{scene()};
    while (!queue.empty()) {
      const engine::Node* node = queue.front();
      queue.pop_front();
      if (!node->isVisible()) continue;
      auto* sprite = dynamic_cast<const engine::Sprite*>(node);
      if (sprite && sprite->getTexture() && sprite->getTexture()->path().ends_with("/" + image)) {
        const engine::Size size = sprite->getContentSize();
        return sprite->toWorld({size.width / 2, size.height / 2});
      }
      for (const auto& child : node->getChildren())
        queue.push_back(child.get());
    }
    ADD_FAILURE() << "no visible " << image;
    return {};
  }

  // The centre of the first hero's purchase button on the hero list.
  engine::Point heroOfferCentre() {
    auto* list = find<CharaListLayer>(CharaListLayer::kScreenTag);
    auto* row = list ? dynamic_cast<CharaListRow*>(list->table()->cellAt(0)) : nullptr;
    if (!row || !row->button()) {
      ADD_FAILURE() << "no hero list with the first hero's button";
      return {};
    }
    const engine::Size size = row->button()->getContentSize();
    return row->button()->toWorld({size.width / 2, size.height / 2});
  }

  // The first hero's level in the roster save of the launcher's data.
  int savedFirstHeroLevel() {
    std::optional<engine::ValueMap> saved =
        engine::plist::parse(readFile(dataDir_ + "/ztmaster/chara_master.plist"));
    if (!saved) return -1;
    const engine::ValueVector& heroes = engine::valueAt(*saved, "chara").asVector();
    return heroes.empty() ? -1 : engine::valueAt(heroes[0].asMap(), "chara_lv").asInt();
  }
};

TEST_F(LauncherWindowTest, ClickingTabsAndButtonsOpensTheirPagesAndLevelsTheHero) {
  if (!hasProgram("xvfb-run") || !hasProgram("xdotool"))
    GTEST_SKIP() << "xvfb-run or xdotool is missing (Debian packages xvfb and xdotool)";
  // Where a player finds the buttons: the same scene, laid out here.
  startGame();
  step(1.0);
  const engine::Point tab = imageCentre("btn_tab1_off.png");  // page 2 is open at launch
  const engine::Point plus = imageCentre("btn_plus.png");
  const engine::Point heroTab = imageCentre("btn_tab2.png");
  const engine::Point heroOffer = heroOfferCentre();

  // A first start leads through the opening; the window run is a later one.
  const Outcome first = launch("--headless --seconds 12");
  ASSERT_EQ(first.exitCode, 0) << first.output;
  ASSERT_EQ(savedFirstHeroLevel(), 1);
  const std::string log = root() + "/window.log";
  const std::string shot = root() + "/window.png";
  const std::string driver = root() + "/drive.sh";
  // Arguments: launcher data-dir log screenshot tab-x tab-y plus-x plus-y
  //            hero-tab-x hero-tab-y hero-offer-x hero-offer-y
  writeFile(driver, window_driver::script("--seconds 60 --screenshot \"$4\"", R"SH(
click "$5" "$6"; waitFor 'menu: page 1 opened'
click "$7" "$8"; waitFor 'menu: page 5 opened'
click "$9" "${10}"; waitFor 'menu: page 2 opened' 2
sleep 0.5
click "${11}" "${12}"
sleep 1.5  # the roster is written behind, within a second)SH"));
  char points[256];
  std::snprintf(points, sizeof points, "%.1f %.1f %.1f %.1f %.1f %.1f %.1f %.1f", tab.x, tab.y,
                plus.x, plus.y, heroTab.x, heroTab.y, heroOffer.x, heroOffer.y);
  const Outcome driven =
      runCommand("timeout 120 xvfb-run -a -s '-screen 0 720x1280x24' bash '" + driver + "' '" +
                 launcher_ + "' '" + dataDir_ + "' '" + log + "' '" + shot + "' " + points);
  const std::string seen = readFile(log);
  EXPECT_EQ(driven.exitCode, 0) << driven.output << seen;
  EXPECT_NE(seen.find("start-up: later start"), std::string::npos) << seen;
  EXPECT_NE(seen.find("menu: page 1 opened"), std::string::npos)
      << "the tab at " << tab.x << ", " << tab.y << "\n"
      << seen;
  EXPECT_NE(seen.find("menu: page 5 opened"), std::string::npos)
      << "the plus button at " << plus.x << ", " << plus.y << "\n"
      << seen;
  EXPECT_EQ(seen.find("driver: no "), std::string::npos) << seen;
  EXPECT_NE(seen.find("driver: exit 0"), std::string::npos) << seen;
  EXPECT_EQ(savedFirstHeroLevel(), 2)
      << "the offer at " << heroOffer.x << ", " << heroOffer.y << " levelled the hero\n"
      << seen;
  EXPECT_TRUE(engine::readPngPixelSize(shot)) << "the window's last frame";

  // Closed like that, the game left everything on disk.
  std::optional<EndLine> end = findEndLine(seen);
  ASSERT_TRUE(end) << seen;
  const Outcome next = launch("--headless --seconds 0.1");
  EXPECT_NE(next.output.find("gold " + end->gold + ","), std::string::npos)
      << "the window run ended with " << end->gold << " gold\n"
      << next.output;
}
