#include "frame/ZTResourceManager.h"

#include <rapidjson/document.h>

#include <optional>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"
#include "engine/core/Value.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/MainThreadQueue.h"
#include "frame/UserDefaultKeys.h"

namespace {

void send(const char* event, const engine::Value* payload = nullptr) {
  engine::EventDispatcher::getInstance().send(event, payload);
}

}  // namespace

ZTResourceManager& ZTResourceManager::getInstance() {
  return engine::Singleton<ZTResourceManager>::instance();
}

std::string ZTResourceManager::storagePath() {
  return engine::Files::getInstance().writableDir() + kStorageFolder;
}

std::string ZTResourceManager::manifestVersion(std::string_view manifestPath) {
  std::optional<std::string> text = engine::Files::getInstance().readText(manifestPath);
  if (!text) {
    engine::logInfo("content update: no manifest " + std::string(manifestPath));
    return "";
  }
  rapidjson::Document manifest;
  manifest.Parse(text->c_str(), text->size());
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
  if (version.empty()) return;
  auto& defaults = engine::UserDefault::getInstance();
  defaults.setString(UserDefaultKeys::kLocalManifestVersion, version);
  defaults.flush();
}

void ZTResourceManager::updateAssets(const std::string& manifestPath) {
  endUpdate();
  const unsigned generation = ++generation_;
  recordManifestVersion(manifestPath);
  updating_ = true;
  // Until a downloading updater is built in, the packaged content is the
  // newest there is. The answer waits for the next step, as a real
  // updater's would, so the loading layer is on screen before it moves on.
  engine::MainThreadQueue::getInstance().post([generation] {
    ZTResourceManager& manager = getInstance();
    if (manager.generation_ != generation) return;
    manager.onUpdaterEvent({kAlreadyUpToDate, 0.0, ""});
  });
}

void ZTResourceManager::stopUpdate() {
  endUpdate();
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
