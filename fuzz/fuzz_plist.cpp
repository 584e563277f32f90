// Property lists come from the disk, where anything may have happened to
// them. Whatever parses must be written as a document that reads back, and
// writing what was read back must give the same bytes again, or a save would
// drift a little on every start. (The writer replaces text that XML cannot
// carry, so the first round may change such text; later rounds never do.)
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
  if (!second) std::abort();
  if (engine::plist::serialize(*second) != written) std::abort();
  return 0;
}
