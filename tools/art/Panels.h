// The controls and panels of the interface, drawn in one style: dark ink
// outlines, wooden frames with gold trim, glossy coloured buttons and tabs.
// Every function fills the whole canvas it is given (sizes are in pixels).
#pragma once

#include <SDL_ttf.h>

#include <string>

#include "Canvas.h"
#include "Glyphs.h"

namespace art {

// Words in the game's label look (white, dark brown outline), centred on
// (cx, cy) and shrunk to fit maxWidth.
void drawWords(Canvas& c, TTF_Font* font, const std::string& text, float sizePx, float cx, float cy,
               float maxWidth, Rgba color);

// A light board with a coloured face (rows, popups, result boards).
void drawBoard(Canvas& c, Rgba color);
// A translucent dark board with a coloured rim (header and status pieces).
void drawDarkBoard(Canvas& c, Rgba rim);
// A sub-screen frame: a wooden frame with gold rivets, a coloured title
// ribbon across the top and a dark panel for the screen's rows.
void drawFrame(Canvas& c, Rgba ribbon);
// The overlay laid on every frame: a gloss over the ribbon and a gold rule
// under it; clear everywhere else so the frame shows.
void drawTitleBar(Canvas& c);
// The status bar across the screen under the battle.
void drawStatusBar(Canvas& c);
// A header currency board: the currency's symbol at the left end.
void drawCurrencyBoard(Canvas& c, Glyph currency);
// The header message box.
void drawTextBox(Canvas& c);

enum class BarPiece { Fill, Frame, Back };
void drawBar(Canvas& c, BarPiece piece, Rgba color);

// A glossy button with words on it.
void drawButton(Canvas& c, TTF_Font* font, Rgba color, const std::string& text);
// A round button or icon with a symbol, or with words when `text` is set.
void drawRoundButton(Canvas& c, TTF_Font* font, Rgba color, Glyph glyph,
                     const std::string& text = "", bool dim = false);
// A square icon plate with a symbol.
void drawIconPlate(Canvas& c, Rgba color, Glyph glyph, bool dim = false);
// A tab of the tab bar: its symbol above its name, bright when on, drained
// and dark when off. The bottom edge is square: the tabs sit on the bar.
void drawTab(Canvas& c, TTF_Font* font, Rgba color, Glyph glyph, const std::string& text, bool on);

}  // namespace art
