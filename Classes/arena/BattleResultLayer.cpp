/*
 * Shows one week's result and credits its reward a single time. create stores the result and build
 * lays out the texts and the button from it; after that both a touch on the button and the layer's
 * exit lead to collect, where collected_ lets only the first of them credit anything.
 */
#include "arena/BattleResultLayer.h"

#include <cstdio>

#include "arena/BattlePopupParts.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneRunner.h"
#include "engine/scene/Sprite.h"
#include "frame/Sound.h"
#include "state/AppData.h"

namespace {

using battle_popup::Anchor;

constexpr const char* kFrameImage = "frame_arena_presentget.png";
constexpr const char* kCollectImage = "btn_arenapresentget.png";
constexpr float kCollectY = 0.35f;

std::string rankText(int rank) {
  char text[32];
  std::snprintf(text, sizeof text, "%d 位", rank);
  return text;
}

}  // namespace

std::unique_ptr<BattleResultLayer> BattleResultLayer::create(const ArenaWeekResult& result) {
  auto layer = std::make_unique<BattleResultLayer>();
  // Must come before build, which reads the texts' values from result_.
  layer->result_ = result;
  layer->build();
  return layer;
}

void BattleResultLayer::build() {
  setTag(kTag);
  cover(engine::Rgba{0, 0, 0, 0}, [this](engine::Point point) { tapped(point); });
  // Runs after cover, so its half-dark fill takes the place of the transparent one given there.
  battle_popup::dress(*this, kFrameImage);
  battle_popup::addText(*this, result_.period, 0.5f, 0.755f, Anchor::Centre, 0.0f, kPeriodTag);
  battle_popup::addText(*this, rankText(result_.rank), 0.3f, 0.67f, Anchor::Centre, 0.0f, kRankTag);
  battle_popup::addText(*this, battle_popup::rounds(result_.round), 0.7f, 0.67f, Anchor::Centre,
                        0.0f, kRoundTag);
  battle_popup::addText(*this, battle_popup::pieces(result_.reward.gems), 0.22f, 0.49f,
                        Anchor::Left, 0.0f, kGemsTag);
  battle_popup::addText(*this, battle_popup::pieces(result_.reward.crystals), 0.595f, 0.49f,
                        Anchor::Left, 0.0f, kCrystalsTag);
  const engine::Size visible = engine::SceneRunner::getInstance().designSize();
  auto button = engine::Sprite::create(kCollectImage);
  button->setPosition(visible.width / 2, visible.height * kCollectY);
  collect_ = addChild(std::move(button), battle_popup::kButtonOrder, kCollectTag);
}

void BattleResultLayer::collect() {
  if (collected_) return;
  // Set before crediting, so a further call returns at the check above even if it comes while the
  // amounts are being added.
  collected_ = true;
  AppData& app = AppData::getInstance();
  app.addCrystal(static_cast<double>(result_.reward.crystals));
  app.addGem(static_cast<double>(result_.reward.gems));
}

void BattleResultLayer::tapped(engine::Point point) {
  if (collected_ || !hits(collect_, point)) return;
  Sound::play(ZT_SOUND_SE_TOUCH);
  // Collecting comes before removal: leaving the stage runs onExit, which would otherwise find the
  // reward uncollected and log it. The removal stays last because the parent owns this layer.
  collect();
  removeFromParent();
}

void BattleResultLayer::onExit() {
  if (!collected_) {
    engine::logInfo(
        "arena: last week's reward was not collected before its popup closed; "
        "credited now");
    collect();
  }
  BattleCoverLayer::onExit();
}
