// A test fixture with a running scene and a headless loop on the virtual
// clock, for driving nodes, actions and widgets frame by frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "TestEnvironment.h"
#include "engine/backend/headless/HeadlessLoop.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRunner.h"

class RunningSceneTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    loop_ = std::make_unique<engine::HeadlessLoop>(clock());
    auto scene = engine::Scene::create();
    scene_ = scene.get();
    engine::SceneRunner::getInstance().runFirst(std::move(scene));
  }
  void TearDown() override {
    loop_.reset();
    GameTest::TearDown();
  }

  engine::Scene& scene() { return *scene_; }
  void steps(int64_t n) { loop_->runSteps(n); }
  engine::HeadlessLoop& loop() { return *loop_; }

  // Writes the start of a PNG file (all the size reader needs) for an image
  // of the given size in points, at twice as many pixels.
  void writeImage(const std::string& relativePath, uint32_t widePoints, uint32_t highPoints) {
    std::string bytes("\x89PNG\r\n\x1a\n", 8);
    bytes += std::string("\0\0\0\x0d", 4) + "IHDR";
    for (uint32_t v : {widePoints * 2, highPoints * 2}) {
      for (int shift = 24; shift >= 0; shift -= 8)
        bytes += static_cast<char>((v >> shift) & 0xff);
    }
    bytes += std::string("\x08\x06\0\0\0", 5) + std::string(4, '\0');
    writeContent(relativePath, bytes);
  }

 private:
  std::unique_ptr<engine::HeadlessLoop> loop_;
  engine::Scene* scene_ = nullptr;
};
