// The formation list (menu page 13, tag 510): every formation with the five
// companions it needs; a formation whose companions are all owned can be
// applied through its confirmation popup.
//
// Contract:
// - create(scene) is null when the sub-screen cannot be set up.
// - A tap on a grey (not owned) companion of a row plays the touch sound and
//   opens the companion screen of its attribute (page 7).
// - A tap on an enabled "変更確認" plays the touch sound and lays the
//   formation's PartyDetailLayer over the list (z 200); deciding there
//   changes the stores and reloads this list (reload).
// - A row with unusable content is shown empty and logged once per screen.
// `scene` may be null (nothing is opened then). Main thread only.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "battle/SubScreenLayer.h"
#include "engine/scene/TableView.h"

class MainScene;
class PartyListCell;
class PartyDetailLayer;

class PartyListLayer : public SubScreenLayer, public engine::TableSource {
 public:
  static constexpr int kTag = 510;
  static constexpr int kDetailZ = 200;
  static constexpr const char* kHeaderText = "陣形を構成すると特殊効果が発揮されます！";
  static constexpr const char* kExplanation =
      "指定のお供キャラでパーティを構成することで、\n特殊な効果を得ることが出来ます。\n";
  static constexpr const char* kNote =
      "※持ってないキャラをタッチするとキャラ入手画面に遷移します。";

  static std::unique_ptr<PartyListLayer> create(MainScene* scene);
  ~PartyListLayer() override;

  void reload();

  engine::TableView* table() const { return table_; }
  // The row of the formation at list position idx while it is shown, or null.
  PartyListCell* cellAt(std::ptrdiff_t idx) const;
  // The confirmation popup while it is open, or null.
  PartyDetailLayer* detail() const;

  // --- the table's data source
  std::ptrdiff_t cellCount(engine::TableView* table) override;
  engine::Size cellSize(engine::TableView* table) override;
  std::unique_ptr<engine::TableCell> makeCell(engine::TableView* table,
                                              std::ptrdiff_t idx) override;

 private:
  bool init(MainScene* scene);
  void addTexts();
  void openCompanions(int attribute);
  void openDetail(const std::string& partyId);

  MainScene* scene_ = nullptr;
  engine::TableView* table_ = nullptr;  // child
  engine::Node::Handle detail_;
  std::set<std::ptrdiff_t> reported_;
};
