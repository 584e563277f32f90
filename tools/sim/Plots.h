// The plots of a simulated run, drawn by gnuplot from "timeline.csv" into
// the same folder: "stage.png" (stage and best stage over game days),
// "stage_first_day.png" (the stage over the first 24 game hours),
// "currencies.png" (gold, crystals and jewels, log scale) and
// "attack_income.png" (hero attack and business income per second, log
// scale). The gnuplot script is kept beside them ("plots.gp").
#pragma once

#include <string>

namespace sim {

// Draws the plots; returns one line for the log: where they are, or why
// they were skipped (gnuplot missing or failing). The CSV files are there
// either way.
std::string drawPlots(const std::string& folder, const std::string& title);

}  // namespace sim
