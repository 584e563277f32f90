#include "frame/Csv.h"

#include <atomic>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/SingletonRegistry.h"

namespace {

// Counts cache lifetimes and forgets over the whole process. It is not part
// of the cache, so a cache made anew after a reset cannot repeat a
// generation an index was built in.
std::atomic<uint64_t> lastGeneration{0};

// The process-wide parse cache. A name is only entered once it has rows.
struct CsvCache {
  CsvCache() : generation(++lastGeneration) {}

  std::unordered_map<std::string, CsvTable> tables;
  // Names whose absence was already logged, so a hot path asking again stays quiet.
  std::unordered_set<std::string> reported;
  uint64_t generation;
};

CsvCache& cache() {
  return engine::Singleton<CsvCache>::instance();
}

void reportOnce(const std::string& name, const std::string& message) {
  if (cache().reported.insert(name).second) engine::logWarning(message);
}

std::vector<std::string_view> splitKeepingEmpty(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (true) {
    size_t found = text.find(separator, start);
    if (found == std::string_view::npos) {
      pieces.push_back(text.substr(start));
      return pieces;
    }
    pieces.push_back(text.substr(start, found - start));
    start = found + 1;
  }
}

std::string withLineBreaks(std::string_view cell) {
  std::string out(cell);
  for (char& c : out) {
    if (c == '$') c = '\n';
  }
  return out;
}

// A table name must stay inside the csv folder: it is often built from data.
bool isSafeName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) return false;
  for (std::string_view segment : splitKeepingEmpty(name, '/')) {
    if (segment == "..") return false;
  }
  return true;
}

CsvTable parseTable(std::string text, const std::vector<std::string>& columns) {
  std::erase(text, '\r');
  std::vector<std::string_view> lines = splitKeepingEmpty(text, '\n');
  std::vector<std::string> keys;
  size_t first = 0;
  if (!columns.empty()) {
    keys = columns;
  } else {
    if (lines.size() < 2) return {};
    for (std::string_view key : splitKeepingEmpty(lines[1], ','))
      keys.emplace_back(key);
    first = 2;
  }
  CsvTable rows;
  for (size_t i = first; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    std::vector<std::string_view> cells = splitKeepingEmpty(lines[i], ',');
    CsvRow row;
    // Cells beyond the keys have no column to go to and are ignored.
    size_t count = std::min(cells.size(), keys.size());
    for (size_t p = 0; p < count; ++p)
      row[keys[p]] = withLineBreaks(cells[p]);
    rows.push_back(std::move(row));
  }
  return rows;
}

const CsvTable& loadCached(const std::string& name, const std::vector<std::string>& columns) {
  static const CsvTable kNoRows;
  auto& tables = cache().tables;
  auto found = tables.find(name);
  if (found != tables.end() && !found->second.empty()) return found->second;
  if (!isSafeName(name)) {
    reportOnce(name, "table name refused: \"" + name + "\"");
    return kNoRows;
  }
  std::string path = "csv/" + name + ".csv";
  std::optional<std::string> text = engine::Files::getInstance().readText(path);
  if (!text) {
    reportOnce(name, "table " + path + " not found: no rows");
    return kNoRows;
  }
  CsvTable rows = parseTable(std::move(*text), columns);
  if (rows.empty()) {
    reportOnce(name, "table " + path + " has no data rows");
    return kNoRows;
  }
  return tables[name] = std::move(rows);
}

}  // namespace

CsvTable Csv::parse(std::string text, const std::vector<std::string>& columns) {
  return parseTable(std::move(text), columns);
}

CsvTable Csv::load(const std::string& name) {
  return loadCached(name, {});
}

CsvTable Csv::load(const std::string& name, const std::vector<std::string>& columns) {
  return loadCached(name, columns);
}

const CsvTable& Csv::rows(const std::string& name) {
  return loadCached(name, {});
}

void Csv::forgetAll() {
  CsvCache& current = cache();
  current.tables.clear();
  // A table missing before may have arrived with the new content; if it is
  // still missing, that is worth one line again.
  current.reported.clear();
  current.generation = ++lastGeneration;
}

uint64_t Csv::generation() {
  return cache().generation;
}

const std::string& Csv::cell(const CsvRow& row, std::string_view key) {
  static const std::string kEmpty;
  auto found = row.find(key);
  return found == row.end() ? kEmpty : found->second;
}
