// One gacha pet as the gacha screens show it: its row in the pet list, and
// the same card on the detail panel of a draw's result.
//
// The card is a board ("bord_1.png", "bord_1_off.png" before the first draw)
// holding the pet's picture (dark before the first draw), its name and
// next-level text ("????" before the first draw), its level and up to six
// rarity stars (none before the first draw). Positions are in the board's
// space, from its lower left corner.
//
// A list row adds the choose button: "btn_spitem_selectnow.png" on the chosen
// pet, "btn_spitem_change.png" on a drawn pet, hidden and disabled on a pet
// never drawn; it follows the store every 0.5 s on the row's own timer.
// A row whose entry is broken (no numeric "gacha_id", "gacha_star" or
// "item_lv") shows the dark board alone.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Value.h"
#include "engine/scene/Button.h"
#include "engine/scene/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/scene/TableView.h"

struct GachaPetCard {
  std::string picture;  // the picture id ("chara_img")
  std::string name;
  std::string levelText;
  std::string nextText;
  int star = 0;
  bool drawn = false;
};

namespace gacha_card {

inline constexpr engine::Size kBoardSize{312.0f, 66.0f};
inline constexpr int kStarCount = 6;
// Names of the card's elements, for the screens that look them up.
inline constexpr const char* kPictureNode = "petPicture";
inline constexpr const char* kNameLabel = "petName";
inline constexpr const char* kLevelLabel = "petLevel";
inline constexpr const char* kNextLabel = "petNext";
inline constexpr const char* kUnknown = "????";

// "Lv.Max" at the last level, else "Lv.%s" with the level.
std::string levelText(int level, bool atLastLevel);
// The card of a store entry, as the list shows it.
GachaPetCard fromEntry(const engine::ValueMap& pet);
// Why an entry cannot be shown ("" when it can): the first column that is
// missing or not a number.
std::string brokenColumn(const engine::ValueMap& pet);
// A board with the card's elements; its anchor is its lower left corner.
std::unique_ptr<engine::Node> makeBoard(const GachaPetCard& card);
// The name of the star of rank i (1 … 6) on a board.
std::string starName(int rank);

}  // namespace gacha_card

class GachaListCell : public engine::TableCell {
 public:
  using ChooseCallback = std::function<void(GachaListCell* cell)>;

  static constexpr const char* kChooseButton = "chooseButton";
  static constexpr const char* kSelectedImage = "btn_spitem_selectnow.png";
  static constexpr const char* kChangeImage = "btn_spitem_change.png";
  static constexpr double kButtonRefresh = 0.5;

  static std::unique_ptr<GachaListCell> create() { return std::make_unique<GachaListCell>(); }

  // Shows the pet (an empty row when `broken`) and starts the choose
  // button's refresh; a reused row drops what it showed before.
  void fill(const engine::ValueMap& pet, bool broken, ChooseCallback onChoose);

  const std::string& petId() const { return petId_; }
  engine::Node* board() const { return board_; }
  engine::Button* chooseButton() const { return chooseButton_; }
  // Shows the choose button as the store now has the pet.
  void refreshChooseButton();

 private:
  std::string petId_;
  engine::Node* board_ = nullptr;           // a child
  engine::Button* chooseButton_ = nullptr;  // a child of the board
  std::string buttonImage_;                 // the image the button shows now
};
