// The one scene of the game after loading: the idle battle strip, the header
// with the currencies, the status bar, the tab bar and the sub-screens.
//
// The scene owns the game's clock: every periodic piece of game work (battle
// pace, business income, effect turns, stamina, material drops, item timers,
// effect recalculation, video cool-downs, tutorial gating) runs from timers
// scheduled on it, and it listens to the custom events through which the
// other screens and the stores talk to the battle. Its timers, actions and
// listeners are its own and die with it: a reincarnation replaces it by a
// fresh scene and leaves nothing of the old one running.
//
// Shared with the sub-screens: nowPage (the open menu page, 0 = none),
// whether a page has been opened since the scene was made (it decides the
// click sound) and bgScrollViewSpeed (points per 0.1 s while the hero walks).
// Main thread only.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "battle/BattleDelegates.h"
#include "engine/core/Value.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ScrollView.h"
#include "frame/GameApplication.h"
#include "roster/QuestTicker.h"
#include "state/ztBattleMode.h"

namespace engine {
class Scene;
class Node;
class Action;
}  // namespace engine

// The keys of the scene's timers: the names of the methods they run.
namespace MainSceneTimer {
inline constexpr const char* kUpdate = "update";
inline constexpr const char* kUpdateContest = "updateContest";
inline constexpr const char* kUpdateQuest = "updateQuest";
inline constexpr const char* kUpdateZtTrun1Seconds = "updateZtTrun1Seconds";
inline constexpr const char* kUpdateStamina = "updateStamina";
inline constexpr const char* kUpdateDropMixItem = "updateDropMixItem";
inline constexpr const char* kUpdateMovieReword = "updateMovieReword";
inline constexpr const char* kUpdateTutorial = "updateTutorial";
inline constexpr const char* kUpdateConsumptionItem = "updateConsumptionItem";
inline constexpr const char* kUpdateEffect = "updateEffect";
inline constexpr const char* kUpdateBgScroll = "updateBgScroll";
// The battle pace, the business tick, the turn tick and the scroll run every
// 0.1 s; the rest every second.
inline constexpr double kFast = 0.1;
inline constexpr double kSecond = 1.0;
}  // namespace MainSceneTimer

// The custom events the scene listens to.
namespace MainSceneEvent {
inline constexpr const char* kQuestReword = GameApplication::kEventBackgroundQuestReword;
inline constexpr const char* kChangeSummons = "ZT_EVENT_CHANGE_SUMMONS";
inline constexpr const char* kCharaAtk2 = "ZT_EVENT_CHARA_ATK2";
inline constexpr const char* kQuestTime2 = "ZT_EVENT_QUEST_TIME2";
inline constexpr const char* kSceneHeader = "ZT_EVENT_CHARA_SCENE_HEADER";
inline constexpr const char* kShopMoveShow = "ZT_EVENT_SHOP_MOVE_SHOW";
inline constexpr const char* kGotoShop = "ZT_EVENT_GOTO_SHOP";
inline constexpr const char* kLoginBonus = GameApplication::kEventBackgroundLoginBonus;
inline constexpr const char* kChangePet = "ZT_EVENT_CHANGE_PET";
inline constexpr const char* kBattleRestart = "ZT_EVENT_BATTLE_RESTART";
inline constexpr const char* kBattleStop = "ZT_EVENT_BATTLE_STOP";
inline constexpr const char* kStartDropItem = GameApplication::kEventStartDropItem;
inline constexpr const char* kStopDropItem = GameApplication::kEventStopDropItem;
}  // namespace MainSceneEvent

