#include "engine/core/SingletonRegistry.h"

#include <vector>

namespace engine {
namespace {

std::vector<std::function<void()>>& resets() {
  static std::vector<std::function<void()>> list;
  return list;
}

}  // namespace

void SingletonRegistry::registerReset(std::function<void()> reset) {
  resets().push_back(std::move(reset));
}

void SingletonRegistry::resetAllForTesting() {
  // A reset may create or touch other singletons; take the list first.
  std::vector<std::function<void()>> pending;
  pending.swap(resets());
  for (auto it = pending.rbegin(); it != pending.rend(); ++it)
    (*it)();
}

}  // namespace engine
