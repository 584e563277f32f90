// The item shop: the sub-screen of menu page 4 (tag 503). It lists every
// entry of the item store in list order, one ItemListCell per entry, and lets
// the player buy an item's next level, or buy a timed item again once it ran
// out. Above the list sits the rewarded-video panel.
//
// Contract:
// - create() initialises the sub-screen (frame "bord_tab4.png"), the video
//   panel with the icon "icon_tab4.png", and a vertical table as wide as the
//   design width, 4 points in from its left edge, with rows 70 high, the first
//   at the top. The table fills the screen from its bottom edge (the tab
//   bar's top) up to the panel's buttons: on a screen 280 high that is 210
//   high at −140 from the centre; on a lower screen it is shorter rather than
//   running under the tab bar or the buttons. Null when the sub-screen cannot
//   initialise.
// - A tap on a row's buy button buys when the balance of the price's
//   currency reaches the price: the buy sound, ItemData::levelupItem (it pays
//   and saves), and the row is rebuilt at once. Short of jewels the tap sends
//   "ZT_EVENT_SHOP_MOVE_SHOW" (the main scene's jewel-shortage prompt); short
//   of gold or crystals nothing happens.
// - A row whose entry cannot be offered (see ItemListCell) shows empty and is
//   logged once per screen; the other rows work.
// - Everything the screen runs (the panel's and the rows' timers, the rows'
//   frame updates) lives on its own nodes and dies with it.
// Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <string>

#include "battle/SubScreenLayer.h"
#include "engine/scene/TableView.h"

class MainScene;
class MovieRewordPanel;

class ItemListLayer : public SubScreenLayer, public engine::TableSource {
 public:
  static constexpr int kTag = 503;
  static constexpr float kRowHeight = 70.0f;
  static constexpr const char* kShortageEvent = "ZT_EVENT_SHOP_MOVE_SHOW";

  // `scene` is not needed by this screen; it may be null.
  static std::unique_ptr<ItemListLayer> create(MainScene* scene);
  ~ItemListLayer() override;

  engine::TableView* table() const { return table_; }
  MovieRewordPanel* panel() const { return panel_; }

  std::ptrdiff_t cellCount(engine::TableView* table) override;
  engine::Size cellSize(engine::TableView* table) override;
  std::unique_ptr<engine::TableCell> makeCell(engine::TableView* table,
                                              std::ptrdiff_t idx) override;

 private:
  bool init();
  // The buy button of row idx was tapped.
  void purchase(std::ptrdiff_t idx);
  std::string itemIdAt(std::ptrdiff_t idx) const;

  engine::TableView* table_ = nullptr;  // children
  MovieRewordPanel* panel_ = nullptr;
  std::set<std::string> reportedRows_;
};
