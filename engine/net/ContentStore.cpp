/*
 * Keeps downloaded content in one folder per version, with a single manifest deciding which
 * version is in use. reuse() fills the next version's folder from bytes already on the device and
 * returns what is left to fetch; once those files are there, commit() checks the folder, replaces
 * the manifest and calls tidy(). The object holds nothing but the folder's path, so current()
 * reads the state from disk on each call. Digests are compared when files are gathered, while
 * current() and commit() compare sizes only.
 */
#include "engine/net/ContentStore.h"

#include <filesystem>
#include <set>

#include "engine/core/AtomicFile.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Only plain digits count, so "12" gives 12 while "v12" and "-1" give nothing. Up to 18 digits
// always fit in an int64_t, so stoll cannot overflow and throw.
std::optional<int64_t> folderVersion(const std::string& name) {
  if (name.empty() || name.size() > 18) return std::nullopt;
  for (char c : name) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return std::stoll(name);
}

bool fileMatches(const std::string& path, const ManifestAsset& asset, bool checkDigest) {
  std::error_code ec;
  // The size is compared first, so a missing or cut-off file is turned down without reading it.
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) != asset.size || ec) return false;
  if (!checkDigest) return true;
  FileRead read = Files::getInstance().readFileAt(path);
  return read.status == ReadStatus::Ok && sha256Hex(read.text) == asset.sha256;
}

}  // namespace

ContentStore::ContentStore(std::string assetsDir) : dir_(std::move(assetsDir)) {
  // Later paths are made by plain joining, so "assets" must become "assets/" here.
  if (!dir_.empty() && dir_.back() != '/') dir_ += '/';
}

std::string ContentStore::versionDir(int64_t version) const {
  return dir_ + std::to_string(version) + "/";
}

std::string ContentStore::assetPath(int64_t version, const std::string& path) const {
  return versionDir(version) + path;
}

// Compares presence and size, not the digest, which keeps current() from hashing a whole version
// on each call.
bool ContentStore::hasAsset(int64_t version, const ManifestAsset& asset) const {
  return fileMatches(assetPath(version, asset.path), asset, false);
}

std::optional<Manifest> ContentStore::current() const {
  FileRead read = Files::getInstance().readFileAt(dir_ + kManifestName);
  // Having no manifest is the normal state before a first download, so it is not logged.
  if (read.status == ReadStatus::Missing) return std::nullopt;
  if (read.status != ReadStatus::Ok) {
    logWarning("downloaded content: cannot read its manifest: " + read.error);
    return std::nullopt;
  }
  ManifestParse parsed = parseManifest(read.text);
  if (!parsed.manifest) {
    logWarning("downloaded content: its manifest is refused: " + parsed.error);
    return std::nullopt;
  }
  // A version counts only as a whole: one absent or wrongly sized file makes current() answer
  // nullopt.
  for (const ManifestAsset& asset : parsed.manifest->assets) {
    if (!hasAsset(parsed.manifest->contentVersion, asset)) {
      logWarning("downloaded content: version " + std::to_string(parsed.manifest->contentVersion) +
                 " lacks " + asset.path + "; it is not used");
      return std::nullopt;
    }
  }
  return parsed.manifest;
}

std::vector<ManifestAsset> ContentStore::reuse(
    const Manifest& next, const std::vector<std::string>& packagedRoots) const {
  std::vector<ManifestAsset> missing;
  std::optional<Manifest> inUse = current();
  Files& files = Files::getInstance();
  for (const ManifestAsset& asset : next.assets) {
    const std::string target = assetPath(next.contentVersion, asset.path);
    // The file is already there from an earlier try, so it needs neither a copy nor a download.
    if (fileMatches(target, asset, true)) continue;
    std::vector<std::string> sources;
    // For the same version the source would be the target itself, which has just failed the check.
    if (inUse && inUse->contentVersion != next.contentVersion) {
      sources.push_back(assetPath(inUse->contentVersion, asset.path));
    }
    // Tried after the version in use, in the order given.
    for (const std::string& root : packagedRoots) {
      sources.push_back(root + (root.empty() || root.back() == '/' ? "" : "/") + asset.path);
    }
    bool copied = false;
    // A source that does not match or cannot be copied gives way to the next; the asset is
    // reported missing only when none worked.
    for (const std::string& source : sources) {
      if (!fileMatches(source, asset, true)) continue;
      FileRead read = files.readFileAt(source);
      files.makeDirs(fs::path(target).parent_path().string());
      copied = read.status == ReadStatus::Ok && writeFileAtomically(target, read.text);
      if (copied) break;
    }
    if (!copied) missing.push_back(asset);
  }
  return missing;
}

