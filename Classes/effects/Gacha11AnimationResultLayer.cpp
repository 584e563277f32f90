/*
 * Steps through the results of an eleven-fold draw, with index_ naming the current one and state_
 * its stage. showResult() hangs a new holder named kFinLayer under the layer, update() waits for
 * the opening animation inside it, and showPet() adds the pet's parts to the same holder.
 * Replacing the holder therefore clears all that the previous result displayed.
 */
#include "effects/Gacha11AnimationResultLayer.h"

#include "effects/EffectKeys.h"
#include "effects/GachaData.h"
#include "engine/core/Log.h"
#include "frame/Sound.h"

using namespace gacha_animation;

namespace {

// The pet of result i as it was right after its draw: its level then, and
// the text of that level.
ResultView resultAt(const GachaDrawResults& results, size_t i) {
  GachaData& gacha = GachaData::getInstance();
  const std::string id = std::to_string(results.ids[i]);
  const engine::ValueMap pet = gacha.getGacha(id);
  // The store already holds the level after all the draws, so the level comes from the lists: a
  // pet drawn to level 2 and later to 3 shows 2 the first time.
  const int level = results.levels[i];
  const engine::ValueMap row = gacha.getGachaInfo(id, level);
  ResultView view;
  view.animationId = engine::valueAt(pet, "chara_ss_id").asString();
  view.star = results.stars[i];
  view.level = level;
  view.card.picture = engine::valueAt(pet, "chara_img").asString();
  view.card.name = engine::valueAt(pet, "item_name").asString();
  view.card.levelText = gacha_card::levelText(level, level == gacha.getMaxLevel(id));
  view.card.nextText = engine::valueAt(row, effect_keys::kTxt1).asString() + "\n" +
                       engine::valueAt(row, effect_keys::kTxt2).asString();
  view.card.star = results.stars[i];
  view.card.drawn = true;
  return view;
}

}  // namespace

std::unique_ptr<Gacha11AnimationResultLayer> Gacha11AnimationResultLayer::create(
    GachaDrawResults results, std::shared_ptr<GachaDrawEnding> ending) {
  auto layer = std::make_unique<Gacha11AnimationResultLayer>();
  if (!layer->init(std::move(results), std::move(ending))) return nullptr;
  return layer;
}

bool Gacha11AnimationResultLayer::init(GachaDrawResults results,
                                       std::shared_ptr<GachaDrawEnding> ending) {
  if (results.ids.empty() || results.levels.size() != results.size() ||
      results.stars.size() != results.size()) {
    engine::logWarning("gacha: the eleven-fold draw has no results to show");
    return false;
  }
  results_ = std::move(results);
  // A caller without an ending gets one for the first pet drawn, read from results_ because the
  // parameter was moved from.
  ending_ = ending ? std::move(ending)
                   : std::make_shared<GachaDrawEnding>(std::to_string(results_.ids.front()));
  addChild(makeTouchCover([this] { tapped(); }));
  addBackground(*this);
  showResult(0);
  scheduleUpdate();
  return true;
}

void Gacha11AnimationResultLayer::showResult(size_t index) {
  index_ = index;
  state_ = kStateOpening;
  removeChildByName(kFinLayer);
  auto holder = engine::Node::create();
  holder->setName(kFinLayer);
  engine::Node* fin = addChild(std::move(holder));
  playOnce(*fin, kElevenFin, rarityLook(results_.stars[index]).opening, kFin, centre());
}

void Gacha11AnimationResultLayer::update(float dt) {
  (void)dt;
  if (state_ != kStateOpening) return;
  engine::Node* fin = getChildByName(kFinLayer);
  // A missing holder or player gives null, which passed() accepts, so the result still appears.
  if (!passed(fin ? fin->getChildByName<engine::anim::AnimationPlayer>(kFin) : nullptr,
              kOpeningEndFrame))
    return;
  showPet();
}

void Gacha11AnimationResultLayer::showPet() {
  // Leaving kStateOpening stops update() from adding the pet again on the next frame.
  state_ = kStateResult;
  // The call names its namespace because the member showResult(size_t) hides the free function.
  if (engine::Node* fin = getChildByName(kFinLayer))
    gacha_animation::showResult(*fin, resultAt(results_, index_));
}

void Gacha11AnimationResultLayer::tapped() {
  // Of eleven results, index 10 is the last: 10 + 1 >= 11.
  const bool last = index_ + 1 >= results_.size();
  if (state_ == kStateResult) {
    Sound::play(ZT_SOUND_SE_TOUCH);
    state_ = kStateDetails;
    if (engine::Node* fin = getChildByName(kFinLayer)) showDetails(*fin);
    if (last) ending_->restartBattle();
  } else if (state_ == kStateDetails) {
    Sound::play(ZT_SOUND_SE_TOUCH);
    if (!last) {
      showResult(index_ + 1);
      return;
    }
    // Removal may destroy this layer and ending_ with it, so a local copy keeps the ending alive
    // for finish().
    std::shared_ptr<GachaDrawEnding> ending = ending_;
    removeFromParent();
    ending->finish();
  }
}
