/*
 * Paints the large pictures back to front with plain shapes, later layers covering the lower edges
 * of earlier ones. A landscape takes its colours, prop and flags from a theme row; sky() and then
 * ground() draw it, sharing one Dice whose sequence fixes the placement. wrapped() repeats shapes
 * cut by an edge and ridge() uses whole waves, which lets them continue on the next tile. The
 * arena, splash and opening sky are composed directly, with positions mostly given as fractions of
 * the canvas and details in fixed pixels.
 */
#include "Scenery.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "Glyphs.h"
#include "Palette.h"
#include "Panels.h"

namespace art {

namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;

enum class Prop { Tree, Pine, Cactus, Palm, SnowPine, Rock, Grave, Spire, Tower, Island };

// Rows of kThemes fill this by position, so a field inserted in the middle would shift the values
// after it. Flags left out stay false: the seaside row ends in false, true, which sets only sea.
struct Theme {
  Rgba skyTop, skyBottom, far, near, ground, path, grass;
  Prop prop;
  bool night = false, sea = false, lava = false, cave = false, snow = false;
};

const Theme kThemes[kLandscapeCount] = {
    // green meadow
    {{90, 160, 240, 255},
     {200, 230, 255, 255},
     {120, 160, 200, 255},
     {90, 170, 90, 255},
     {96, 168, 72, 255},
     {214, 186, 130, 255},
     {60, 130, 50, 255},
     Prop::Tree},
    // deep forest
    {{110, 180, 200, 255},
     {210, 240, 220, 255},
     {70, 120, 100, 255},
     {40, 110, 70, 255},
     {60, 120, 60, 255},
     {170, 140, 100, 255},
     {30, 90, 40, 255},
     Prop::Pine},
    // desert
    {{240, 170, 90, 255},
     {255, 230, 170, 255},
     {210, 150, 100, 255},
     {230, 180, 110, 255},
     {236, 196, 120, 255},
     {250, 220, 160, 255},
     {200, 150, 80, 255},
     Prop::Cactus},
    // seaside
    {{60, 170, 240, 255},
     {190, 240, 255, 255},
     {40, 120, 200, 255},
     {60, 150, 210, 255},
     {240, 220, 160, 255},
     {250, 236, 190, 255},
     {120, 180, 90, 255},
     Prop::Palm,
     false,
     true},
    // snowfield
    {{140, 180, 230, 255},
     {230, 240, 255, 255},
     {170, 190, 220, 255},
     {220, 230, 245, 255},
     {236, 242, 252, 255},
     {200, 210, 230, 255},
     {160, 180, 210, 255},
     Prop::SnowPine,
     false,
     false,
     false,
     false,
     true},
    // volcano
    {{70, 20, 30, 255},
     {230, 90, 40, 255},
     {90, 40, 40, 255},
     {60, 36, 36, 255},
     {80, 56, 50, 255},
     {120, 90, 80, 255},
     {50, 30, 30, 255},
     Prop::Rock,
     false,
     false,
     true},
    // night plain
    {{14, 18, 60, 255},
     {70, 70, 140, 255},
     {40, 44, 90, 255},
     {30, 60, 60, 255},
     {40, 80, 60, 255},
     {110, 110, 120, 255},
     {20, 50, 40, 255},
     Prop::Grave,
     true},
    // crystal cave
    {{30, 16, 50, 255},
     {80, 50, 110, 255},
     {60, 40, 90, 255},
     {50, 34, 70, 255},
     {70, 56, 80, 255},
     {110, 96, 120, 255},
     {50, 40, 60, 255},
     Prop::Spire,
     false,
     false,
     false,
     true},
    // castle at dusk
    {{120, 80, 160, 255},
     {250, 170, 120, 255},
     {140, 100, 130, 255},
     {110, 120, 90, 255},
     {120, 130, 90, 255},
     {170, 160, 150, 255},
     {80, 100, 60, 255},
     Prop::Tower},
    // above the clouds
    {{120, 200, 255, 255},
     {250, 250, 255, 255},
     {200, 220, 250, 255},
     {240, 245, 255, 255},
     {130, 200, 110, 255},
     {220, 210, 170, 255},
     {90, 160, 80, 255},
     Prop::Island},
};

// A small deterministic sequence, so each theme places its props the same way every run.
struct Dice {
  uint32_t state;
  // Steps a 32-bit linear congruential generator and relies on unsigned overflow wrapping. The
  // shift keeps the upper 24 bits, which a float holds exactly, and dividing by 2^24 gives a value
  // from 0 up to but not including 1.
  float next() {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) / 16777216.0f;
  }
};

