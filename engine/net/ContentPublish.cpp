/*
 * Turns a content folder into a manifest of paths, sizes and SHA-256 digests, and can copy the
 * files into a version folder for serving. describeContent() does the walk and the hashing for
 * both other functions. publishContent() first compares versions, then describes the source,
 * copies file by file against that description and writes the manifest at the end; a failure
 * before that leaves the published manifest as it was.
 */
#include "engine/net/ContentPublish.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/AtomicFile.h"
#include "engine/core/Files.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Tests each component, so both ".cache/a.png" and "ui/.old/a.png" are hidden. The path is
// relative to the content folder, so a dot name above that folder does not matter.
bool isHidden(const fs::path& relative) {
  for (const fs::path& part : relative) {
    if (!part.empty() && part.string().front() == '.') return true;
  }
  return false;
}

}  // namespace

PublishResult describeContent(const std::string& contentDir, int64_t version) {
  PublishResult result;
  result.manifest.contentVersion = version;
  std::error_code ec;
  if (!fs::is_directory(contentDir, ec)) {
    result.error = contentDir + " is not a folder";
    return result;
  }
  const fs::path root(contentDir);
  // A failed step ends the loop with its error in ec, which is examined afterwards: a folder
  // listed halfway is an error, not a shorter manifest.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const fs::path relative = fs::relative(it->path(), root, ec);
    if (isHidden(relative)) continue;
    // Gives forward slashes on every platform, as the manifest's paths need.
    const std::string path = relative.generic_string();
    if (!isSafeAssetPath(path)) {
      result.error = "cannot publish " + path + ": not a plain relative name";
      return result;
    }
    FileRead read = Files::getInstance().readFileAt(it->path().string());
    if (read.status != ReadStatus::Ok) {
      result.error = "cannot read " + it->path().string() + ": " + read.error;
      return result;
    }
    result.manifest.assets.push_back({path, read.text.size(), sha256Hex(read.text)});
  }
  if (ec) {
    result.error = "cannot list " + contentDir + ": " + ec.message();
    return result;
  }
  // Directory order is unspecified; sorting makes equal content give an equal list.
  std::sort(result.manifest.assets.begin(), result.manifest.assets.end(),
            [](const ManifestAsset& a, const ManifestAsset& b) { return a.path < b.path; });
  result.ok = true;
  return result;
}

PublishResult describePackagedTables(const std::string& contentDir, int64_t version) {
  // Paths come back relative to the csv folder, so the prefix is put back on each; a shared prefix
  // leaves the sorted order intact.
  PublishResult result = describeContent(contentDir + "/csv", version);
  for (ManifestAsset& asset : result.manifest.assets)
    asset.path = "csv/" + asset.path;
  return result;
}

PublishResult publishContent(const std::string& contentDir, const std::string& outDir,
                             int64_t version) {
  PublishResult result;
  Files& files = Files::getInstance();
  const std::string out = outDir.empty() || outDir.back() == '/' ? outDir : outDir + "/";
  const std::string manifestPath = out + "manifest.json";
  FileRead existing = files.readFileAt(manifestPath);
  // A missing or unparsable manifest does not stop publishing. With version 7 in place, 6 and 7
  // are refused and 8 goes on.
  if (existing.status == ReadStatus::Ok) {
    ManifestParse parsed = parseManifest(existing.text);
    if (parsed.manifest && parsed.manifest->contentVersion >= version) {
      result.error = "version " + std::to_string(version) + " is not newer than version " +
                     std::to_string(parsed.manifest->contentVersion) + " in " + outDir;
      return result;
    }
  }
  result = describeContent(contentDir, version);
  if (!result.ok) return result;
  // describeContent() has set ok for the description alone; it must stay false until the files and
  // the manifest are written.
  result.ok = false;
  const std::string folder = std::to_string(version) + "/";
  result.manifest.baseUrl = folder;
  for (const ManifestAsset& asset : result.manifest.assets) {
    const std::string target = out + folder + asset.path;
    FileRead read = files.readFileAt((fs::path(contentDir) / asset.path).string());
    files.makeDirs(fs::path(target).parent_path().string());
    // The source is read a second time here, so the digest is compared again: a file edited since
    // it was described stops the publishing instead of being served under the wrong digest.
    if (read.status != ReadStatus::Ok || sha256Hex(read.text) != asset.sha256 ||
        !writeFileAtomically(target, read.text)) {
      result.error = "cannot publish " + asset.path;
      return result;
    }
  }
  if (!writeFileAtomically(manifestPath, writeManifest(result.manifest))) {
    result.error = "cannot write " + manifestPath;
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace engine
