// A main scene running headless on the packaged content, for the scene tests.
//
// SetUp gives a fresh writable directory, the packaged tables and the art
// generated at build time as content roots, the game's search paths, the
// desktop host, the seeded entropy source, the virtual clock and the engine
// log captured with its levels. Nothing is started yet, so that a test can
// prepare saves or user defaults first; then
//   startStores()     runs the start-up step as the loading scene does,
//   showMainScene()   makes the scene runner show a fresh main scene,
//   startGame()       does both.
// step(seconds) advances the virtual clock and the main loop together in
// frames of 1/60 s, as the headless launcher does. find(tag) looks for a node
// breadth first below the running main scene (its own children first, so a
// scene tag wins over the same number used inside a child), label(tag) reads
// a label's text, tap(point) touches the screen at a design point.
// TearDown ends the scene before the stores go, so no node outlives them.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TestEnvironment.h"
#include "battle/MainScene.h"
#include "engine/backend/headless/HeadlessLoop.h"
#include "engine/core/Log.h"
#include "engine/scene/Geometry.h"

namespace engine {
class Node;
}

class MainSceneFixture : public GameTest {
 protected:
  static constexpr double kFrame = engine::HeadlessLoop::kStepSeconds;

  void SetUp() override;
  void TearDown() override;

  void startStores();
  void showMainScene();
  void startGame() {
    startStores();
    showMainScene();
  }

  // Advances the game by whole frames covering `seconds`.
  void step(double seconds);
  void stepFrames(int frames);

  // The running main scene (also during a transition into one), or null.
  MainScene* scene() const;
  engine::Node* find(int tag) const;
  template <typename T>
  T* find(int tag) const {
    return dynamic_cast<T*>(find(tag));
  }
  // The text of the label with that tag; "" (and a test failure) without one.
  std::string label(int tag) const;
  void tap(engine::Point point);

  // Every captured line, and the warning and error lines alone.
  const std::vector<std::pair<engine::LogLevel, std::string>>& logged() const { return logged_; }
  std::vector<std::string> complaints() const;
  bool logged(std::string_view fragment) const;
  size_t countLogged(std::string_view fragment) const;

 private:
  std::vector<std::pair<engine::LogLevel, std::string>> logged_;
  std::unique_ptr<engine::HeadlessLoop> loop_;
};
