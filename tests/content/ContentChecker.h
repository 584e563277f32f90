// Checks the packaged master tables for faults the game cannot survive:
// missing tables or columns, ids that point nowhere, level tables with gaps,
// and values outside the ranges the game's arithmetic relies on. It also
// catches content that survives but breaks its word: a level text whose
// figure no rule of its store applies, and a level-reached bonus that a holder
// bought late can never collect.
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

  // What the game does with the entries of one store of the effect family.
  struct StoreRules {
    // Its purchases reach the cross-entry forms: its entries' configurations
    // count as holders, and their values act.
    bool holders;
    // Its type-16 value sets the damage of the periodic effect attack (in the
    // other stores a type-16 entry only triggers the attack).
    bool effectAttack;
    // Its entries count the 0.1-second ticks.
    bool countsTicks;
  };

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
  void checkEntries(const std::string& master, const std::string& idColumn,
                    const std::string& levelPrefix, const StoreRules& rules);
  // The figures of a level's texts: each multiplier or percentage must be the
  // level's value, and a store's rules must apply it; each interval or step
  // must be the level's turn, counted by an event the store counts.
  void checkTexts(const std::string& table, size_t row, const CsvRow& level,
                  const std::string& config, const StoreRules& rules);
  void checkFormations();
  void checkSpecialConfigs();
  void checkLevelupSteps(long long configNo, size_t configRow);
  // A level-reached bonus on a target whose levels are kept for good must
  // leave a holder bought after the target's first level something to grant.
  void checkLevelupReach(long long configNo, const std::string& configId,
                         const std::string& targetLevels, bool targetRestarts);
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
