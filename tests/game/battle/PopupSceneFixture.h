// A plain scene running headless on the packaged content, for the popups,
// the drop strip and the tab bar: the stores started as the loading scene
// starts them, the game's search paths, the recording silent audio, the
// header messages and the log captured, and the virtual clock driving the
// main loop in frames of 1/60 s.
//
// startStores(pace) may run the game at another attack interval: it puts a
// copy of the packaged settings table with that "attack_speed" in front of
// the packaged content.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TestEnvironment.h"
#include "engine/audio/SilentAudio.h"
#include "engine/backend/headless/HeadlessLoop.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/MainLoop.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRunner.h"
#include "frame/SearchPaths.h"
#include "frame/StartUp.h"

class PopupSceneTest : public GameTest {
 protected:
  static constexpr double kFrame = engine::HeadlessLoop::kStepSeconds;

  void SetUp() override {
    GameTest::SetUp();
    engine::Files::getInstance().setContentRoots(
        {contentRoot(), ZENTREL_CONTENT_DIR, ZENTREL_GENERATED_DIR});
    configureSearchPaths();
    engine::setLogSink([this](engine::LogLevel level, std::string_view line) {
      logged_.emplace_back(level, std::string(line));
    });
    loop_ = std::make_unique<engine::HeadlessLoop>(clock());
  }

  void TearDown() override {
    // The scene goes before the stores: its nodes may reach them as they die.
    engine::SceneRunner::getInstance().stop();
    engine::MainLoop::getInstance().step(0);
    engine::MainLoop::getInstance().step(0);
    loop_.reset();
    GameTest::TearDown();
  }

  // Starts every store and shows an empty scene.
  void startStores(double attackSpeed = 1.0) {
    if (attackSpeed != 1.0) writePace(attackSpeed);
    StartUpResult result = StartUp::run(false);
    result.musicFade.reset();
    engine::EventDispatcher::getInstance().listen(
        "ZT_EVENT_CHARA_SCENE_HEADER",
        [this](const engine::Value* text) { headers_.push_back(text ? text->asString() : ""); });
    engine::SceneRunner::getInstance().runFirst(engine::Scene::create());
    audio().clearRequests();
    stepFrames(1);
  }

  engine::Scene& scene() { return *engine::SceneRunner::getInstance().current(); }
  void step(double seconds) { loop_->runFor(seconds); }
  void stepFrames(int frames) { loop_->runSteps(frames); }

  engine::SilentAudio& audio() { return *engine::currentSilentAudio(); }
  // The files of the effects started since the last clear, in order.
  std::vector<std::string> effectsPlayed() {
    std::vector<std::string> files;
    for (const auto& request : audio().requestsOf(engine::AudioOp::PlayEffect))
      files.push_back(request.path.substr(request.path.find_last_of('/') + 1));
    return files;
  }

  const std::vector<std::string>& headers() const { return headers_; }
  std::vector<std::string> complaints() const {
    std::vector<std::string> lines;
    for (const auto& [level, line] : logged_) {
      if (level != engine::LogLevel::Info) lines.push_back(line);
    }
    return lines;
  }
  size_t countLogged(std::string_view fragment) const {
    size_t count = 0;
    for (const auto& entry : logged_)
      count += entry.second.find(fragment) != std::string::npos;
    return count;
  }

 private:
  // The packaged settings with another attack interval, found first.
  void writePace(double attackSpeed) {
    std::string table = readFile(std::string(ZENTREL_CONTENT_DIR) + "/csv/config.csv");
    const std::string key = ",attack_speed,";
    const size_t at = table.find(key);
    ASSERT_NE(at, std::string::npos);
    const size_t end = table.find('\n', at);
    table.replace(at + key.size(), end - at - key.size(), std::to_string(attackSpeed));
    writeContent("csv/config.csv", table);
  }

  std::vector<std::pair<engine::LogLevel, std::string>> logged_;
  std::vector<std::string> headers_;
  std::unique_ptr<engine::HeadlessLoop> loop_;
};
