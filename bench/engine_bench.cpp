// The engine's frame cost: one headless frame step of a busy scene (2,000
// nodes, 500 running actions: timers, actions, deferred work), building its
// draw list, and drawing it with SDL's software renderer into the 640 × 1136
// target (the slowest backend, used for screenshots without a display).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/backend/headless/HeadlessLoop.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/Clock.h"
#include "engine/render/Texture.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRunner.h"
#include "engine/scene/Sprite.h"
#include "frame/TestReset.h"

namespace {

constexpr int kNodes = 2000;
constexpr int kActions = 500;

std::shared_ptr<engine::Texture> checkerTexture() {
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const uint8_t v = ((x / 8 + y / 8) % 2) ? 230 : 60;
      rgba.insert(rgba.end(), {v, static_cast<uint8_t>(255 - v), 128, 255});
    }
  }
  return engine::Texture::fromPixels(std::move(rgba), 32, 32);
}

// 20 layers of 99 sprites (2,000 nodes with the layers, less the scene),
// every fourth sprite moving back and forth for ever; some are rotated.
void buildBusyScene() {
  auto scene = engine::Scene::create();
  auto texture = checkerTexture();
  int nodes = 0, actions = 0;
  while (nodes < kNodes) {
    auto* layer = scene->addChild(engine::Layer::create());
    ++nodes;
    for (int i = 0; i < 99 && nodes < kNodes; ++i, ++nodes) {
      auto* sprite = layer->addChild(engine::Sprite::create(texture));
      sprite->setPosition(static_cast<float>((nodes * 37) % 320),
                          static_cast<float>((nodes * 53) % 568));
      if (nodes % 7 == 0) sprite->setRotation(static_cast<float>(nodes % 360));
      if (actions < kActions && nodes % 4 == 0) {
        auto there = engine::MoveBy::create(1.0, {20, 10});
        auto back = engine::MoveBy::create(1.0, {-20, -10});
        sprite->runAction(
            engine::Forever::create(engine::Sequence::create(std::move(there), std::move(back))));
        ++actions;
      }
    }
  }
  engine::SceneRunner::getInstance().runFirst(std::move(scene));
}

void BM_HeadlessFrameStep(benchmark::State& state) {
  resetGameForTesting();
  engine::ScopedVirtualClock clock;
  engine::HeadlessLoop loop(clock.clock());
  buildBusyScene();
  loop.runSteps(2);
  for (auto _ : state)
    loop.runSteps(1);
  state.counters["nodes"] = kNodes;
  state.counters["actions"] = kActions;
  resetGameForTesting();
}
BENCHMARK(BM_HeadlessFrameStep)->Unit(benchmark::kMicrosecond);

void BM_BuildDrawList(benchmark::State& state) {
  resetGameForTesting();
  buildBusyScene();
  engine::DrawList list;
  for (auto _ : state) {
    engine::SceneRunner::getInstance().buildDrawList(list);
    benchmark::DoNotOptimize(list.commands().data());
  }
  state.counters["commands"] = static_cast<double>(list.commands().size());
  resetGameForTesting();
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

void BM_SoftwareRendererDraw(benchmark::State& state) {
  resetGameForTesting();
  buildBusyScene();
  auto renderer = engine::SdlRenderer::createOffscreen();
  if (!renderer) {
    state.SkipWithError("no software renderer");
    return;
  }
  engine::DrawList list;
  engine::SceneRunner::getInstance().buildDrawList(list);
  renderer->drawFrame(list);  // uploads the texture
  for (auto _ : state)
    renderer->drawFrame(list);
  state.counters["commands"] = static_cast<double>(list.commands().size());
  renderer.reset();
  resetGameForTesting();
}
BENCHMARK(BM_SoftwareRendererDraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
