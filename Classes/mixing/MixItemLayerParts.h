// What the mixing screens share: how a material or mixed item is pictured
// and priced, the "×N" stock text, the board of a sale currency, and the
// dimmed cover that keeps touches from the screens below a popup.
//
// Contract:
// - pictureOf gives "mixitem/<item_img>.png" for a mixed item and
//   "mixmaterial/<item_img>.png" for a material; "" for an entry of another
//   type or without an image key.
// - priceText writes the sale price with the short unit form for gold and
//   with thousands commas for crystals and jewels; none when the price is not
//   a plain decimal number or the currency is none of the three, so a bad row
//   can be shown empty instead of with a wrong figure.
// - makeCover returns a colour layer of the visible area that claims every
//   touch and wheel turn begun over it, so that nothing below moves.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"

namespace mix_item_parts {

inline constexpr const char* kSalePriceCaption = "売却額";
inline constexpr const char* kUnknown = "????";
inline constexpr engine::Rgb kBrown{60, 27, 2};
// The pictures of the four mixing methods, unselected and selected.
inline constexpr const char* kMethodImages[4] = {"btn_mix_select1.png", "btn_mix_select2.png",
                                                 "btn_mix_select3.png", "btn_mix_select4.png"};
inline constexpr const char* kMethodSelectedImages[4] = {
    "btn_mix_select1_selected.png", "btn_mix_select2_selected.png", "btn_mix_select3_selected.png",
    "btn_mix_select4_selected.png"};
// The selected picture of a method 1 … 4; "" for another number.
std::string methodPicture(int method);

int intOf(const engine::ValueMap& entry, const char* key);
std::string textOf(const engine::ValueMap& entry, const char* key);
bool obtained(const engine::ValueMap& entry);
int stockOf(const engine::ValueMap& entry);

std::string pictureOf(const engine::ValueMap& entry);
std::string countText(int count);
// "bord_coin2.png", "bord_crystal.png" or "bord_dia.png"; "" for another id.
std::string currencyBoard(int currencyId);
std::optional<std::string> priceText(const engine::ValueMap& entry);
// Whether the text is a plain non-negative decimal number.
bool isAmount(std::string_view text);

// An outlined label placed by its lower left corner.
std::unique_ptr<engine::Label> cornerLabel(const std::string& text, float size,
                                           engine::Rgb color = engine::kWhite,
                                           engine::Size box = {});

std::unique_ptr<engine::ColorLayer> makeCover(engine::Rgba color);

}  // namespace mix_item_parts
