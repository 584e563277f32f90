#include "frame/Csv.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/SingletonRegistry.h"
#include "engine/net/ContentStore.h"
#include "engine/net/Manifest.h"
#include "frame/SearchPaths.h"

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
  // The manifest vouching for each folder tables were read from (nullopt:
  // none), read once per cache.
  std::unordered_map<std::string, std::optional<engine::Manifest>> manifests;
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

// Whether the line is UTF-8 (shortest forms only, no surrogates): a table is
// text, and bytes that are not would reach the saves and break them.
bool isUtf8(std::string_view line) {
  for (size_t i = 0; i < line.size();) {
    unsigned char lead = static_cast<unsigned char>(line[i]);
    size_t length = lead < 0x80   ? 1
                    : lead < 0xC2 ? 0
                    : lead < 0xE0 ? 2
                    : lead < 0xF0 ? 3
                    : lead < 0xF5 ? 4
                                  : 0;
    if (length == 0 || i + length > line.size()) return false;
    uint32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      unsigned char next = static_cast<unsigned char>(line[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
        (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
      return false;
    i += length;
  }
  return true;
}

// A line the reader refused, by its line number in the file (from 1).
struct Refused {
  size_t line;
  std::string why;
};

// One log line for all the lines a table had refused, naming the first few.
void reportRefused(const std::string& what, const std::vector<Refused>& refused) {
  if (refused.empty()) return;
  constexpr size_t kNamed = 4;
  std::string line = what + ": " + std::to_string(refused.size()) + " line(s) refused (";
  for (size_t i = 0; i < refused.size() && i < kNamed; ++i) {
    if (i > 0) line += "; ";
    line += "line " + std::to_string(refused[i].line) + ": " + refused[i].why;
  }
  if (refused.size() > kNamed) line += "; ...";
  engine::logWarning(line + ")");
}

CsvTable parseTable(std::string text, const std::vector<std::string>& columns,
                    const std::string& what) {
  std::erase(text, '\r');
  std::vector<std::string_view> lines = splitKeepingEmpty(text, '\n');
  std::vector<std::string> keys;
  std::vector<Refused> refused;
  size_t first = 0;
  if (!columns.empty()) {
    keys = columns;
  } else {
    if (lines.size() < 2) return {};
    if (!isUtf8(lines[1])) {
      reportRefused(what, {{2, "the column keys are not UTF-8, so the table has none"}});
      return {};
    }
    for (std::string_view key : splitKeepingEmpty(lines[1], ','))
      keys.emplace_back(key);
    first = 2;
  }
  CsvTable rows;
  for (size_t i = first; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    if (!isUtf8(lines[i])) {
      refused.push_back({i + 1, "not UTF-8"});
      continue;
    }
    std::vector<std::string_view> cells = splitKeepingEmpty(lines[i], ',');
    // A line cut short (a truncated file, a lost comma) would fill its last
    // columns with nothing, or with the wrong cells.
    if (cells.size() < keys.size()) {
      refused.push_back(
          {i + 1, std::to_string(cells.size()) + " of " + std::to_string(keys.size()) + " cells"});
      continue;
    }
    CsvRow row;
    // Cells beyond the keys have no column to go to and are ignored.
    for (size_t p = 0; p < keys.size(); ++p)
      row[keys[p]] = withLineBreaks(cells[p]);
    rows.push_back(std::move(row));
  }
  reportRefused(what, refused);
  return rows;
}

// The manifest of the folder `folder` (a content root or the downloaded
// content in use): the packaged "res/local.manifest" or the download's own.
const std::optional<engine::Manifest>& manifestOf(const std::string& folder, bool downloaded) {
  auto& manifests = cache().manifests;
  auto found = manifests.find(folder);
  if (found != manifests.end()) return found->second;
  std::optional<engine::Manifest> manifest;
  if (downloaded) {
    manifest =
        engine::ContentStore(engine::Files::getInstance().writableDir() + "assets").current();
  } else if (auto read = engine::Files::getInstance().readFileAt(folder + "/res/local.manifest");
             read.status == engine::ReadStatus::Ok) {
    engine::ManifestParse parsed = engine::parseManifest(read.text);
    if (parsed.manifest) manifest = std::move(parsed.manifest);
  }
  return manifests[folder] = std::move(manifest);
}

// Whether `text`, read from `folder` + "/" + `path`, is what the folder's
// manifest lists (a folder without a manifest, or a file it does not list,
// is taken as it is).
bool matchesManifest(const std::string& folder, bool downloaded, const std::string& path,
                     const std::string& text) {
  const std::optional<engine::Manifest>& manifest = manifestOf(folder, downloaded);
  if (!manifest) return true;
  const engine::ManifestAsset* asset = manifest->find(path);
  if (!asset || engine::sha256Hex(text) == asset->sha256) return true;
  engine::logWarning("table " + folder + "/" + path +
                     " does not match its manifest's digest: refused");
  return false;
}

// A path in one spelling, so that the folder a table was found in can be
// told whatever way a root or the writable directory was written: "." and
// ".." steps, doubled and trailing "/" are taken out, and symbolic links of
// the part that exists are followed.
std::string normalPath(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path normal = fs::weakly_canonical(fs::path(path), error);
  if (error) normal = fs::path(path).lexically_normal();
  std::string text = normal.string();
  while (text.size() > 1 && text.back() == '/')
    text.pop_back();
  return text;
}

// The path of `file` inside `folder` (both normal), or nullopt when it lies
// elsewhere.
std::optional<std::string> pathInside(const std::string& file, const std::string& folder) {
  if (file.size() <= folder.size() + 1 || file.compare(0, folder.size(), folder) != 0 ||
      file[folder.size()] != '/')
    return std::nullopt;
  return file.substr(folder.size() + 1);
}

// A table's text through the search paths, refused when its bytes are not
// those the manifest of the folder it came from lists; a downloaded table
// refused so gives way to the packaged copy.
std::optional<std::string> readTable(const std::string& path) {
  auto& files = engine::Files::getInstance();
  const std::string resolved = files.resolve(path);
  if (resolved.empty()) return std::nullopt;
  // Read in the normal spelling: the file utilities refuse a path with "..".
  const std::string file = normalPath(resolved);
  std::optional<std::string> text = files.readText(file);
  if (!text) return std::nullopt;
  const std::string downloads = normalPath(downloadedContentFolder(files.writableDir()));
  if (std::optional<std::string> inside = pathInside(file, downloads)) {
    if (matchesManifest(downloads, true, *inside, *text)) return text;
  } else {
    for (const std::string& root : files.getContentRoots()) {
      const std::string folder = normalPath(root);
      if (pathInside(file, folder) == path)
        return matchesManifest(folder, false, path, *text) ? text : std::nullopt;
    }
    return text;
  }
  for (const std::string& root : files.getContentRoots()) {
    const std::string folder = normalPath(root);
    std::optional<std::string> packaged = files.readText(folder + "/" + path);
    if (packaged && matchesManifest(folder, false, path, *packaged)) return packaged;
  }
  return std::nullopt;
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
  std::optional<std::string> text = readTable(path);
  if (!text) {
    reportOnce(name, "table " + path + " not found: no rows");
    return kNoRows;
  }
  CsvTable rows = parseTable(std::move(*text), columns, "table " + path);
  if (rows.empty()) {
    reportOnce(name, "table " + path + " has no data rows");
    return kNoRows;
  }
  return tables[name] = std::move(rows);
}

}  // namespace

CsvTable Csv::parse(std::string text, const std::vector<std::string>& columns) {
  return parseTable(std::move(text), columns, "table text");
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
  current.manifests.clear();
  current.generation = ++lastGeneration;
}

const CsvTable& Csv::rowsWithColumns(const std::string& name,
                                     const std::vector<std::string>& required) {
  static const CsvTable kNoRows;
  const CsvTable& rows = loadCached(name, {});
  if (rows.empty() || required.empty()) return rows;
  // Every row has every column key (shorter lines are refused), so the first
  // row shows the table's columns.
  std::string missing;
  for (const std::string& column : required) {
    if (rows.front().find(column) != rows.front().end()) continue;
    missing += (missing.empty() ? "\"" : ", \"") + column + "\"";
  }
  if (missing.empty()) return rows;
  reportOnce(name + "#columns", "table csv/" + name + ".csv lacks the column(s) " + missing +
                                    "; refused as if it were missing");
  return kNoRows;
}

uint64_t Csv::generation() {
  return cache().generation;
}

const std::string& Csv::cell(const CsvRow& row, std::string_view key) {
  static const std::string kEmpty;
  auto found = row.find(key);
  return found == row.end() ? kEmpty : found->second;
}
