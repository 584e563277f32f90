// The reincarnation screen (menu pages 3 and 10, tag 502): a rotating tip in
// the header, the normal and the special reincarnation buttons, and the
// reincarnation shop's entries with their level-up buttons.
//
// Contract:
// - The header shows one of the six tips (MagicListTips.h), a new one every
//   3 s; touching it shows a new one at once and starts the 3 s over. The tip
//   is a label tagged 40111 in a menu tagged 40112.
// - Every frame the normal button (tag 40109) is pressable while a normal
//   reincarnation would pay crystals, the special one (tag 40110) while it
//   would and the player holds at least 500 jewels. Either opens the
//   confirmation (ReincrnationInfoLayer) above the whole scene.
// - While on stage the screen alone hears the confirmation events
//   ("ZT_EVENT_NOMAL_REINCRNATION_INFO_YES", "..._SPECIAL_..."): entering
//   removes every other listener of them; each asks the delegate (the main
//   scene) for reincarnation(false) or (true). Leaving removes its own
//   listeners and the confirmation it opened.
// - The list is a vertical table of MagicListCell rows, one per MagicData
//   entry in list order, dragged or turned with the wheel. A row that cannot
//   be shown stays empty and is reported once per screen.
// - A reincarnation stops the screen for good: no frame update, no header
//   timer, no row timer, no scrolling; an open confirmation closes.
// The delegate outlives the screen (the main scene owns it). Main thread only.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "battle/BattleDelegates.h"
#include "battle/SubScreenLayer.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/TableView.h"

class MainScene;
class ReincrnationInfoLayer;

class MagicListLayer : public SubScreenLayer, public engine::TableSource {
 public:
  static constexpr int kTag = 502;
  static constexpr int kNormalButtonTag = 40109;
  static constexpr int kSpecialButtonTag = 40110;
  static constexpr int kHeaderLabelTag = 40111;
  static constexpr int kHeaderMenuTag = 40112;
  static constexpr const char* kHeaderTimer = "updateHeader";
  static constexpr double kHeaderSeconds = 3.0;
  static constexpr double kSpecialGemPrice = 500;

  // The screen with the main scene as its delegate; null when it cannot be
  // set up.
  static std::unique_ptr<MagicListLayer> create(MainScene* scene);
  static std::unique_ptr<MagicListLayer> createWithDelegate(MagicListLayerDelegate* delegate);

  ~MagicListLayer() override;

  void onEnter() override;
  void onExit() override;

  // Shows a new tip.
  void updateHeader(float dt);
  // The confirmation events.
  void eventHandler(const std::string& name);
  // The buttons' states.
  void update(float dt) override;
  // Opens the confirmation for a normal or a special reincarnation.
  void showInfo(bool special);

  engine::TableView* table() const { return table_; }
  engine::MenuItem* normalButton() const { return normalButton_; }
  engine::MenuItem* specialButton() const { return specialButton_; }
  // The open confirmation, or null.
  ReincrnationInfoLayer* info() const;

  // --- the table's data source
  std::ptrdiff_t cellCount(engine::TableView* table) override;
  engine::Size cellSize(engine::TableView* table) override;
  std::unique_ptr<engine::TableCell> makeCell(engine::TableView* table,
                                              std::ptrdiff_t idx) override;

 protected:
  void reincarnationStarted() override;

 private:
  bool init(MagicListLayerDelegate* delegate);
  void buildHeader();
  void buildButtons();
  void buildTable();
  void onHeaderTouched();
  void startHeaderTimer();
  void listenToConfirmations();
  void stopListeningToConfirmations();
  void closeInfo();

  MagicListLayerDelegate* delegate_ = nullptr;
  bool stopped_ = false;
  engine::ListenerId normalListener_ = 0;
  engine::ListenerId specialListener_ = 0;
  // Rows already reported as not showable, by index.
  std::set<std::ptrdiff_t> reportedRows_;
  // Children.
  engine::Node* headerBox_ = nullptr;
  engine::TableView* table_ = nullptr;
  engine::MenuItem* normalButton_ = nullptr;
  engine::MenuItem* specialButton_ = nullptr;
  // The confirmation lives above the whole scene, not below this screen.
  engine::Node::Handle info_;
};
