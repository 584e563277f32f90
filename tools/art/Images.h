// The placeholder pictures the game shows: every fixed image it names, and
// the per-id pictures for the ids the content tables use.
//
// Each picture is drawn at twice its size in points, in a look that fits
// where the game puts it: boards and frames as panels, bars as fills and
// outlines, buttons with their words, icons with a glyph, tabs in both
// states, full-screen backgrounds.
#pragma once

#include <SDL_ttf.h>

#include <map>
#include <set>
#include <string>

#include "SaveQueue.h"

namespace art {

// Ids found in the content tables, by the column they came from.
using IdsByColumn = std::map<std::string, std::set<std::string>>;

// Draws every picture and hands it to `saves` for a file below imagesDir;
// returns the number of pictures.
int writeImages(const std::string& imagesDir, TTF_Font* font, const IdsByColumn& ids,
                SaveQueue& saves);

}  // namespace art
