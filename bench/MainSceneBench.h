// The real main scene on the packaged content, kept at its busiest, for the
// frame benchmarks.
//
// Making one starts the world as a headless launch does: a fresh writable
// folder, the packaged tables and the art generated at build time as content
// roots, the game's search paths, the desktop host, a seeded entropy source,
// the virtual clock, real glyphs for the labels (so the draw shows real text)
// and the stores started as the loading scene starts them; then the main
// scene runs with the heroes' page open in its framed sub-screen.
// Destroying it ends the scene before the stores go, and resets every
// singleton. One at a time; main thread only.
//
// keepBusy() tops the strip up to its busiest: every popup of a hit (skill
// and weakening numbers, spark, damage number, burst), the kill reward
// shower, and a material in each of the ten drop slots. A popup that has
// finished its animation is put back; one still playing is left alone, so
// the scene's own battle flow keeps replacing them as it does in play.
// Warnings and errors are counted, and the first few kept, so a benchmark
// can tell that the scene complained.
#pragma once

#include <stdlib.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "BenchFolder.h"
#include "battle/DamageNode.h"
#include "battle/DropItemLayer.h"
#include "battle/Effect31DamageNode.h"
#include "battle/Effect6or14DamageNode.h"
#include "battle/Effect7DamageNode.h"
#include "battle/EffectBurstDamageNode.h"
#include "battle/MainScene.h"
#include "battle/MainSceneTags.h"
#include "battle/RewordNode.h"
#include "engine/backend/headless/HeadlessLoop.h"
#include "engine/backend/sdl/TtfTextRenderer.h"
#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/UserDefault.h"
#include "engine/event/MainLoop.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRunner.h"
#include "frame/SearchPaths.h"
#include "frame/StartUp.h"
#include "frame/TestReset.h"
#include "frame/UserDefaultKeys.h"
#include "host/DesktopHost.h"
#include "mixing/MixItemData.h"

class MainSceneBench {
 public:
  // The heroes' tab, which the launch selects; its page opens on entry.
  static constexpr int kOpenTab = 2;
  // Long enough for the fighters to walk in and the first blows to land.
  static constexpr double kWarmUpSeconds = 6.0;

  MainSceneBench() {
    resetGameForTesting();
    folder_ = std::make_unique<BenchFolder>();
    engine::Files::getInstance().setContentRoots({ZENTREL_CONTENT_DIR, ZENTREL_GENERATED_DIR});
    configureSearchPaths();
    engine::setLogSink([this](engine::LogLevel level, std::string_view line) {
      if (level == engine::LogLevel::Info) return;
      if (complaints_.size() < kKeptComplaints) complaints_.emplace_back(line);
      ++complaintCount_;
    });
    clock_ = std::make_unique<engine::ScopedVirtualClock>(1.7e9);
    engine::Random::seed(12345);
    DesktopHost::install();
    engine::UserDefault::getInstance().setInt(UserDefaultKeys::kSelectGlobalMenu, kOpenTab);
    engine::TextRenderer::install(&text_);
    loop_ = std::make_unique<engine::HeadlessLoop>(clock_->clock());

    StartUpResult started = StartUp::run(false);
    started.musicFade.reset();  // the title music fade; nobody hears it here
    engine::SceneRunner::getInstance().runFirst(MainScene::createScene());
    loop_->runSteps(1);
    loop_->runFor(kWarmUpSeconds);
    const engine::ValueVector& materials =
        MixItemData::getInstance().getMixItemList(ztMixItemTypeMaterial);
    for (const engine::Value& material : materials)
      materials_.push_back(engine::valueAt(material.asMap(), "item_id").asString());
  }

  ~MainSceneBench() {
    // The scene goes first: its nodes may still reach the stores while they die.
    engine::SceneRunner::getInstance().stop();
    engine::MainLoop::getInstance().step(0);
    engine::MainLoop::getInstance().step(0);
    loop_.reset();
    engine::TextRenderer::install(nullptr);
    resetGameForTesting();
    engine::Random::seed(std::nullopt);
    clock_.reset();
    engine::setLogSink(nullptr);
  }

  MainSceneBench(const MainSceneBench&) = delete;
  MainSceneBench& operator=(const MainSceneBench&) = delete;

