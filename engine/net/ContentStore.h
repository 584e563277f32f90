// The downloaded content in the writable directory's assets folder, taken a
// whole content version at a time.
//
// Layout: each version's files live in their own folder, assets/<version>/,
// and assets/manifest.json names the version in use. A new version is put
// together in its folder while the old one stays in use; commit() checks
// that every listed file is there and then writes the new manifest in one
// atomic write, which is the moment of the switch. Only after it are the old
// version's folder and any file the new manifest does not list removed. A
// process that dies at any point leaves the manifest naming a version whose
// folder is complete: the old one before the switch, the new one after.
// Folders of newer versions stay behind between starts so their downloads
// can resume; tidy() removes everything else.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/net/Manifest.h"

namespace engine {

class ContentStore {
 public:
  static constexpr const char* kManifestName = "manifest.json";

  explicit ContentStore(std::string assetsDir);

  const std::string& assetsDir() const { return dir_; }
  // The manifest of the complete download in use, or nullopt (none, or one
  // that does not parse or whose folder is incomplete; logged).
  std::optional<Manifest> current() const;
  // The folder of a version's files, ending in "/".
  std::string versionDir(int64_t version) const;
  std::string assetPath(int64_t version, const std::string& path) const;

  // Whether the file of `asset` in version `version`'s folder is complete.
  bool hasAsset(int64_t version, const ManifestAsset& asset) const;
  // Puts in `next`'s folder every asset whose bytes are already at hand (in
  // the version in use or in `packagedRoots`), checked by digest, and
  // returns the assets still to download.
  std::vector<ManifestAsset> reuse(const Manifest& next,
                                   const std::vector<std::string>& packagedRoots) const;
  // Switches to `next` when every file is in its folder; false (logged)
  // leaves the version in use as it was.
  bool commit(const Manifest& next) const;
  // Removes what is neither the version in use nor a newer one's download;
  // inside the version in use, every file its manifest does not list.
  void tidy() const;

 private:
  void removeTree(const std::string& folder) const;
  void removeUnlisted(const Manifest& manifest) const;

  std::string dir_;  // ends in "/"
};

}  // namespace engine
