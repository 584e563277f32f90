// Process-wide singletons that tests can reset.
//
// Production code creates each singleton on first use and keeps it for the
// life of the process. Tests need a fresh world per case, so every singleton
// (and every process-wide cache) registers a reset function here when it is
// first created; resetAllForTesting() runs them newest first. Production code
// never calls it.
#pragma once

#include <functional>
#include <memory>

namespace engine {

class SingletonRegistry {
 public:
  // Registers a reset function, run once by the next resetAllForTesting().
  static void registerReset(std::function<void()> reset);
  static void resetAllForTesting();
};

// Holds one lazily created instance of T that the registry can destroy.
template <typename T>
class Singleton {
 public:
  static T& instance() {
    if (!slot()) {
      slot() = std::unique_ptr<T>(new T());
      SingletonRegistry::registerReset([] { slot().reset(); });
    }
    return *slot();
  }

 private:
  static std::unique_ptr<T>& slot() {
    static std::unique_ptr<T> instance;
    return instance;
  }
};

}  // namespace engine
