/*
 * Runs one content update at a time and reports it to the game as dispatcher events.
 * updateAssets() starts a run, either with an updater or, when no server is configured, with a
 * posted "already up to date" answer. Updater events pass through onContentEvent(), which maps
 * them to event codes, and then onUpdaterEvent(), which sends the matching dispatcher event or
 * retries. A run that can't reach its server or uses up its retries still ends in EVENT_FINISHED,
 * on the content at hand.
 */
#include "frame/ZTResourceManager.h"

#include <rapidjson/document.h>

#include <optional>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"
#include "engine/core/Value.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/MainThreadQueue.h"
#include "engine/net/ContentStore.h"
#include "engine/net/ContentUpdater.h"
#include "engine/net/Manifest.h"
#include "frame/Csv.h"
#include "frame/SearchPaths.h"
#include "frame/Settings.h"
#include "frame/UserDefaultKeys.h"

namespace {

void send(const char* event, const engine::Value* payload = nullptr) {
  engine::EventDispatcher::getInstance().send(event, payload);
}

}  // namespace

// Constructor and destructor are defined here, where ContentUpdater is a complete type, because
// destroying updater_ needs its full definition.
ZTResourceManager::ZTResourceManager() = default;
ZTResourceManager::~ZTResourceManager() = default;

ZTResourceManager& ZTResourceManager::getInstance() {
  return engine::Singleton<ZTResourceManager>::instance();
}

std::string ZTResourceManager::storagePath() {
  return engine::Files::getInstance().writableDir() + kStorageFolder;
}

// Returns the version as text, whichever form the manifest uses: a numeric content version 12
// becomes "12", an older text version is returned as written, and "" means that none could be
// read.
std::string ZTResourceManager::manifestVersion(std::string_view manifestPath) {
  std::optional<std::string> text = engine::Files::getInstance().readText(manifestPath);
  if (!text) {
    engine::logInfo("content update: no manifest " + std::string(manifestPath));
    return "";
  }
  engine::ManifestParse parsed = engine::parseManifest(*text);
  if (parsed.manifest) return std::to_string(parsed.manifest->contentVersion);
  // A manifest from before content versions were numbers: its text version.
  rapidjson::Document manifest;
  manifest.Parse(text->c_str(), text->size());
  // The order of these tests matters: rapidjson allows a member lookup only on an object and a
  // string length only on a string, so each test guards the ones after it.
  if (manifest.HasParseError() || !manifest.IsObject() || !manifest.HasMember("version") ||
      !manifest["version"].IsString() || manifest["version"].GetStringLength() == 0) {
    engine::logWarning("content update: manifest " + std::string(manifestPath) +
                       " has no readable version");
    return "";
  }
  return manifest["version"].GetString();
}

void ZTResourceManager::recordManifestVersion(const std::string& manifestPath) {
  const std::string version = manifestVersion(manifestPath);
  // An unreadable manifest leaves the version recorded earlier in place instead of blanking it.
  if (version.empty()) return;
  auto& defaults = engine::UserDefault::getInstance();
  defaults.setString(UserDefaultKeys::kLocalManifestVersion, version);
  defaults.flush();
}

void ZTResourceManager::updateAssets(const std::string& manifestPath) {
  endUpdate();
  updater_.reset();
  // Each run gets its own number, and callbacks carry the number they were created under. If run 2
  // starts before run 1's posted answer is handled, 1 no longer matches and the answer is dropped.
  const unsigned generation = ++generation_;
  recordManifestVersion(manifestPath);
  updating_ = true;
  startedWithoutServer_ = false;
  const std::string url = Settings::getInstance().getString("content_manifest_url");
  if (!url.empty()) {
    startUpdater(url, manifestPath, generation);
    return;
  }
  // Without a content server the packaged content is the newest there is.
  // The answer waits for the next step, as an updater's would, so the
  // loading layer is on screen before it moves on.
  engine::MainThreadQueue::getInstance().post([generation] {
    ZTResourceManager& manager = getInstance();
    if (manager.generation_ != generation) return;
    manager.onUpdaterEvent({kAlreadyUpToDate, 0.0, ""});
  });
}