// Draws `draw(x)` at x and, near an edge, once more a width away, so props
// cut by one edge continue on the next tile.
template <typename Draw>
void wrapped(float W, float x, float reach, Draw draw) {
  // With W 640 and reach 90, x = 10 is drawn at 10 and 650, and x = 600 at 600 and -40. The reach
  // must cover the shape's half-width.
  draw(x);
  if (x - reach < 0) draw(x + W);
  if (x + reach > W) draw(x - W);
}

// A ridge across the width: a base line and waves whose periods divide the
// width (so it tiles); peaked makes sharp mountain tops.
void ridge(Canvas& c, float base, float a1, int k1, float a2, int k2, float phase, bool peaked,
           const Paint& paint) {
  float W = c.wide(), H = c.high();
  std::vector<float> xy;
  for (float x = 0; x <= W + 0.1f; x += 4) {
    // Both forms give k1 humps per width: the absolute sine repeats every half turn, so it needs
    // only pi. It also never dips below the base, while the plain wave swings to both sides. Whole
    // numbers in k1 and k2 make the two ends meet at the same height.
    float t = x / W;
    float w1 = peaked ? std::fabs(std::sin(std::numbers::pi_v<float> * (k1 * t + phase)))
                      : std::sin(kTau * (k1 * t + phase));
    xy.push_back(x), xy.push_back(base - a1 * w1 - a2 * std::sin(kTau * (k2 * t + phase * 2)));
  }
  // Two bottom corners close the outline, so the shape fills down to the canvas edge and later
  // layers must cover what should not show.
  xy.push_back(W), xy.push_back(H);
  xy.push_back(0), xy.push_back(H);
  c.polygon(xy, paint);
}

void cloud(Canvas& c, float x, float y, float s, Rgba color) {
  c.ellipse(x, y + s * 0.15f, s * 1.1f, s * 0.35f, color);
  c.circle(x - s * 0.45f, y, s * 0.38f, color);
  c.circle(x + s * 0.05f, y - s * 0.2f, s * 0.5f, color);
  c.circle(x + s * 0.55f, y, s * 0.34f, color);
}

