#include "frame/SaveFlush.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SingletonRegistry.h"
#include "engine/core/UserDefault.h"
#include "engine/event/MainLoop.h"
#include "frame/SaveBatch.h"
#include "frame/SaveFile.h"
#include "frame/Settings.h"

namespace {

// Asked at the end of every frame, hundreds of thousands of times a game
// hour when headless: the coarse clock (a few milliseconds fine, which a
// flush interval of a second does not notice) is the cheap one.
double steadySeconds() {
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0) {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct FlushState {
  bool active = false;
  double interval = SaveFile::kDefaultFlushSeconds;
  double lastFlush = -std::numeric_limits<double>::infinity();
  std::function<double()> clock = steadySeconds;
  std::vector<SaveFile*> dirty;  // in order of their first change
  std::vector<const SaveFile*> failing;
};

// Plain static state, not a resettable singleton: SaveFiles leave it in their
// destructors, whatever order the test reset destroys things in.
FlushState& state() {
  static FlushState flush;
  return flush;
}

void registerReset() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  engine::SingletonRegistry::registerReset([] {
    FlushState& flush = state();
    flush.active = false;
    flush.interval = SaveFile::kDefaultFlushSeconds;
    flush.lastFlush = -std::numeric_limits<double>::infinity();
    flush.clock = steadySeconds;
    flush.failing.clear();
    registered = false;
  });
}

double intervalFromSettings() {
  double seconds =
      Settings::getInstance().getDouble(SaveFile::kFlushSetting, SaveFile::kDefaultFlushSeconds);
  if (std::isfinite(seconds) && seconds >= 0) return seconds;
  engine::logWarning(std::string("setting ") + SaveFile::kFlushSetting +
                     " is not a number of seconds; saves are written every " +
                     std::to_string(SaveFile::kDefaultFlushSeconds) + " s");
  return SaveFile::kDefaultFlushSeconds;
}

}  // namespace

bool SaveFlush::active() {
  return state().active;
}

void SaveFlush::install() {
  FlushState& flush = state();
  flush.active = true;
  flush.interval = intervalFromSettings();
  // The small settings go the same way: a business tick changes them every
  // few tenths of a second.
  engine::UserDefault::getInstance().setWriteBehind(true);
  registerReset();
  engine::MainLoop::getInstance().setEndOfStepHook([] { SaveFlush::endOfFrame(); });
}

void SaveFlush::markDirty(SaveFile& file) {
  std::vector<SaveFile*>& dirty = state().dirty;
  if (std::find(dirty.begin(), dirty.end(), &file) == dirty.end()) dirty.push_back(&file);
}

void SaveFlush::forget(SaveFile& file) {
  std::erase(state().dirty, &file);
  std::erase(state().failing, &file);
}

const std::vector<SaveFile*>& SaveFlush::dirtyFiles() {
  return state().dirty;
}

bool SaveFlush::flushAll() {
  SaveBatch* batch = SaveBatch::current();
  // Writing may mark or forget files; work on a copy.
  std::vector<SaveFile*> pending = state().dirty;
  bool ok = true;
  for (SaveFile* file : pending) {
    if (batch && batch->holds(*file)) continue;  // the commit writes it
    if (!file->saveNow()) ok = false;
  }
  auto& defaults = engine::UserDefault::getInstance();
  if (defaults.hasPendingWrite() && !defaults.writeNow()) ok = false;
  return ok;
}

void SaveFlush::endOfFrame() {
  FlushState& flush = state();
  bool defaultsWaiting = engine::UserDefault::getInstance().hasPendingWrite();
  if (!flush.active || (flush.dirty.empty() && !defaultsWaiting) || SaveBatch::current()) return;
  double now = flush.clock();
  if (now - flush.lastFlush < flush.interval) return;
  flush.lastFlush = now;
  flushAll();
}

void SaveFlush::noteWrite(const SaveFile& file, bool ok, const std::string& error) {
  std::vector<const SaveFile*>& failing = state().failing;
  bool known = std::find(failing.begin(), failing.end(), &file) != failing.end();
  if (ok) {
    if (!known) return;
    std::erase(failing, &file);
    if (failing.empty()) engine::logInfo("saves are written again");
    return;
  }
  if (known) return;
  if (failing.empty()) {
    engine::logError("save " + file.path() + " not written (" + error +
                     "); progress is kept in memory and written as soon as saves can be "
                     "written again");
  }
  failing.push_back(&file);
}

void SaveFlush::setWallClock(std::function<double()> clock) {
  registerReset();
  state().clock = clock ? std::move(clock) : steadySeconds;
}

void SaveFlush::setIntervalForTesting(double seconds) {
  registerReset();
  state().interval = seconds;
}

double SaveFlush::interval() {
  return state().interval;
}
