// The drop side of the mix store: unlocking materials, the ten frames on the
// battle field and the drop clock.
#include <algorithm>
#include <climits>
#include <cmath>
#include <random>

#include "engine/core/Random.h"
#include "frame/Common.h"
#include "mixing/MixItemData.h"
#include "mixing/MixItemKeys.h"
#include "roster/QuestData.h"
#include "roster/QuestKeys.h"

using namespace MixItemKeys;

namespace {

// A uniform index into a non-empty list of fewer than INT_MAX things.
size_t randomIndex(size_t count) {
  return static_cast<size_t>(Common::getInstance().rand(0, static_cast<int>(count) - 1));
}

bool isDropping(const engine::ValueMap& material) {
  return engine::valueAt(material, kQuestFlag).asInt() == 1;
}

int clockOf(const engine::ValueMap& material) {
  return engine::valueAt(material, kDropNowSecond).asInt();
}

// Sets the material's clock to a full interval.
void restartClock(engine::ValueMap& material) {
  material[kDropNowSecond] = engine::valueAt(material, kDropSecond);
}

}  // namespace

void MixItemData::unlockIn(engine::ValueVector& materials, std::string_view quest_id) {
  for (engine::Value& value : materials) {
    engine::ValueMap& material = value.asMap();
    if (engine::valueAt(material, kDropQuestId).asString() != quest_id) continue;
    material[kQuestFlag] = 1;
    if (clockOf(material) <= 0) restartClock(material);
  }
}

void MixItemData::unlockRunningBusinesses(engine::ValueVector& materials) {
  for (const engine::Value& value : QuestData::getInstance().getQuestList()) {
    const engine::ValueMap& quest = value.asMap();
    if (engine::valueAt(quest, QuestKeys::kAuto).asInt() == 1)
      unlockIn(materials, engine::valueAt(quest, QuestKeys::kId).asString());
  }
}

void MixItemData::updateMaterialQeustFlag(std::string_view quest_id) {
  unlockIn(getMixItemList(ztMixItemTypeMaterial), quest_id);
  save();
}

engine::ValueVector& MixItemData::dropFrames() {
  // A damaged save may hold a vector of another length or other kinds of
  // values; the frames are always ten texts.
  engine::ValueVector& frames = file_.root()[kDrop].asVector();
  frames.resize(kDropFrameCount, engine::Value(""));
  for (engine::Value& frame : frames) {
    if (frame.kind() != engine::Value::Type::String) frame = engine::Value(frame.asString());
  }
  return frames;
}

const engine::ValueVector& MixItemData::getDropFrameList() {
  return dropFrames();
}

std::string MixItemData::getDropFrameItemId(int index) {
  if (index < 0 || index >= kDropFrameCount) return "";
  return dropFrames()[index].asString();
}

bool MixItemData::hasOpenDropFrame() {
  const engine::ValueVector& frames = dropFrames();
  return std::any_of(frames.begin(), frames.end(),
                     [](const engine::Value& frame) { return frame.asString().empty(); });
}

int MixItemData::getOpenDropFrameIndex() {
  std::vector<int> open;
  const engine::ValueVector& frames = dropFrames();
  for (int i = 0; i < kDropFrameCount; ++i) {
    if (frames[i].asString().empty()) open.push_back(i);
  }
  return open.empty() ? -1 : open[randomIndex(open.size())];
}

void MixItemData::setDropFrameItem(int index, std::string_view id) {
  if (index < 0 || index >= kDropFrameCount) return;
  dropFrames()[index] = engine::Value(id);
  // The frame and the clock land in one write.
  if (engine::ValueMap* material = id.empty() ? nullptr : findMaterial(id)) restartClock(*material);
  save();
}

void MixItemData::setDropItemDropTime(std::string_view id) {
  engine::ValueMap* material = findMaterial(id);
  if (!material) return;
  restartClock(*material);
  save();
}

void MixItemData::countDownDropTime(int seconds) {
  // Time never runs backwards for the clocks; all frames full stops them.
  if (seconds <= 0 || !hasOpenDropFrame()) return;
  for (engine::Value& value : getMixItemList(ztMixItemTypeMaterial)) {
    engine::ValueMap& material = value.asMap();
    int clock = clockOf(material);
    if (!isDropping(material) || clock <= 0) continue;
    material[kDropNowSecond] = std::max(0, clock - seconds);
  }
  save();
}

std::string MixItemData::getDropItem() {
  std::vector<std::string> ready;
  for (const engine::Value& value : getMixItemList(ztMixItemTypeMaterial)) {
    const engine::ValueMap& material = value.asMap();
    if (isDropping(material) && clockOf(material) <= 0)
      ready.push_back(engine::valueAt(material, kId).asString());
  }
  return ready.empty() ? "" : ready[randomIndex(ready.size())];
}

std::vector<std::string> MixItemData::backgroundDropItem(double seconds) {
  // A clock set back, or an unreadable absence, is no time away at all.
  if (!(seconds > 0)) seconds = 0;
  constexpr double kMaxRepeats = 10;
  std::vector<std::string> dropped;
  for (const engine::Value& value : getMixItemList(ztMixItemTypeMaterial)) {
    const engine::ValueMap& material = value.asMap();
    double clock = clockOf(material);
    if (!isDropping(material) || clock - seconds > 0) continue;
    // An interval of no wait drops at most once per second, as the battle's
    // tick would.
    double interval = std::max(1, engine::valueAt(material, kDropSecond).asInt());
    double repeats = std::min(std::floor((seconds - clock) / interval), kMaxRepeats);
    dropped.insert(dropped.end(), 1 + static_cast<size_t>(repeats),
                   engine::valueAt(material, kId).asString());
  }
  std::mt19937 generator(engine::Random::next32());
  std::shuffle(dropped.begin(), dropped.end(), generator);
  dropped.resize(kDropFrameCount, "");
  countDownDropTime(static_cast<int>(std::min(seconds, static_cast<double>(INT_MAX))));
  return dropped;
}