// (x, y) is the foot and s the scale; heights are subtracted because y grows downward. Shapes
// should stay within s to either side of x, because ground() passes s as the reach to wrapped().
void prop(Canvas& c, Prop kind, float x, float y, float s) {
  switch (kind) {
    case Prop::Tree:
      c.roundRect(x - s * 0.08f, y - s * 0.5f, s * 0.16f, s * 0.5f, 3, Rgba{110, 70, 40, 255});
      c.circle(x, y - s * 0.7f, s * 0.38f,
               Paint(Rgba{110, 190, 80, 255}, Rgba{40, 110, 40, 255}, y - s * 1.1f, y - s * 0.3f));
      c.circle(x - s * 0.22f, y - s * 0.55f, s * 0.26f, Rgba{60, 140, 50, 255});
      break;
    case Prop::Pine:
    case Prop::SnowPine: {
      c.roundRect(x - s * 0.06f, y - s * 0.3f, s * 0.12f, s * 0.3f, 2, Rgba{90, 60, 40, 255});
      Rgba leaf = kind == Prop::Pine ? Rgba{30, 100, 60, 255} : Rgba{50, 110, 90, 255};
      for (int i = 0; i < 3; ++i) {
        // Tiers go upward and get narrower: half is 0.36 s for the lowest and 0.2 s for the third.
        // Each is 0.42 s tall but only 0.3 s above the last, so they overlap.
        float top = y - s * (0.55f + i * 0.3f), half = s * (0.36f - i * 0.08f);
        c.polygon({x, top - s * 0.3f, x + half, top + s * 0.12f, x - half, top + s * 0.12f}, leaf);
        if (kind == Prop::SnowPine)
          c.polygon({x, top - s * 0.3f, x + half * 0.45f, top - s * 0.1f, x - half * 0.45f,
                     top - s * 0.1f},
                    kWhite);
      }
      break;
    }
    case Prop::Cactus: {
      Rgba green{70, 150, 70, 255};
      c.roundRect(x - s * 0.1f, y - s, s * 0.2f, s, s * 0.1f, green);
      c.roundRect(x - s * 0.34f, y - s * 0.7f, s * 0.14f, s * 0.36f, s * 0.07f, green);
      c.roundRect(x - s * 0.34f, y - s * 0.42f, s * 0.3f, s * 0.12f, s * 0.06f, green);
      c.roundRect(x + s * 0.2f, y - s * 0.85f, s * 0.14f, s * 0.4f, s * 0.07f, green);
      c.roundRect(x + s * 0.04f, y - s * 0.55f, s * 0.3f, s * 0.12f, s * 0.06f, green);
      break;
    }
    case Prop::Palm:
      // Eight short pieces lean the trunk: each starts where the previous one ended, and the last
      // ends at x + 0.24 s, y - 0.88 s, just under the root of the leaves.
      for (int i = 0; i < 8; ++i)
        c.segment(x + i * s * 0.03f, y - i * s * 0.11f, x + (i + 1) * s * 0.03f,
                  y - (i + 1) * s * 0.11f, s * 0.09f, Rgba{150, 100, 60, 255});
      for (int i = 0; i < 5; ++i) {
        // Angles run from -160 to -20 degrees, so the fan points up. The added 0.15 s makes it
        // droop: the middle leaf ends 0.15 s above the root, the outer two about 0.05 s below it.
        float a = (-160 + i * 35) * std::numbers::pi_v<float> / 180;
        c.segment(x + s * 0.24f, y - s * 0.9f, x + s * 0.24f + std::cos(a) * s * 0.45f,
                  y - s * 0.9f + std::sin(a) * s * 0.3f + s * 0.15f, s * 0.08f,
                  Rgba{50, 150, 60, 255});
      }
      break;
    case Prop::Rock:
      c.polygon({x - s * 0.5f, y, x - s * 0.3f, y - s * 0.6f, x + s * 0.1f, y - s * 0.8f,
                 x + s * 0.45f, y - s * 0.4f, x + s * 0.5f, y},
                Rgba{50, 34, 34, 255});
      c.segment(x - s * 0.1f, y - s * 0.6f, x + s * 0.05f, y - s * 0.1f, s * 0.05f,
                Rgba{255, 120, 40, 220});
      break;
    case Prop::Grave:
      c.roundRect(x - s * 0.2f, y - s * 0.6f, s * 0.4f, s * 0.6f, s * 0.18f,
                  Rgba{120, 120, 140, 255});
      c.segment(x, y - s * 0.48f, x, y - s * 0.2f, s * 0.05f, Rgba{70, 70, 90, 255});
      c.segment(x - s * 0.1f, y - s * 0.38f, x + s * 0.1f, y - s * 0.38f, s * 0.05f,
                Rgba{70, 70, 90, 255});
      break;
    case Prop::Spire: drawGlyph(c, Glyph::Crystal, x, y - s * 0.5f, s, kWhite); break;
    case Prop::Tower:
      c.roundRect(x - s * 0.22f, y - s * 1.1f, s * 0.44f, s * 1.1f, 0, Rgba{150, 130, 140, 255});
      // Three battlements start at -0.22, -0.05 and 0.12 s, each 0.1 s wide, so the last ends
      // flush with the wall at 0.22 s. They reach 0.02 s into the wall so no gap shows.
      for (int i = 0; i < 3; ++i)
        c.roundRect(x - s * 0.22f + i * s * 0.17f, y - s * 1.22f, s * 0.1f, s * 0.14f, 0,
                    Rgba{150, 130, 140, 255});
      c.roundRect(x - s * 0.05f, y - s * 0.85f, s * 0.1f, s * 0.16f, s * 0.05f,
                  Rgba{250, 210, 120, 255});
      c.polygon({x, y - s * 1.5f, x + s * 0.2f, y - s * 1.42f, x, y - s * 1.34f}, kRed);
      c.segment(x, y - s * 1.5f, x, y - s * 1.22f, 2, kInk);
      break;
    case Prop::Island:
      c.polygon({x - s * 0.6f, y - s * 0.9f, x + s * 0.6f, y - s * 0.9f, x, y - s * 0.4f},
                Rgba{150, 110, 80, 255});
      c.ellipse(x, y - s * 0.92f, s * 0.62f, s * 0.1f, Rgba{110, 190, 90, 255});
      cloud(c, x + s * 0.3f, y - s * 0.35f, s * 0.3f, Rgba{255, 255, 255, 200});
      break;
  }
}

