/*
 * Feeds the content update manager with updater codes by hand and checks which named events its
 * listeners hear, whether an update still counts as running, how failures are counted, and which
 * manifest version lands in the user defaults. The fixture listens to the manager's four events
 * and appends each one to heard_, so a test compares whole lists in order of arrival. Every test
 * starts with updateAssets, because reports are dropped once no update is running. Time moves only
 * through stepFrame, which keeps the manager's built-in answer pending until a test asks for it.
 */
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "engine/core/UserDefault.h"
#include "engine/core/Value.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/MainLoop.h"
#include "frame/UserDefaultKeys.h"
#include "frame/ZTResourceManager.h"

namespace {

using Code = ZTResourceManager::UpdaterCode;

// One event heard: its name and, for progress, the percentage.
struct Heard {
  std::string name;
  std::optional<double> percent;
  // An empty percent equals only another empty one, so a payload that should not be there fails
  // the comparison even if it is 0.
  bool operator==(const Heard&) const = default;
};

// GoogleTest uses this to print lists that differ: a progress report of 42.5 shows as the event
// name followed by (42.5), an event without a payload as the bare name.
std::ostream& operator<<(std::ostream& out, const Heard& heard) {
  out << heard.name;
  if (heard.percent) out << "(" << *heard.percent << ")";
  return out;
}

}  // namespace

class ZTResourceManagerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (const char* event : {ZTResourceManager::EVENT_PROGRESS, ZTResourceManager::EVENT_UPDATED,
                              ZTResourceManager::EVENT_FINISHED, ZTResourceManager::EVENT_ERROR}) {
      engine::EventDispatcher::getInstance().listen(event, [this, event](const engine::Value* v) {
        // A null payload is kept as an empty percentage, which tells an event sent without a value
        // from one that carries 0.
        heard_.push_back({event, v ? std::optional<double>(v->asDouble()) : std::nullopt});
      });
    }
  }

  static ZTResourceManager& manager() { return ZTResourceManager::getInstance(); }
  static engine::UserDefault& defaults() { return engine::UserDefault::getInstance(); }
  static void stepFrame() { engine::MainLoop::getInstance().step(1.0 / 60); }

  std::vector<Heard> heard_;
};

TEST_F(ZTResourceManagerTest, EachUpdaterCodeHasItsReaction) {
  const std::string progress = ZTResourceManager::EVENT_PROGRESS;
  const std::string finished = ZTResourceManager::EVENT_FINISHED;
  const std::string error = ZTResourceManager::EVENT_ERROR;
  struct Case {
    // A plain int instead of the enum, so that the table can also hold 11 and -1, which the
    // manager does not know.
    int code;
    const char* assetId;
    std::vector<Heard> heard;
    bool stillUpdating;
  };
  const Case cases[] = {
      {Code::kNoLocalManifest, "", {}, true},
      {Code::kManifestDownloadFailed, "", {}, true},
      {Code::kManifestParseFailed, "", {}, true},
      {Code::kNewVersionFound, "", {}, true},
      {Code::kAlreadyUpToDate, "", {{finished, std::nullopt}}, false},
      {Code::kUpdateProgress, "csv/quest_master.csv", {{progress, 42.5}}, true},
      // The updater's own files are not the content's progress.
      {Code::kUpdateProgress, ZTResourceManager::kVersionFileId, {}, true},
      {Code::kUpdateProgress, ZTResourceManager::kManifestFileId, {}, true},
      {Code::kAssetUpdated, "images/splash.png", {{ZTResourceManager::EVENT_UPDATED, {}}}, true},
      {Code::kAssetUpdateError, "images/splash.png", {{error, std::nullopt}}, true},
      {Code::kUpdateFinished, "", {{finished, std::nullopt}}, false},
      {Code::kDecompressError, "", {{error, std::nullopt}}, true},
      {11, "", {}, true},
      {-1, "", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " " << c.assetId);
    heard_.clear();
    // Each case gets an update of its own; its built-in answer never comes
    // because no frame is stepped.
    manager().updateAssets("res/local.manifest");
    // The 42.5 goes in with every code, yet only the progress case expects to hear it; the other
    // events must arrive without a payload.
    manager().onUpdaterEvent({c.code, 42.5, c.assetId});
    EXPECT_EQ(heard_, c.heard);
    // Only the two cases that announce the end of the update clear the flag; both error cases send
    // their event and leave the update running.
    EXPECT_EQ(manager().isUpdating(), c.stillUpdating);
  }
  EXPECT_TRUE(logContains("unknown updater event 11"));
  EXPECT_TRUE(logContains("unknown updater event -1"));
}

