/*
 * The cell builds its nodes once and is then bound to a mission by id, again and again as the
 * table reuses it. fill() writes the texts that stay fixed and starts a repeating action, whose
 * refresh() reads the mission store afresh and redraws the progress and the button. Only the id is
 * kept between refreshes, so a count that grows or a level that moves on shows up without a
 * message from the store. The static tests work on a plain entry, which lets the list layer ask
 * whether a reward is due without a cell.
 */
#include "missions/MissionListCell.h"

#include <utility>

#include "engine/action/Instant.h"
#include "engine/action/Repeat.h"
#include "engine/action/Sequence.h"
#include "frame/Common.h"
#include "frame/GameLabel.h"
#include "missions/MissionData.h"

namespace {

// Places inside the row, from its lower left corner.
constexpr engine::Point kNameAt{10.0f, 50.0f};
constexpr float kNameSize = 10.0f;
constexpr engine::Point kTextAt{10.0f, 0.0f};
constexpr float kTextSize = 8.0f;
// Below the row's corner because the text hangs from the top of its box: a 40 high box at -15
// starts its text at 25, while the description's box at 0 starts at 40, so the two lines do not
// meet.
constexpr engine::Point kProgressAt{10.0f, -15.0f};
constexpr float kProgressSize = 12.0f;
constexpr engine::Size kTextBox{165.0f, 40.0f};
constexpr engine::Point kButtonAt{240.0f, 25.0f};
constexpr CurrencyButton::Layout kButtonLayout{{14.0f, 9.5f}, {35.0f, 12.0f}, 11.0f};

constexpr const char* kBackground = "bord_1.png";
constexpr const char* kNothing = "--";
constexpr int kGold = 1;

std::string textOf(const engine::ValueMap& mission, const char* key) {
  return engine::valueAt(mission, key).asString();
}

int presentOf(const engine::ValueMap& mission) {
  return engine::valueAt(mission, "present").asInt();
}

// An outlined white label placed by its lower left corner, its text at the
// top of its box.
std::unique_ptr<engine::Label> topLabel(float size, engine::Point at, engine::Size box = {}) {
  auto label = game_label::make("", size, engine::kWhite, engine::HAlign::Left, box);
  label->setVAlign(engine::VAlign::Top);
  label->setAnchorPoint(engine::Point(0.0f, 0.0f));
  label->setPosition(at);
  return label;
}

// The store holds the count as a number but the target as text, so both forms pass. Other kinds,
// such as the null of a missing field, do not.
bool isNumber(const engine::Value& value) {
  switch (value.kind()) {
    case engine::Value::Type::Integer:
    case engine::Value::Type::Double: return true;
    case engine::Value::Type::String: return CurrencyButton::isAmount(value.asString());
    default: return false;
  }
}

}  // namespace

std::unique_ptr<MissionListCell> MissionListCell::create() {
  auto cell = std::make_unique<MissionListCell>();
  cell->build();
  return cell;
}

void MissionListCell::build() {
  auto background = engine::Sprite::create(kBackground);
  background->setAnchorPoint(engine::Point(0.0f, 0.0f));
  background_ = addChild(std::move(background));
  name_ = addChild(topLabel(kNameSize, kNameAt));
  text_ = addChild(topLabel(kTextSize, kTextAt, kTextBox));
  progress_ = addChild(topLabel(kProgressSize, kProgressAt, kTextBox));
  auto button = CurrencyButton::create(kButtonLayout);
  button->setAnchorPoint(engine::Point(0.0f, 0.0f));
  button->setPosition(kButtonAt);
  button_ = addChild(std::move(button));
}

// The pointer leads into the live list, so use it at once and look it up again later rather than
// store it.
const engine::ValueMap* MissionListCell::mission() const {
  for (const engine::Value& entry : MissionData::getInstance().getMissionList()) {
    const engine::ValueMap& map = entry.asMap();
    if (textOf(map, "mission_id") == missionId_) return &map;
  }
  return nullptr;
}

