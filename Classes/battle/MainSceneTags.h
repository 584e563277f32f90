// The tags and z orders of the main scene's children: the contract by which
// the battle flow, the fighters, the popups, the tab bar and the sub-screens
// find each other. Numbers are fixed; screens and tests find nodes by them.
#pragma once

#include <limits>

namespace MainSceneTag {
// Currency amount labels in the header.
inline constexpr int kCoinLabel = 100;
inline constexpr int kCrystalLabel = 101;
inline constexpr int kGemLabel = 102;
inline constexpr int kTutorial = 123;
inline constexpr int kBackground = 200;
inline constexpr int kMixButton = 201;
// Consumption items: icon and timer label per item (item 3, 2, 1).
inline constexpr int kItem3Icon = 300;
inline constexpr int kItem2Icon = 301;
inline constexpr int kItem1Icon = 302;
inline constexpr int kItem1Timer = 319;
inline constexpr int kItem2Timer = 320;
inline constexpr int kItem3Timer = 321;
inline constexpr int kRunRecord = 303;
inline constexpr int kStageLabel = 304;
inline constexpr int kPrincess = 306;
inline constexpr int kHero = 307;
inline constexpr int kEnemy = 308;
// Action tag of every battle sequence, on the scene or on a fighter.
inline constexpr int kBattleAction = 309;
inline constexpr int kHpFrame = 310;
inline constexpr int kHpBar = 311;
// Battle popups.
inline constexpr int kDamagePopup = 312;
inline constexpr int kRewordPopup = 313;
inline constexpr int kSkillPopup = 322;
inline constexpr int kWeakenPopup = 323;
inline constexpr int kHitEffect = 324;
inline constexpr int kBurstEffect = 325;
inline constexpr int kBossAlert = 326;
// Action tags of the kill reward's flying icons, per currency.
inline constexpr int kCoinIconAction = 314;
inline constexpr int kCrystalIconAction = 315;
inline constexpr int kGemIconAction = 316;
// Action tag of the reincarnation sequence.
inline constexpr int kReincarnationAction = 318;
inline constexpr int kGlobalMenu = 327;
inline constexpr int kDropCountLabel = 328;
inline constexpr int kPet = 333;
inline constexpr int kDropLayer = 334;
// Companions: kMonsterBase + attribute 1 … 5.
inline constexpr int kMonsterBase = 100000;
// Sub-screens 500 … 512.
inline constexpr int kSubScreenFirst = 500;
inline constexpr int kSubScreenLast = 512;
inline constexpr int kHeaderBox = 7000;
inline constexpr int kHeaderText = 7001;
}  // namespace MainSceneTag

namespace MainSceneZ {
inline constexpr int kBackground = std::numeric_limits<int>::min();
inline constexpr int kPrincess = 3;
inline constexpr int kEnemy = 5;
inline constexpr int kHero = 6;
inline constexpr int kHpFrame = 6;
inline constexpr int kHpBar = 7;
inline constexpr int kPet = 7;
inline constexpr int kStatusBar = 8;
inline constexpr int kStatusItems = 9;
inline constexpr int kDropLayer = 10;
inline constexpr int kSubScreen = 10;
inline constexpr int kHeaderBox = 10;
inline constexpr int kHeaderText = 11;
inline constexpr int kPopup = 11;
inline constexpr int kBossAlert = 12;
inline constexpr int kBanner = 20;
inline constexpr int kGlobalMenu = 100;
}  // namespace MainSceneZ
