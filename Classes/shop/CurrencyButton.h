// The action button of a list row that pays or pays out a currency: the
// image "btn_1.png" carrying the currency's icon and a figure (a price, a
// reward), as the rows of the effect-item list and the mission list show it.
//
// Contract:
// - The icon follows the table's currency id (1 gold, 2 crystals, 3 jewels):
//   "icon_coin_big.png", "icon_crystal_big.png", "icon_dia_big.png", or their
//   "_off" forms while the row offers nothing; another id shows no icon.
// - The figure is centred where the layout says; a figure wider than the
//   room between the icon and the button's right edge is shrunk to fit there,
//   so a long price never leaves the button. Its text is never changed.
// - It is an engine::Button: it clicks when a touch ends on it while enabled;
//   setAction(nullptr) removes the action (a tap then does nothing).
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/Button.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

class CurrencyButton : public engine::Button {
 public:
  static constexpr const char* kImage = "btn_1.png";

  struct Layout {
    engine::Point iconAt;  // the icon's centre, in the button
    engine::Point textAt;  // the figure's centre, in the button
    float textSize = 12.0f;
  };

  static std::unique_ptr<CurrencyButton> create(const Layout& layout);
  // The icon file of a currency id, "" for an id that is no currency's.
  static std::string iconImage(int currencyId, bool offered);
  // Whether a table or save cell holds a usable amount: a non-negative
  // decimal number ("120", "1.5"), nothing else around it.
  static bool isAmount(std::string_view text);

  void setCurrency(int currencyId, bool offered);
  void setText(const std::string& text);
  void setAction(std::function<void()> action);

  engine::Sprite* icon() const { return icon_; }
  engine::Label* label() const { return label_; }
  const std::string& text() const { return label_->getText(); }

 private:
  void fitText();

  Layout layout_;
  engine::Sprite* icon_ = nullptr;  // children
  engine::Label* label_ = nullptr;
};
