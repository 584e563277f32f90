// One row of the formation confirmation: for one attribute, the companion
// chosen now on the left, an arrow, and the formation's companion on the
// right, each with picture, name and next-level text.
//
// Contract: fill(attribute, now, wanted) shows `now` (the chosen companion;
// empty when none is chosen, then the attribute's own picture
// "btn_spitem_cate%d.png" stands on the left without texts) and `wanted`
// (empty when the formation names a companion the attribute lacks: the
// right side then stays blank). Main thread only.
#pragma once

#include <memory>

#include "engine/core/Value.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TableView.h"

class PartyDetailRow : public engine::TableCell {
 public:
  static constexpr float kHeight = 44.0f;

  struct Side {
    engine::Sprite* picture = nullptr;
    engine::Label* name = nullptr;
    engine::Label* text = nullptr;
  };

  static std::unique_ptr<PartyDetailRow> create();

  void fill(int attribute, const engine::ValueMap& now, const engine::ValueMap& wanted);

  const Side& now() const { return now_; }
  const Side& wanted() const { return wanted_; }

 private:
  Side buildSide(float left);
  void showSide(Side& side, int attribute, const engine::ValueMap& companion);

  Side now_;
  Side wanted_;
};
