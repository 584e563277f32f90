// Any bytes read as an amount must give a value whose text is canonical and
// reads back, silently, as the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "frame/Bigint.h"

namespace {

size_t logLines = 0;

bool isCanonical(const std::string& text) {
  if (text.empty() || text == "-" || text == "-0") return false;
  size_t first = text[0] == '-' ? 1 : 0;
  if (text[first] == '0' && text.size() > first + 1) return false;
  return text.find_first_not_of("0123456789", first) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = [] {
    engine::setLogSink([](engine::LogLevel, std::string_view) { ++logLines; });
    return true;
  }();
  (void)installed;

  Bigint value(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string text = value.toString();
  if (!isCanonical(text)) std::abort();
  size_t before = logLines;
  Bigint again(text);
  if (logLines != before || again != value || again.toString() != text) std::abort();
  return 0;
}