// Takes its rolls before ground() does, so one roll more or fewer here shifts the numbers that
// place the props and tufts.
void sky(Canvas& c, const Theme& t, Dice& dice) {
  float W = c.wide(), H = c.high();
  c.roundRect(0, 0, W, H, 0, Paint(t.skyTop, t.skyBottom, 0, H * 0.45f));
  if (t.night || t.cave) {
    for (int i = 0; i < 60; ++i) {
      float x = dice.next() * W, y = dice.next() * H * 0.4f, r = 0.8f + dice.next() * 1.8f;
      // y is already under 0.4 H, and the 0.6 brings it under 0.24 H, above the horizon at 0.27 H.
      // Alpha stays within 120 to 250, so the cast fits.
      c.circle(x, y * 0.6f, r, withAlpha(kWhite, static_cast<uint8_t>(120 + dice.next() * 130)));
    }
  }
  if (t.night) {
    c.circle(W * 0.75f, H * 0.15f, 30, Rgba{255, 250, 210, 255});
    c.circle(W * 0.75f + 12, H * 0.15f - 7, 26, t.skyTop);
  } else if (!t.cave) {
    c.circle(W * 0.78f, H * 0.14f, 50, withAlpha(kWhite, 60));
    c.circle(W * 0.78f, H * 0.14f, 30, t.lava ? Rgba{255, 170, 90, 255} : Rgba{255, 248, 200, 255});
    Rgba puff = t.lava ? Rgba{90, 60, 60, 170} : Rgba{255, 255, 255, 220};
    // One cloud per quarter of the width. y and s are fixed when the lambda is built, so both
    // copies of a wrapped cloud match; s stays below 66, which makes the half-width at most 73,
    // inside the reach of 90.
    for (int i = 0; i < 4; ++i)
      wrapped(W, (i + dice.next() * 0.6f) * W / 4, 90,
              [&, y = H * (0.1f + dice.next() * 0.1f), s = 40 + dice.next() * 26](float x) {
                cloud(c, x, y, s, puff);
              });
  }
}

