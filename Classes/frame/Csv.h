// The one reader of master tables: "csv/" + name + ".csv" through the search
// paths.
//
// Line 1 is a comment, line 2 the column keys, every further non-empty line a
// row; cells are split at "," with no quoting, "$" inside a cell stands for a
// line break, every "\r" is dropped first. A line that is not UTF-8, or has
// fewer cells than there are keys (a file cut short), is refused; one log
// line per table names the refused lines. Every row therefore has every key. Each name is parsed
// once per process; load() hands out copies of the cached rows, rows() a read-only view for hot
// paths. A name that yields no rows is not cached, so a table that arrives later (a content update)
// is read then. After new content replaces tables that were already read, forgetAll() drops the
// cache so every table is read afresh; views taken before it must not be used after it, and
// generation() tells holders of derived data that they are stale.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

using CsvRow = std::map<std::string, std::string, std::less<>>;
using CsvTable = std::vector<CsvRow>;

class Csv {
 public:
  static CsvTable load(const std::string& name);
  // With a non-empty column list, the list supplies the keys and every
  // non-empty line from the first on is data. Cached under the name alone.
  static CsvTable load(const std::string& name, const std::vector<std::string>& columns);
  // The cached rows without a copy (loading them first if needed). The
  // reference stays valid until forgetAll() or a reset for a test.
  static const CsvTable& rows(const std::string& name);
  // rows(name), or no rows (with one log line per table) when the table
  // lacks one of the `required` columns: a store that cannot fill its fields
  // from a table treats it as missing rather than store empty texts.
  static const CsvTable& rowsWithColumns(const std::string& name,
                                         const std::vector<std::string>& required);
  // Forgets every cached table, so the next read parses the files as they
  // are now, and starts a new generation.
  static void forgetAll();
  // Changes whenever cached views may have been freed (forgetAll, a reset for
  // a test) and never repeats within the process, so an index built from
  // rows() can be keyed on it instead of on the table's address.
  static uint64_t generation();
  // Parses a table's text as load() does, without the file or the cache.
  static CsvTable parse(std::string text, const std::vector<std::string>& columns = {});
  // A row's cell; empty text when the row lacks the column.
  static const std::string& cell(const CsvRow& row, std::string_view key);
};
