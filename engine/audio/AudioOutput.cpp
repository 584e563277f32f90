#include "engine/audio/AudioOutput.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/SilentAudio.h"
#include "engine/core/SingletonRegistry.h"

namespace engine {
namespace {

std::unique_ptr<AudioOutput>& slot() {
  static std::unique_ptr<AudioOutput> engine;
  return engine;
}

// Tests start from the silent engine whatever the previous test installed.
void registerTestReset() {
  SingletonRegistry::registerReset([] { slot().reset(); });
}

}  // namespace

AudioOutput& AudioOutput::current() {
  if (!slot()) install(nullptr);
  return *slot();
}

void AudioOutput::install(std::unique_ptr<AudioOutput> engine) {
  bool wasEmpty = !slot();
  // The old engine goes first, so a device it holds is closed before the new
  // one opens its own.
  slot().reset();
  slot() = engine ? std::move(engine) : std::make_unique<SilentAudio>();
  if (wasEmpty) registerTestReset();
}

double AudioOutput::clampVolume(double volume) {
  if (!std::isfinite(volume)) return 0.0;
  return std::clamp(volume, 0.0, 1.0);
}

double AudioOutput::clampPan(double pan) {
  if (!std::isfinite(pan)) return 0.0;
  return std::clamp(pan, -1.0, 1.0);
}

double AudioOutput::clampRate(double rate) {
  if (!std::isfinite(rate) || rate <= 0.0) return 1.0;
  return std::clamp(rate, kMinRate, kMaxRate);
}

}  // namespace engine
