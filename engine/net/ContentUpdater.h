// Brings the content up to the version a content server publishes.
//
// On its own thread the updater fetches the server's manifest, refuses one
// that does not parse, names an unsafe path, announces a file above the size
// limit or is older than the content in use, gathers the new version in its
// own folder (files already at hand are copied, the others downloaded and
// checked, see downloadAsset) and switches to it whole (ContentStore). What
// happens is reported on the main thread, through the main-thread queue, to
// the listener given at construction; nothing is reported once the updater
// is destroyed. retry() runs the whole update again after a failure:
// downloads that were cut off resume where they stopped.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/ContentDownload.h"
#include "engine/net/Manifest.h"

namespace engine {

struct ContentUpdateConfig {
  std::string manifestUrl;
  std::string assetsDir;                   // the writable directory + "assets"
  std::vector<std::string> packagedRoots;  // where packaged files may be copied from
  int64_t packagedVersion = 0;             // the packaged manifest's content version
  ContentTimeouts timeouts;
  ManifestLimits limits;
};

struct ContentUpdateEvent {
  enum class Kind {
    ManifestFailed,  // unreachable, or refused (`message` says why)
    UpToDate,
    Progress,      // `percent` of the bytes to download
    AssetUpdated,  // `assetPath` is in the new version's folder
    AssetError,    // `assetPath` failed (`message`); the others go on
    Finished,      // the new version `version` is in use
    Failed,        // something failed; the content in use is unchanged
  };
  Kind kind = Kind::Failed;
  double percent = 0.0;
  std::string assetPath;
  std::string message;
  int64_t version = 0;
};

class ContentUpdater {
 public:
  using Listener = std::function<void(const ContentUpdateEvent&)>;

  ContentUpdater(ContentUpdateConfig config, Listener listener);
  ~ContentUpdater();
  ContentUpdater(const ContentUpdater&) = delete;
  ContentUpdater& operator=(const ContentUpdater&) = delete;

  // Starts the update; a run still going is waited for first.
  void start();
  void retry() { start(); }

 private:
  struct Reporter;
  void run();
  bool downloadAll(const Manifest& next, const std::vector<ManifestAsset>& missing);
  void report(ContentUpdateEvent event) const;

  ContentUpdateConfig config_;
  std::shared_ptr<Reporter> reporter_;
  std::atomic<bool> cancel_{false};
  std::thread thread_;
};

}  // namespace engine
