// Paces the business ticks for the main scene's 0.1-second business timer.
//
// Elapsed time is summed; once the sum reaches QuestData::getQuestSpeed()
// seconds it starts again from 0, one QuestData::countDown() runs, its gold is
// credited through AppData, and the time of the tick is recorded under
// "ZT_QUEST_LAST_UPDATE_TIME" (the offline income is measured from it). At
// most one tick runs per call, so the timer's own interval bounds the pace.
#pragma once

class QuestTicker {
 public:
  // Adds `elapsed` seconds; returns the gold credited by a tick (0 when no
  // tick ran or it paid nothing).
  double advance(double elapsed);
  // Seconds summed since the last tick.
  double elapsed() const { return sum_; }

 private:
  double sum_ = 0;
};
