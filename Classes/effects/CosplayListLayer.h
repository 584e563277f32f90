// The companion screen (menu page 7, tag 506): the companions of one
// attribute, bought, chosen and unchosen, with five buttons that switch the
// attribute and a button back to the hero list.
//
// Contract:
// - create(scene, attribute) shows the companions of that attribute (an
//   attribute outside 1 … 5 shows attribute 1, with a log line); null when
//   the sub-screen cannot be set up.
// - A tap on an attribute button (toggleMenu) turns exactly that button on,
//   plays the touch sound and shows that attribute's companions.
// - A tap on a companion's button: an owned or chosen companion has its
//   choice toggled (MonsterData::chageMonster); one not owned is bought when
//   the balance of its price's currency covers the price, and chosen at once
//   (levelupMonster, then chageMonster). Either way the formations are
//   checked again (PartyData::checkAndUpdateParty, with their header
//   announcements), the row is rebuilt and "ZT_EVENT_CHANGE_SUMMONS" is sent
//   with the attribute, so the main scene changes the companion on the field.
//   A price that cannot be paid buys nothing; when it is in jewels,
//   "ZT_EVENT_SHOP_MOVE_SHOW" is sent. A companion whose last level was
//   already reached when its row was filled, and has never been bought,
//   offers nothing ("--").
// - A row with unusable content is shown empty and logged once per screen.
// - The rows refresh their buttons every 0.5 s on their own nodes; nothing
//   runs once the screen is gone.
// `scene` may be null (nothing is opened then). Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "battle/SubScreenLayer.h"
#include "effects/EffectTypes.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/TableView.h"

class MainScene;
class CosplayListCell;

class CosplayListLayer : public SubScreenLayer, public engine::TableSource {
 public:
  static constexpr int kTag = 506;
  static constexpr int kAttributeMenuTag = 600;

  static std::unique_ptr<CosplayListLayer> create(MainScene* scene,
                                                  ZtMonsterAttributeType attribute);
  ~CosplayListLayer() override;

  // The tap handler of the five attribute buttons.
  void toggleMenu(engine::MenuItem* item);

  ZtMonsterAttributeType attribute() const { return attribute_; }
  engine::TableView* table() const { return table_; }
  engine::ToggleItem* attributeButton(int attribute) const;
  // The row of the companion at list position idx while it is shown, or null.
  CosplayListCell* cellAt(std::ptrdiff_t idx) const;

  // --- the table's data source
  std::ptrdiff_t cellCount(engine::TableView* table) override;
  engine::Size cellSize(engine::TableView* table) override;
  std::unique_ptr<engine::TableCell> makeCell(engine::TableView* table,
                                              std::ptrdiff_t idx) override;

 private:
  bool init(MainScene* scene, ZtMonsterAttributeType attribute);
  void addAttributeButtons();
  void companionTapped(CosplayListCell* cell);
  // Buys the companion when it can be paid; false when it cannot.
  bool buy(const CosplayListCell& cell);
  // The formations follow, the row is rebuilt, the field is told.
  void choiceChanged(const std::string& id);

  MainScene* scene_ = nullptr;
  ZtMonsterAttributeType attribute_ = ZtMonsterAttributeType1;
  engine::TableView* table_ = nullptr;  // child
  engine::Node* attributeMenu_ = nullptr;
  // Rows already reported as unusable, by attribute and list position.
  std::set<std::pair<int, std::ptrdiff_t>> reported_;
};