TEST_F(ZTResourceManagerTest, ReportsAfterTheUpdateEndedAreDropped) {
  manager().updateAssets("res/local.manifest");
  manager().onUpdaterEvent({Code::kUpdateFinished, 0, ""});
  heard_.clear();
  // The finished report has already ended the update, so each of these late codes must pass
  // without an event, whatever it would cause in a running one.
  for (int code : {4, 5, 6, 7, 8, 10})
    manager().onUpdaterEvent({code, 10, "csv/unit.csv"});
  EXPECT_TRUE(heard_.empty());

  // The second way for an update to end: stopUpdate has to call off the answer that was due on the
  // next frame.
  manager().updateAssets("res/local.manifest");
  manager().stopUpdate();
  stepFrame();
  EXPECT_TRUE(heard_.empty()) << "a stopped update does not answer";
}

TEST_F(ZTResourceManagerTest, AFailedUpdateIsRetriedFourTimesThenLeftAlone) {
  int retries = 0;
  manager().setRetryHandler([&retries] { ++retries; });
  manager().updateAssets("res/local.manifest");
  // Failures one to four raise the counter to 4 and call the handler each time. The fifth sets the
  // counter back to 0 without a call, so retries stays at 4. The sixth begins a new round with
  // counter 1 and the fifth call.
  const int expectedCounter[] = {1, 2, 3, 4, 0, 1};
  const int expectedRetries[] = {1, 2, 3, 4, 4, 5};
  for (int failure = 0; failure < 6; ++failure) {
    SCOPED_TRACE(testing::Message() << "failure " << failure + 1);
    manager().onUpdaterEvent({Code::kUpdateFailed, 0, ""});
    EXPECT_EQ(manager().retryCount(), expectedCounter[failure]);
    EXPECT_EQ(retries, expectedRetries[failure]);
  }
  EXPECT_TRUE(heard_.empty());
  EXPECT_TRUE(manager().isUpdating()) << "after giving up nothing moves on";

  // The counter is the process's, not one update's.
  manager().updateAssets("res/local.manifest");
  // The sixth failure left the counter at 1 and updateAssets did not reset it, so this one makes
  // it 2.
  manager().onUpdaterEvent({Code::kUpdateFailed, 0, ""});
  EXPECT_EQ(manager().retryCount(), 2);
}

TEST_F(ZTResourceManagerTest, WithoutADownloadingUpdaterTheContentIsUpToDateOnTheNextFrame) {
  manager().updateAssets("res/local.manifest");
  manager().updateAssets("res/local.manifest");
  EXPECT_TRUE(heard_.empty()) << "the answer waits for the next frame";
  stepFrame();
  EXPECT_EQ(heard_, (std::vector<Heard>{{ZTResourceManager::EVENT_FINISHED, std::nullopt}}))
      << "only the newer update answers";
  EXPECT_FALSE(manager().isUpdating());
  // One more frame shows that the answer is given once and not repeated on every frame.
  stepFrame();
  EXPECT_EQ(heard_.size(), 1u);
}

TEST_F(ZTResourceManagerTest, TheManifestVersionIsRecordedWhenTheManifestCanBeRead) {
  struct Case {
    const char* name;
    std::optional<std::string> manifest;  // none: no file
    std::string stored;
    const char* logged;
  };
  const Case cases[] = {
      {"no manifest", std::nullopt, "1.2.3", "no manifest res/local.manifest"},
      {"a manifest", R"({"version": "2.0.1", "assets": {}})", "2.0.1", nullptr},
      {"damaged", R"({"version": "2.)", "1.2.3", "has no readable version"},
      {"a number", R"({"version": 3})", "1.2.3", "has no readable version"},
      {"empty", R"({"version": ""})", "1.2.3", "has no readable version"},
      {"not an object", R"(["2.0.1"])", "1.2.3", "has no readable version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restartOnSameFiles();
    // The content files outlive a restart, so the manifest of the case before has to go; removing
    // a file that does not exist is no error here.
    std::filesystem::remove(contentRoot() + "/res/local.manifest");
    if (c.manifest) writeContent("res/local.manifest", *c.manifest);
    defaults().setString(UserDefaultKeys::kLocalManifestVersion, "1.2.3");
    // The second restart reads the settings from disk, so 1.2.3 must be there first; a case with
    // an unreadable manifest then shows that the old version was kept.
    defaults().flush();

    manager().updateAssets("res/local.manifest");
    // What was recorded is on disk, for the next start's version label.
    restartOnSameFiles();
    EXPECT_EQ(defaults().getString(UserDefaultKeys::kLocalManifestVersion), c.stored);
    if (c.logged) {
      EXPECT_TRUE(logContains(c.logged));
    }
  }
}
