// Checks the packaged master tables for faults the game cannot survive:
// missing tables or columns, ids that point nowhere, level tables with gaps,
// and values outside the ranges the game's arithmetic relies on.
//
// The tables are read with the game's own Csv reader, so whatever content
// roots and search paths Files has decide which files are checked. Every
// problem is one line naming the table, the data row (1 = the first line
// after the column keys) and the column, so a failing test says where to look.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "frame/Csv.h"

class ContentChecker {
 public:
  // Runs every check; an empty result means the content is sound.
  std::vector<std::string> check();

 private:
  // Table access: nullptr (and a problem) when the table is missing or empty,
  // or when one of the columns is absent from its first row.
  const CsvTable* table(const std::string& name, const std::vector<std::string>& columns);

  void fail(std::string_view table, size_t row, std::string_view column, std::string_view what);
  // A whole number within [min, max], written in plain decimal (ids and levels
  // are looked up as text, so "02" would not find level 2); returns it (or min
  // when it is not one).
  long long integer(std::string_view table, size_t row, const CsvRow& cells,
                    std::string_view column, long long min, long long max);
  // A decimal integer of any size (the Bigint amounts), not negative.
  void amount(std::string_view table, size_t row, const CsvRow& cells, std::string_view column);
  void number(std::string_view table, size_t row, const CsvRow& cells, std::string_view column,
              double min, double max);
  // A value the game reads through a double and then holds as a signed 64-bit
  // integer (hit points, effect prices): the double must stay below 2^63.
  void fitsInt64ThroughReal(std::string_view table, size_t row, const CsvRow& cells,
                            std::string_view column);
  // Levels 1, 2, 3, ... in file order.
  void levels(std::string_view table, const CsvTable& rows, std::string_view column);

  void checkBasics();
  void checkStages();
  void checkHeroes();
  void checkBusinesses();
  void checkConfigs();
  void checkEffectFamily();
  // One store of the effect family; with holders, its entries' configurations
  // count as holders of the cross-entry forms (its purchases reach them).
  void checkEntries(const std::string& master, const std::string& idColumn,
                    const std::string& levelPrefix, bool holders);
  void checkFormations();
  void checkSpecialConfigs();
  void checkLevelupSteps(long long configNo, size_t configRow);
  void checkMixing();
  void checkMissions();
  void checkArena();
  void checkShopAndCalendar();

  // One configuration cell: a number or numbers joined by "+", each in item_config.
  void configCell(std::string_view table, size_t row, const CsvRow& cells);
  bool hasId(const std::string& name, const std::string& column, const std::string& id);

  std::vector<std::string> problems_;
  // An entry of the item, reincarnation shop or companion store and one of its
  // configuration numbers: the holders of cross-entry effects.
  struct Holder {
    long long config;
    std::string levelTable;
  };
  std::vector<Holder> holders_;
  long long itemLevelTotal_ = 0;
  long long lastStage_ = 0;
};
