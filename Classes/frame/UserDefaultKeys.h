// The names of every value the game keeps in the user-defaults store. The
// names are part of the stored data: renaming one loses what players have.
//
// Everything else the game keeps lives in its save files.
#pragma once

namespace UserDefaultKeys {

// Integer: menu page opened when the main scene is built.
constexpr const char* kSelectGlobalMenu = "ZT_SELECT_GLOBAL_MENU";
// Double: number of completed starts; 0 on the first run.
constexpr const char* kRunningCount = "ZT_RUNNING_COUNT";
// Integer: Unix time of the last business tick.
constexpr const char* kQuestLastUpdateTime = "ZT_QUEST_LAST_UPDATE_TIME";
// Integer: arena stamina, 0 to 3.
constexpr const char* kStaminaValue = "ZT_STAMINA_VALUE_KEY";
// Integer: Unix time of the next stamina recovery; 0 when none is pending.
constexpr const char* kStaminaNextUpdate = "ZT_STAMINA_NEXT_UPDATE_KEY";
// Integer: Unix time of the last day a login present was granted; 0 never.
constexpr const char* kLoginBonusDate = "LoginBonusDate";
// Integer: day of the last login present taken in the current cycle; 0 none.
constexpr const char* kLoginBonusNum = "LoginBonusNum";
// Text: gold base of the video reward.
constexpr const char* kMovieRewordCoinBase = "ZT_MOVIE_REWORD_COIN_BASE";
// Integers: the last ranking answer.
constexpr const char* kRankingNow = "RankingNow";
constexpr const char* kRankingOld = "RankingOld";
constexpr const char* kRankingTop1Round = "RankingTop1Round";
constexpr const char* kRankingTop2Round = "RankingTop2Round";
constexpr const char* kRankingTop3Round = "RankingTop3Round";
// Text: version of the local content manifest.
constexpr const char* kLocalManifestVersion = "ZT_LOCALMANIFEST_VERSION";
// Text: application version last recorded.
constexpr const char* kCurrentAppVersion = "ZT_CURRENT_APP_VERSION";

}  // namespace UserDefaultKeys
