/*
 * Checks the game's content tables, read through Csv, against the rules written here and gathers
 * the breaches as lines of text instead of stopping at the first. check() runs one method per
 * group of tables; these fetch rows with table(), test cells with small helpers such as integer()
 * and amount(), and report through fail(). Later checks lean on members filled by earlier ones:
 * checkStages() sets lastStage_ for the stage ranges, and checkEntries() gathers holders_ and
 * itemLevelTotal_ for the special configurations and the mission targets. The order of calls in
 * check() therefore matters.
 */
#include "content/ContentChecker.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <set>

#include "effects/EffectTypes.h"
#include "frame/Common.h"

namespace {

// Passed as the upper bound where a column has no limit of its own; what remains then is that the
// value must fit 64 bits.
constexpr long long kMax = std::numeric_limits<long long>::max();
// The first double a signed 64-bit integer cannot hold.
constexpr double kRealInt64Limit = 9223372036854775808.0;

// The sound numbers share one "now playing" slot with the stage music keys:
// 100 means silence, 101 to 132 are the game's own sounds.
constexpr long long kFirstSoundNumber = 100;
// Both ends are inclusive: a stage_bgm of 100 or 132 is reported, 99 and 133 are not.
constexpr long long kLastSoundNumber = 132;

// The test for empty text is needed because std::all_of is true for an empty range, which would
// make an empty cell count as a number.
bool isDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Decimal as the generator and the game write it: no sign but "-", no
// leading zeros.
bool isPlainDecimal(std::string_view text) {
  std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  // A single digit passes whatever it is, so "0" is plain while "007" and "-05" are not. The
  // characters are not checked here; integer() calls this only after parseInteger() has accepted
  // the text.
  return digits.size() == 1 || !digits.starts_with('0');
}

// Gives no value for empty text, a "+" sign, stray characters or a number beyond 64 bits. Leading
// zeros are let through, so "007" gives 7; integer() reports those separately.
std::optional<long long> parseInteger(std::string_view text) {
  std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  // The sign has been cut off, so a lone "-" leaves nothing and is refused, as is "--5".
  if (!isDigits(digits)) return std::nullopt;
  long long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Overflow shows up here: 9223372036854775808 is all digits but one above the largest value, and
  // from_chars returns an error for it.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The effect types the game acts on through their own configuration number.
bool isOrdinaryEffect(long long number) {
  // The first test is a numeric range with both ends included, so it relies on the order of the
  // enumerators: a type placed between ZtIcCharaAtK and ZtIcCharaAtK2 becomes an ordinary effect
  // without a change here.
  return (number >= ZtIcCharaAtK && number <= ZtIcCharaAtK2) || number == ZtIcQuestTime2 ||
         number == ZtIcRisetGetCurrencyId2_2;
}

// A number as a level text writes it, with the text around it.
struct Figure {
  // An own copy, unlike before and after, which point into the text given to figures(). A Figure
  // must therefore not be used once that text is gone.
  std::string written;
  double value;
  double halfUnit;          // half a unit of its last written digit
  std::string_view before;  // the text up to the number
  std::string_view after;   // the text after it
};

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Scans from left to right and returns the figures in the order of the text. "30秒ごとに+5%" gives
// two: 30 with nothing before it, and 5 with "+" just before and "%" just after it.
std::vector<Figure> figures(std::string_view text) {
  std::vector<Figure> found;
  size_t i = 0;
  while (i < text.size()) {
    // Working byte by byte is sound for UTF-8 text, since the bytes of a multi-byte character are
    // all 0x80 or above and cannot look like a digit.
    if (!isDigit(text[i])) {
      ++i;
      continue;
    }
    size_t start = i;
    // A dot counts only after a first digit, because the run has to start with one.
    while (i < text.size() && (isDigit(text[i]) || text[i] == '.'))
      ++i;
    std::string written(text.substr(start, i - start));
    size_t dot = written.find('.');
    double halfUnit = 0.5;
    // Runs once per digit after the dot, and not at all without a dot. "1.50" has 4 - 1 - 1 = 2
    // decimals, so 0.5 becomes 0.005; "30" keeps 0.5.
    for (size_t d = dot == std::string::npos ? 0 : written.size() - dot - 1; d > 0; --d)
      halfUnit /= 10;
    found.push_back({written, std::strtod(written.c_str(), nullptr), halfUnit,
                     text.substr(0, start), text.substr(i)});
  }
  return found;
}

// What a figure of a level text stands for.
enum class FigureKind { Other, Value, TickTurn, KillTurn, LevelStep };

// The forms the level texts use: "×1.50" and "+50%" / "-2%" / "最大HPの0.2%"
// for the value, "30秒ごと", "5体ごと" and "Lv10ごと" for the turn. Anything
// else (chances, stage ranges, durations) is not a figure checked here.
FigureKind kindOf(const Figure& figure, double& expectedValue, double& tolerance) {
  // "×1.50" expects an item_value of 150. The half unit is scaled by the same 100, from 0.005 to
  // 0.5, so 149.5 to 150.5 agrees with the text.
  if (figure.before.ends_with("×")) {
    expectedValue = figure.value * 100;
    tolerance = figure.halfUnit * 100;
    return FigureKind::Value;
  }
  tolerance = figure.halfUnit;
  expectedValue = figure.value;  // a turn or step is written as it is
  if (figure.after.starts_with("%")) {
    // item_value is compared as a percentage of the whole, with 100 as no change, so "+50%"
    // expects 150.
    if (figure.before.ends_with("+")) {
      expectedValue = 100 + figure.value;
      return FigureKind::Value;
    }
    // A reduction is held as what is left: "-2%" expects 98, and "最大HPの0.2%" expects 99.8 with a
    // tolerance of 0.05. A percentage with other text before it, such as a chance, matches none of
    // the later forms and ends as Other.
    if (figure.before.ends_with("-") || figure.before.ends_with("最大HPの")) {
      expectedValue = 100 - figure.value;
      return FigureKind::Value;
    }
  }
  if (figure.after.starts_with("秒ごと")) return FigureKind::TickTurn;
  if (figure.after.starts_with("体ごと")) return FigureKind::KillTurn;
  // Needs both sides to match, since "Lv" alone may also stand before a plain level number.
  if (figure.before.ends_with("Lv") && figure.after.starts_with("ごと"))
    return FigureKind::LevelStep;
  return FigureKind::Other;
}

}  // namespace

std::vector<std::string> ContentChecker::check() {
  // The results and the shared members are reset first, so a second call on the same object does
  // not repeat old problems or add to old totals.
  problems_.clear();
  holders_.clear();
  itemLevelTotal_ = 0;
  lastStage_ = 0;
  checkBasics();
  // Has to come before checkEffectFamily(), which compares the stage ranges of entries with
  // lastStage_.
  checkStages();
  checkHeroes();
  checkBusinesses();
  checkConfigs();
  // Fills holders_ and itemLevelTotal_. If checkSpecialConfigs() ran earlier it would find no
  // holder for any configuration, and checkMissions() would cap the fourth mission at 0.
  checkEffectFamily();
  checkFormations();
  checkSpecialConfigs();
  checkMixing();
  checkMissions();
  checkArena();
  checkShopAndCalendar();
  return problems_;
}

// Rows are counted from 1, and row 0 stands for the table as a whole; an empty column name is left
// out too. A full line reads "table arena row 3 column stage_ID: rounds must ascend".
void ContentChecker::fail(std::string_view table, size_t row, std::string_view column,
                          std::string_view what) {
  std::string line = "table " + std::string(table);
  if (row > 0) line += " row " + std::to_string(row);
  if (!column.empty()) line += " column " + std::string(column);
  problems_.push_back(line + ": " + std::string(what));
}

// Returns null, with the reason already reported, when the table has no rows or lacks one of the
// columns. Callers can therefore skip a null result without a message of their own. The pointer
// refers to the rows held by Csv, not to a copy.
const CsvTable* ContentChecker::table(const std::string& name,
                                      const std::vector<std::string>& columns) {
  const CsvTable& rows = Csv::rows(name);
  if (rows.empty()) {
    fail(name, 0, "", "missing or without data rows");
    return nullptr;
  }
  bool complete = true;
  // Goes on after a missing column so that one run names all of them. Looking at the first row is
  // how a column's presence is judged for the table.
  for (const std::string& column : columns) {
    if (!rows.front().contains(column)) {
      fail(name, 0, column, "column missing");
      complete = false;
    }
  }
  return complete ? &rows : nullptr;
}

// Reports an unreadable or out-of-range cell and still returns a number, so that the caller can go
// on with the row. Unreadable text gives min; a value outside the range comes back unchanged, so a
// caller that uses it as an index must test it again.
long long ContentChecker::integer(std::string_view table, size_t row, const CsvRow& cells,
                                  std::string_view column, long long min, long long max) {
  const std::string& text = Csv::cell(cells, column);
  std::optional<long long> value = parseInteger(text);
  if (!value) {
    fail(table, row, column, "\"" + text + "\" is not a whole number within 64 bits");
    return min;
  }
  // The value itself is usable, so this reports and carries on. hasId() shows why the spelling
  // matters: it compares text, and "07" does not match "7".
  if (!isPlainDecimal(text)) {
    fail(table, row, column,
         "\"" + text + "\" has leading zeros; the game looks such values up as text");
  }
  if (*value < min || *value > max) {
    fail(table, row, column,
         text + " is outside " + std::to_string(min) + " to " + std::to_string(max));
  }
  return *value;
}

// Sets no limit on the length, so an amount of thirty digits passes although it is far beyond 64
// bits. A sign, a decimal point or an empty cell is reported.
void ContentChecker::amount(std::string_view table, size_t row, const CsvRow& cells,
                            std::string_view column) {
  const std::string& text = Csv::cell(cells, column);
  if (!isDigits(text)) fail(table, row, column, "\"" + text + "\" is not a decimal amount");
}

void ContentChecker::number(std::string_view table, size_t row, const CsvRow& cells,
                            std::string_view column, double min, double max) {
  const std::string& text = Csv::cell(cells, column);
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  // strtod must have used up the whole text. Empty text needs its own test, because there the
  // start and the end are the same place and the comparison alone would accept it.
  if (text.empty() || end != text.c_str() + text.size()) {
    fail(table, row, column, "\"" + text + "\" is not a number");
  } else if (value < min || value > max) {
    fail(table, row, column,
         text + " is outside " + std::to_string(min) + " to " + std::to_string(max));
  }
}

// Catches values that integer() accepts but that grow when turned into a double:
// 9223372036854775807 rounds up to 9223372036854775808.0, which no longer fits. Text that is no
// number reads as 0 and passes, so this is paired with integer() or amount() on the same column.
void ContentChecker::fitsInt64ThroughReal(std::string_view table, size_t row, const CsvRow& cells,
                                          std::string_view column) {
  const std::string& text = Csv::cell(cells, column);
  if (std::strtod(text.c_str(), nullptr) >= kRealInt64Limit)
    fail(table, row, column, text + " read as a real does not fit a signed 64-bit integer");
}

// Expects level 1 in the first row and one more in each row after it. For 1, 2, 4 the third row is
// reported with "level 3 expected", and the check stops there, since one gap would put all the
// following rows out of step as well.
void ContentChecker::levels(std::string_view table, const CsvTable& rows, std::string_view column) {
  for (size_t i = 0; i < rows.size(); ++i) {
    long long level = integer(table, i + 1, rows[i], column, 1, kMax);
    if (level != static_cast<long long>(i) + 1) {
      fail(table, i + 1, column, "level " + std::to_string(i + 1) + " expected (gap or disorder)");
      return;
    }
  }
}

// Compares the cells as text in a linear search and reports nothing itself. A table without rows
// gives false.
bool ContentChecker::hasId(const std::string& name, const std::string& column,
                           const std::string& id) {
  const CsvTable& rows = Csv::rows(name);
  return std::any_of(rows.begin(), rows.end(),
                     [&](const CsvRow& row) { return Csv::cell(row, column) == id; });
}

void ContentChecker::checkBasics() {
  if (const CsvTable* rows = table("config", {"config_no"})) {
    if (rows->size() < 3) fail("config", 0, "", "needs at least three data rows");
    // Only the first three rows are read; the size test in the condition keeps a shorter table,
    // already reported above, from being read past its end.
    for (size_t i = 0; i < rows->size() && i < 3; ++i)
      number("config", i + 1, (*rows)[i], "config_no", 0, 1e6);
  }
  for (const char* bonus : {"get_currency_id2", "get_currency_id3"}) {
    if (const CsvTable* rows = table(bonus, {"probability", "no"})) {
      for (size_t i = 0; i < rows->size(); ++i) {
        integer(bonus, i + 1, (*rows)[i], "probability", 0, 100);
        integer(bonus, i + 1, (*rows)[i], "no", 0, 1000000);
      }
    }
  }
  // The largest double is about 1.8e308, and 102 groups of three digits reach 10 to the power of
  // 306, hence the least number of rows.
  if (const CsvTable* rows = table("unit", {"unit_id"})) {
    // Suffixes for every group of three digits up to the largest double.
    if (rows->size() < 102) fail("unit", 0, "unit_id", "fewer suffixes than a double can need");
  }
  // The upper bound is thirty days in seconds, 2592000.
  if (const CsvTable* rows = table("local_notification", {"id", "text", "time"})) {
    for (size_t i = 0; i < rows->size(); ++i)
      integer("local_notification", i + 1, (*rows)[i], "time", 0, 30 * 86400);
  }
  if (const CsvTable* rows = table("tutorial", {"tutorial_id", "tutorial_title", "tutorial_txt",
                                                "tutorial_head", "tutorial_comment"})) {
    // Pages 1 to 10 must each be there, in whatever order the rows stand; further pages are
    // allowed.
    for (int page = 1; page <= 10; ++page) {
      if (!hasId("tutorial", "tutorial_id", std::to_string(page)))
        fail("tutorial", 0, "tutorial_id", "page " + std::to_string(page) + " missing");
    }
    for (size_t i = 0; i < rows->size(); ++i)
      integer("tutorial", i + 1, (*rows)[i], "tutorial_head", -1000, 1000);
  }
}

void ContentChecker::checkStages() {
  const CsvTable* rows =
      table("stage_master",
            {"stage_main", "stage_sub", "enemy_hp", "get_currency_id1", "get_currency_id2",
             "get_currency_id3", "enemy_ss_id", "stage_bg", "stage_bgm"});
  if (!rows) return;
  // The stage of the row before. Starting from 0 and 0 makes 1-1 the only first row accepted.
  long long main = 0;
  long long sub = 0;
  for (size_t i = 0; i < rows->size(); ++i) {
    const CsvRow& row = (*rows)[i];
    long long m = integer("stage_master", i + 1, row, "stage_main", 1, kMax);
    long long s = integer("stage_master", i + 1, row, "stage_sub", 1, kMax);
    // A new main stage is taken only as the next number and with sub stage 1; otherwise the main
    // stage must stay and the sub stage grow by one. So 1-1, 1-2, 2-1 is in order, while 1-3
    // straight after 1-1 is reported.
    if (m == main + 1 && s == 1) {
      main = m;
    } else if (m != main || s != sub + 1) {
      fail("stage_master", i + 1, "stage_sub",
           "stage " + std::to_string(m) + "-" + std::to_string(s) + " breaks the order");
    }
    // Follows the row even after a break, so a gap inside a main stage is reported once: after 1-1
    // and 1-3, a row 1-4 is in order again. main moves only in the branch above, so a skipped main
    // stage is reported on each row until the expected one comes.
    sub = s;
    integer("stage_master", i + 1, row, "enemy_hp", 1, kMax);
    fitsInt64ThroughReal("stage_master", i + 1, row, "enemy_hp");
    amount("stage_master", i + 1, row, "get_currency_id1");
    integer("stage_master", i + 1, row, "get_currency_id2", 0, 1000000);
    integer("stage_master", i + 1, row, "get_currency_id3", 0, 1000000);
    integer("stage_master", i + 1, row, "enemy_ss_id", 1, kMax);
    long long bgm = integer("stage_master", i + 1, row, "stage_bgm", 1, kMax);
    if (bgm >= kFirstSoundNumber && bgm <= kLastSoundNumber)
      fail("stage_master", i + 1, "stage_bgm",
           std::to_string(bgm) + " is taken by silence or a sound number (100 to 132)");
  }
  // The last main stage reached in order. It stays 0 when stage_master could not be used, and
  // checkEntries() then leaves out its test against the last stage.
  lastStage_ = main;
  if (const CsvTable* crystals = table("reste_get_currencyid1", {"STAGE", "currency_id_2"})) {
    for (size_t i = 0; i < crystals->size(); ++i) {
      integer("reste_get_currencyid1", i + 1, (*crystals)[i], "STAGE", 1, main);
      number("reste_get_currencyid1", i + 1, (*crystals)[i], "currency_id_2", 0, 1e15);
    }
  }
}

void ContentChecker::checkHeroes() {
  const CsvTable* rows = table("chara_master", {"chara_id", "chara_lv", "chara_name", "chara_atk",
                                                "currency_id1", "chara_img", "chara_ss_id"});
  if (!rows) return;
  std::string hero;
  long long expected = 1;
  for (size_t i = 0; i < rows->size(); ++i) {
    const CsvRow& row = (*rows)[i];
    // The rows of one hero have to stand together, because a change of chara_id restarts the
    // count. A hero whose rows continue further down would be expected to begin at level 1 again.
    if (Csv::cell(row, "chara_id") != hero) {
      hero = Csv::cell(row, "chara_id");
      expected = 1;
    }
    if (integer("chara_master", i + 1, row, "chara_lv", 1, kMax) != expected)
      fail("chara_master", i + 1, "chara_lv", "level " + std::to_string(expected) + " expected");
    // Counts rows, not the levels found, so levels 1, 2, 4, 5 give a report for 4 and another for
    // 5. Unlike levels(), this loop keeps going because the other columns of the row are checked
    // in it too.
    ++expected;
    amount("chara_master", i + 1, row, "chara_atk");
    amount("chara_master", i + 1, row, "currency_id1");
    integer("chara_master", i + 1, row, "chara_ss_id", 1, kMax);
  }
}

void ContentChecker::checkBusinesses() {
  const CsvTable* rows = table("quest_master", {"quest_id", "quest_name", "autoquest_currency_id1",
                                                "autoquest_currency_id3"});
  if (!rows) return;
  for (size_t i = 0; i < rows->size(); ++i) {
    const CsvRow& row = (*rows)[i];
    amount("quest_master", i + 1, row, "autoquest_currency_id1");
    amount("quest_master", i + 1, row, "autoquest_currency_id3");
    // The level table's name is built from the id as it is written in the cell.
    std::string name = "quest/quest_" + Csv::cell(row, "quest_id");
    const CsvTable* levelRows =
        table(name, {"quest_lv", "get_currency_id1", "quest_second", "currency_id1"});
    // table() has already reported why; the other businesses are still checked.
    if (!levelRows) continue;
    levels(name, *levelRows, "quest_lv");
    for (size_t k = 0; k < levelRows->size(); ++k) {
      amount(name, k + 1, (*levelRows)[k], "get_currency_id1");
      amount(name, k + 1, (*levelRows)[k], "currency_id1");
      // At least one second, and at most seven days, 604800 seconds.
      integer(name, k + 1, (*levelRows)[k], "quest_second", 1, 7 * 86400);
    }
  }
}

void ContentChecker::checkConfigs() {
  const CsvTable* rows = table("item_config", {"item_config_no", "item_config_id", "item_info",
                                               "item_turn", "item_turn_type"});
  if (!rows) return;
  // Holds the numbers as text, like the lookups in hasId(), and serves twice: for duplicates in
  // the loop and for missing effect types after it.
  std::set<std::string> seen;
  for (size_t i = 0; i < rows->size(); ++i) {
    const CsvRow& row = (*rows)[i];
    long long no = integer("item_config", i + 1, row, "item_config_no", 1, 1000000);
    if (!seen.insert(Csv::cell(row, "item_config_no")).second)
      fail("item_config", i + 1, "item_config_no", "configuration number used twice");
    integer("item_config", i + 1, row, "item_turn_type", 0, 4);
    // The effect types of the game act through their own number; any other
    // number only makes sense as one of the cross-entry forms.
    if (!isOrdinaryEffect(no) && Csv::cell(row, "item_config_id").empty())
      fail("item_config", i + 1, "item_config_id", "a number without an effect needs an id");
  }
  // Walks the whole span of numbers and lets isOrdinaryEffect() pick the ones that must have a
  // row, so unused numbers in between are not asked for.
  for (long long type = ZtIcCharaAtK; type <= ZtIcRisetGetCurrencyId2_2; ++type) {
    if (isOrdinaryEffect(type) && !seen.contains(std::to_string(type)))
      fail("item_config", 0, "item_config_no", "effect type " + std::to_string(type) + " missing");
  }
}

// A cell may join several configurations with "+". Each part is looked up on its own, so "3+99" is
// reported for 99 alone when only 3 exists.
void ContentChecker::configCell(std::string_view table, size_t row, const CsvRow& cells) {
  for (const std::string& part :
       Common::getInstance().split(Csv::cell(cells, "item_config_no"), "+")) {
    if (!hasId("item_config", "item_config_no", part)) {
      fail(table, row, "item_config_no", "configuration \"" + part + "\" is not in item_config");
    }
  }
}

// Checks one store: the master table with a row per entry, and for each entry a level table named
// by the prefix and the id, such as "item/item_" and 12 for item/item_12. The rules say what this
// store can act on; they decide whether holders are recorded and how the level texts are judged.
void ContentChecker::checkEntries(const std::string& master, const std::string& idColumn,
                                  const std::string& levelPrefix, const StoreRules& rules) {
  const CsvTable* rows = table(master, {idColumn, "item_config_no"});
  if (!rows) return;
  std::set<std::string> ids;
  for (size_t i = 0; i < rows->size(); ++i) {
    const CsvRow& row = (*rows)[i];
    const std::string& id = Csv::cell(row, idColumn);
    integer(master, i + 1, row, idColumn, 1, 1000000);
    if (!ids.insert(id).second) fail(master, i + 1, idColumn, "id used twice");
    configCell(master, i + 1, row);
    std::string name = levelPrefix + id;
    // Recorded before the level table is fetched, so an entry whose level table is missing still
    // counts as a holder in checkSpecialConfigs(). A part that is no number is skipped here, as
    // configCell() looks it up and reports it if it is unknown.
    if (rules.holders) {
      for (const std::string& part :
           Common::getInstance().split(Csv::cell(row, "item_config_no"), "+")) {
        if (auto number = parseInteger(part)) holders_.push_back({*number, name});
      }
    }
    const CsvTable* levelRows = table(
        name, {"item_lv", "item_get_currency_id", "item_get_currency", "item_value", "item_turn",
               "item_probability", "item_stage_start", "item_stage_end", "item_txt1", "item_txt2"});
    if (!levelRows) continue;
    levels(name, *levelRows, "item_lv");
    // Adds up the levels of item_master alone; checkMissions() uses the sum as the highest target
    // of mission 4.
    if (master == "item_master") itemLevelTotal_ += static_cast<long long>(levelRows->size());
    for (size_t k = 0; k < levelRows->size(); ++k) {
      const CsvRow& level = (*levelRows)[k];
      integer(name, k + 1, level, "item_get_currency_id", 1, 3);
      amount(name, k + 1, level, "item_get_currency");
      // amount() allows any number of digits, so the limit of 64 bits has to be tested separately.
      fitsInt64ThroughReal(name, k + 1, level, "item_get_currency");
      number(name, k + 1, level, "item_value", 0, 100000);
      integer(name, k + 1, level, "item_turn", 0, 100000);
      integer(name, k + 1, level, "item_probability", 0, 100);
      // Zero in both columns means no range and passes all three tests below. The tests exclude
      // one another, so a row gets one range problem at most: 5 to 0 lacks an end, 5 to 3 runs
      // backwards, and a start beyond lastStage_ comes last.
      long long start = integer(name, k + 1, level, "item_stage_start", 0, kMax);
      long long end = integer(name, k + 1, level, "item_stage_end", 0, kMax);
      // A range with a start but no end, or one past the last stage, never acts.
      if (start > 0 && end == 0)
        fail(name, k + 1, "item_stage_end", "a range that starts needs an end, or it never acts");
      else if (end > 0 && start > end)
        fail(name, k + 1, "item_stage_end", "range ends before it starts");
      else if (lastStage_ > 0 && start > lastStage_)
        fail(name, k + 1, "item_stage_start", "range starts after the last stage");
      checkTexts(name, k + 1, level, Csv::cell(row, "item_config_no"), rules);
    }
  }
}

namespace {

// Returns a pointer into the rows held by Csv, or null if no row has this number; the comparison
// is by text.
const CsvRow* configRow(const std::string& number) {
  for (const CsvRow& row : Csv::rows("item_config")) {
    if (Csv::cell(row, "item_config_no") == number) return &row;
  }
  return nullptr;
}

// Whether one configuration of an entry gives a figure of its texts effect in
// a store with these rules.
bool figureActs(FigureKind kind, const std::string& part, const ContentChecker::StoreRules& rules) {
  const CsvRow* config = configRow(part);
  // Stays empty for an unknown configuration, which then equals no turn type, so its turn figures
  // count as not acting.
  std::string turnType = config ? Csv::cell(*config, "item_turn_type") : "";
  std::optional<long long> number = parseInteger(part);
  switch (kind) {
    case FigureKind::Value:
      if (!number) return false;
      // Must come before the general test below, which would accept this type in every store
      // because it is an ordinary effect.
      if (*number == ZtIcCharaAtK2) return rules.effectAttack;
      if (*number == ZtIcQuestTime2) return false;  // it only hurries a business
      // A cross-entry form acts through the purchases of its holders' stores.
      return isOrdinaryEffect(*number) || rules.holders;
    case FigureKind::TickTurn:
      // Time turns need a store that counts ticks as well as the right turn type. Kill turns, in
      // the next case, depend on the turn type alone.
      return rules.countsTicks && turnType == std::to_string(ZtTurnTypeTime);
    case FigureKind::KillTurn: return turnType == std::to_string(ZtTurnTypeEnemy);
    case FigureKind::LevelStep:
      // Both the store and the configuration have to fit: the store must record holders, and the
      // id must be one of the level-reached forms.
      return rules.holders && config &&
             Csv::cell(*config, "item_config_id").starts_with("chara_atk_levelup_");
    case FigureKind::Other: return true;
  }
  return true;
}

}  // namespace

// Compares the figures a player reads in the two texts with the numbers in the same row. The
// precision of the writing sets the tolerance: for an item_value of 153, "×1.5" passes, being
// within 5 of 150, while "×1.50" allows only 0.5 and is reported.
void ContentChecker::checkTexts(const std::string& table, size_t row, const CsvRow& level,
                                const std::string& config, const StoreRules& rules) {
  const std::vector<std::string> parts = Common::getInstance().split(config, "+");
  for (const char* column : {"item_txt1", "item_txt2"}) {
    const std::string& text = Csv::cell(level, column);
    for (const Figure& figure : figures(text)) {
      double expected = 0;
      double tolerance = 0;
      FigureKind kind = kindOf(figure, expected, tolerance);
      if (kind == FigureKind::Other) continue;
      std::string shown = "\"" + text + "\" shows " + figure.written;
      // With configurations joined by "+", the level has one item_value and one item_turn for all
      // of them, so the figure must act for every part, not just for one.
      if (!std::all_of(parts.begin(), parts.end(),
                       [&](const std::string& part) { return figureActs(kind, part, rules); })) {
        fail(table, row, column,
             shown + ", but no rule of this store applies it to configuration " + config);
        // Leaves only the loop over this column's figures: one problem per text is reported, and
        // the other text is still checked.
        break;
      }
      const char* source = kind == FigureKind::Value ? "item_value" : "item_turn";
      double actual = std::strtod(Csv::cell(level, source).c_str(), nullptr);
      // The extra 1e-9 absorbs binary rounding, since a product such as 1.15 * 100 may miss 115 by
      // a tiny amount and would otherwise fail right at the edge of the tolerance.
      if (std::abs(actual - expected) > tolerance + 1e-9) {
        fail(table, row, column,
             shown + ", but the level's " + source + " is " + Csv::cell(level, source));
        break;
      }
    }
  }
}

// Sets out what each kind of store can act on and runs checkEntries() with it. Only stores with
// holders set can satisfy the search for a holder in checkSpecialConfigs(); formations and the
// gacha entries do not count there.
void ContentChecker::checkEffectFamily() {
  const StoreRules itemRules{.holders = true, .effectAttack = true, .countsTicks = true};
  const StoreRules shopRules{.holders = true, .effectAttack = false, .countsTicks = false};
  const StoreRules companionRules = shopRules;
  const StoreRules formationRules{.holders = false, .effectAttack = false, .countsTicks = false};
  const StoreRules petRules{.holders = false, .effectAttack = false, .countsTicks = true};
  checkEntries("item_master", "item_id", "item/item_", itemRules);
  if (const CsvTable* items = table("item_master", {"item_id", "item_duration"})) {
    // Items 1, 2 and 3 must exist and have a duration above 0; the durations of other items are
    // not looked at.
    for (int timed = 1; timed <= 3; ++timed) {
      bool found = false;
      for (size_t i = 0; i < items->size(); ++i) {
        if (Csv::cell((*items)[i], "item_id") != std::to_string(timed)) continue;
        found = true;
        // The range starts at 0 so that a plain 0 gets just the message about the missing
        // duration. An unreadable cell comes back as 0 and gets that message as well.
        if (integer("item_master", i + 1, (*items)[i], "item_duration", 0, kMax) <= 0)
          fail("item_master", i + 1, "item_duration", "a timed item needs a duration");
      }
      if (!found)
        fail("item_master", 0, "item_id", "timed item " + std::to_string(timed) + " missing");
    }
  }
  checkEntries("magic_master", "magic_id", "magic/magic_", shopRules);
  // Each attribute has its own master table and level tables: for attribute 2, summons2_master,
  // and summons/summons2_7 for its companion 7.
  for (int attribute = 1; attribute <= 5; ++attribute) {
    std::string a = std::to_string(attribute);
    checkEntries("summons" + a + "_master", "summons_id", "summons/summons" + a + "_",
                 companionRules);
  }
  checkEntries("party_master", "party_id", "party/party_", formationRules);
  checkEntries("gacha_master", "gacha_id", "gacha/gacha_", petRules);
  if (const CsvTable* pets = table("gacha_master", {"gacha_star", "gacha_probability"})) {
    for (size_t i = 0; i < pets->size(); ++i) {
      integer("gacha_master", i + 1, (*pets)[i], "gacha_star", 1, 6);
      integer("gacha_master", i + 1, (*pets)[i], "gacha_probability", 1, 1000000);
    }
  }
}

void ContentChecker::checkFormations() {
  const CsvTable* rows = table(
      "party_master", {"summons1_id", "summons2_id", "summons3_id", "summons4_id", "summons5_id"});
  if (!rows) return;
  for (size_t i = 0; i < rows->size(); ++i) {
    // The column number and the table number go together: summons3_id is looked up in
    // summons3_master only, so a companion of another attribute is not accepted.
    for (int attribute = 1; attribute <= 5; ++attribute) {
      std::string a = std::to_string(attribute);
      const std::string& id = Csv::cell((*rows)[i], "summons" + a + "_id");
      if (!hasId("summons" + a + "_master", "summons_id", id))
        fail("party_master", i + 1, "summons" + a + "_id", "no companion \"" + id + "\"");
    }
  }
}

void ContentChecker::checkSpecialConfigs() {
  // Fetched without table(), because checkConfigs() has already reported a missing table; with no
  // rows the loop below does nothing.
  const CsvTable& rows = Csv::rows("item_config");
  struct Form {
    std::string prefix;
    std::string table;  // where the target id lives; "" when the target is parsed below
    std::string column;
    std::string levels = {};  // the target's level tables, for the level-reached forms
  };
  // The first matching prefix wins. No prefix here begins with another one, so the order is free
  // at present; a new prefix that extends an existing one must stand before it.
  const std::vector<Form> forms = {
      {"chara_atk_levelup_item_id", "item_master", "item_id", "item/item_"},
      {"chara_atk_levelup_magic_id", "magic_master", "magic_id", "magic/magic_"},
      {"chara_atk_levelup_quest_id", "quest_master", "quest_id", "quest/quest_"},
      {"chara_atk_levelup_summons_id", "", "", "summons/summons"},
      {"chara_atk_use_item_id", "item_master", "item_id"},
      {"chara_atk_use_magic_id", "magic_master", "magic_id"},
      {"chara_atk_use_chara_id", "chara_master", "chara_id"},
      {"chara_getcurrencyid1_use_item_id", "item_master", "item_id"},
      {"chara_getcurrencyid1_use_magic_id", "magic_master", "magic_id"},
      {"chara_getcurrencyid1_use_chara_id", "chara_master", "chara_id"},
      {"riset_with_item_id", "item_master", "item_id"},
      {"riset_with_magic_id", "magic_master", "magic_id"},
      {"item_id", "item_master", "item_id"},
      {"magic_id", "magic_master", "magic_id"},
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::string& id = Csv::cell(rows[i], "item_config_id");
    std::optional<long long> no = parseInteger(Csv::cell(rows[i], "item_config_no"));
    auto form = std::find_if(forms.begin(), forms.end(),
                             [&](const Form& f) { return id.starts_with(f.prefix); });
    bool ordinary = no && isOrdinaryEffect(*no);
    // Rows with an ordinary effect must stay clear of the special forms. The shorter prefixes also
    // catch ids that belong to such a family without matching a listed form. No target is looked
    // up for these rows.
    if (ordinary) {
      if (form != forms.end() || id.starts_with("chara_atk_levelup_") ||
          id.starts_with("chara_atk_use_") || id.starts_with("chara_getcurrencyid1_use_") ||
          id.starts_with("riset_with_"))
        fail("item_config", i + 1, "item_config_id", "an effect type must not use a special form");
      continue;
    }
    if (form == forms.end()) {
      fail("item_config", i + 1, "item_config_id", "\"" + id + "\" is no known form");
      continue;
    }
    // Whatever follows the prefix is the target id: "chara_atk_levelup_item_id12" leaves "12",
    // which is looked up in item_master.
    std::string target = id.substr(form->prefix.size());
    bool exists = false;
    if (form->table.empty()) {
      // "<attribute>_<companion id>"
      size_t underscore = target.find('_');
      // For "chara_atk_levelup_summons_id2_7" the target is "2_7": companion 7 in summons2_master.
      // Without an underscore the target counts as not found.
      if (underscore != std::string::npos) {
        exists = hasId("summons" + target.substr(0, underscore) + "_master", "summons_id",
                       target.substr(underscore + 1));
      }
    } else {
      exists = hasId(form->table, form->column, target);
    }
    if (!exists) fail("item_config", i + 1, "item_config_id", "target of \"" + id + "\" not found");
    // A special form that no entry carries could never act. The test on no skips rows with an
    // unreadable number, which checkConfigs() has reported.
    if (no && std::none_of(holders_.begin(), holders_.end(),
                           [&](const Holder& holder) { return holder.config == *no; }))
      fail("item_config", i + 1, "item_config_no", "no item, shop entry or companion holds it");
    if (no && id.starts_with("chara_atk_levelup_")) {
      // The steps belong to the holders, so they are checked even if the target does not exist;
      // the reach needs the target's level table and therefore waits for exists.
      checkLevelupSteps(*no, i + 1);
      // Businesses start again at level 0 after every reincarnation; every
      // other store keeps its levels for good.
      if (exists) checkLevelupReach(*no, id, form->levels + target, form->table == "quest_master");
    }
  }
}

// A level-reached bonus grants at every multiple of its holder's "item_turn";
// a step below 1 grants nothing.
void ContentChecker::checkLevelupSteps(long long configNo, size_t configRow) {
  for (const Holder& holder : holders_) {
    if (holder.config != configNo) continue;
    const CsvTable& levelRows = Csv::rows(holder.levelTable);
    for (size_t k = 0; k < levelRows.size(); ++k) {
      std::optional<long long> step = parseInteger(Csv::cell(levelRows[k], "item_turn"));
      // checkEntries() allows an item_turn of 0, so this is where a step of 0 is caught for
      // level-reached holders. Unreadable steps were reported there and are skipped.
      if (step && *step < 1) {
        fail(holder.levelTable, k + 1, "item_turn",
             "the level-reached bonus of item_config row " + std::to_string(configRow) +
                 " needs a step of at least 1");
      }
    }
  }
}

// A level-reached bonus grants when its target reaches a multiple of the step;
// a holder bought later has missed the levels reached before. When the target
// keeps its levels for good, it may have been bought before the holder can
// be, so the levels after its first must still hold a multiple to grant.
void ContentChecker::checkLevelupReach(long long configNo, const std::string& configId,
                                       const std::string& targetLevels, bool targetRestarts) {
  // The number of rows serves as the highest level, which holds because levels() demands 1, 2, 3
  // and so on without gaps.
  const long long last = static_cast<long long>(Csv::rows(targetLevels).size());
  // The lowest level that still has to count: 1 if the target starts over, 2 if its first level
  // may already be bought.
  const long long first = targetRestarts ? 1 : 2;
  for (const Holder& holder : holders_) {
    if (holder.config != configNo) continue;
    const CsvTable& levelRows = Csv::rows(holder.levelTable);
    for (size_t k = 0; k < levelRows.size(); ++k) {
      std::optional<long long> step = parseInteger(Csv::cell(levelRows[k], "item_turn"));
      if (!step || *step < 1) continue;  // reported by checkLevelupSteps
      // Rounds first up to a multiple of the step. With first 2 and step 5 it is (2 + 5 - 1) / 5 *
      // 5 = 5 in whole numbers; with step 1 it is 2. A target of 8 levels then passes with step 5,
      // while step 10 gives 10 and is reported.
      long long firstGrant = (first + *step - 1) / *step * *step;
      if (firstGrant <= last) continue;
      std::string why = targetRestarts
                            ? "no level of " + targetLevels + " is a multiple of the step"
                            : targetLevels +
                                  " keeps its levels, and none after its first is a "
                                  "multiple of the step: a holder bought after it "
                                  "never grants";
      fail(holder.levelTable, k + 1, "item_turn", "\"" + configId + "\": " + why);
    }
  }
}

void ContentChecker::checkMixing() {
  // Both tables are fetched before either is tested, so a problem with one does not hide those of
  // the other.
  const CsvTable* materials = table(
      "mix_materials", {"item_id", "item_name", "item_txt", "item_img", "item_buy_currency_id",
                        "item_buy_currency", "drop_quest_id", "drop_second"});
  const CsvTable* items =
      table("mix_items", {"item_id", "item_name", "item_txt", "item_img", "item_buy_currency_id",
                          "item_buy_currency", "mix1", "mix2", "mix3", "mix_method", "mix_hints"});
  if (materials) {
    for (size_t i = 0; i < materials->size(); ++i) {
      const CsvRow& row = (*materials)[i];
      const std::string& id = Csv::cell(row, "item_id");
      // Together with the rule for mix_items, which asks for an "i", this keeps the ids of the two
      // tables apart: no id can satisfy both.
      if (id.find('m') == std::string::npos || id.find('i') != std::string::npos)
        fail("mix_materials", i + 1, "item_id", "a material id holds m and no i");
      if (!hasId("quest_master", "quest_id", Csv::cell(row, "drop_quest_id")))
        fail("mix_materials", i + 1, "drop_quest_id", "no such business");
      integer("mix_materials", i + 1, row, "drop_second", 1, 100000);
      integer("mix_materials", i + 1, row, "item_buy_currency_id", 1, 3);
      amount("mix_materials", i + 1, row, "item_buy_currency");
    }
  }
  if (!items) return;
  for (size_t i = 0; i < items->size(); ++i) {
    const CsvRow& row = (*items)[i];
    if (Csv::cell(row, "item_id").find('i') == std::string::npos)
      fail("mix_items", i + 1, "item_id", "a mixed item id holds the letter i");
    integer("mix_items", i + 1, row, "mix_method", 1, 4);
    integer("mix_items", i + 1, row, "item_buy_currency_id", 1, 3);
    amount("mix_items", i + 1, row, "item_buy_currency");
    // Counts the filled slots. Any of the three may be empty, in any position, but not all of
    // them.
    int filled = 0;
    for (const char* slot : {"mix1", "mix2", "mix3"}) {
      const std::string& piece = Csv::cell(row, slot);
      if (piece.empty()) continue;
      ++filled;
      if (piece == Csv::cell(row, "item_id")) fail("mix_items", i + 1, slot, "needs itself");
      // A piece may itself be a mixed item, so recipes can build on one another.
      if (!hasId("mix_materials", "item_id", piece) && !hasId("mix_items", "item_id", piece))
        fail("mix_items", i + 1, slot, "no material or mixed item \"" + piece + "\"");
    }
    if (filled == 0) fail("mix_items", i + 1, "mix1", "empty recipe");
  }
}

void ContentChecker::checkMissions() {
  const CsvTable* rows =
      table("mission_master", {"mission_id", "mission_name", "mission_unit", "mission_txt"});
  if (!rows) return;
  // The most a de-duplicated unit can ever count.
  long long companions = 0;
  for (int attribute = 1; attribute <= 5; ++attribute)
    companions +=
        static_cast<long long>(Csv::rows("summons" + std::to_string(attribute) + "_master").size());
  // Indexed by mission id minus 1: mission 2 is capped by the companions of all five attributes, 3
  // by the businesses, 4 by the item levels, while 1 and 5 are open. With 40 companions in total,
  // a target of 41 in mission 2 is out of reach and reported.
  const long long caps[] = {kMax, companions,
                            static_cast<long long>(Csv::rows("quest_master").size()),
                            itemLevelTotal_, kMax};
  for (size_t i = 0; i < rows->size(); ++i) {
    // Returns an id outside 1 to 5 unchanged, which is why the index into caps is guarded below.
    long long unit = integer("mission_master", i + 1, (*rows)[i], "mission_id", 1, 5);
    // An id outside 1..5 is reported above; its targets are then only checked as numbers.
    long long cap = unit >= 1 && unit <= 5 ? caps[unit - 1] : kMax;
    std::string name = "mission/mission_" + Csv::cell((*rows)[i], "mission_id");
    const CsvTable* levelRows = table(name, {"mission_level", "mission_clear", "present", "no"});
    if (!levelRows) continue;
    levels(name, *levelRows, "mission_level");
    long long last = 0;
    for (size_t k = 0; k < levelRows->size(); ++k) {
      const CsvRow& level = (*levelRows)[k];
      long long target = integer(name, k + 1, level, "mission_clear", 1, cap);
      // Equal targets on neighbouring levels are allowed; only a drop is reported.
      if (target < last) fail(name, k + 1, "mission_clear", "target lower than the level before");
      last = target;
      integer(name, k + 1, level, "present", 1, 3);
      amount(name, k + 1, level, "no");
    }
  }
  // Looks for the ids themselves, because the loop above sees only the rows that exist and cannot
  // notice a missing one.
  for (int unit = 1; unit <= 5; ++unit) {
    if (!hasId("mission_master", "mission_id", std::to_string(unit)))
      fail("mission_master", 0, "mission_id", "mission " + std::to_string(unit) + " missing");
  }
}

void ContentChecker::checkArena() {
  if (const CsvTable* rows = table("arena", {"stage_ID", "enemy_hp", "enemy_ss_id"})) {
    // Starts below the lowest allowed number so that a first round of 0 passes. The rounds must
    // rise strictly, so a repeat is reported, but gaps are fine.
    long long previous = -1;
    for (size_t i = 0; i < rows->size(); ++i) {
      long long round = integer("arena", i + 1, (*rows)[i], "stage_ID", 0, kMax);
      if (round <= previous) fail("arena", i + 1, "stage_ID", "rounds must ascend");
      previous = round;
      integer("arena", i + 1, (*rows)[i], "enemy_hp", 1, kMax);
      fitsInt64ThroughReal("arena", i + 1, (*rows)[i], "enemy_hp");
      integer("arena", i + 1, (*rows)[i], "enemy_ss_id", 1, kMax);
    }
  }
  if (const CsvTable* rows = table("arena_ranking", {"mission_present", "mission_present2"})) {
    if (rows->size() != 5) fail("arena_ranking", 0, "", "needs exactly five rank tiers");
    for (size_t i = 0; i < rows->size(); ++i) {
      amount("arena_ranking", i + 1, (*rows)[i], "mission_present");
      amount("arena_ranking", i + 1, (*rows)[i], "mission_present2");
    }
  }
  if (const CsvTable* rows =
          table("arena_join", {"arena_win", "mission_present", "mission_present2"})) {
    // The same rule as for the rounds: a first tier of 0 wins is allowed, a repeated number is
    // not.
    long long previous = -1;
    for (size_t i = 0; i < rows->size(); ++i) {
      long long win = integer("arena_join", i + 1, (*rows)[i], "arena_win", 0, kMax);
      if (win <= previous) fail("arena_join", i + 1, "arena_win", "tiers must ascend");
      previous = win;
    }
  }
}

void ContentChecker::checkShopAndCalendar() {
  if (const CsvTable* rows =
          table("shop_master", {"shop_id", "shop_name", "shop_info", "get_currency_id3", "en"})) {
    // Ids are compared as text, and the set's insert tells whether the id was already there.
    std::set<std::string> ids;
    for (size_t i = 0; i < rows->size(); ++i) {
      integer("shop_master", i + 1, (*rows)[i], "shop_id", 1, 1000000);
      if (!ids.insert(Csv::cell((*rows)[i], "shop_id")).second)
        fail("shop_master", i + 1, "shop_id", "id used twice");
      amount("shop_master", i + 1, (*rows)[i], "get_currency_id3");
      amount("shop_master", i + 1, (*rows)[i], "en");
    }
  }
  if (const CsvTable* rows = table("loginbonus", {"day", "present", "no"})) {
    // Days must run 1, 2, 3 without gaps, so an eleventh row is also the first day beyond the
    // calendar; that row is the one named below.
    levels("loginbonus", *rows, "day");
    // The calendar has room for ten days.
    if (rows->size() > 10) fail("loginbonus", 11, "day", "more days than the calendar shows");
    for (size_t i = 0; i < rows->size(); ++i) {
      integer("loginbonus", i + 1, (*rows)[i], "present", 1, 3);
      amount("loginbonus", i + 1, (*rows)[i], "no");
    }
  }
}