bool ContentStore::commit(const Manifest& next) const {
  // Checks the whole list before anything changes, so a refusal leaves the old manifest and its
  // folder untouched.
  for (const ManifestAsset& asset : next.assets) {
    if (!hasAsset(next.contentVersion, asset)) {
      logWarning("content version " + std::to_string(next.contentVersion) + " lacks " + asset.path +
                 "; the content in use stays");
      return false;
    }
  }
  // Has to come before the manifest, which must not name a folder that is not yet secured on disk.
  if (!syncFolder(versionDir(next.contentVersion))) return false;
  if (!writeFileAtomically(dir_ + kManifestName, writeManifest(next))) {
    logWarning("content version " + std::to_string(next.contentVersion) +
               ": its manifest could not be written; the content in use stays");
    return false;
  }
  logInfo("content version " + std::to_string(next.contentVersion) + " is in use");
  // Must follow the manifest write: tidy() reads the manifest again, and only now does the
  // previous version count as old.
  tidy();
  return true;
}

void ContentStore::tidy() const {
  std::optional<Manifest> inUse = current();
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_, ec)) {
    const std::string name = entry.path().filename().string();
    if (name == kManifestName) continue;
    std::optional<int64_t> version = folderVersion(name);
    // With version 5 in use, folders 5 and 6 stay, while 4 and a folder named "tmp" go. Without a
    // usable manifest nothing tells old from new, so each folder with a version number stays.
    const bool keep =
        version && entry.is_directory(ec) && (!inUse || *version >= inUse->contentVersion);
    if (keep) continue;
    if (entry.is_directory(ec)) {
      removeTree(entry.path().string());
    } else if (name.rfind(kManifestName, 0) != 0) {
      Files::getInstance().removeFile(entry.path().string());
    }
  }
  removeStaleTemporaries(dir_ + kManifestName);
  if (inUse) removeUnlisted(*inUse);
}

void ContentStore::removeUnlisted(const Manifest& manifest) const {
  std::set<std::string> listed;
  for (const ManifestAsset& asset : manifest.assets)
    listed.insert(asset.path);
  const fs::path root = versionDir(manifest.contentVersion);
  // Paths are gathered first and removed after the walk, so the iterator never runs over a folder
  // that is changing.
  std::vector<std::string> extra;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string relative = fs::relative(it->path(), root, ec).generic_string();
    if (!listed.count(relative)) extra.push_back(it->path().string());
  }
  for (const std::string& path : extra)
    Files::getInstance().removeFile(path);
}

void ContentStore::removeTree(const std::string& folder) const {
  std::vector<fs::path> files;
  std::vector<fs::path> folders;
  std::error_code ec;
  // The iterator does not follow links to folders, and such a link is put with the files, so the
  // contents of its target are not listed for removal.
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    (it->is_directory(ec) && !it->is_symlink(ec) ? folders : files).push_back(it->path());
  }
  for (const fs::path& file : files)
    Files::getInstance().removeFile(file.string());
  // The folders below are removed through the filesystem library directly, so the permission to
  // change files is asked for here.
  if (!mayMutateFiles()) return;
  // Deepest first, so each folder is empty when its turn comes.
  for (auto it = folders.rbegin(); it != folders.rend(); ++it)
    fs::remove(*it, ec);
  // The walk lists only what is inside the folder, so the folder itself goes last. If something in
  // it could not be removed, this fails quietly and the folder stays.
  fs::remove(folder, ec);
}

}  // namespace engine
