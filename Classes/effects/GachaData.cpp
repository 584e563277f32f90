#include "effects/GachaData.h"

#include <cstdint>

#include "effects/EffectKeys.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

using namespace effect_keys;

namespace {

constexpr const char* kStar = "gacha_star";
constexpr const char* kWeight = "gacha_probability";
// The rarity from which a pet counts as rare; the eleventh of eleven draws
// guarantees one when the first ten brought none.
constexpr int kRareStar = 4;

}  // namespace

GachaData& GachaData::getInstance() {
  return engine::Singleton<GachaData>::instance();
}

GachaData::GachaData() : EffectItemStore(gachaStoreConfig()) {}

engine::ValueMap GachaData::getGacha(const std::string& id) {
  engine::ValueMap* entry = findEntry(0, id);
  return entry ? *entry : engine::ValueMap();
}

engine::ValueMap GachaData::getSelectedGacha() {
  return firstSelected();
}

void GachaData::chageGacha(const std::string& id) {
  toggleSelection(0, id);
}

engine::ValueMap GachaData::getGachaInfo(const std::string& id, int level) const {
  return levelInfo(0, id, level);
}

int GachaData::getMaxLevel(const std::string& id) const {
  return maxLevel(0, id);
}

void GachaData::levelupGacha(const std::string& id) {
  engine::ValueMap* entry = findEntry(0, id);
  if (!entry) {
    engine::logWarning("GachaData: no pet \"" + id + "\" to level up");
    return;
  }
  levelupEntry(*entry);
}

engine::ValueMap GachaData::playGacha(int star) {
  std::vector<std::pair<engine::ValueMap*, int64_t>> candidates;
  int64_t total = 0;
  for (engine::Value& value : getGachaList()) {
    engine::ValueMap& pet = value.asMap();
    if (engine::valueAt(pet, kMaxFlag).asInt() != 0) continue;
    if (star >= 1 && engine::valueAt(pet, kStar).asInt() != star) continue;
    int64_t weight = engine::valueAt(pet, kWeight).asInt();
    candidates.emplace_back(&pet, weight);
    total += weight;
  }
  // Weights summing to nothing leave no pet to draw.
  if (candidates.empty() || total <= 0) return {};
  int64_t r = static_cast<int64_t>(engine::Random::next32() % static_cast<uint64_t>(total));
  // The first candidate owns the top of the range, the last one the bottom.
  // The remaining sum ends at 0 <= r, so some candidate is always drawn.
  for (auto& [pet, weight] : candidates) {
    total -= weight;
    if (r >= total) {
      levelupEntry(*pet);
      return *pet;
    }
  }
  return {};
}

std::vector<engine::ValueMap> GachaData::playGacha11() {
  std::vector<engine::ValueMap> results;
  bool rare = false;
  for (int i = 0; i < 10; ++i) {
    results.push_back(playGacha(0));
    if (engine::valueAt(results.back(), kStar).asInt() > kRareStar - 1) rare = true;
  }
  engine::ValueMap last = rare ? engine::ValueMap() : playGacha(kRareStar);
  if (last.empty()) last = playGacha(0);
  results.push_back(std::move(last));
  return results;
}

int GachaData::getRemainingCount() const {
  int remaining = 0;
  forEachEntry([&](const engine::ValueMap& pet) {
    if (engine::valueAt(pet, kMaxFlag).asInt() != 0) return;
    // A level beyond a shortened table leaves no draw, never a negative count.
    int left = maxLevel(0, engine::valueAt(pet, "gacha_id").asString()) -
               engine::valueAt(pet, kLevel).asInt();
    if (left > 0) remaining += left;
  });
  return remaining;
}
