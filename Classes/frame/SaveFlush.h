// The write-behind of the saves: which documents changed since they were
// written, and when they are written together.
//
// SaveFile marks a changed document here when writing behind is on. The
// end-of-frame flush (a main-loop hook, installed once at launch) writes
// them all once the flush interval of wall time has passed since the last
// periodic flush; the first change after a quiet spell is therefore written
// at the end of its own frame. flushAll() writes at once. A document that
// fails to write stays marked and is tried again at the next flush; the
// failure is logged once, until writes succeed again. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

class SaveFile;

class SaveFlush {
 public:
  static bool active();
  // Turns writing behind on, with the interval from the settings, and
  // registers the end-of-frame flush.
  static void install();

  static void markDirty(SaveFile& file);
  static void forget(SaveFile& file);
  static bool flushAll();
  // The documents changed and not yet written, in order of their change.
  static const std::vector<SaveFile*>& dirtyFiles();
  // The end-of-frame hook.
  static void endOfFrame();

  // Reports a write's outcome, for the once-only log lines.
  static void noteWrite(const SaveFile& file, bool ok, const std::string& error);

  // The wall clock in seconds that paces the flushes (null: the system's); a
  // recorded or replayed run and the tests give their own.
  static void setWallClock(std::function<double()> clock);
  // Test seam: the interval.
  static void setIntervalForTesting(double seconds);
  static double interval();
};
