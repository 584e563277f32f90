// The one entropy source behind every random draw of the game.
//
// By default each draw comes from the system's non-deterministic source.
// Tests and `--seed` install a seeded generator instead, so that a whole run
// (shuffles, gacha draws, Common::rand) can be replayed.
#pragma once

#include <cstdint>
#include <optional>

namespace engine {

class Random {
 public:
  // One 32-bit draw from the current source.
  static uint32_t next32();
  // Seeds a deterministic source; nullopt returns to the system source.
  static void seed(std::optional<uint64_t> seed);
  static bool isSeeded();
};

}  // namespace engine
