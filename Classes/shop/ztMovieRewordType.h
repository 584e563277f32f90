// The two rewards a rewarded video can pay. The number travels to the host
// and back with the video, so the values are fixed; any other number the host
// reports pays nothing.
#pragma once

enum ztMovieRewordType : int {
  // Jewels ("gem"); the jewel video then rests for a day.
  ztMovieRewordTypeGem = 0,
  // Gold ("coin"); the gold video then rests for two hours.
  ztMovieRewordTypeCoin = 1,
};
