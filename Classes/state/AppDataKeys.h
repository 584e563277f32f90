// The keys of the game state document. They are part of the stored data:
// renaming one loses what players have.
#pragma once

#include <string>
#include <vector>

#include "frame/SaveSchema.h"

namespace AppDataKeys {

constexpr const char* kFileName = "user_master.plist";

constexpr const char* kCriticalRatio = "critical_ratio";
constexpr const char* kCriticalAttackRatio = "critical_attack_ratio";
constexpr const char* kAttackSpeed = "attack_speed";
constexpr const char* kReincarnationCount = "reincarnation_count";
constexpr const char* kCoin = "coin";
constexpr const char* kCrystal = "crystal";
constexpr const char* kGem = "gem";
constexpr const char* kMaxStageMain = "max_stage_main";
constexpr const char* kNowStageMain = "now_stage_main";
constexpr const char* kNowStageSub = "now_stage_sub";
constexpr const char* kStage = "stage";
constexpr const char* kBgCount = "bg_count";
constexpr const char* kLevelupAttackStatic = "other_levelup_effect_attack_static";
constexpr const char* kLevelupAttack = "other_levelup_effect_attack";
constexpr const char* kMovieGemSec = "movie_reword_gem_sec";
constexpr const char* kMovieCoinSec = "movie_reword_coin_sec";
constexpr const char* kMaxCharaId = "max_chara_id";
constexpr const char* kMaxCharaLevel = "max_chara_level";

// Prefixes of the use-bonus keys.
constexpr const char* kUseAttackPrefix = "chara_atk_use_";
constexpr const char* kUseGoldPrefix = "chara_getcurrencyid1_use_";

// Keys of an enemy entry (all values text).
constexpr const char* kStageMainCol = "stage_main";
constexpr const char* kStageSubCol = "stage_sub";
constexpr const char* kEnemyHp = "enemy_hp";
constexpr const char* kEnemyHpMax = "enemy_hp_max";
constexpr const char* kGold = "get_currency_id1";
constexpr const char* kCrystals = "get_currency_id2";
constexpr const char* kJewels = "get_currency_id3";
constexpr const char* kEnemySsId = "enemy_ss_id";
constexpr const char* kStageBg = "stage_bg";
constexpr const char* kStageBgm = "stage_bgm";
constexpr const char* kAttackPoint = "attack_point";
constexpr const char* kAttackCount = "attack_count";

// The columns without which there is no stage to fight; a stage table
// lacking one is refused like a missing one. (A missing reward, figure or
// music column reads as empty text: the stage pays or shows nothing extra.)
inline const std::vector<std::string> kStageColumns = {kStageMainCol, kStageSubCol, kEnemyHp};
constexpr const char* kConfigColumn = "config_no";

// Tables.
constexpr const char* kConfigTable = "config";
constexpr const char* kStageTable = "stage_master";
constexpr const char* kCrystalBonusTable = "get_currency_id2";
constexpr const char* kGemBonusTable = "get_currency_id3";
constexpr const char* kReincarnationTable = "reste_get_currencyid1";

// The keys and kinds of the document. The settings copied from "config" are
// texts (numbers in older saves); the use-bonus keys are not listed, since
// they are made by prefix.
inline SaveSchema schema() {
  const unsigned kSetting = kSaveText | kSaveNumber;
  return {.keys = {{kCriticalRatio, kSetting},
                   {kCriticalAttackRatio, kSetting},
                   {kAttackSpeed, kSetting},
                   {kReincarnationCount, kSaveInteger},
                   {kCoin, kSaveWholeText},
                   {kCrystal, kSaveWholeText},
                   {kGem, kSaveWholeText},
                   {kMaxStageMain, kSaveInteger},
                   {kNowStageMain, kSaveInteger},
                   {kNowStageSub, kSaveInteger, false},
                   {kBgCount, kSaveInteger},
                   {kLevelupAttackStatic, kSaveNumber},
                   {kLevelupAttack, kSaveNumber},
                   {kMovieGemSec, kSaveInteger},
                   {kMovieCoinSec, kSaveInteger},
                   {kMaxCharaId, kSaveIntegerOrText},
                   {kMaxCharaLevel, kSaveIntegerOrText}},
          .lists = {{kStage,
                     {{kStageMainCol, kSaveText},
                      {kStageSubCol, kSaveText},
                      {kEnemyHp, kSaveText},
                      {kEnemyHpMax, kSaveText},
                      {kGold, kSaveText},
                      {kCrystals, kSaveText},
                      {kJewels, kSaveText},
                      {kEnemySsId, kSaveText},
                      {kStageBg, kSaveText},
                      {kStageBgm, kSaveText},
                      {kAttackPoint, kSaveWholeText},
                      {kAttackCount, kSaveText}}}}};
}

}  // namespace AppDataKeys
