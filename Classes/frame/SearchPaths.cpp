/*
 * Decides whether the game uses the downloaded content or the packaged one, and builds the
 * resource search order from that. The version in the packaged manifest is compared with the one
 * ContentStore reports as current, and the download counts only when it is strictly newer.
 * configureSearchPaths() works the list out once, so it has to run again before another version's
 * folder is searched.
 */
#include "frame/SearchPaths.h"

#include "engine/core/Files.h"
#include "engine/net/ContentStore.h"
#include "engine/net/Manifest.h"

namespace {

// The packaged content's version, from "res/local.manifest" in the roots.
int64_t packagedVersion() {
  auto& files = engine::Files::getInstance();
  for (const std::string& root : files.getContentRoots()) {
    auto read = files.readFileAt(root + "/res/local.manifest");
    // A root whose manifest cannot be read or parsed is passed over and the next one is tried.
    if (read.status != engine::ReadStatus::Ok) continue;
    if (auto parsed = engine::parseManifest(read.text); parsed.manifest) {
      return parsed.manifest->contentVersion;
    }
  }
  return 0;
}

}  // namespace

int64_t contentVersionInUse(const std::string& writablePath) {
  const int64_t packaged = packagedVersion();
  std::optional<engine::Manifest> inUse = engine::ContentStore(writablePath + "assets").current();
  // With 5 packaged, a download of 6 gives 6, while one of 5 or 4 gives 5.
  return inUse && inUse->contentVersion > packaged ? inUse->contentVersion : packaged;
}

std::string downloadedContentFolder(const std::string& writablePath) {
  engine::ContentStore store(writablePath + "assets");
  std::optional<engine::Manifest> inUse = store.current();
  if (!inUse || inUse->contentVersion <= packagedVersion()) return writablePath + "assets";
  std::string folder = store.versionDir(inUse->contentVersion);
  // Drops the closing "/", since gameSearchPaths() adds its own.
  folder.pop_back();
  return folder;
}

std::vector<std::string> gameSearchPaths(const std::string& writablePath) {
  const std::string assets = downloadedContentFolder(writablePath);
  return {
      assets + "/sounds/",
      assets + "/images/",
      assets + "/csv/",
      // Names with their folder ("csv/hero.csv", "images/a.png") as a
      // content version lists them, before the packaged copies.
      assets + "/",
      "csv",
      "images",
      "fonts",
      "sounds",
      assets + "/ss/",
      assets + "/ss_effect/",
  };
}

void configureSearchPaths() {
  auto& files = engine::Files::getInstance();
  files.setSearchDirs(gameSearchPaths(files.writableDir()));
}