bool MissionListCell::isAllDone(const engine::ValueMap& mission) {
  return engine::valueAt(mission, "mission_lv_max_flag").asInt() == 1;
}

// The all-done test comes first because a mission without a first level has no target field at all
// and would otherwise be refused.
bool MissionListCell::isShowable(const engine::ValueMap& mission) {
  if (isAllDone(mission)) return true;
  return isNumber(engine::valueAt(mission, "mission_count")) &&
         isNumber(engine::valueAt(mission, "mission_clear"));
}

// Compares the figures instead of reading the stored claim flag. This is the same test
// levelupMission() makes, so the button opens exactly when the store would pay.
bool MissionListCell::isDue(const engine::ValueMap& mission) {
  return !isAllDone(mission) && engine::valueAt(mission, "mission_count").asDouble() >=
                                    engine::valueAt(mission, "mission_clear").asDouble();
}

std::string MissionListCell::rewardText(const engine::ValueMap& mission) {
  const int present = presentOf(mission);
  // An empty icon name is how an unknown currency is recognised here.
  if (CurrencyButton::iconImage(present, true).empty()) return kNothing;
  Common& common = Common::getInstance();
  const std::string amount = textOf(mission, "no");
  if (present == kGold) return common.convZtUnit(amount) + " Get!";
  return common.getNumComma(amount) + "個 Get!";
}

void MissionListCell::showContent(bool shown) {
  for (engine::Node* node :
       {static_cast<engine::Node*>(name_), static_cast<engine::Node*>(text_),
        static_cast<engine::Node*>(progress_), static_cast<engine::Node*>(button_)})
    node->setVisible(shown);
}

bool MissionListCell::fill(const std::string& missionId, std::function<void()> collect) {
  // A reused cell still carries the repeating refresh of its former mission; without this stop two
  // of them would run side by side.
  stopAllActions();
  missionId_ = missionId;
  collect_ = std::move(collect);
  setTag(engine::parseLeadingInt(missionId));
  const engine::ValueMap* entry = mission();
  const bool showable = entry && isShowable(*entry);
  showContent(showable);
  // Returns before the action starts, so a row that cannot be shown stays blank until it is filled
  // again.
  if (!showable) return false;
  name_->setText(textOf(*entry, "mission_name"));
  text_->setText(textOf(*entry, "mission_txt"));
  // The first refresh runs by hand because the action below begins with its wait, and the cell
  // would show the former mission's progress until then.
  refresh();
  auto again = engine::Sequence::create(engine::Wait::create(kRefreshSeconds),
                                        engine::Call::create([this] { refresh(); }));
  runAction(engine::Forever::create(std::move(again)))->setTag(kRefreshAction);
  return true;
}

void MissionListCell::showClosed(int present, const std::string& progress) {
  // The old action is dropped as well as disabled, since the button may have been open for an
  // earlier level or mission.
  button_->setAction(nullptr);
  button_->setEnabled(false);
  button_->setText(kNothing);
  button_->setCurrency(present, false);
  progress_->setText(progress);
}

void MissionListCell::refresh() {
  const engine::ValueMap* entry = mission();
  // A mission that has left the list keeps its last figures on show.
  if (!entry) return;
  const int present = presentOf(*entry);
  if (isAllDone(*entry)) {
    showClosed(present, kNothing);
    return;
  }
  // The fraction is cut for display only: 2.9 of "10" reads "2 / 10", while isDue() compares the
  // uncut values.
  const auto count = static_cast<long long>(engine::valueAt(*entry, "mission_count").asDouble());
  const auto clear = static_cast<long long>(engine::valueAt(*entry, "mission_clear").asDouble());
  const std::string progress =
      std::to_string(count) + " / " + std::to_string(clear) + " " + textOf(*entry, "mission_unit");
  if (!isDue(*entry)) {
    showClosed(present, progress);
    return;
  }
  progress_->setText(progress);
  button_->setTag(getTag());
  button_->setAction(collect_);
  button_->setEnabled(true);
  button_->setCurrency(present, true);
  button_->setText(rewardText(*entry));
}
