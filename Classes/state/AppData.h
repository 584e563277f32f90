// The player's core progress: the store "user_master.plist".
//
// One flat document: the three currencies ("coin", "crystal", "gem", decimal
// Bigint texts), the stage position ("now_stage_main", "now_stage_sub",
// "max_stage_main") with the enemies still to beat in the current main stage
// ("stage", first = the enemy being fought), the battle settings copied from
// the "config" table, the attack-bonus percentages earned by levelling and by
// items in use, the best hero ever reached (fought with in the arena), the
// run number and the video timestamps.
//
// Contract:
// - Amounts come in as doubles, are made whole with "%.0f" and stored as
//   Bigint text. A spend never refuses: callers check the balance first, an
//   overspend empties it. A negative stored balance counts as 0.
// - The currency operations, the stage advance, the best-hero record and
//   battle() save the file (written behind, SaveFile.h); the bonus setters
//   do not (the caller's next save writes them). A credited purchase and a
//   video reward are written at once, with every other changed save.
// - Missing content never fails: a "config" table without a row gives neutral
//   settings, an empty stage list gives an attack that hits nothing, a level
//   a table lacks gives an attack of 0. Each such case logs one line.
// - Purchases and video rewards are credited here, on the main thread, as the
//   host's callbacks arrive (see shop/HostCallbacks.h).
// - Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SingletonRegistry.h"
#include "engine/core/Value.h"
#include "frame/Bigint.h"
#include "frame/SaveFile.h"
#include "state/ZtAttackData.h"
#include "state/ztBattleMode.h"

class AppData {
 public:
  static AppData& getInstance();

  AppData(const AppData&) = delete;
  AppData& operator=(const AppData&) = delete;

  // Builds the save on the first run, then loads it; creates the save folder
  // and makes Sound follow the attack pace.
  void initialize();
  // After a content update: refreshes the settings and "bg_count" from the
  // tables and keeps the run; the business and use bonuses restart.
  void update();
  // The reincarnation reset: a new run from main stage 1 that keeps the
  // currencies, the lasting level-up bonus, the highest stage, the best hero
  // and the video timestamps, with the run number one higher.
  void reInitialize();
  bool save();

  // The whole document, for display and unlock checks.
  const engine::ValueMap& getUserData() const { return file_.root(); }
  const engine::Value& getValue(const std::string& key) const;
  Bigint getCoin() const;
  Bigint getCrystal() const;
  Bigint getGem() const;
  int getNowStageMain() const;
  int getMaxStageMain() const;
  int getReincarnationCount() const;

  // Currencies; each writes the file.
  void addCoin(double amount);
  void useCoin(double amount);
  void addCrystal(double amount);
  void useCrystal(double amount);
  void addGem(double amount);
  void useGem(double amount);
  // The same by the currency id the tables use (1 gold, 2 crystals, 3
  // jewels); false, changing nothing, for any other id.
  bool addCurrencyOfId(int currencyId, double amount);
  bool useCurrencyOfId(int currencyId, double amount);

  // Attack multiplier from level-ups and items in use; 1.0 = none.
  double getPlusAttackPower() const;
  // Gold multiplier from items in use; 1.0 = none.
  double getPlusCharaGetCurrencyId1() const;
  // Add p − 100 percentage points to the lasting (static) or the per-run
  // level-up attack bonus. Not saved here.
  void addPlusAttackPowerStatic(double percent);
  void addPlusAttackPower(double percent);
  // Sets a use bonus ("chara_atk_use_..." or "chara_getcurrencyid1_use_...")
  // or switches it off. Not saved here.
  void addUseAttackPower(const std::string& key, double percent);
  void removeUseAttackPower(const std::string& key);

  // The best hero: kept when (id, level) is not below the record; saves when
  // it changes.
  void updateArenaCharaData(const std::string& charaId, const std::string& charaLevel);
  // Records the hero in use, then returns the roster row of the best hero
  // (empty when the roster lacks that level).
  engine::ValueMap getArenaCharaData();
  int getBgCount() const;

  // Stages.
  // The enemies of one main stage (its first consecutive block of rows).
  engine::ValueVector getStageMap(const std::string& stageMain) const;
  // The enemy being fought, live in the document. Also records the video
  // reward's gold base. With an empty stage list: a blank scratch entry.
  engine::ValueMap& getNowStageData();
  bool hasStageEnemy() const;
  // Moves to the next main stage; the last stage of the table repeats.
  void setNextStageData();
  int getMaxStageSub() const;
  // Every distinct stage music key of the table, ascending.
  std::vector<std::string> getBgmList() const;
  void startStageBgm(ztBattleMode mode);

  // Battle.
  // Resolves one hero attack on the current enemy (the stage's or the
  // arena's), pays a kill in normal mode and writes the file.
  std::unique_ptr<ZtAttackData> battle(bool skill, ztBattleMode mode);
  // Seconds per attack: the base pace times the attack-speed effect.
  double getAttackSpeed() const;
  bool isCriticalAttack() const;
  // Random extra crystals or jewels for a kill; 0 when no row is drawn.
  int getCrystalPlusBonus() const;
  int getGemPlusBonus() const;

  // Crystals a reincarnation would pay now (not rounded).
  double getReincarnation(bool special) const;

  // Shop and rewarded videos.
  // Credits one completed purchase: the jewels of the first shop entry with
  // that `shop_id`, one more in its "item_use_count", both files written. A
  // number no product has (0 and negatives included) credits nothing and
  // writes nothing.
  void onPurchased(int productId);
  // Credits a finished video: gold for ztMovieRewordTypeCoin, jewels for
  // ztMovieRewordTypeGem, and writes the file. Another type, or an amount
  // that is not a finite number of at least 0, credits nothing: false.
  bool addMovieReword(int type, double amount);
  // Start a video's cool-down now, or release it. Not written here: the
  // credit that follows a start writes the file, so a credited reward is
  // never on disk without its cool-down.
  void setMovieRewordCoin();
  void setMovieRewordGem();
  void resetMovieRewordCoin();
  void resetMovieRewordGem();

 private:
  friend class engine::Singleton<AppData>;
  AppData();

  engine::ValueMap& root() { return file_.root(); }
  engine::ValueMap buildFirstRunDocument(const engine::ValueMap& previous) const;
  void rebuildKeeping(const std::vector<const char*>& keys, bool nextRun);
  void addCurrency(const char* key, double amount);
  void useCurrency(const char* key, double amount);
  void addLevelupBonus(const char* key, double percent);
  // Makes `stageMain`, or the table's last main stage when the table lacks
  // it, the current one with its enemies; false when the table has no stage.
  bool loadStageOrLast(int stageMain);
  Bigint heroHit(bool arena, ZtAttackData& data);
  Bigint applyHit(bool skill, bool arena, engine::ValueMap& enemy, ZtAttackData& data);
  void payKill(const engine::ValueMap& enemy, ZtAttackData& data);
  void battleStage(bool skill, ZtAttackData& data);
  void battleArena(bool skill, ZtAttackData& data);
  void setMovieRewordTime(const char* key, int64_t unixTime);

  SaveFile file_;
  engine::ValueMap scratchEnemy_;
  mutable bool warnedAttackSpeed_ = false;
  bool warnedNoHero_ = false;
  bool warnedEmptyStage_ = false;
};
