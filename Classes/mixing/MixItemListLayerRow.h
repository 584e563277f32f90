// One row of the mix list: a material or mixed item of the mix store with
// its picture, stock, name, sale price and text, and the row's button.
//
// Contract:
// - fill(kind, type, id, press) shows the live entry `id` of the list `type`
//   in the look of the sell list (Sell: the text and a sell button) or of the
//   recipe list (Recipe: for a discovered recipe its ingredients with their
//   stock, else its hint, and a mix button). Things never obtained show dark
//   with "????" for name, price and text. It answers false, showing only the
//   background, for an entry the store lacks or one without a usable price.
// - The row refreshes every 0.5 s (an action on the row, stopped when the
//   table recycles it): picture, tint, texts and counts from the entry, and
//   the button: a sell button is enabled while a piece is in stock; a mix
//   button is enabled for an undiscovered recipe, and for a discovered one
//   while the stock holds a piece for every filled cell (a piece named by two
//   cells needs two, as the quick mix takes one per cell).
// - A release on an enabled button disables it until the next refresh and
//   runs `press`; the list decides what the press does.
// - playMixEffect shows the short "txt_mix.png" rise of a quick mix.
// Main thread only.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Value.h"
#include "engine/scene/Button.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TableView.h"

class MixItemListLayerRow : public engine::TableCell {
 public:
  enum class Kind { Sell, Recipe };

  static constexpr double kRefreshSeconds = 0.5;
  static constexpr int kRefreshAction = 30199;
  // Tags of the row's parts.
  static constexpr int kBackgroundTag = 30109;
  static constexpr int kPictureTag = 30110;
  static constexpr int kNameTag = 30111;
  static constexpr int kTextTag = 30112;
  static constexpr int kSellButtonTag = 30114;
  static constexpr int kCountTag = 30115;
  static constexpr int kCurrencyTag = 30116;
  static constexpr int kPriceTag = 30117;
  static constexpr int kMixButtonTag = 30118;
  static constexpr int kIngredientsTag = 30119;
  static constexpr int kIngredientPictureTag = 40001;  // + cell index
  static constexpr int kIngredientCountTag = 41001;    // + cell index
  static constexpr int kMixEffectTag = 30120;

  static std::unique_ptr<MixItemListLayerRow> create();

  bool fill(Kind kind, int type, const std::string& itemId, std::function<void()> press);
  void refresh();
  void playMixEffect();

  // Whether the stock holds the pieces of every filled cell of the recipe.
  static bool recipeInStock(const engine::ValueMap& item);

  Kind kind() const { return kind_; }
  int type() const { return type_; }
  const std::string& itemId() const { return itemId_; }
  engine::Button* button() const { return kind_ == Kind::Sell ? sell_ : mix_; }

 private:
  void build();
  void showContent(bool shown);
  void refreshSale(const engine::ValueMap& entry);
  void refreshIngredients(const engine::ValueMap& entry);
  const engine::ValueMap* entry() const;

  Kind kind_ = Kind::Sell;
  int type_ = 0;
  std::string itemId_;
  std::function<void()> press_;
  engine::Sprite* background_ = nullptr;  // children
  engine::Sprite* picture_ = nullptr;
  engine::Label* count_ = nullptr;
  engine::Label* name_ = nullptr;
  engine::Label* priceCaption_ = nullptr;
  engine::Sprite* currency_ = nullptr;
  engine::Label* price_ = nullptr;
  engine::Label* text_ = nullptr;
  engine::Node* ingredients_ = nullptr;
  std::array<engine::Sprite*, 3> ingredientPictures_{};
  std::array<engine::Label*, 3> ingredientCounts_{};
  engine::Button* sell_ = nullptr;
  engine::Button* mix_ = nullptr;
};
