#include "game/battle/MainSceneFixture.h"

#include <deque>

#include "engine/core/Files.h"
#include "engine/core/UserDefault.h"
#include "engine/event/MainLoop.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRunner.h"
#include "frame/SearchPaths.h"
#include "frame/StartUp.h"
#include "frame/UserDefaultKeys.h"
#include "frame/ZTNative.h"
#include "host/DesktopHost.h"

namespace {
// The tab the launch selects; the main scene opens its page on entry.
constexpr int kGlobalMenuAtLaunch = 2;
}  // namespace

void MainSceneFixture::SetUp() {
  GameTest::SetUp();
  engine::Files::getInstance().setContentRoots({ZENTREL_CONTENT_DIR, ZENTREL_GENERATED_DIR});
  configureSearchPaths();
  logged_.clear();
  engine::setLogSink([this](engine::LogLevel level, std::string_view line) {
    logged_.emplace_back(level, std::string(line));
  });
  DesktopHost::install();
  engine::UserDefault::getInstance().setInt(UserDefaultKeys::kSelectGlobalMenu,
                                            kGlobalMenuAtLaunch);
  // A later start on the current version, as after the opening of a first
  // start: no version-up present covers the scene unless a test asks for it.
  engine::UserDefault::getInstance().setString(UserDefaultKeys::kCurrentAppVersion,
                                               ZTNative::getVersionString());
  loop_ = std::make_unique<engine::HeadlessLoop>(clock());
}

void MainSceneFixture::TearDown() {
  // The scene goes first: its nodes may still reach the stores while they die.
  engine::SceneRunner::getInstance().stop();
  engine::MainLoop::getInstance().step(0);
  engine::MainLoop::getInstance().step(0);
  loop_.reset();
  GameTest::TearDown();
}

void MainSceneFixture::startStores() {
  StartUpResult result = StartUp::run(false);
  // The loading scene fades the title music out; nobody hears it here.
  result.musicFade.reset();
}

void MainSceneFixture::showMainScene() {
  auto& runner = engine::SceneRunner::getInstance();
  if (runner.current())
    runner.replace(MainScene::createScene());
  else
    runner.runFirst(MainScene::createScene());
  // A scene asked for between steps starts in the runner's phase of the next.
  stepFrames(1);
}

void MainSceneFixture::step(double seconds) {
  loop_->runFor(seconds);
}

void MainSceneFixture::stepFrames(int frames) {
  loop_->runSteps(frames);
}

MainScene* MainSceneFixture::scene() const {
  return MainScene::running();
}

engine::Node* MainSceneFixture::find(int tag) const {
  MainScene* main = scene();
  if (!main) return nullptr;
  std::deque<const engine::Node*> queue{main};
  while (!queue.empty()) {
    const engine::Node* node = queue.front();
    queue.pop_front();
    for (const auto& child : node->getChildren()) {
      if (child->getTag() == tag) return child.get();
      queue.push_back(child.get());
    }
  }
  return nullptr;
}

std::string MainSceneFixture::label(int tag) const {
  auto* text = find<engine::Label>(tag);
  if (!text) {
    ADD_FAILURE() << "no label with tag " << tag;
    return "";
  }
  return text->getText();
}

void MainSceneFixture::tap(engine::Point point) {
  engine::TouchDispatcher::getInstance().tap(point);
}

std::vector<std::string> MainSceneFixture::complaints() const {
  std::vector<std::string> lines;
  for (const auto& [level, line] : logged_) {
    if (level != engine::LogLevel::Info) lines.push_back(line);
  }
  return lines;
}

bool MainSceneFixture::logged(std::string_view fragment) const {
  return countLogged(fragment) > 0;
}

size_t MainSceneFixture::countLogged(std::string_view fragment) const {
  size_t count = 0;
  for (const auto& entry : logged_) {
    if (entry.second.find(fragment) != std::string::npos) ++count;
  }
  return count;
}