void ground(Canvas& c, const Theme& t, Dice& dice) {
  float W = c.wide(), H = c.high();
  const float horizon = H * 0.27f;
  if (t.cave) {  // the cave's ceiling hangs over the far wall
    ridge(c, horizon, 40, 5, 14, 3, 0.1f, true, t.far);
    // The outline follows the top edge, then returns from right to left, alternating between y =
    // 50 and tips at 90 to 130.
    std::vector<float> top = {0, 0, W, 0};
    for (float x = W; x >= 0; x -= 32) {
      top.push_back(x), top.push_back(50);
      if (x >= 16)
        top.push_back(x - 16), top.push_back(90 + 40 * std::fabs(std::sin(kTau * 3 * x / W)));
    }
    c.polygon(top, darker(t.skyTop, 0.7));
  } else {
    // Crests reach at most 70 + 18 = 88 pixels above the horizon, so the 90-pixel gradient spans
    // them and tints the tops toward the sky colour.
    ridge(c, horizon, 70, 3, 18, 7, 0.15f, true,
          Paint(mix(t.far, t.skyBottom, 0.3), t.far, horizon - 90, horizon));
  }
  if (t.sea)
    c.roundRect(0, horizon - 6, W, 40, 0,
                Paint(Rgba{70, 170, 230, 255}, Rgba{40, 120, 200, 255}, horizon - 6, horizon + 34));
  if (t.lava) ridge(c, horizon + 8, 20, 2, 8, 5, 0.6f, false, Rgba{255, 110, 30, 255});
  ridge(c, horizon + 30, 16, 2, 8, 4, 0.35f, false,
        Paint(mix(t.near, kWhite, 0.15f), t.near, horizon, horizon + 60));
  // Props stand on the far edge of the ground, behind the fighters.
  const int count = 5;
  for (int i = 0; i < count; ++i) {
    // Each prop gets its own fifth of the width and its foot keeps to the middle 60 percent of it,
    // so the spacing varies without bunching. With W 640 the first falls between 25.6 and 102.4.
    float x = (i + 0.2f + dice.next() * 0.6f) * W / count, s = 55 + dice.next() * 30;
    wrapped(W, x, s, [&](float px) { prop(c, t.prop, px, horizon + 24, s); });
  }
  // The field starts 4 pixels above the props' feet at horizon + 24 and is painted after them, so
  // it hides their bases.
  const float field = horizon + 20;
  c.roundRect(0, field, W, H - field, 0,
              Paint(mix(t.ground, kWhite, 0.12f), darker(t.ground, 0.8), field, H));
  // The path the fighters walk along, where the battle puts their feet.
  const float pathTop = H * 0.31f, pathBottom = H * 0.61f;
  c.roundRect(-20, pathTop, W + 40, pathBottom - pathTop, 30,
              Paint(mix(t.path, kWhite, 0.1f), darker(t.path, 0.88), pathTop, pathBottom));
  for (int i = 0; i < 14; ++i) {
    float x = dice.next() * W, edge = dice.next() < 0.5f ? pathTop + 6 : pathBottom - 6;
    wrapped(W, x, 10, [&](float px) {
      c.ellipse(px, edge, 6 + dice.next() * 5, 3 + dice.next() * 2, darker(t.path, 0.7));
    });
  }
  // Tufts in the foreground.
  for (int i = 0; i < 22; ++i) {
    // x and y are rolled before wrapped(), so a tuft cut by the edge has the same height in both
    // copies. Tufts stand between 14 pixels under the path and 0.88 H.
    float x = dice.next() * W, y = pathBottom + 14 + dice.next() * (H * 0.88f - pathBottom - 14);
    wrapped(W, x, 12, [&](float px) {
      Rgba tuft = t.snow ? kWhite : t.grass;
      c.polygon({px - 9, y, px - 4, y - 14, px, y - 4, px + 4, y - 16, px + 9, y}, tuft);
    });
  }
}

}  // namespace

void drawLandscape(Canvas& c, int theme) {
  // Numbers outside the table wrap round: 12 gives row 2, and -1 gives -1 + 10 = 9. The seed uses
  // the number as given, so 2 and 12 share colours and prop but differ in placement.
  const Theme& t = kThemes[((theme % kLandscapeCount) + kLandscapeCount) % kLandscapeCount];
  Dice dice{static_cast<uint32_t>(theme * 7919 + 17)};
  sky(c, t, dice);
  ground(c, t, dice);
}