  // One frame of 1/60 s: timers, actions, input, scene changes; no drawing.
  void stepFrame() { loop_->runSteps(1); }

  MainScene* scene() const { return MainScene::running(); }

  // An attack sequence of the battle flow is playing on the scene or the hero.
  bool attackInFlight() const {
    MainScene* main = scene();
    if (!main) return false;
    if (main->getActionByTag(MainSceneTag::kBattleAction)) return true;
    engine::Node* hero = main->getChildByTag(MainSceneTag::kHero);
    return hero && hero->getActionByTag(MainSceneTag::kBattleAction);
  }

  // Steps until an attack sequence plays (at most `maxSeconds` of game time).
  bool stepUntilAttack(double maxSeconds = 5.0) {
    return loop_->runUntil([this] { return attackInFlight(); }, maxSeconds);
  }

  void keepBusy() {
    MainScene* main = scene();
    if (!main) return;
    addPopupIfGone(*main, MainSceneTag::kSkillPopup, {kHitFromCentre, kSkillBelowTop}, [] {
      auto popup = Effect31DamageNode::createNode();
      popup->animation("1234567");
      return popup;
    });
    addPopupIfGone(*main, MainSceneTag::kWeakenPopup, {kHitFromCentre, kWeakenBelowTop}, [] {
      auto popup = Effect7DamageNode::createNode();
      popup->animation("765432");
      return popup;
    });
    addPopupIfGone(*main, MainSceneTag::kHitEffect, {kHitFromCentre, kHitBelowTop}, [] {
      auto popup = Effect6or14DamageNode::createNode(true);
      popup->animation();
      return popup;
    });
    addPopupIfGone(*main, MainSceneTag::kDamagePopup, {kHitFromCentre, kHitBelowTop}, [] {
      auto popup = DamageNode::create();
      popup->animation("98765432100", true);
      return popup;
    });
    addPopupIfGone(*main, MainSceneTag::kBurstEffect, {kHitFromCentre, kHitBelowTop}, [] {
      auto popup = EffectBurstDamageNode::createNode();
      popup->animation();
      return popup;
    });
    addPopupIfGone(*main, MainSceneTag::kRewordPopup, {kRewordFromCentre, kHitBelowTop}, [] {
      auto popup = RewordNode::create();
      popup->animation("123456789", 42, 7);
      return popup;
    });
    fillDropSlots(*main);
  }

  int complaintCount() const { return complaintCount_; }
  const std::vector<std::string>& firstComplaints() const { return complaints_; }

 private:
  static constexpr size_t kKeptComplaints = 5;
  // Where the battle flow puts its popups: x from the centre of the strip,
  // y below the top of the screen.
  static constexpr float kHitFromCentre = -85.0f;
  static constexpr float kHitBelowTop = 100.0f;
  static constexpr float kSkillBelowTop = 110.0f;
  static constexpr float kWeakenBelowTop = 50.0f;
  static constexpr float kRewordFromCentre = -60.0f;

  template <typename Make>
  static void addPopupIfGone(MainScene& main, int tag, engine::Point place, Make make) {
    if (main.getChildByTag(tag)) return;
    auto popup = make();
    if (!popup) return;
    const engine::Size size = engine::SceneRunner::getInstance().designSize();
    popup->setPosition(size.width / 2 + place.x, size.height - place.y);
    main.addChild(std::move(popup), MainSceneZ::kPopup, tag);
  }

  void fillDropSlots(MainScene& main) const {
    auto* layer = dynamic_cast<DropItemLayer*>(main.getChildByTag(MainSceneTag::kDropLayer));
    if (!layer || materials_.empty()) return;
    MixItemData& mix = MixItemData::getInstance();
    for (int slot = 0; slot < MixItemData::kDropFrameCount; ++slot) {
      if (!mix.getDropFrameItemId(slot).empty()) continue;
      layer->addDropItem(slot, materials_[static_cast<size_t>(slot) % materials_.size()]);
    }
  }

  std::unique_ptr<BenchFolder> folder_;
  std::unique_ptr<engine::ScopedVirtualClock> clock_;
  engine::TtfTextRenderer text_;
  std::unique_ptr<engine::HeadlessLoop> loop_;
  std::vector<std::string> materials_;
  std::vector<std::string> complaints_;
  int complaintCount_ = 0;
};
