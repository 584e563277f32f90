/*
 * Draws the game's boards, bars, buttons and tabs by layering shapes that fill the whole canvas,
 * whose size sets their proportions. Most begin with an ink shape, then a slightly smaller
 * gradient face, so the ink left at the edge becomes the outline. Gloss, borders, words and glyphs
 * follow on top, which makes the order of calls matter. Controls with an off state dim their face
 * colour first and derive the gradient from it.
 */
#include "Panels.h"

#include <algorithm>

#include "Palette.h"

namespace art {

namespace {

void rivet(Canvas& c, float x, float y, float r) {
  c.circle(x, y, r + 1.5f, kInk);
  c.circle(x, y, r, Paint(kPaleGold, darker(kGold, 0.7), y - r, y + r));
  c.circle(x - r * 0.3f, y - r * 0.3f, r * 0.35f, Rgba{255, 255, 255, 160});
}

// A vertical gloss over the upper part of a rounded shape.
void gloss(Canvas& c, float x, float y, float w, float h, float r, uint8_t alpha) {
  c.roundRect(x, y, w, h, r, Paint(Rgba{255, 255, 255, alpha}, Rgba{255, 255, 255, 0}, y, y + h));
}

}  // namespace

// The size is cut to whole pixels and the outline is a tenth of it, at least 1: size 30 gives 3,
// size 8 gives 1. Empty text draws nothing, so callers need not check.
void drawWords(Canvas& c, TTF_Font* font, const std::string& text, float sizePx, float cx, float cy,
               float maxWidth, Rgba color) {
  if (text.empty()) return;
  c.text(font, static_cast<int>(sizePx), text, cx, cy, maxWidth, color,
         std::max(1, static_cast<int>(sizePx / 10)), kInk);
}

void drawBoard(Canvas& c, Rgba color) {
  // The corner radius is 14% of the shorter side, with that side counted as at most 120, so it
  // stops growing at 16.8. Inner layers use smaller radii to keep the curves roughly parallel.
  float W = c.wide(), H = c.high(), r = std::min({W, H, 120.0f}) * 0.14f;
  c.roundRect(0, 0, W, H, r, kInk);
  c.roundRect(2, 2, W - 4, H - 4, r - 1, Paint(mix(color, kWhite, 0.3), darker(color, 0.85), 0, H));
  c.roundRectBorder(5, 5, W - 10, H - 10, r - 3, 1.5f, withAlpha(kWhite, 110));
}

void drawDarkBoard(Canvas& c, Rgba rim) {
  float W = c.wide(), H = c.high(), r = std::min(H * 0.45f, 24.0f);
  c.roundRect(0, 0, W, H, r, withAlpha(kInk, 235));
  c.roundRect(2, 2, W - 4, H - 4, r - 1, Paint(Rgba{58, 42, 34, 225}, Rgba{24, 16, 12, 225}, 0, H));
  c.roundRectBorder(3, 3, W - 6, H - 6, r - 2, 1.5f, withAlpha(mix(rim, kWhite, 0.3), 220));
  gloss(c, 5, 4, W - 10, H * 0.4f, r - 3, 40);
}

void drawFrame(Canvas& c, Rgba ribbon) {
  float W = c.wide(), H = c.high();
  c.roundRect(0, 0, W, H, 22, kInk);
  c.roundRect(3, 3, W - 6, H - 6, 19, Paint(mix(kWood, kWhite, 0.15), kDarkWood, 0, H));
  // Grain of the wood.
  for (float y = 12; y < H - 6; y += 17)
    c.roundRect(8, y, W - 16, 1.5f, 0, withAlpha(kInk, 40));
  // Covers the middle of the grain lines, so they show mainly as short marks on the side rims. The
  // ribbon, its ink line at 59 and the shadow from 62 are then stacked by fixed offsets and have
  // to move together.
  c.roundRect(13, 13, W - 26, H - 26, 12, kInk);
  c.roundRect(15, 15, W - 30, H - 30, 11,
              Paint(Rgba{86, 58, 40, 250}, Rgba{52, 34, 24, 250}, 0, H));
  c.roundRect(15, 15, W - 30, 46, 11,
              Paint(mix(ribbon, kWhite, 0.25), darker(ribbon, 0.8), 15, 61));
  c.roundRect(15, 59, W - 30, 3, 0, kInk);
  // Soft inner shadow under the ribbon, so the panel reads as sunk.
  c.roundRect(15, 62, W - 30, 10, 0, Paint(withAlpha(kInk, 120), withAlpha(kInk, 0), 62, 72));
  for (float x : {10.0f, W - 10})
    for (float y : {10.0f, H - 10})
      rivet(c, x, y, 5);
}

// The offsets match the ribbon in drawFrame, which spans y 15 to 61: the diamonds sit at its
// middle, 38, and the pale line ends where the ink line's band begins to show.
void drawTitleBar(Canvas& c) {
  float W = c.wide();
  gloss(c, 17, 16, W - 34, 22, 10, 110);
  c.roundRect(15, 58, W - 30, 2, 0, kPaleGold);
  for (float x : {34.0f, W - 34}) {
    c.polygon({x, 30, x + 8, 38, x, 46, x - 8, 38}, kInk);
    c.polygon({x, 32, x + 6, 38, x, 44, x - 6, 38}, kPaleGold);
  }
}

void drawStatusBar(Canvas& c) {
  float W = c.wide(), H = c.high();
  c.roundRect(0, 0, W, H, 8, kInk);
  c.roundRect(2, 2, W - 4, H - 4, 7, Paint(Rgba{130, 84, 44, 255}, Rgba{70, 40, 18, 255}, 0, H));
  c.roundRect(6, 4, W - 12, 1.5f, 0, withAlpha(kPaleGold, 150));
  c.roundRect(6, H - 6, W - 12, 1.5f, 0, withAlpha(kPaleGold, 110));
  for (float x = 40; x < W - 20; x += 60)
    c.roundRect(x, 8, 1.5f, H - 16, 0, withAlpha(kInk, 50));
  rivet(c, 10, H / 2, 4);
  rivet(c, W - 10, H / 2, 4);
}

void drawCurrencyBoard(Canvas& c, Glyph currency) {
  drawDarkBoard(c, kGold);
  float H = c.high();
  // Centred at 55% of the height from the left with a size of 78%, the glyph spans 16% to 94% of
  // the height, clear of the left edge on a board of any width.
  drawGlyph(c, currency, H * 0.55f, H / 2, H * 0.78f, kWhite);
}

void drawTextBox(Canvas& c) {
  float W = c.wide(), H = c.high(), r = std::min(H * 0.4f, 16.0f);
  c.roundRect(0, 0, W, H, r, withAlpha(kInk, 230));
  c.roundRect(2, 2, W - 4, H - 4, r - 1, Paint(Rgba{36, 48, 92, 225}, Rgba{14, 18, 44, 225}, 0, H));
  c.roundRectBorder(3, 3, W - 6, H - 6, r - 2, 1.5f, withAlpha(kPaleGold, 200));
  gloss(c, 6, 4, W - 12, H * 0.35f, r - 3, 35);
}

// Each call draws one piece. All pieces use the full canvas and the same half-height radius, so on
// equal canvases their round ends line up.
void drawBar(Canvas& c, BarPiece piece, Rgba color) {
  float W = c.wide(), H = c.high(), r = H / 2;
  switch (piece) {
    case BarPiece::Fill:
      c.roundRect(0, 0, W, H, r, Paint(mix(color, kWhite, 0.45), darker(color, 0.75), 0, H));
      c.roundRect(r * 0.6f, H * 0.14f, W - r * 1.2f, H * 0.28f, H * 0.14f, withAlpha(kWhite, 120));
      break;
    case BarPiece::Frame:
      c.roundRectBorder(0, 0, W, H, r, 3.5f, kInk);
      c.roundRectBorder(1, 1, W - 2, H - 2, r - 1, 2, Paint(kPaleGold, darker(kGold, 0.8), 0, H));
      break;
    case BarPiece::Back:
      c.roundRect(0, 0, W, H, r, Paint(Rgba{16, 10, 8, 235}, Rgba{50, 34, 26, 235}, 0, H));
      break;
  }
}

void drawButton(Canvas& c, TTF_Font* font, Rgba color, const std::string& text) {
  float W = c.wide(), H = c.high(), r = std::min(H * 0.3f, 16.0f);
  c.roundRect(0, 0, W, H, r, kInk);
  c.roundRect(2, 2, W - 4, H - 4, r - 1, darker(color, 0.55));
  // The face stops at H - 7 while the darker layer beneath runs to H - 2, leaving a 5 pixel lip
  // that gives the button depth. The label is centred at H / 2 - 2 to suit the raised face.
  c.roundRect(2, 2, W - 4, H - 9, r - 1, Paint(mix(color, kWhite, 0.35), color, 2, H - 7));
  gloss(c, W * 0.06f, 4, W * 0.88f, (H - 9) * 0.4f, r * 0.7f, 90);
  drawWords(c, font, text, std::min(H * 0.42f, 30.0f), W / 2, (H - 6) / 2 + 1, W * 0.86f, kWhite);
}

void drawRoundButton(Canvas& c, TTF_Font* font, Rgba color, Glyph glyph, const std::string& text,
                     bool dim) {
  float W = c.wide(), H = c.high(), s = std::min(W, H), R = s / 2;
  Rgba face = dim ? dimmed(color) : color;
  c.circle(W / 2, H / 2, R, kInk);
  c.circle(W / 2, H / 2, R - std::max(1.5f, s * 0.05f),
           Paint(mix(face, kWhite, 0.4), darker(face, 0.8), H / 2 - R, H / 2 + R));
  c.ellipse(W / 2, H / 2 - R * 0.45f, R * 0.62f, R * 0.35f, withAlpha(kWhite, dim ? 30 : 70));
  // Text takes precedence: `glyph` is drawn only when the text is empty.
  if (!text.empty()) {
    drawWords(c, font, text, s * 0.5f, W / 2, H / 2, s * 0.8f, dim ? kCream : kWhite);
  } else {
    drawGlyph(c, glyph, W / 2, H / 2, s * 0.62f, face, dim);
  }
}

void drawIconPlate(Canvas& c, Rgba color, Glyph glyph, bool dim) {
  float W = c.wide(), H = c.high(), s = std::min(W, H);
  Rgba face = dim ? dimmed(color) : color;
  c.roundRect(0, 0, W, H, s * 0.22f, kInk);
  // Insets are fixed pixels while radii and glyph follow the shorter side: 120 pixels gives a
  // glyph of 88.8.
  c.roundRect(2, 2, W - 4, H - 4, s * 0.2f,
              Paint(mix(face, kWhite, 0.35), darker(face, 0.8), 0, H));
  gloss(c, 5, 4, W - 10, H * 0.38f, s * 0.16f, dim ? 25 : 60);
  drawGlyph(c, glyph, W / 2, H / 2, s * 0.74f, face, dim);
}

void drawTab(Canvas& c, TTF_Font* font, Rgba color, Glyph glyph, const std::string& text, bool on) {
  float W = c.wide(), H = c.high(), r = 16;
  Rgba face = on ? color : dimmed(color);
  // A tab that is off starts 4 pixels lower, so the active one stands taller. The glyph's position
  // is measured from `top` and shifts with it, while the words stay at 80% of the height in both
  // states.
  float top = on ? 2 : 6;
  // Drawn past the bottom edge, so only the upper corners are round.
  c.roundRect(0, top, W, H + r, r, kInk);
  c.roundRect(2, top + 2, W - 4, H + r, r - 2,
              Paint(mix(face, kWhite, on ? 0.4f : 0.15f), darker(face, 0.75), top, H));
  if (on) {
    c.roundRectBorder(5, top + 5, W - 10, H + r, r - 5, 2, kPaleGold);
    gloss(c, 6, top + 6, W - 12, H * 0.3f, r - 6, 80);
  }
  drawGlyph(c, glyph, W / 2, top + (H - top) * 0.38f, H * 0.46f, face, !on);
  drawWords(c, font, text, H * 0.22f, W / 2, H * 0.8f, W * 0.9f, on ? kWhite : kCream);
}

}  // namespace art
