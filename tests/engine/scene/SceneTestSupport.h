// Small helpers shared by the scene graph tests: a running scene, frame
// steps on the main loop, and an action that runs a function once.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/action/Action.h"
#include "engine/event/MainLoop.h"
#include "engine/scene/Scene.h"

namespace scenetest {

inline constexpr double kFrame = 1.0 / 60.0;

inline void steps(int count) {
  for (int i = 0; i < count; ++i)
    engine::MainLoop::getInstance().step(kFrame);
}

// A scene that has entered, as the scene runner would leave it.
inline std::unique_ptr<engine::Scene> runningScene() {
  auto scene = engine::Scene::create();
  scene->onEnter();
  return scene;
}

// Calls its function on its first step and is then done.
class CallOnce : public engine::Action {
 public:
  explicit CallOnce(std::function<void()> fn) : fn_(std::move(fn)) {}
  void step(double) override {
    done_ = true;
    if (fn_) fn_();
  }
  bool isDone() const override { return done_; }

 private:
  std::function<void()> fn_;
  bool done_ = false;
};

// A node that records its enter, exit and transition-finished notifications
// in a shared journal.
class JournalNode : public engine::Node {
 public:
  JournalNode(std::string name, std::vector<std::string>& journal) : journal_(journal) {
    setName(std::move(name));
  }
  ~JournalNode() override { journal_.push_back("~" + getName()); }
  void onEnter() override {
    journal_.push_back("enter " + getName());
    Node::onEnter();
  }
  // Journals after the base, which exits the children first.
  void onExit() override {
    Node::onExit();
    journal_.push_back("exit " + getName());
  }
  void onTransitionFinished() override {
    journal_.push_back("finished " + getName());
    Node::onTransitionFinished();
  }

 private:
  std::vector<std::string>& journal_;
};

}  // namespace scenetest
