// The pieces the companion screen, the formation list and the formation
// detail popup share: the tab icon and the header text box at the top of the
// frame, the list table below them, outlined labels placed by their lower
// left corner, companion pictures, and the balance check of a price.
//
// Positions are in the space of a sub-screen (origin at the frame's centre).
// Every function is total: missing images draw nothing (logged once by the
// texture cache), a price text that is no number is reported as such.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Value.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/TableView.h"

namespace cosplay_screen {

// The currency ids of the price columns.
inline constexpr int kCoin = 1;
inline constexpr int kCrystal = 2;
inline constexpr int kGem = 3;

// The tab icon at (−125, half the height − 42); a button running `tapped`
// when one is given, else a plain picture. Returns the icon's node.
engine::Node* addTabIcon(engine::Node& screen, const std::string& image, float screenHeight,
                         std::function<void()> tapped = nullptr);
// The header box "header_txtbox.png" at (half the width − 128, half the
// height − 20) with a one-line text of size 9 across the box. Returns the
// text's label.
engine::Label* addHeaderBox(engine::Node& screen, const std::string& text, float screenHeight);

// A vertical table filled from the top, placed by its lower left corner at
// (−width / 2 + 4, bottom), the list screens' place.
std::unique_ptr<engine::TableView> makeListTable(engine::TableSource* source, float height,
                                                 float bottom);

// An outlined label whose lower left corner sits at `corner`; with a box the
// text wraps in it, aligned to the left and the bottom.
std::unique_ptr<engine::Label> cornerLabel(const std::string& text, float size, engine::Rgb color,
                                           engine::Point corner, engine::Size box = engine::Size());

// "summons/summons<attribute>_<id>.png".
std::string companionPicture(int attribute, std::string_view id);
// The attribute's button picture, "btn_spitem_cate<attribute>.png", or its
// "_off" form.
std::string attributePicture(int attribute, bool on);

// The player's balance of a currency id is at least the price (the price
// truncated to a whole amount); another currency id has a balance of 0.
bool canPay(int currencyId, std::string_view price);
// "%s 個" with the price: gold in its short form with the unit suffixes, as
// every gold amount of the game is shown, the others grouped by thousands.
std::string priceText(int currencyId, std::string_view price);

// Entry fields as the list screens read them.
int intField(const engine::ValueMap& entry, std::string_view key);
std::string textField(const engine::ValueMap& entry, std::string_view key);

}  // namespace cosplay_screen
