// The jewel shop: the sub-screen of menu page 5 (tag 504). It lists every
// product of the shop store in list order, one ShopListCell per product, and
// sends a tapped product's order to the host store. Above the list sits the
// rewarded-video panel.
//
// Contract:
// - create() initialises the sub-screen (frame "bord_tab5.png"), the video
//   panel with the icon "icon_tab5.png", and a vertical table as wide as the
//   design width, 4 points in from its left edge, rows 70 high, the first at
//   the top, running from the screen's bottom edge up to the panel's buttons
//   (210 high at −140 from the centre on a screen 280 high). Null when the
//   sub-screen cannot initialise.
// - A tap on a row's buy button plays the buy sound and asks the host store
//   for that product (ZTNative::requestPurchasing). Nothing else changes and
//   the screen does not wait: the jewels arrive when the host reports the
//   purchase (shop/HostCallbacks.h), and the header shows them at its next
//   refresh.
// - A row whose product cannot be offered (no readable `shop_id`, or a price
//   that is not a number) shows only its background and is logged once per
//   screen; the other rows work.
// - The panel refreshes itself every 1.0 s; everything the screen runs lives
//   on its own nodes and dies with it.
// Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <set>

#include "battle/SubScreenLayer.h"
#include "engine/core/Value.h"
#include "engine/scene/Button.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TableView.h"

class MainScene;
class MovieRewordPanel;

// One row of the shop: the product's picture, name, description and the buy
// button carrying its price "1,200 円".
class ShopListCell : public engine::TableCell {
 public:
  static std::unique_ptr<ShopListCell> create();

  // Shows the product; false (only the background shown) when it cannot be
  // offered. `buy` runs when the button is tapped.
  bool fill(const engine::ValueMap& product, std::function<void()> buy);
  // Whether a product can be offered: a positive `shop_id` and a price of
  // digits.
  static bool isOffered(const engine::ValueMap& product);

  engine::Sprite* background() const { return background_; }
  engine::Sprite* picture() const { return picture_; }
  engine::Label* nameLabel() const { return name_; }
  engine::Label* infoLabel() const { return info_; }
  engine::Button* button() const { return button_; }
  engine::Label* priceLabel() const { return price_; }

 private:
  void build();
  void showContent(bool shown);

  std::function<void()> buy_;
  engine::Sprite* background_ = nullptr;  // children
  engine::Sprite* picture_ = nullptr;
  engine::Label* name_ = nullptr;
  engine::Label* info_ = nullptr;
  engine::Button* button_ = nullptr;
  engine::Label* price_ = nullptr;  // child of the button
};

class ShopListLayer : public SubScreenLayer, public engine::TableSource {
 public:
  static constexpr int kTag = 504;
  static constexpr float kRowHeight = 70.0f;

  // `scene` is not needed by this screen; it may be null.
  static std::unique_ptr<ShopListLayer> create(MainScene* scene);
  ~ShopListLayer() override;

  engine::TableView* table() const { return table_; }
  MovieRewordPanel* panel() const { return panel_; }
  ShopListCell* row(std::ptrdiff_t idx) const;

  std::ptrdiff_t cellCount(engine::TableView* table) override;
  engine::Size cellSize(engine::TableView* table) override;
  std::unique_ptr<engine::TableCell> makeCell(engine::TableView* table,
                                              std::ptrdiff_t idx) override;

 private:
  bool init();
  // The buy button of row idx was tapped.
  void purchase(std::ptrdiff_t idx);

  engine::TableView* table_ = nullptr;  // children
  MovieRewordPanel* panel_ = nullptr;
  std::set<std::ptrdiff_t> reportedRows_;
};
