// Run records are files a player may hand around. Whatever the reader takes
// must name only files inside the data directory, and whatever it refuses
// must say why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "RecordFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  std::optional<RunRecord> record = parseRecord(text, &why);
  if (!record) {
    if (why.empty()) std::abort();
    return 0;
  }
  for (const RecordedFile& file : record->files) {
    if (!isSafeRelativePath(file.path)) std::abort();
  }
  return 0;
}
