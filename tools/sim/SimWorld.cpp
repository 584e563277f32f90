#include "SimWorld.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "InProcessRanking.h"
#include "battle/MainScene.h"
#include "engine/backend/headless/HeadlessLoop.h"
#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/core/Random.h"
#include "engine/core/UserDefault.h"
#include "engine/event/MainLoop.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRunner.h"
#include "frame/SaveFile.h"
#include "frame/SaveFlush.h"
#include "frame/SearchPaths.h"
#include "frame/StartUp.h"
#include "frame/TestReset.h"
#include "host/DesktopHost.h"

namespace sim {

namespace {

// The saves are written behind, as in the game, but paced by the game's own
// clock: a seed then writes the same files at the same moments, and a long
// run is not held up by writes. Ten game minutes between writes, as a
// simulation that stops early loses nothing that matters.
constexpr double kSaveFlushGameSeconds = 600;

}  // namespace

SimWorld::SimWorld(const std::string& folder, uint64_t seed) : folder_(folder) {
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
  resetGameForTesting();
  engine::Random::seed(seed);
  clock_ = std::make_unique<engine::ScopedVirtualClock>(kStartTime);
  loop_ = std::make_unique<engine::HeadlessLoop>(clock_->clock());
  prepareFolder();
}

SimWorld::~SimWorld() {
  quit();
  loop_.reset();
  resetGameForTesting();
  engine::Random::seed(std::nullopt);
  clock_.reset();
}

void SimWorld::prepareFolder() const {
  std::error_code ec;
  std::filesystem::create_directories(folder_ + "host", ec);
  // The host would draw a user id of its own; every run uses the same one.
  const std::string idFile = folder_ + "host/user_id";
  if (!std::filesystem::exists(idFile)) std::ofstream(idFile) << kUserId << "\n";
}

bool SimWorld::launch(std::string* why) {
  if (running_) return true;
  // A new process: every singleton starts empty and reads the folder.
  resetGameForTesting();
  auto& files = engine::Files::getInstance();
  files.setWritableDir(folder_);
  files.setContentRoots({ZENTREL_CONTENT_DIR, ZENTREL_GENERATED_DIR});
  configureSearchPaths();
  DesktopHostOptions host;
  host.openUrls = false;
  DesktopHost::install(host);
  std::FILE* quiet = std::fopen("/dev/null", "w");
  ranking_ = InProcessRanking::start(quiet ? quiet : stdout);
  if (quiet) std::fclose(quiet);

  SaveFile::installFrameFlush();
  SaveFlush::setWallClock([this] { return now(); });
  SaveFlush::setIntervalForTesting(kSaveFlushGameSeconds);

  StartUpResult started = StartUp::run(false);
  if (started.stopped) {
    if (why) *why = started.failure;
    ranking_.reset();
    return false;
  }
  started.musicFade.reset();  // nobody hears the title music here
  engine::SceneRunner::getInstance().runFirst(MainScene::createScene());
  running_ = true;
  loop_->runSteps(1);
  return true;
}

void SimWorld::quit() {
  if (!running_) return;
  engine::SceneRunner::getInstance().stop();
  engine::MainLoop::getInstance().step(0);  // destroys the scenes
  engine::MainLoop::getInstance().step(0);
  SaveFile::flushAll();
  engine::UserDefault::getInstance().writeNow();
  ranking_.reset();
  running_ = false;
  resetGameForTesting();
}

void SimWorld::play(double seconds) {
  if (running_) loop_->runFor(seconds);
}

bool SimWorld::playUntil(const std::function<bool()>& done, double maxSeconds) {
  if (!running_) return false;
  return loop_->runUntil(done, maxSeconds);
}

bool SimWorld::waitForAnswer(const std::function<bool()>& done, double maxWallSeconds) {
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(maxWallSeconds));
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine::MainLoop::getInstance().step(0);
  }
  return true;
}

void SimWorld::passTime(double seconds) {
  clock_->clock().advance(seconds);
}

double SimWorld::now() const {
  return clock_->clock().now();
}

MainScene* SimWorld::scene() const {
  return running_ ? MainScene::running() : nullptr;
}

}  // namespace sim
