/*
 * Hands the whole reset to the singleton registry's test hook.
 */
#include "frame/TestReset.h"

#include "engine/core/SingletonRegistry.h"

void resetGameForTesting() {
  engine::SingletonRegistry::resetAllForTesting();
}
