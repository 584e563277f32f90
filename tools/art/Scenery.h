// The big pictures: the battle landscapes (one look per stage background id),
// the arena, the splash, and the opening's night sky and story text.
//
// Battle landscapes tile side by side: everything in them repeats with the
// picture's width, so the scrolling strip shows no seam. The ground the
// fighters walk on lies where the battle places their feet, and only the
// bottom 225 points of the 280 show in the strip.
#pragma once

#include <SDL_ttf.h>

#include <cstdint>

#include "Canvas.h"

namespace art {

constexpr int kLandscapeCount = 10;

// `theme` 0 … kLandscapeCount - 1.
void drawLandscape(Canvas& c, int theme);
void drawArena(Canvas& c);
void drawSplash(Canvas& c, TTF_Font* font);
void drawOpeningSky(Canvas& c);
void drawOpeningText(Canvas& c, TTF_Font* font);

}  // namespace art