void drawArena(Canvas& c) {
  float W = c.wide(), H = c.high();
  Dice dice{4242};
  c.roundRect(0, 0, W, H, 0, Paint(Rgba{250, 150, 90, 255}, Rgba{255, 220, 170, 255}, 0, H * 0.4f));
  // Tiers of the stands, packed with a crowd of coloured dots.
  for (int tier = 0; tier < 4; ++tier) {
    // Four tiers of 0.07 H starting at 0.2 H end at 0.48 H, where the rail begins.
    float y = H * 0.2f + tier * H * 0.07f;
    c.roundRect(0, y, W, H * 0.07f, 0,
                tier % 2 ? Rgba{170, 120, 90, 255} : Rgba{150, 100, 76, 255});
    // Odd tiers shift by 6, half the spacing, so the heads are staggered. Brightness falls from
    // 0.9 on the top tier to 0.66 on the lowest.
    for (float x = 6; x < W; x += 12)
      c.circle(x + (tier % 2) * 6, y + 8, 5, fromHsv(dice.next(), 0.5, 0.9 - tier * 0.08));
  }
  c.roundRect(0, H * 0.48f, W, 14, 0, Rgba{120, 70, 50, 255});
  for (float x = 40; x < W; x += 160) {
    c.roundRect(x, H * 0.48f - 60, 34, 74, 0, kRed);
    c.polygon({x, H * 0.48f + 14, x + 34, H * 0.48f + 14, x + 17, H * 0.48f + 30}, kRed);
    drawGlyph(c, Glyph::Star, x + 17, H * 0.48f - 24, 26, kWhite);
  }
  // Painted after the banners, so it covers whatever part of their tails hangs below half height.
  c.roundRect(0, H * 0.5f, W, H * 0.5f, 0,
              Paint(Rgba{236, 206, 150, 255}, Rgba{200, 160, 110, 255}, H * 0.5f, H));
  c.ellipse(W / 2, H * 0.62f, W * 0.46f, H * 0.1f, withAlpha(Rgba{255, 240, 200, 255}, 120));
}

void drawSplash(Canvas& c, TTF_Font* font) {
  float W = c.wide(), H = c.high();
  c.roundRect(0, 0, W, H, 0, Paint(Rgba{70, 130, 230, 255}, Rgba{255, 214, 160, 255}, 0, H * 0.7f));
  const float sunY = H * 0.5f;
  // Sixteen rays start 22.5 degrees apart and are 9 degrees wide, leaving 13.5 degrees of sky
  // between them.
  for (int i = 0; i < 16; ++i) {
    float a0 = kTau * i / 16, a1 = a0 + kTau / 40;
    c.polygon({W / 2, sunY, W / 2 + std::cos(a0) * H, sunY + std::sin(a0) * H,
               W / 2 + std::cos(a1) * H, sunY + std::sin(a1) * H},
              withAlpha(kWhite, 34));
  }
  c.circle(W / 2, sunY, 130, withAlpha(Rgba{255, 250, 220, 255}, 90));
  c.circle(W / 2, sunY, 84, Rgba{255, 244, 200, 255});
  ridge(c, H * 0.7f, 90, 2, 30, 5, 0.2f, true, Rgba{110, 130, 190, 255});
  ridge(c, H * 0.8f, 30, 2, 14, 3, 0.55f, false,
        Paint(Rgba{110, 190, 90, 255}, Rgba{40, 100, 50, 255}, H * 0.74f, H * 0.86f));
  drawGlyph(c, Glyph::Castle, W * 0.72f, H * 0.72f, 150, kWhite);
  c.roundRect(0, H * 0.86f, W, H * 0.14f, 0,
              Paint(Rgba{40, 80, 40, 255}, Rgba{14, 24, 14, 255}, H * 0.86f, H));
  // The title on a ribbon, with the swords crossed behind it.
  drawGlyph(c, Glyph::Swords, W / 2, H * 0.13f, 190, kWhite);
  c.polygon({40, H * 0.34f, W - 40, H * 0.34f, W - 70, H * 0.39f, W - 40, H * 0.44f, 40, H * 0.44f,
             70, H * 0.39f},
            kInk);
  // The same notched shape, 6 pixels further in at the sides, so the ink layer stays visible as an
  // outline.
  c.polygon({46, H * 0.345f, W - 46, H * 0.345f, W - 76, H * 0.39f, W - 46, H * 0.435f, 46,
             H * 0.435f, 76, H * 0.39f},
            Paint(Rgba{230, 70, 60, 255}, Rgba{150, 30, 30, 255}, H * 0.34f, H * 0.44f));
  c.text(font, 112, "ゼントレル", W / 2, H * 0.25f, W * 0.94f, Rgba{255, 220, 70, 255}, 8, kInk);
  drawWords(c, font, "Zentrel", 64, W / 2, H * 0.39f, W * 0.6f, kWhite);
}

