// The enumerations shared by the effect stores and their readers.
//
// The numbers are part of the stored data and of the master tables: an effect
// type is the "item_config_no" of an entry, a turn type its "item_turn_type",
// a timed item type the "item_id" of a timed item, an attribute the
// "summons_type" of a companion. Effect values in every table are percentages
// with 100 = no change; the multipliers built from them are read through
// EffectData::getEffect only.
#pragma once

// Which quantity of the game an effect entry changes.
enum ZtItemConfigType : int {
  ZtIcCharaAtK = 1,                  // hero attack power
  ZtIcCharaAtkSpeed = 2,             // hero attack interval (inverted)
  ZtIcCharaCritical = 3,             // hero critical rate
  ZtIcCharaCriticalAtk = 4,          // hero critical damage
  ZtIcCharaGet = 5,                  // price of hero levels
  ZtIcCharaGetCurrencyId1 = 6,       // gold per defeated enemy
  ZtIcCharaGetCurrencyId2 = 7,       // crystals per defeated enemy
  ZtIcCharaEnemy = 8,                // enemy hit points
  ZtIcQuestGetCurrencyId1 = 9,       // gold earned by businesses
  ZtIcQuestTime = 10,                // business time (inverted)
  ZtIcQuestGet = 11,                 // price of business levels
  ZtIcRisetGetCurrencyId2 = 12,      // crystals gained by reincarnation
  ZtIcGameGetCurrencyId1 = 13,       // all gold: counts for 6, 9 and 13
  ZtIcGameTime = 14,                 // all time (inverted): counts for 2, 10 and 14
  ZtIcAutoQuestGetCurrencyId1 = 15,  // gold of businesses in 24-hour operation
  ZtIcCharaAtK2 = 16,                // damage of the periodic effect attack
  ZtIcQuestTime2 = 34,               // periodic business hurry (tick turn only)
  ZtIcRisetGetCurrencyId2_2 = 35,    // extra crystals of a special reincarnation
};

// The event that advances an entry's turn counter.
enum ZtTurnType : int {
  ZtTurnTypeEnemy = 1,          // an enemy is defeated
  ZtTurnTypeQuest = 2,          // a business pays out a run
  ZtTurnTypeReincarnation = 3,  // a reincarnation, after every store was reset
  ZtTurnTypeTime = 4,           // one tick of the 0.1-second timer
};

// The timed items of the item store; each value equals the item's id.
enum ztConsumptionItemType : int {
  ztConsumptionItemType1 = 1,
  ztConsumptionItemType2 = 2,
  ztConsumptionItemType3 = 3,
};

// The five companion attributes; a companion id is unique within one only.
enum ZtMonsterAttributeType : int {
  ZtMonsterAttributeType1 = 1,
  ZtMonsterAttributeType2 = 2,
  ZtMonsterAttributeType3 = 3,
  ZtMonsterAttributeType4 = 4,
  ZtMonsterAttributeType5 = 5,
};

// Whether the combined multiplier of a type is returned as its reciprocal
// (intervals and durations: a larger percentage makes them shorter).
constexpr bool isInvertedEffectType(int type) {
  return type == ZtIcCharaAtkSpeed || type == ZtIcQuestTime || type == ZtIcGameTime;
}
