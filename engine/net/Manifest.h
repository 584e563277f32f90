// The content manifest: which content version a folder of assets is, where
// its files are served from, and every file with its size and SHA-256.
//
// The document is our own JSON:
//   {"format": 1, "content_version": 7, "base_url": "http://host/zentrel/",
//    "assets": [{"path": "csv/hero.csv", "size": 1234, "sha256": "ab12…"}]}
// Versions are whole numbers that only grow. Paths are relative, use "/",
// and never climb out of the folder; the parser refuses anything else, so a
// manifest from the network can name only files inside the assets folder.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ManifestAsset {
  std::string path;
  uint64_t size = 0;
  std::string sha256;  // 64 lower-case hex digits
};

struct Manifest {
  static constexpr int kFormat = 1;
  int64_t contentVersion = 0;
  std::string baseUrl;
  std::vector<ManifestAsset> assets;

  const ManifestAsset* find(std::string_view path) const;
};

struct ManifestParse {
  std::optional<Manifest> manifest;
  std::string error;  // why it was refused, for the log line
};

// Limits a manifest from outside is held to.
struct ManifestLimits {
  uint64_t maxAssetSize = 64ull * 1024 * 1024;
  size_t maxAssets = 100000;
};

ManifestParse parseManifest(std::string_view json, const ManifestLimits& limits = {});
std::string writeManifest(const Manifest& manifest);

// A path an asset may have: relative, "/"-separated, no "..", ".", empty
// parts, backslash, NUL or control characters.
bool isSafeAssetPath(std::string_view path);

// SHA-256 of `data` as 64 lower-case hex digits.
std::string sha256Hex(std::string_view data);

}  // namespace engine
