// The arena screen: the sub-screen of menu page 8 (tag 507). It shows the
// tournament week, the player's rank this week, the arena stamina, a preview
// of the current round's opponent facing the player's party, and the buttons
// to fight (1 stamina), to fight automatically (all 3), to refill stamina and
// to see the reward table.
//
// Contract:
// - Opening asks the ranking server for the ranking; the rank text follows
//   "RankingNow" when it is above 0. On the first visit of a tournament week
//   the stored answer also settles last week: the result popup with its
//   rewards (when last week's rank is above 0), then the ladder starts again
//   and the preview follows. An answer that arrives once the screen is gone
//   still settles the week, and credits its reward at once (log line).
// - The visit date is recorded on opening and on leaving; leaving also
//   reports the round reached and stops the preview's animations.
// - Stamina icons, the refill timer and the buttons' states are refreshed on
//   opening and every second: fight while stamina > 0, auto at full stamina,
//   plus below full stamina.
// - A fight opens the fight overlay (BattleArenaLayer) over the screen after
//   the main scene has switched its battle to the arena. Once the ladder's
//   last round is cleared, fights are refused with a message and nothing is
//   spent; the rest of the screen works.
// - Everything the screen runs lives on its own nodes; no callback reaches it
//   after it is gone.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "battle/SubScreenLayer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"

class BattleCoverLayer;
class MainScene;
struct ArenaWeekResult;

class BattleListLayer : public SubScreenLayer {
 public:
  static constexpr int kScreenTag = 507;
  static constexpr int kMenuTag = 10800;
  static constexpr int kFightTag = 10801;
  static constexpr int kAutoTag = 10802;
  static constexpr int kPlusTag = 10803;
  static constexpr int kRewardTag = 10804;
  static constexpr int kRankTag = 10805;
  static constexpr int kPeriodTag = 10806;
  static constexpr int kStaminaTimeTag = 10807;
  static constexpr int kStaminaIconTag = 10810;  // + 0, 1, 2 (lit); + 3, 4, 5 (off)
  static constexpr int kPreviewTag = 10820;
  static constexpr int kPreviewRoundTag = 10821;
  static constexpr int kPreviewHpTag = 10822;
  static constexpr int kAutoRounds = 100;
  static constexpr double kRefreshSeconds = 1.0;
  static constexpr const char* kRefreshTimer = "refreshStamina";
  static constexpr const char* kLadderEndTitle = "武闘会";
  static constexpr const char* kLadderEndMessage =
      "全ての回戦を勝ち抜きました。\n次の開催をお待ちください。";

  // Opens the stamina refill popup over the whole screen (on the main
  // scene; on this screen without one).
  void openStaminaPrompt();

  // `scene` runs the arena battle; it may be null (no battle to switch).
  static std::unique_ptr<BattleListLayer> create(MainScene* scene);
  ~BattleListLayer() override;

  void onExit() override;

  void showBattleInfo();
  void startBattle();
  void setRewardLayer();
  void setRankingResultLayer(const ArenaWeekResult& result);
  // True when this week's visit is already recorded.
  bool checkPeriod() const;
  void checkLastWeekRanking();
  int64_t getStartTime() const;
  int64_t getEndTime(int64_t start) const;
  std::string getPeriod(bool lastWeek) const;

  // The two fights as the buttons start them.
  void normalFight();
  void autoFight();
  void refresh();

  engine::MenuItem* button(int tag) const;
  bool fighting() const;

 private:
  bool init();
  void addHeader();
  void addButtons();
  void addStaminaIcons();
  bool refuseAtLadderEnd() const;
  void showRank();
  void addCover(std::unique_ptr<BattleCoverLayer> cover, int order);
  // The preview's parts (BattleListLayerPreview.cpp).
  static void stopPreview(engine::Node& preview);
  void addPreviewFigures(engine::Node& preview) const;
  static void addPreviewHpBar(engine::Node& preview);

  MainScene* scene_ = nullptr;
  engine::Menu* menu_ = nullptr;  // children
  engine::Label* rank_ = nullptr;
  engine::Label* staminaTime_ = nullptr;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
