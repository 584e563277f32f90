/*
 * Collects the values of known columns from CSV tables into sets keyed by column name, then turns
 * the figure columns into integers. readContentIds comes first, as the two figure functions work
 * on its result. Folders, tables and values that cannot be used are skipped without a report.
 */
#include "ContentIds.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace art {

namespace {

const std::set<std::string> kColumns = {"item_id",    "magic_id",    "quest_id",   "chara_img",
                                        "shop_id",    "item_img",    "day",        "stage_bg",
                                        "summons_id", "chara_ss_id", "enemy_ss_id"};

std::vector<std::string> splitCommas(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  // Empty fields in the middle are kept, so positions still match the keys, but one after a final
  // comma is not: "a,b," gives two fields. Quotes have no special meaning.
  while (std::getline(in, field, ',')) {
    while (!field.empty() && (field.back() == '\r' || field.back() == ' '))
      field.pop_back();
    fields.push_back(field);
  }
  return fields;
}

bool isPlainId(const std::string& value) {
  return !value.empty() && value.size() <= 64 &&
         std::all_of(value.begin(), value.end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
         });
}

void readTable(const std::filesystem::path& path, IdsByColumn& ids) {
  std::ifstream in(path);
  std::string line;
  // The second read overwrites the comment line with the keys. A file that cannot be opened or has
  // fewer than two lines adds nothing.
  if (!std::getline(in, line) || !std::getline(in, line)) return;
  std::vector<std::string> keys = splitCommas(line);
  while (std::getline(in, line)) {
    std::vector<std::string> row = splitCommas(line);
    for (size_t i = 0; i < keys.size() && i < row.size(); ++i) {
      // An entry appears only once a value passes, so a column may be absent from ids.
      if (kColumns.count(keys[i]) && isPlainId(row[i])) ids[keys[i]].insert(row[i]);
    }
  }
}

}  // namespace

IdsByColumn readContentIds(const std::vector<std::string>& csvFolders) {
  IdsByColumn ids;
  for (const std::string& folder : csvFolders) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) continue;
    // Sorted, so the result never depends on the order the disk lists files in.
    std::vector<std::filesystem::path> tables;
    // increment(ec) ends the walk on a disk error instead of throwing; tables found so far are
    // still read.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (it->path().extension() == ".csv") tables.push_back(it->path());
    }
    std::sort(tables.begin(), tables.end());
    for (const auto& table : tables)
      readTable(table, ids);
  }
  return ids;
}

namespace {

// The integer values of some columns, as figure ids.
std::set<int> integerIds(const IdsByColumn& ids, std::initializer_list<const char*> columns) {
  std::set<int> out;
  for (const char* column : columns) {
    auto found = ids.find(column);
    if (found == ids.end()) continue;
    for (const std::string& value : found->second) {
      int id = 0;
      auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), id);
      // The whole string must be the number: "12a" is refused because parsing stops early, while
      // "007" becomes 7.
      if (ec == std::errc() && end == value.data() + value.size() && id >= 0 && id < 1000000) {
        out.insert(id);
      }
    }
  }
  return out;
}

}  // namespace

std::set<int> figureIds(const IdsByColumn& ids) {
  std::set<int> out = integerIds(ids, {"chara_ss_id", "enemy_ss_id"});
  for (int id = 1; id <= 60; ++id)
    out.insert(id);
  out.insert(1200);  // the princess
  return out;
}

std::set<int> enemyFigureIds(const IdsByColumn& ids) {
  // No default range here: an id from 1 to 60 counts as an enemy only when a table names it.
  return integerIds(ids, {"enemy_ss_id"});
}

}  // namespace art