void drawOpeningSky(Canvas& c) {
  float W = c.wide(), H = c.high();
  Dice dice{777};
  c.roundRect(0, 0, W, H, 0, Paint(Rgba{10, 10, 40, 255}, Rgba{110, 60, 130, 255}, 0, H));
  for (int i = 0; i < 140; ++i) {
    float x = dice.next() * W, y = dice.next() * H * 0.75f, r = 0.8f + dice.next() * 2.2f;
    c.circle(x, y, r, withAlpha(kWhite, static_cast<uint8_t>(100 + dice.next() * 155)));
  }
  c.circle(W * 0.76f, H * 0.14f, 80, withAlpha(Rgba{255, 250, 210, 255}, 40));
  c.circle(W * 0.76f, H * 0.14f, 56, Rgba{255, 250, 220, 255});
  // The covering disc is shifted about 25 pixels, so the crescent is 56 - (50 - 25) = 31 pixels at
  // its thickest.
  c.circle(W * 0.76f + 22, H * 0.14f - 12, 50, Rgba{18, 16, 50, 255});
  ridge(c, H * 0.86f, 60, 2, 20, 5, 0.3f, true, Rgba{40, 24, 60, 255});
  // A castle on the hill, its windows lit.
  Rgba wall{26, 14, 40, 255};
  c.roundRect(W * 0.2f, H * 0.78f, W * 0.6f, H * 0.2f, 0, wall);
  // Each tower is 0.16 W wide, so the last one ends at 0.8 W, level with the wall's right end.
  for (float x : {0.2f, 0.42f, 0.64f}) {
    c.roundRect(W * x, H * 0.72f, W * 0.16f, H * 0.1f, 0, wall);
    c.polygon({W * x - 8, H * 0.72f, W * (x + 0.16f) + 8, H * 0.72f, W * (x + 0.08f), H * 0.66f},
              wall);
    c.roundRect(W * (x + 0.065f), H * 0.75f, 18, 26, 9, Rgba{255, 210, 110, 255});
  }
  c.roundRect(0, H * 0.94f, W, H * 0.06f, 0, Rgba{16, 8, 24, 255});
}

void drawOpeningText(Canvas& c, TTF_Font* font) {
  const char* lines[] = {"遠い昔、ゼントレルの地は",      "魔物の群れに覆われた。",
                         "ひとりの見習い剣士が",          "姫とともに旅に出る。",
                         "倒した魔物の数だけ町は栄え、",  "仲間が集い、剣は鋭くなる。",
                         "終わりなき冒険が、いま始まる。"};
  float W = c.wide(), H = c.high(), step = H / 8.0f;
  // Eight steps fill the height: seven lines are centred at 0.75 to 6.75 steps and the prompt at
  // 7.55. An eighth line would land at 7.75, on top of the prompt.
  for (size_t i = 0; i < std::size(lines); ++i)
    drawWords(c, font, lines[i], step * 0.62f, W / 2, step * (i + 0.75f), W * 0.96f, kWhite);
  drawWords(c, font, "― タッチでスタート ―", step * 0.5f, W / 2, step * 7.55f, W * 0.8f,
            Rgba{255, 221, 0, 255});
}

}  // namespace art
