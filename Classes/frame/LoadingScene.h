// The loading layer: the first scene of every start. It shows the splash
// picture and the version ("<host version>.<content version of the previous
// start>"), lets the content update run and shows its progress, then starts
// every store and moves on.
//
// On entering it listens to the content update's four events
// (ZTResourceManager.h) and starts the update of "res/local.manifest":
// - progress p: the title music; the message "･･･ データ読み込み中 p% ･･･" with
//   the progress bar at p / 100; from 100 % on the processing message,
//   blinking once per 1.5 s;
// - updated: the start-up will merge the new masters into the saves;
// - error: the error message, nothing else;
// - finished: the message "Now Loding ... ", the bar hidden, the texture
//   store emptied, and the start-up step (StartUp.h) once, on the next frame.
// After the start-up the scene is replaced: on the very first start by the
// opening (0.5 s cross-fade), on every later one by the main scene (0.5 s
// progress in-out), or by what the given factory makes. The title music's
// fade-out goes with the opening, to finish there; it is called off as the
// main scene enters, which sets its own music level. Leaving removes the
// listeners and stops the update. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/event/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "frame/StartUp.h"

namespace engine {
class Label;
class Scene;
}  // namespace engine

class LoadingScene : public engine::Layer {
 public:
  // Makes the scene that follows the start-up; null stays on the loading
  // scene. The default makes the opening or the main scene, as `next` says.
  using NextScene = std::function<std::unique_ptr<engine::Scene>(const StartUpResult&)>;

  static constexpr const char* kManifestPath = "res/local.manifest";
  static constexpr double kTransitionSeconds = 0.5;
  static constexpr double kBlinkSeconds = 1.5;

  enum Tag : int {
    kTagSplash = 1,
    kTagVersion = 2,
    kTagMessage = 3,
    kTagProgress = 4,     // the bar's back frame, holding the two below
    kTagProgressBar = 5,  // child of kTagProgress
    kTagProgressFrame = 6,
  };

  static std::unique_ptr<engine::Scene> createScene(NextScene next = {});
  // The opening on a first start, else the main scene.
  static std::unique_ptr<engine::Scene> defaultNextScene(const StartUpResult& result);

  explicit LoadingScene(NextScene next);
  ~LoadingScene() override;

  void onEnter() override;
  void onExit() override;

  bool isContentUpdated() const { return contentUpdated_; }
  bool hasStartedUp() const { return startedUp_; }

 private:
  void buildVersionLabel();
  void buildProgressBar();
  void listen();
  void stopListening();

  void onProgress(double percent);
  void onFinished();
  void startUp();
  void moveOn(StartUpResult& result);

  engine::Label* message() const;
  engine::Node* progress() const;

  NextScene next_;
  bool contentUpdated_ = false;
  bool updateStarted_ = false;
  bool finished_ = false;
  bool startedUp_ = false;
  bool blinking_ = false;
  std::vector<engine::ListenerId> listeners_;
};
