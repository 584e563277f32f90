/*
 * Paints each symbol as a short stack of shapes on a Canvas, back to front, so a later shape
 * covers what lies under it. drawGlyph sets up a fresh Pen from the caller's centre, size and dim
 * flag, then calls the function for the requested symbol. That function works in grid units, and
 * the Pen turns them into pixels and lays ink under a shape unless told not to. Where the ink of
 * one part cuts across another, some symbols paint a part again without ink. materialGlyph and
 * mixedItemGlyph draw nothing; they turn a hash into a symbol.
 */
#include "Glyphs.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "Palette.h"

namespace art {

namespace {

// Draws on a 100 x 100 grid mapped onto the glyph's square, optionally turned
// about its centre. Every shape is drawn twice: first grown by the outline in
// ink, then in its colour, so outlines never cover neighbouring fills of the
// same glyph drawn later.
struct Pen {
  Canvas& c;
  float cx, cy, u;  // centre and pixels per grid unit
  float angle = 0;  // degrees, clockwise
  bool dim = false;
  // In pixels, not grid units: 4% of the glyph's size, but at least 1.5. The floor takes over for
  // glyphs smaller than 37.5 pixels.
  float outline() const { return std::max(1.5f, u * 4.0f); }

  // Takes the offset from the grid's centre, scales it, turns it and adds the pixel centre. Since
  // y grows downward, the turn is clockwise on screen: at 90 degrees the top point (50, 0) lands
  // at (cx + 50 * u, cy).
  std::pair<float, float> at(float gx, float gy) const {
    float x = (gx - 50) * u, y = (gy - 50) * u;
    if (angle != 0) {
      float r = angle * std::numbers::pi_v<float> / 180.0f;
      float rx = x * std::cos(r) - y * std::sin(r), ry = x * std::sin(r) + y * std::cos(r);
      x = rx, y = ry;
    }
    return {cx + x, cy + y};
  }
  // The shape methods tone only their ink. A colour handed to them without tone or shade is
  // painted as given, even when the glyph is dim.
  Rgba tone(Rgba color) const { return dim ? dimmed(color) : color; }
  // A vertical gradient, lighter at gy0 and darker at gy1, which are normally the top and bottom
  // of the shape: a circle at 50 with radius 44 gets 6 and 94. On a turned pen both ends are taken
  // on the glyph's own centre line, so the span shrinks with the cosine of the angle.
  Paint shade(Rgba color, float gy0, float gy1) const {
    Rgba base = tone(color);
    return Paint(mix(base, kWhite, 0.35), darker(base, 0.8), at(50, gy0).second,
                 at(50, gy1).second);
  }

