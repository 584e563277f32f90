// The gacha screen (menu page 11, tag 511): every pet with its level and
// rarity, the choice of the pet that follows the hero, and the two draws.
//
// Contract:
// - The single draw costs 500 jewels and is offered while the pool allows a
//   draw, the eleven-fold draw 5000 while it allows more than ten; the
//   buttons follow the pool at once and every second. A tap with enough
//   jewels draws (the store levels the pets), stops the battle, shows the
//   draw's animation above everything and then charges the jewels, all in
//   that tap; without enough jewels it sends "ZT_EVENT_SHOP_MOVE_SHOW" and
//   changes nothing. While a draw is shown the refresh is stopped and both
//   buttons are disabled.
// - "ZT_EVENT_GACHA_LIST_RELOAD" (sent when a draw's animation ends)
//   refreshes the buttons, restarts the refresh and reloads the list; the
//   screen hears it only while it is on stage.
// - Choosing a row's pet toggles it in the store, rebuilds the row and sends
//   "ZT_EVENT_CHANGE_PET" so the pet on the field follows.
// - Leaving the screen (another page) in the middle of a draw's animation
//   removes the animation at once and settles the draw as its end would:
//   the drawn pet is chosen when none is, the battle restarts, the music
//   stops. The jewels and the pets were settled by the tap, once. A
//   reincarnation settles it too, without the restart (it brings a fresh
//   battle).
// - A broken row of the store shows an empty board and logs one line.
// The screen needs nothing of the main scene but its place: it may stand
// alone (the animation then shows inside the screen itself).
// Main thread only.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "battle/SubScreenLayer.h"
#include "effects/GachaAnimationParts.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/Button.h"
#include "engine/scene/TableView.h"

class MainScene;
class GachaListCell;

class GachaListLayer : public SubScreenLayer,
                       public engine::TableSource,
                       public engine::TableObserver {
 public:
  static constexpr int kTag = 511;
  static constexpr const char* kReloadEvent = GachaDrawEnding::kReloadEvent;
  static constexpr int kSinglePrice = 500;
  static constexpr int kElevenPrice = 5000;
  static constexpr int kElevenDraws = 11;
  static constexpr double kRefreshInterval = 1.0;
  static constexpr float kCellHeight = 70.0f;
  // Above the tab bar and every popup of the main scene.
  static constexpr int kAnimationZ = 1000;
  static constexpr const char* kAnimationHost = "gachaAnimationHost";
  static constexpr const char* kSingleImage = "btn_gacha1.png";
  static constexpr const char* kElevenImage = "btn_gacha2.png";

  static std::unique_ptr<GachaListLayer> create(MainScene* scene);
  ~GachaListLayer() override;

  void onEnter() override;
  void onExit() override;

  void eventHandler(const std::string& name);

  // The tap handlers of the two draw buttons.
  void drawSingle();
  void drawEleven();

  engine::Button* singleButton() const { return singleButton_; }
  engine::Button* elevenButton() const { return elevenButton_; }
  engine::TableView* tableView() const { return table_; }
  // The node holding the animation of the draw on screen, or null.
  engine::Node* animationHost() const { return animationHost_.get(); }
  bool isRefreshing() const;

  // --- the table
  std::ptrdiff_t cellCount(engine::TableView* table) override;
  engine::Size cellSize(engine::TableView* table) override;
  std::unique_ptr<engine::TableCell> makeCell(engine::TableView* table,
                                              std::ptrdiff_t idx) override;

 protected:
  void reincarnationStarted() override;

 private:
  bool init(MainScene* scene);
  void buildHeader();
  void buildDrawButtons();
  void buildTable();

  void refresh();
  void startRefresh();
  void stopRefresh();
  void setDrawButtonsEnabled(bool single, bool eleven);
  bool canPay(int price) const;
  // Whether a draw's animation is on screen and not over.
  bool drawShown() const;
  void sendShortage();
  // Shows a draw's animation above everything; false when there is none.
  bool showAnimation(std::unique_ptr<engine::Node> animation,
                     std::shared_ptr<GachaDrawEnding> ending);
  // Removes the animation of a draw that is over (or is being cut short).
  void dropAnimation();
  void cutShortAnimation(bool sceneStays);
  void choose(GachaListCell* cell);

  engine::Button* singleButton_ = nullptr;  // children
  engine::Button* elevenButton_ = nullptr;
  engine::TableView* table_ = nullptr;
  engine::Node::Handle animationHost_;
  std::shared_ptr<GachaDrawEnding> ending_;
  engine::ListenerId reloadListener_ = 0;
  std::set<std::ptrdiff_t> reportedRows_;
};
