// Master tables arrive by content download: any bytes must parse without
// fault, and every row may only use keys from the key line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "frame/Csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  CsvTable rows = Csv::parse(text);
  std::string clean = text;
  std::erase(clean, '\r');
  size_t firstBreak = clean.find('\n');
  size_t secondBreak =
      firstBreak == std::string::npos ? firstBreak : clean.find('\n', firstBreak + 1);
  std::string keyLine = firstBreak == std::string::npos
                            ? std::string()
                            : clean.substr(firstBreak + 1, secondBreak - firstBreak - 1);
  std::set<std::string> keys;
  size_t start = 0;
  while (true) {
    size_t comma = keyLine.find(',', start);
    keys.insert(keyLine.substr(start, comma == std::string::npos ? comma : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  for (const CsvRow& row : rows) {
    for (const auto& [key, cell] : row) {
      if (!keys.count(key) || cell.find('$') != std::string::npos) std::abort();
    }
  }
  return 0;
}