  // `grid` is a flat list of x, y pairs; an unpaired last number is ignored.
  void polygon(std::vector<float> grid, const Paint& paint, bool inked = true) {
    std::vector<float> xy;
    float mx = 0, my = 0;
    for (size_t i = 0; i + 1 < grid.size(); i += 2) {
      auto [x, y] = at(grid[i], grid[i + 1]);
      xy.push_back(x), xy.push_back(y);
      mx += x, my += y;
    }
    size_t n = xy.size() / 2;
    if (inked) {
      // Grown about the centre: a fair outline for the convex-ish shapes here.
      mx /= n, my /= n;
      float reach = 0;
      for (size_t i = 0; i < n; ++i)
        reach = std::max(reach, std::hypot(xy[2 * i] - mx, xy[2 * i + 1] - my));
      // Moves the farthest corner out by one outline and nearer points by less. For the castle
      // wall at u = 1 the corners lie 45 from the centre and the outline is 4, so the sides move
      // 36 * 4 / 45 = 3.2 and the top 2.4. The test avoids dividing by zero when all points
      // coincide.
      float grow = reach > 0 ? 1.0f + outline() / reach : 1.0f;
      std::vector<float> big;
      for (size_t i = 0; i < n; ++i)
        big.push_back(mx + (xy[2 * i] - mx) * grow),
            big.push_back(my + (xy[2 * i + 1] - my) * grow);
      c.polygon(big, tone(kInk));
    }
    c.polygon(xy, paint);
  }
  void circle(float gx, float gy, float r, const Paint& paint, bool inked = true) {
    auto [x, y] = at(gx, gy);
    if (inked) c.circle(x, y, r * u + outline(), tone(kInk));
    c.circle(x, y, r * u, paint);
  }
  // Only the centre follows `angle`; the radii stay along the screen's axes, so a turned pen moves
  // an ellipse without tilting it.
  void ellipse(float gx, float gy, float rx, float ry, const Paint& paint, bool inked = true) {
    auto [x, y] = at(gx, gy);
    if (inked) c.ellipse(x, y, rx * u + outline(), ry * u + outline(), tone(kInk));
    c.ellipse(x, y, rx * u, ry * u, paint);
  }
  void line(float gx0, float gy0, float gx1, float gy1, float width, const Paint& paint,
            bool inked = true) {
    auto [x0, y0] = at(gx0, gy0);
    auto [x1, y1] = at(gx1, gy1);
    // `width` is the full thickness, so the ink adds one outline on either side.
    if (inked) c.segment(x0, y0, x1, y1, width * u + 2 * outline(), tone(kInk));
    c.segment(x0, y0, x1, y1, width * u, paint);
  }
  // An arc of a circle from a0 to a1 degrees (0 = right, clockwise).
  void arc(float gx, float gy, float r, float a0, float a1, float width, const Paint& paint,
           bool inked = true) {
    // All the ink goes down before the colour; otherwise the ink of each short piece would cover
    // the end of the piece before it. Pieces span 8 degrees and the last is cut at a1: 30 to 330
    // gives 37 full pieces and one of 4 degrees.
    for (int pass = inked ? 0 : 1; pass < 2; ++pass) {
      for (float a = a0; a < a1; a += 8) {
        float b = std::min(a + 8, a1);
        float ra = a * std::numbers::pi_v<float> / 180, rb = b * std::numbers::pi_v<float> / 180;
        // The outline is in pixels and line() multiplies by u, hence the division.
        float w = pass == 0 ? width + 2 * outline() / u : width;
        line(gx + r * std::cos(ra), gy + r * std::sin(ra), gx + r * std::cos(rb),
             gy + r * std::sin(rb), w, pass == 0 ? Paint(tone(kInk)) : paint, false);
      }
    }
  }
  void shine(float gx, float gy, float rx, float ry) {
    auto [x, y] = at(gx, gy);
    c.ellipse(x, y, rx * u, ry * u, Rgba{255, 255, 255, static_cast<uint8_t>(dim ? 40 : 120)});
  }
  void star(float gx, float gy, float outer, float inner, int points, const Paint& paint) {
    std::vector<float> grid;
    // Corners alternate between the outer and inner radius, starting straight up. Five points make
    // ten corners, 36 degrees apart.
    for (int i = 0; i < points * 2; ++i) {
      double a = -std::numbers::pi / 2 + i * std::numbers::pi / points;
      float r = i % 2 == 0 ? outer : inner;
      grid.push_back(gx + r * static_cast<float>(std::cos(a)));
      grid.push_back(gy + r * static_cast<float>(std::sin(a)));
    }
    polygon(grid, paint);
  }
};

void coin(Pen& p) {
  p.circle(50, 50, 44, p.shade(kGold, 6, 94));
  p.arc(50, 50, 33, 0, 360, 5, p.tone(darker(kGold, 0.7)), false);
  p.star(50, 51, 20, 9, 5, p.shade(kPaleGold, 30, 70));
  p.shine(36, 30, 12, 7);
}

void crystal(Pen& p) {
  Rgba violet{190, 120, 255, 255};
  p.polygon({50, 3, 82, 27, 82, 73, 50, 97, 18, 73, 18, 27}, p.shade(violet, 3, 97));
  // Translucent layers over the finished body make the facets: a darker left half and a lighter
  // top. Ink here would draw borders across the body.
  p.polygon({50, 3, 50, 97, 18, 73, 18, 27}, p.tone(Rgba{90, 30, 150, 90}), false);
  p.polygon({50, 3, 82, 27, 50, 40, 18, 27}, p.tone(Rgba{255, 255, 255, 80}), false);
  p.line(62, 30, 62, 70, 4, Rgba{255, 255, 255, 150}, false);
}

void jewel(Pen& p) {
  Rgba cyan{90, 230, 250, 255};
  p.polygon({26, 22, 74, 22, 96, 42, 50, 96, 4, 42}, p.shade(cyan, 22, 96));
  p.polygon({4, 42, 96, 42, 50, 96}, p.tone(Rgba{0, 80, 140, 70}), false);
  p.polygon({36, 22, 64, 22, 72, 42, 28, 42}, p.tone(Rgba{255, 255, 255, 110}), false);
  p.line(28, 42, 50, 94, 2.5f, Rgba{255, 255, 255, 90}, false);
  p.line(72, 42, 50, 94, 2.5f, Rgba{255, 255, 255, 90}, false);
}

void potion(Pen& p, Rgba tint) {
  p.polygon({38, 10, 62, 10, 62, 40, 38, 40}, p.tone(Rgba{220, 235, 245, 255}));
  p.circle(50, 64, 32, p.tone(Rgba{220, 235, 245, 255}));
  // The liquid's centre sits 2 below that of the glass, so 7 units of glass show above it and 3
  // below.
  p.circle(50, 66, 27, p.shade(tint, 40, 93), false);
  p.line(40, 40, 60, 40, 8, p.shade(tint, 36, 44), false);
  p.polygon({34, 2, 66, 2, 64, 16, 36, 16}, p.shade(Rgba{170, 110, 60, 255}, 2, 16));
  p.shine(38, 54, 8, 12);
  p.circle(60, 72, 4, Rgba{255, 255, 255, 120}, false);
}

void sword(Pen& p) {
  p.polygon({50, 2, 58, 14, 58, 66, 42, 66, 42, 14}, p.shade(Rgba{225, 235, 250, 255}, 2, 66));
  p.line(50, 12, 50, 62, 3, Rgba{150, 165, 190, 255}, false);
  p.line(28, 69, 72, 69, 9, p.shade(kGold, 64, 74));
  p.line(50, 74, 50, 88, 9, p.shade(Rgba{120, 70, 30, 255}, 74, 88));
  p.circle(50, 93, 6, p.shade(kGold, 87, 99));
}

void house(Pen& p) {
  p.polygon({20, 46, 80, 46, 80, 92, 20, 92}, p.shade(kCream, 46, 92));
  // The roof's base at y 50 overlaps the wall's top at 46, so it has to come after the wall, and
  // the chimney after the roof.
  p.polygon({4, 50, 50, 8, 96, 50}, p.shade(kRed, 8, 50));
  p.polygon({42, 64, 58, 64, 58, 92, 42, 92}, p.shade(Rgba{140, 80, 40, 255}, 64, 92));
  p.polygon({26, 58, 36, 58, 36, 68, 26, 68}, p.tone(Rgba{120, 190, 240, 255}));
  p.polygon({64, 58, 74, 58, 74, 68, 64, 68}, p.tone(Rgba{120, 190, 240, 255}));
  p.line(68, 14, 68, 30, 8, p.tone(Rgba{130, 90, 70, 255}));
}

void bag(Pen& p) {
  p.circle(50, 64, 32, p.shade(Rgba{200, 150, 80, 255}, 32, 96));
  p.polygon({34, 14, 66, 14, 58, 36, 42, 36}, p.shade(Rgba{200, 150, 80, 255}, 14, 36));
  p.line(38, 36, 62, 36, 6, p.tone(kRed));
  p.circle(50, 66, 15, p.shade(kGold, 51, 81));
  p.shine(36, 52, 7, 10);
}

void swirl(Pen& p) {
  p.arc(50, 50, 34, 30, 330, 12, p.shade(Rgba{200, 140, 255, 255}, 10, 90));
  // The arrow head's corners average to about (79, 33), which is where the arc ends at 330
  // degrees. Changing the arc's end or radius means moving the head too.
  p.polygon({76, 16, 96, 40, 66, 44}, p.shade(Rgba{200, 140, 255, 255}, 16, 44));
  p.star(50, 50, 16, 6, 4, p.shade(kPaleGold, 34, 66));
}

// A capsule toy: an upright egg, coloured top half, clear lower half.
void capsule(Pen& p) {
  p.ellipse(50, 52, 36, 44, p.shade(Rgba{250, 245, 235, 255}, 8, 96));
  std::vector<float> top;
  // The upper half of an ellipse as 19 points from (14, 54) over the top to (86, 54). Both ends
  // are included, so the closing edge is level, and the seam drawn at y 54 hides it.
  for (int a = 180; a <= 360; a += 10) {
    float r = a * std::numbers::pi_v<float> / 180;
    top.push_back(50 + 36 * std::cos(r)), top.push_back(54 + 44 * std::sin(r));
  }
  p.polygon(top, p.shade(Rgba{250, 120, 190, 255}, 10, 54), false);
  p.line(14, 54, 86, 54, 5, p.tone(kInk), false);
  p.circle(42, 72, 8, p.tone(Rgba{255, 210, 80, 200}), false);
  p.circle(58, 78, 6, p.tone(Rgba{120, 200, 255, 200}), false);
  p.shine(36, 30, 9, 12);
}

void scroll(Pen& p) {
  p.polygon({22, 14, 78, 14, 78, 86, 22, 86}, p.shade(kCream, 14, 86));
  p.line(16, 14, 84, 14, 10, p.shade(Rgba{200, 150, 90, 255}, 9, 19));
  p.line(16, 86, 84, 86, 10, p.shade(Rgba{200, 150, 90, 255}, 81, 91));
  for (float y : {32.0f, 46.0f, 60.0f})
    p.line(32, y, 68, y, 4, p.tone(Rgba{170, 140, 110, 255}), false);
  p.line(44, 70, 54, 80, 8, p.tone(kRed));
  p.line(54, 80, 76, 54, 8, p.tone(kRed));
  // The long stroke's ink has just covered the end of the short one, so the short stroke is
  // painted again to join them.
  p.line(44, 70, 54, 80, 8, p.tone(kRed), false);
}

void shield(Pen& p) {
  p.polygon({12, 10, 88, 10, 88, 46, 50, 96, 12, 46}, p.shade(kBlue, 10, 96));
  p.polygon({50, 10, 88, 10, 88, 46, 50, 96}, p.tone(Rgba{0, 0, 60, 60}), false);
  p.star(50, 44, 22, 10, 5, p.shade(kPaleGold, 22, 66));
}

void flask(Pen& p) {
  p.polygon({38, 6, 62, 6, 62, 36, 90, 90, 10, 90, 38, 36}, p.tone(Rgba{220, 235, 245, 255}));
  // The liquid's slanted sides keep about 2 units inside the glass: at y 62 the glass reaches x
  // 75.5 and the liquid 74.
  p.polygon({26, 62, 74, 62, 86, 86, 14, 86}, p.shade(Rgba{190, 110, 250, 255}, 62, 86), false);
  p.circle(42, 52, 5, Rgba{255, 255, 255, 160}, false);
  p.circle(56, 40, 3.5f, Rgba{255, 255, 255, 160}, false);
  p.circle(48, 28, 2.5f, Rgba{255, 255, 255, 160}, false);
  p.shine(30, 76, 4, 8);
}

void castle(Pen& p) {
  Rgba stone{190, 180, 170, 255};
  p.polygon({14, 40, 86, 40, 86, 94, 14, 94}, p.shade(stone, 40, 94));
  // Blocks 12 wide at steps of 20; the last spans 74 to 86 and ends flush with the wall. They
  // reach 2 units below the wall's top, which leaves no gap.
  for (float x : {14.0f, 34.0f, 54.0f, 74.0f})
    p.polygon({x, 28, x + 12, 28, x + 12, 42, x, 42}, p.shade(stone, 28, 42));
  p.polygon({38, 94, 38, 70, 50, 58, 62, 70, 62, 94}, p.tone(Rgba{90, 50, 30, 255}));
  p.line(50, 4, 50, 28, 4, p.tone(kInk), false);
  p.polygon({52, 4, 74, 11, 52, 18}, p.tone(kRed));
}

void menu(Pen& p) {
  for (float y : {28.0f, 50.0f, 72.0f})
    p.line(22, y, 78, y, 11, p.tone(kWhite));
}

void plus(Pen& p) {
  p.line(50, 18, 50, 82, 18, p.tone(kWhite));
  p.line(18, 50, 82, 50, 18, p.tone(kWhite));
  // The horizontal bar's ink cuts the vertical bar above and below the crossing; this repaint
  // removes those cuts.
  p.line(50, 18, 50, 82, 18, p.tone(kWhite), false);
}

void heart(Pen& p) {
  p.polygon({8, 42, 92, 42, 50, 92}, p.shade(kPink, 30, 92));
  p.circle(30, 36, 22, p.shade(kPink, 14, 58));
  p.circle(70, 36, 22, p.shade(kPink, 14, 58));
  // Covers the circles' ink inside the body. It is slightly smaller than the first triangle and
  // uses the same gradient, so the two blend.
  p.polygon({10, 44, 90, 44, 50, 90}, p.shade(kPink, 30, 92), false);
  p.shine(28, 28, 8, 5);
}

void leaf(Pen& p, Rgba tint) {
  p.polygon({50, 4, 76, 28, 80, 58, 50, 94, 20, 58, 24, 28}, p.shade(tint, 4, 94));
  p.line(50, 16, 50, 92, 4, p.tone(darker(tint, 0.6)), false);
  p.line(50, 44, 68, 32, 3, p.tone(darker(tint, 0.6)), false);
  p.line(50, 60, 32, 48, 3, p.tone(darker(tint, 0.6)), false);
}

void flower(Pen& p, Rgba tint) {
  for (int i = 0; i < 5; ++i) {
    float a = (i * 72 - 90) * std::numbers::pi_v<float> / 180;
    p.circle(50 + 26 * std::cos(a), 50 + 26 * std::sin(a), 20, p.shade(tint, 10, 90));
  }
  // Petal centres are about 31 apart with radius 20, so each petal's ink falls on its neighbours.
  // This second pass covers it, and must use the same positions as the first.
  for (int i = 0; i < 5; ++i) {
    float a = (i * 72 - 90) * std::numbers::pi_v<float> / 180;
    p.circle(50 + 26 * std::cos(a), 50 + 26 * std::sin(a), 20, p.shade(tint, 10, 90), false);
  }
  p.circle(50, 50, 14, p.shade(kGold, 36, 64));
}

void ore(Pen& p, Rgba tint) {
  p.polygon({20, 30, 52, 10, 86, 30, 92, 70, 60, 92, 16, 80, 8, 52},
            p.shade(Rgba{150, 140, 130, 255}, 10, 92));
  p.polygon({36, 34, 50, 24, 58, 40, 46, 52}, p.shade(tint, 24, 52), false);
  p.polygon({62, 56, 74, 48, 80, 64, 68, 74}, p.shade(tint, 48, 74), false);
  p.polygon({26, 60, 36, 56, 38, 70, 28, 72}, p.shade(tint, 56, 72), false);
}

void mushroom(Pen& p, Rgba tint) {
  p.polygon({38, 50, 62, 50, 66, 92, 34, 92}, p.shade(kCream, 50, 92));
  p.ellipse(50, 44, 44, 30, p.shade(tint, 14, 74));
  p.circle(34, 36, 7, p.tone(kWhite), false);
  p.circle(58, 28, 6, p.tone(kWhite), false);
  p.circle(68, 48, 5, p.tone(kWhite), false);
}

void berries(Pen& p, Rgba tint) {
  p.line(50, 8, 50, 30, 5, p.tone(Rgba{90, 140, 50, 255}));
  p.ellipse(64, 16, 14, 7, p.tone(kGreen));
  // The first entry names the pair type, from which the list's element type is deduced for the
  // others.
  for (auto [x, y] :
       {std::pair{34.0f, 48.0f}, {66.0f, 48.0f}, {50.0f, 40.0f}, {40.0f, 72.0f}, {62.0f, 72.0f}})
    p.circle(x, y, 17, p.shade(tint, y - 17, y + 17));
  p.shine(44, 34, 5, 4);
}

void bone(Pen& p) {
  Rgba ivory{245, 235, 215, 255};
  p.line(24, 76, 76, 24, 16, p.tone(ivory));
  for (auto [x, y] : {std::pair{16.0f, 72.0f}, {28.0f, 84.0f}, {72.0f, 16.0f}, {84.0f, 28.0f}})
    p.circle(x, y, 11, p.tone(ivory));
  // Covers the knobs' ink where it crosses the shaft.
  p.line(24, 76, 76, 24, 16, p.tone(ivory), false);
}

void bread(Pen& p) {
  p.ellipse(50, 56, 44, 30, p.shade(Rgba{220, 150, 70, 255}, 26, 86));
  for (float x : {32.0f, 50.0f, 68.0f})
    p.line(x - 6, 48, x + 6, 40, 5, p.tone(Rgba{250, 220, 160, 255}), false);
  p.shine(34, 40, 10, 5);
}

void ring(Pen& p, Rgba tint) {
  p.arc(50, 60, 30, 0, 360, 10, p.shade(kGold, 30, 90));
  p.polygon({38, 20, 62, 20, 70, 32, 50, 46, 30, 32}, p.shade(tint, 20, 46));
  p.shine(46, 26, 5, 3);
}

void amulet(Pen& p, Rgba tint) {
  p.arc(50, 30, 28, 180, 360, 4, p.tone(kGold));
  p.arc(50, 30, 28, 0, 180, 4, p.tone(kGold));
  // Has to follow the chain: the disc starts at y 36 and hides the chain's lowest part, which
  // reaches 58.
  p.circle(50, 64, 28, p.shade(kGold, 36, 92));
  p.circle(50, 64, 18, p.shade(tint, 46, 82), false);
  p.shine(44, 56, 6, 4);
}

void cake(Pen& p, Rgba tint) {
  p.polygon({14, 50, 86, 50, 86, 88, 14, 88}, p.shade(Rgba{250, 230, 200, 255}, 50, 88));
  p.polygon({14, 50, 86, 50, 86, 62, 14, 62}, p.shade(tint, 50, 62), false);
  p.ellipse(50, 50, 36, 10, p.tone(kWhite));
  p.circle(50, 34, 9, p.shade(kRed, 25, 43));
  p.line(50, 26, 56, 16, 3, p.tone(kGreen), false);
}

}  // namespace

void drawGlyph(Canvas& c, Glyph glyph, float cx, float cy, float size, Rgba tint, bool dim) {
  Pen p{c, cx, cy, size / 100.0f};
  p.dim = dim;
  switch (glyph) {
    case Glyph::Coin: coin(p); break;
    case Glyph::Crystal: crystal(p); break;
    case Glyph::Jewel: jewel(p); break;
    case Glyph::Potion: potion(p, tint); break;
    case Glyph::Sword:
      p.angle = 40;
      sword(p);
      break;
    case Glyph::Swords:
      p.angle = 40;
      sword(p);
      // The angle is set, not added to, so this sword mirrors the first and lies on top of it.
      p.angle = -40;
      sword(p);
      break;
    case Glyph::House: house(p); break;
    case Glyph::Bag: bag(p); break;
    case Glyph::Swirl: swirl(p); break;
    case Glyph::Capsule: capsule(p); break;
    case Glyph::Scroll: scroll(p); break;
    case Glyph::Shield: shield(p); break;
    case Glyph::Flask: flask(p); break;
    case Glyph::Castle: castle(p); break;
    case Glyph::Menu: menu(p); break;
    case Glyph::Plus: plus(p); break;
    case Glyph::Heart: heart(p); break;
    // The centre is at 54 because a five-pointed star reaches less far down than up: 46 above but
    // only 46 * cos(36°) = 37 below, so it spans 8 to 91.
    case Glyph::Star: p.star(50, 54, 46, 20, 5, p.shade(kGold, 8, 100)); break;
    case Glyph::Leaf: leaf(p, tint); break;
    case Glyph::Flower: flower(p, tint); break;
    case Glyph::Ore: ore(p, tint); break;
    case Glyph::Mushroom: mushroom(p, tint); break;
    case Glyph::Berries: berries(p, tint); break;
    case Glyph::Bone: bone(p); break;
    case Glyph::Bread: bread(p); break;
    case Glyph::Ring: ring(p, tint); break;
    case Glyph::Amulet: amulet(p, tint); break;
    case Glyph::Cake: cake(p, tint); break;
  }
}

// The remainder picks the entry: hash 10 gives 10 % 7 = 3, Mushroom. Reordering or resizing the
// list changes the pictures of existing ids.
Glyph materialGlyph(uint32_t hash) {
  constexpr Glyph kinds[] = {Glyph::Leaf,    Glyph::Flower, Glyph::Ore,    Glyph::Mushroom,
                             Glyph::Berries, Glyph::Bone,   Glyph::Crystal};
  return kinds[hash % std::size(kinds)];
}

// Works like materialGlyph with eight entries, so the same hash of 10 gives 10 % 8 = 2, Ring.
Glyph mixedItemGlyph(uint32_t hash) {
  constexpr Glyph kinds[] = {Glyph::Potion, Glyph::Bread, Glyph::Ring,   Glyph::Amulet,
                             Glyph::Cake,   Glyph::Sword, Glyph::Shield, Glyph::Jewel};
  return kinds[hash % std::size(kinds)];
}

}  // namespace art
