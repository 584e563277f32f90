#include "engine/core/Random.h"

#include <memory>
#include <mutex>
#include <random>

namespace engine {
namespace {

struct Source {
  std::mutex mutex;
  std::unique_ptr<std::mt19937_64> seeded;
};

Source& source() {
  static Source s;
  return s;
}

}  // namespace

uint32_t Random::next32() {
  Source& s = source();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.seeded) return static_cast<uint32_t>((*s.seeded)() >> 32);
  static std::random_device device("default");
  return device();
}

void Random::seed(std::optional<uint64_t> seed) {
  Source& s = source();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (seed) {
    s.seeded = std::make_unique<std::mt19937_64>(*seed);
  } else {
    s.seeded.reset();
  }
}

bool Random::isSeeded() {
  Source& s = source();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.seeded != nullptr;
}

}  // namespace engine