class MainScene : public engine::Layer,
                  public GlobalMenuDelegate,
                  public CharaDelegate,
                  public EnemyDelegate,
                  public MagicListLayerDelegate,
                  public engine::ScrollObserver,
                  public MonsterDelegate,
                  public GachaPetDelegate {
 public:
  // The paused mode of the strip, beside ztBattleMode's normal (0) and arena
  // or stopped (1).
  static constexpr int kModePaused = -1;

  // A new scene holding a new main scene.
  static std::unique_ptr<engine::Scene> createScene();
  // The main scene of the running scene, or null.
  static MainScene* running();

  // Process-wide values shared with the sub-screens.
  static int nowPage;
  static bool pageOpenedBefore;
  static int bgScrollViewSpeed;

  MainScene();
  ~MainScene() override;

  void onEnter() override;
  void onExit() override;

  // --- header and status bar buttons
  void onCoinPlus();
  void onCrystalPlus();
  void onDiaPlus();
  void onSpItemPage();
  void onHelpPage();
  void onMenuPage();
  void showDebugMenu() {}

  // --- events
  void eventHandler(const std::string& name, const engine::Value* payload);
  void showHeaderMessage(const std::string& text);

  // --- timers
  void update(float dt) override;
  void updateQuest(double dt);
  void updateZtTrun1Seconds(double dt);
  void updateStamina(double dt);
  void updateDropMixItem(double dt);
  void updateMovieReword(double dt);
  void updateTutorial(double dt);
  void updateConsumptionItem(double dt);
  void updateEffect(double dt);
  void updateBgScroll(double dt);
  void updateContest(double dt);

  // --- the battle strip
  void createBgScroll();
  void createChara();
  std::unique_ptr<engine::Action> createAttackAction(ZtAttackData* data);
  void updateEnemyHpScale();
  void startBattle();
  void stopBattle(bool startArena);
  void pauseBattle();
  int battleMode() const { return battleMode_; }
  bool skillFlag() const { return skillFlag_; }
  double questAccumulator() const { return questTicker_.elapsed(); }

  // --- delegates
  void selectedMenu(ZTMenuType page, ZtMonsterAttributeType attribute) override;
  void startCharaMoveIn(int speed) override;
  void endCharaMoveIn() override;
  void attackEnd(ZtAttackData* data) override;
  void endEnemyMoveIn() override;
  void subjugationEnemy(bool leaveEmpty) override;
  void reincarnation(bool special) override;
  void monsterNextIn(ZtMonsterAttributeType attribute) override;
  void petNextIn() override;

  // Sets cascading opacity on a node and, recursively, on all its children.
  static void setCascadeOpacityEnabled(engine::Node* node, bool enabled);

  // Schedules the timer of that key (MainSceneTimer) on this scene at its
  // interval, running the method of the same name; again only changes
  // nothing. An unknown key schedules nothing (log line).
  void scheduleTimer(std::string_view key);

 private:
  // ---- set-up, header, status bar, timers, events, menus, reincarnation
  // (MainScene.cpp, MainSceneHeader.cpp, MainSceneTimers.cpp,
  // MainSceneEvents.cpp, MainSceneReincarnation.cpp)
  int battleMode_ = ztBattleModeNormal;
  bool skillFlag_ = false;
  QuestTicker questTicker_;
  // The header, the status bar and the strip are built at the first entry.
  bool built_ = false;
  // The listener that swallows every touch during a reincarnation; 0 = none.
  engine::TouchListenerId inputBlocker_ = 0;

  // The height of the battle background: the header and the status bar
  // are laid out from its top edge.
  static float battleBackgroundHeight();
  void listenToEvents();
  void buildHeader();
  void buildStatusBar();
  void addDropLayer();
  // Income and materials of the time since the last business tick.
  void creditOfflineReturn();
  void scheduleEntryTimers();
  // The prompts decided one second after entering.
  void checkPromptsAfterEntry();
  // The shop page with tab 5 marked, as the plus buttons and the shop event do.
  void openShop();
  // The prompts whose screens are not built yet leave a line in the log.
  static void promptDue(const std::string& prompt);
  void showLoginBonus();
  // The companion of that attribute changes, or walks in when not on the field.
  void changeCompanion(int attribute);
  // A business finished at once by an effect; its gold shows in a banner.
  void finishQuestEarly();
  // Puts materials into open drop slots, in order, until none is open or a
  // name is empty; through the drop layer when `animated`, else straight
  // into the store (the layer, built later, shows them).
  void placeDrops(const std::vector<std::string>& materials, bool animated);
  bool tutorialWanted(int tutorial) const;
  void refreshCurrencyLabels();
  void refreshItemTimers();
  // Whether each timed-item icon shows its lit image, so that the image is
  // swapped only when that changes (the icons are built unlit).
  std::array<bool, 3> itemIconLit_{};
  // The farewell of a reincarnation, in its steps.
  void stopForReincarnation();
  void sendFightersOff();
  void finishReincarnation(bool special, double crystals);
  void unblockInput();

  // ---- battle flow (MainSceneBattle.cpp)
  double normalAccumulator_ = 0.0;
  double arenaAccumulator_ = 0.0;
  // One step of the battle pace, shared by the normal and the arena timer.
  void paceBattle(double& accumulator, double dt);
  // The hero strikes and the others on the field play along.
  void startAttackRound();
  // Plays out a kill: the next enemy (result 2) or the next stage (result 1).
  void playDefeat(const std::shared_ptr<const ZtAttackData>& data);
  void playStageClear(const std::shared_ptr<const ZtAttackData>& data);
  ztBattleMode stripMode() const;
};
