// One row of the formation list: a formation's name and description, the
// five companions it needs and the button that opens its confirmation.
//
// Contract:
// - fill(formation) shows the entry: companion i's picture is drawn in white
//   when that companion is owned ("valid_flag" not 0), in grey when not (also
//   when the formation names a companion the attribute lacks). A tap on a grey
//   companion calls the companion handler with its attribute; a white one
//   does nothing.
// - The active formation ("selected_flag" 1) has no apply button (hidden and
//   disabled) and the yellow label "設定中"; any other shows "変更確認",
//   enabled with a yellow label when all five companions are owned, disabled
//   with a grey one otherwise. A tap on the enabled button calls the apply
//   handler with the formation's "party_id".
// - A formation without an id is shown empty and fill answers false.
// Main thread only.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Value.h"
#include "engine/scene/Label.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TableView.h"

class PartyListCell : public engine::TableCell {
 public:
  struct Handlers {
    std::function<void(int attribute)> companionTapped;
    std::function<void(const std::string& partyId)> applyTapped;
  };

  static constexpr float kHeight = 70.0f;
  static constexpr engine::Rgb kNotOwnedTint{128, 128, 128};
  static constexpr engine::Rgb kDisabledText{166, 166, 166};
  static constexpr const char* kActiveText = "設定中";
  static constexpr const char* kApplyText = "変更確認";

  static std::unique_ptr<PartyListCell> create(Handlers handlers);

  bool fill(const engine::ValueMap& formation);

  const std::string& partyId() const { return partyId_; }
  engine::ImageItem* companionButton(int attribute) const;
  bool companionOwned(int attribute) const;
  engine::NodeItem* applyButton() const { return apply_; }
  engine::Label* applyLabel() const { return applyLabel_; }
  engine::Label* name() const { return name_; }
  engine::Label* info() const { return info_; }

 private:
  void build();
  void showCompanion(int attribute, const std::string& companionId);
  void showApply(bool active, bool complete);

  Handlers handlers_;
  std::string partyId_;
  std::array<bool, 5> owned_{};
  // Children of this cell and of its menu.
  engine::Sprite* background_ = nullptr;
  engine::Label* name_ = nullptr;
  engine::Label* info_ = nullptr;
  engine::Node* menu_ = nullptr;
  std::array<engine::ImageItem*, 5> companions_{};
  engine::NodeItem* apply_ = nullptr;
  engine::Label* applyLabel_ = nullptr;
};
