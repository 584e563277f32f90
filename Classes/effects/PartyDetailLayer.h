// The formation confirmation popup, laid over the formation list: what the
// five companions are now and what they become, with "変更決定" and back.
//
// Contract:
// - create(partyId, decided) is null (log line) for an id the formation
//   store lacks. The popup covers the whole screen and swallows every touch
//   and wheel turn that its own buttons and table leave.
// - Back plays the touch sound and closes the popup; nothing changes.
// - Decide plays the touch sound, makes the formation the chosen one
//   (PartyData::chageParty), chooses each of its five companions that is not
//   chosen yet (MonsterData::chageMonster) and sends
//   "ZT_EVENT_CHANGE_SUMMONS" with that attribute for each of them, then calls
//   `decided` (the list reloads) and closes. A companion the attribute lacks,
//   or one not owned, is never chosen (log line).
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Value.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/TableView.h"

class PartyDetailLayer : public engine::Layer, public engine::TableSource {
 public:
  static constexpr int kRows = 5;
  static constexpr const char* kDecideText = "変更決定";

  static std::unique_ptr<PartyDetailLayer> create(const std::string& partyId,
                                                  std::function<void()> decided);
  ~PartyDetailLayer() override;

  void decide();
  void back();

  const std::string& partyId() const { return partyId_; }
  engine::TableView* table() const { return table_; }
  engine::MenuItem* decideButton() const { return decide_; }
  engine::MenuItem* backButton() const { return back_; }

  // --- the table's data source
  std::ptrdiff_t cellCount(engine::TableView* table) override;
  engine::Size cellSize(engine::TableView* table) override;
  std::unique_ptr<engine::TableCell> makeCell(engine::TableView* table,
                                              std::ptrdiff_t idx) override;

 private:
  bool init(const std::string& partyId, std::function<void()> decided);
  void blockTouchesBehind();
  void addFrameAndTexts();
  void addFooter();
  // The formation's companion id for an attribute.
  std::string wantedId(int attribute) const;

  std::string partyId_;
  engine::ValueMap party_;
  std::function<void()> decided_;
  bool closed_ = false;
  engine::TableView* table_ = nullptr;  // children
  engine::MenuItem* decide_ = nullptr;
  engine::MenuItem* back_ = nullptr;
};
