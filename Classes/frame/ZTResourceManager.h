// The content update's front for the loading scene: it starts an update of
// the packaged content into the writable directory's "assets" folder and
// turns what the updater reports into four custom events of its own.
//
// updateAssets(manifest) ends any update still running, records the version
// of the packaged manifest in "ZT_LOCALMANIFEST_VERSION" (flushed; a missing
// or unreadable manifest leaves the stored version as it was) and starts an
// update. With the setting "content_manifest_url" the content updater
// (engine/net/ContentUpdater.h) fetches and switches to a newer version;
// once it is in use the search paths point at it and every table is read
// afresh. Without that setting each update answers "already up to date" on
// the next main-loop step (after the loading layer has been drawn once), and
// EVENT_FINISHED follows.
//
// The game never waits on a content server that is not there: when no
// manifest can be had, or the fifth try fails, the update ends with
// EVENT_FINISHED on the content at hand (packaged, or the last complete
// download), startedWithoutServer() says so, and the next start tries again.
//
// An updater reports through onUpdaterEvent, which holds the whole reaction
// to its codes (UpdaterCode):
//   0..3  ignored (no local manifest, manifest download or parse failed, new
//         version found)
//   4, 8  the update ends; EVENT_FINISHED
//   5     EVENT_PROGRESS with the percentage as a double, except for the
//         updater's own version and manifest files
//   6     EVENT_UPDATED
//   7, 10 EVENT_ERROR (the update goes on)
//   9     the failure counter (process-wide) + 1; once it passes 4 it goes
//         back to 0 and nothing more happens, else the failed assets are
//         asked for again through the retry handler
// Codes outside 0..10 are logged and ignored. A report that arrives when no
// update runs (ended, or stopped by stopUpdate) is dropped, so a late answer
// cannot move a scene that has already left.
// Event payloads: EVENT_PROGRESS a double, the others none. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/SingletonRegistry.h"

namespace engine {
class ContentUpdater;
struct ContentUpdateEvent;
}  // namespace engine

class ZTResourceManager {
 public:
  static constexpr const char* EVENT_PROGRESS = "ZT_RESOURCE_EVENT_PROGRESS";
  static constexpr const char* EVENT_UPDATED = "ZT_RESOURCE_EVENT_UPDATED";
  static constexpr const char* EVENT_FINISHED = "ZT_RESOURCE_EVENT_FINISHED";
  static constexpr const char* EVENT_ERROR = "ZT_RESOURCE_EVENT_ERROR";

  // The updater's event codes.
  enum UpdaterCode : int {
    kNoLocalManifest = 0,
    kManifestDownloadFailed = 1,
    kManifestParseFailed = 2,
    kNewVersionFound = 3,
    kAlreadyUpToDate = 4,
    kUpdateProgress = 5,
    kAssetUpdated = 6,
    kAssetUpdateError = 7,
    kUpdateFinished = 8,
    kUpdateFailed = 9,
    kDecompressError = 10,
  };

  // The ids under which the updater reports its own version and manifest
  // files; their progress is not the content's.
  static constexpr const char* kVersionFileId = "@version";
  static constexpr const char* kManifestFileId = "@manifest";
  // Failed updates retried before giving up.
  static constexpr int kMaxRetries = 4;
  // The folder, inside the writable directory, that downloads go to.
  static constexpr const char* kStorageFolder = "assets";

  struct UpdaterEvent {
    int code = kNoLocalManifest;
    double percent = 0.0;  // code 5
    std::string assetId;   // codes 5 to 7
  };

  static ZTResourceManager& getInstance();

  ~ZTResourceManager();
  ZTResourceManager(const ZTResourceManager&) = delete;
  ZTResourceManager& operator=(const ZTResourceManager&) = delete;

  void updateAssets(const std::string& manifestPath);
  // Ends the running update without an event.
  void stopUpdate();
  void onUpdaterEvent(const UpdaterEvent& event);

  // Asks the updater for the assets that failed; installed by the updater.
  void setRetryHandler(std::function<void()> retry) { retry_ = std::move(retry); }

  bool isUpdating() const { return updating_; }
  // An update from the content server is running (it takes wall time).
  bool isDownloading() const { return updating_ && updater_ != nullptr; }
  // The last update ended without reaching the content server.
  bool startedWithoutServer() const { return startedWithoutServer_; }
  int retryCount() const { return retries_; }
  // Where downloaded files go: the writable directory + "assets".
  static std::string storagePath();
  // The version of a manifest file, or "" when it is missing or unreadable
  // (logged).
  static std::string manifestVersion(std::string_view manifestPath);

 private:
  friend class engine::Singleton<ZTResourceManager>;
  ZTResourceManager();

  void recordManifestVersion(const std::string& manifestPath);
  void startUpdater(const std::string& url, const std::string& manifestPath, unsigned generation);
  void onContentEvent(const engine::ContentUpdateEvent& event);
  void startWithoutServer(const std::string& why);
  static int64_t packagedContentVersion(const std::string& manifestPath);
  void endUpdate() { updating_ = false; }
  void retryFailed();

  bool updating_ = false;
  // Counts updates; a reply queued for an earlier one is dropped.
  unsigned generation_ = 0;
  int retries_ = 0;
  std::function<void()> retry_;
  bool startedWithoutServer_ = false;
  std::unique_ptr<engine::ContentUpdater> updater_;
};
