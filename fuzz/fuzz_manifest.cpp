// Content manifests come from the network. Whatever parses must name only
// safe paths within the size limit, and must be written as a manifest that
// reads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/net/Manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::ManifestLimits limits;
  limits.maxAssetSize = 1 << 20;
  engine::ManifestParse first = engine::parseManifest(text, limits);
  if (!first.manifest) {
    if (first.error.empty()) std::abort();
    return 0;
  }
  for (const engine::ManifestAsset& asset : first.manifest->assets) {
    if (!engine::isSafeAssetPath(asset.path) || asset.size > limits.maxAssetSize) std::abort();
  }
  std::string written = engine::writeManifest(*first.manifest);
  engine::ManifestParse second = engine::parseManifest(written, limits);
  if (!second.manifest || engine::writeManifest(*second.manifest) != written) std::abort();
  return 0;
}
