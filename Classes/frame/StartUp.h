// The start-up step: brings every store up on the content now on disk, once
// per process, before the first game scene.
//
// run() first completes a change of several saves that an earlier process
// journaled but did not finish, so no store loads a half-made state. Then it
// preloads the sounds and starts the title music, initializes every store in
// the order of startUpStores(), and, on a later run that brought new content,
// merges the new masters into the saves in the same order. A run that brought
// new content also makes the table cache read every table afresh first. Then
// the effect aggregation starts, the music fades out over a second and the run
// is counted ("ZT_RUNNING_COUNT" + 1, flushed). The very first run fills the
// arena stamina. Which scene follows, and how it is entered, is the caller's:
// the result says which one. Main thread only.
//
// A file of the player's that exists but cannot be read (the user defaults,
// the user id the host keeps, a save: permissions, an I/O error) stops the
// start before the next store: the result is `stopped`, its `failure` names
// the file and the error, the player sees it in an alert, and nothing is
// written (no store is built, the run is not counted). The caller must not
// move on to a game scene then.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Action;
class Node;
}  // namespace engine

// One store of the start-up: its name for reports, its lifecycle calls, what
// it holds in words (counted over each of its lists, e.g. "15 businesses")
// and its save file.
struct StartUpStore {
  const char* name;
  void (*initialize)();
  void (*update)();
  std::function<std::string()> contents;
  std::string (*savePath)();
};

// Every store in the order the start-up brings them up.
const std::vector<StartUpStore>& startUpStores();

enum class StartUpNextScene { Opening, Main };

struct StartUpResult {
  // No start had completed before this one.
  bool firstRun = false;
  // The opening scene on the first run, the main scene on every later one.
  StartUpNextScene next = StartUpNextScene::Main;
  // Completed starts before this one.
  double previousRuns = 0;
  // The music fade, when no node was given to carry it; run it on any node.
  std::unique_ptr<engine::Action> musicFade;
  // A file could not be read: the start went no further.
  bool stopped = false;
  // What stopped it: the file and the error, in one line.
  std::string failure;
};

class StartUp {
 public:
  enum class Step { Initialize, Update };
  // Told of every store step as it starts, for tests and reports.
  using Observer = std::function<void(std::string_view store, Step step)>;

  static constexpr double kMusicFadeSeconds = 1.0;
  // User default: the content version the saves were last merged with. In
  // the user defaults rather than a save, because every store's save is
  // merged and none of them owns the fact; they are written at the same pace.
  static constexpr const char* kContentVersionKey = "ZT_CONTENT_VERSION";

  // `contentUpdated`: the content update replaced files this process.
  // `fadeCarrier`: the node that runs the music fade; null hands the fade
  // back in the result.
  static StartUpResult run(bool contentUpdated, engine::Node* fadeCarrier = nullptr,
                           const Observer& observer = {});
};
