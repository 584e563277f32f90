// Property lists come from the disk, where anything may have happened to
// them. Whatever parses must survive being written and read again unchanged,
// or a save would drift a little on every start.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::setLogSink([](engine::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto first = engine::plist::parse(text);
  if (!first) return 0;
  std::string written = engine::plist::serialize(*first);
  auto second = engine::plist::parse(written);
  if (!second || *second != *first) std::abort();
  return 0;
}