void ZTResourceManager::startUpdater(const std::string& url, const std::string& manifestPath,
                                     unsigned generation) {
  Settings& settings = Settings::getInstance();
  engine::ContentUpdateConfig config;
  config.manifestUrl = url;
  config.assetsDir = storagePath();
  config.packagedRoots = engine::Files::getInstance().getContentRoots();
  config.packagedVersion = packagedContentVersion(manifestPath);
  config.timeouts.connectSeconds = settings.getDouble("content_connect_timeout_seconds", 5.0);
  config.timeouts.totalSeconds = settings.getDouble("content_total_timeout_seconds", 120.0);
  config.limits.maxAssetSize =
      static_cast<uint64_t>(settings.getDouble("content_max_file_bytes", 64.0 * 1024 * 1024));
  updater_ = std::make_unique<engine::ContentUpdater>(
      config, [generation](const engine::ContentUpdateEvent& event) {
        ZTResourceManager& manager = getInstance();
        if (manager.generation_ == generation) manager.onContentEvent(event);
      });
  // Installed before start(), so it is in place for the first failure. The check inside covers a
  // call made after stopUpdate() has dropped the updater.
  setRetryHandler([this] {
    if (updater_) updater_->retry();
  });
  updater_->start();
}

// The first content root with a parseable manifest decides, not the highest version: roots holding
// 7 and then 9 give 7. Manifests with only a text version are passed over, and 0 means none was
// found.
int64_t ZTResourceManager::packagedContentVersion(const std::string& manifestPath) {
  for (const std::string& root : engine::Files::getInstance().getContentRoots()) {
    auto read = engine::Files::getInstance().readFileAt(root + "/" + manifestPath);
    if (read.status != engine::ReadStatus::Ok) continue;
    engine::ManifestParse parsed = engine::parseManifest(read.text);
    if (parsed.manifest) return parsed.manifest->contentVersion;
  }
  return 0;
}

void ZTResourceManager::onContentEvent(const engine::ContentUpdateEvent& event) {
  using Kind = engine::ContentUpdateEvent::Kind;
  switch (event.kind) {
    case Kind::ManifestFailed:
      // This code sends no event of its own; the call below is what lets the game go on.
      onUpdaterEvent({kManifestDownloadFailed, 0.0, ""});
      startWithoutServer("no content manifest could be had (" + event.message + ")");
      return;
    case Kind::UpToDate: onUpdaterEvent({kAlreadyUpToDate, 0.0, ""}); return;
    case Kind::Progress: onUpdaterEvent({kUpdateProgress, event.percent, ""}); return;
    case Kind::AssetUpdated: onUpdaterEvent({kAssetUpdated, 0.0, event.assetPath}); return;
    case Kind::AssetError: onUpdaterEvent({kAssetUpdateError, 0.0, event.assetPath}); return;
    case Kind::Finished:
      // Every table and picture is read afresh from the new version's folder.
      configureSearchPaths();
      Csv::forgetAll();
      onUpdaterEvent({kAssetUpdated, 0.0, ""});
      onUpdaterEvent({kUpdateFinished, 0.0, ""});
      return;
    case Kind::Failed: {
      // Copied first because onUpdaterEvent() changes the counter through retryFailed(). Were
      // kMaxRetries 3, failures seen with 0, 1 and 2 would each retry; the one seen with 3 resets
      // the counter and starts the game after 4 failures.
      const int before = retries_;
      onUpdaterEvent({kUpdateFailed, 0.0, ""});
      if (before == kMaxRetries)
        startWithoutServer("the update failed " + std::to_string(before + 1) + " times");
      return;
    }
  }
}

void ZTResourceManager::startWithoutServer(const std::string& why) {
  if (!updating_) return;
  engine::logWarning("content update: " + why + "; starting on the content at hand");
  startedWithoutServer_ = true;
  // Ended before the event goes out, so a listener that starts a new update from it doesn't have
  // that new run ended here.
  endUpdate();
  send(EVENT_FINISHED);
}

// Sends no EVENT_FINISHED itself, so a caller that stops a run must move on by its own means.
void ZTResourceManager::stopUpdate() {
  endUpdate();
  updater_.reset();
}

void ZTResourceManager::onUpdaterEvent(const UpdaterEvent& event) {
  if (!updating_) return;
  switch (event.code) {
    case kNoLocalManifest:
    case kManifestDownloadFailed:
    case kManifestParseFailed:
    case kNewVersionFound: return;
    case kAlreadyUpToDate:
    case kUpdateFinished:
      endUpdate();
      send(EVENT_FINISHED);
      return;
    case kUpdateProgress: {
      if (event.assetId == kVersionFileId || event.assetId == kManifestFileId) return;
      // The payload lives only for this call; a listener that needs the figure later must copy it.
      const engine::Value percent(event.percent);
      send(EVENT_PROGRESS, &percent);
      return;
    }
    case kAssetUpdated: send(EVENT_UPDATED); return;
    case kAssetUpdateError:
    case kDecompressError: send(EVENT_ERROR); return;
    case kUpdateFailed: retryFailed(); return;
    default:
      engine::logWarning("content update: unknown updater event " + std::to_string(event.code));
  }
}

void ZTResourceManager::retryFailed() {
  if (++retries_ > kMaxRetries) {
    retries_ = 0;
    return;
  }
  if (retry_) retry_();
}
