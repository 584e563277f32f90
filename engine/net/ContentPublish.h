// Writes a content folder as a tree any static HTTP server can serve.
//
// OUT_DIR/<version>/<path> holds the files, OUT_DIR/manifest.json lists them
// with their sizes and digests and names "<version>/" as their base address
// (relative to the manifest). The manifest is written last, so a client
// never sees a manifest naming files that are not yet there, and earlier
// versions stay servable for clients still fetching them. A version that is
// not newer than the one already in OUT_DIR is refused.
#pragma once

#include <cstdint>
#include <string>

#include "engine/net/Manifest.h"

namespace engine {

struct PublishResult {
  bool ok = false;
  std::string error;
  Manifest manifest;
};

// The manifest of every regular file under `contentDir` (sorted by path;
// hidden files and folders are left out), with no base address.
PublishResult describeContent(const std::string& contentDir, int64_t version);

// The manifest packaged with the game, "res/local.manifest": the master
// tables (contentDir/csv, listed as "csv/...") with their digests, so a table
// whose bytes were changed is noticed at start-up.
PublishResult describePackagedTables(const std::string& contentDir, int64_t version);

PublishResult publishContent(const std::string& contentDir, const std::string& outDir,
                             int64_t version);

}  // namespace engine
