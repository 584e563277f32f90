// The effect, gacha and treasure-box animation sets.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Canvas.h"
#include "FigureSet.h"
#include "Figures.h"

namespace art {

namespace {

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kInk{40, 24, 16, 255};

CellArt glowCell(const std::string& name, int size, Rgba color) {
  // Six discs of alpha 50 stack up, so the glow rises from about 20% at the rim to about 66% just
  // outside the white core. The passed colour's own alpha is ignored. Values are captured by copy
  // because the drawing function outlives this call.
  return {name, size, size, size / 2.0f, size / 2.0f, [size, color](Canvas& c, float x, float y) {
            float r = size / 2.0f;
            for (int i = 0; i < 6; ++i) {
              float f = 1.0f - i / 6.0f;
              c.circle(x + r, y + r, r * f, Rgba{color.r, color.g, color.b, 50});
            }
            c.circle(x + r, y + r, r * 0.25f, kWhite);
          }};
}

CellArt starCell(const std::string& name, int size, Rgba color, int points) {
  return {name,
          size,
          size,
          size / 2.0f,
          size / 2.0f,
          [size, color, points](Canvas& c, float x, float y) {
            float r = size / 2.0f;
            // The white star has nearly the same proportions, 0.2 / 0.55 against 0.35, so the
            // colour beneath shows around it as a border.
            c.star(x + r, y + r, r, r * 0.35f, points, color);
            c.star(x + r, y + r, r * 0.55f, r * 0.2f, points, kWhite);
          }};
}

CellArt ringCell(const std::string& name, int size, Rgba color) {
  return {name, size, size, size / 2.0f, size / 2.0f, [size, color](Canvas& c, float x, float y) {
            // The outer radius is half the cell and the band grows inwards, so the ring stays in
            // its cell; a 200 pixel cell gets a 16 pixel band.
            c.ring(x + size / 2.0f, y + size / 2.0f, size / 2.0f, size * 0.08f, color);
          }};
}

// A spark that flares and fades: the hit effects.
bool writeHitEffect(const std::string& outDir, SaveQueue& saves, const std::string& name,
                    Rgba color) {
  FigureSet set("ss_effect", name);
  set.addCell(glowCell("glow", 160, color));
  set.addCell(starCell("spark", 160, color, 6));
  // Fifteen frames at 30 per second last half a second, so the last key sits on frame 14. The
  // second string of a track names the cell it shows. Both tracks end with alpha 0, so nothing is
  // left on the last frame.
  set.addAnimation(
      name + "/effect", 15, 30,
      {{"glow", "glow", {key(0, 0, 0, 0, 0.3f, 0.3f), key(14, 0, 0, 0, 1.6f, 1.6f, 0)}},
       {"spark",
        "spark",
        {key(0, 0, 0, 0, 0.4f, 0.4f), key(6, 0, 0, 45, 1.2f, 1.2f),
         key(14, 0, 0, 90, 1.4f, 1.4f, 0)}}});
  return set.write(outDir, saves);
}

bool writeBurst(const std::string& outDir, SaveQueue& saves) {
  const Rgba orange{255, 150, 40, 255};
  FigureSet set("ss_effect", "burst");
  set.addCell(ringCell("ring", 200, orange));
  set.addCell(starCell("spark", 60, Rgba{255, 230, 120, 255}, 4));
  std::vector<Track> tracks = {
      {"ring", "ring", {key(0, 0, 0, 0, 0.2f, 0.2f), key(19, 0, 0, 0, 2.2f, 2.2f, 0)}}};
  // Six tracks share the one spark cell and fly out 60 degrees apart to a distance of 180; for i =
  // 1 the end is about (90, 156).
  for (int i = 0; i < 6; ++i) {
    float angle = i * 60.0f * 3.14159265f / 180.0f;
    float dx = std::cos(angle) * 180, dy = std::sin(angle) * 180;
    tracks.push_back({"spark", "spark", {key(0, 0, 0), key(19, dx, dy, 180, 0.5f, 0.5f, 0)}});
  }
  set.addAnimation("e038/hit", 20, 30, std::move(tracks));
  return set.write(outDir, saves);
}

bool writeBossAlert(const std::string& outDir, SaveQueue& saves, TTF_Font* font) {
  FigureSet set("ss_effect", "boss_alert");
  // The drawing function keeps the font pointer, so the font must stay open until the cell has
  // been drawn. The result of text is ignored: with a null font the banner appears without words.
  // A maxWidth of 440 leaves 20 pixels on each side.
  set.addCell({"banner", 480, 120, 240, 60, [font](Canvas& c, float x, float y) {
                 c.roundRect(x, y, 480, 120, 20, Rgba{120, 0, 0, 220});
                 c.roundRectBorder(x, y, 480, 120, 20, 6, Rgba{255, 220, 0, 255});
                 c.text(font, 64, "ボス出現!!", x + 240, y + 60, 440, kWhite, 4, kInk);
               }});
  // Pops in, blinks for three seconds, fades.
  std::vector<engine::anim::Key> keys = {key(0, 0, 0, 0, 2.0f, 2.0f, 0), key(8, 0, 0, 0, 1, 1)};
  // Each round dims to 90 at f and is back at 255 ten frames later: 20 and 30, 40 and 50, 60 and
  // 70. The bound of 80 keeps these keys ahead of the closing one at 89.
  for (int f = 20; f < 80; f += 20) {
    keys.push_back(key(f, 0, 0, 0, 1, 1, 90));
    keys.push_back(key(f + 10, 0, 0, 0, 1, 1, 255));
  }
  keys.push_back(key(89, 0, 0, 0, 1.1f, 1.1f, 0));
  set.addAnimation("Animation/anime_1", 90, 30, {{"banner", "banner", std::move(keys)}});
  return set.write(outDir, saves);
}

// Indexed by rarity, 0 to 4. The loops that build the balls count to five, so they must change
// together with this table.
const Rgba kBallColors[5] = {{80, 140, 230, 255},
                             {80, 200, 90, 255},
                             {230, 70, 60, 255},
                             {245, 200, 40, 255},
                             {190, 90, 230, 255}};

CellArt halfBall(const std::string& name, Rgba color, bool top) {
  // The pivot lies on the cut, at the bottom edge of the top half and the top edge of the bottom
  // half, so two tracks with the same position show a whole ball.
  return {name, 200, 100, 100, top ? 100.0f : 0.0f, [color, top](Canvas& c, float x, float y) {
            // Draw the whole ball clipped by drawing only rows of one half.
            Canvas ball(200, 200);
            ball.circle(100, 100, 100, darker(color, 0.5));
            ball.circle(100, 100, 94,
                        top ? Paint(mix(color, kWhite, 0.5), color, 0, 100)
                            : Paint(Rgba{245, 245, 245, 255}));
            // The band covers rows 94 to 105, so the cut at row 100 leaves 6 rows of it on each
            // half.
            ball.roundRect(0, 94, 200, 12, 0, kInk);
            c.blit(ball, 0, top ? 0 : 100, 200, 100, x, y);
          }};
}

// The two halves of the ball of one rarity (0 … 4): "top1" and "bottom1" for the first.
void addBallHalves(FigureSet& set, int rarity) {
  const std::string n = std::to_string(rarity + 1);
  set.addCell(halfBall("top" + n, kBallColors[rarity], true));
  set.addCell(halfBall("bottom" + n, kBallColors[rarity], false));
}

// The machine shakes, stars gather, and a flash ends it after frame 300.
bool writeGachaStart(const std::string& outDir, SaveQueue& saves, const std::string& folder) {
  FigureSet set(folder, "ss_gacha_start");
  set.addCell({"machine", 360, 420, 180, 420, [](Canvas& c, float x, float y) {
                 c.roundRect(x + 40, y + 260, 280, 160, 30, Rgba{200, 60, 90, 255});
                 c.circle(x + 180, y + 170, 170, Rgba{120, 200, 255, 200});
                 c.ring(x + 180, y + 170, 170, 10, kWhite);
                 // Drawn after the globe so that its translucent blue does not tint the balls. Odd
                 // ones sit 30 pixels higher.
                 for (int i = 0; i < 5; ++i) {
                   c.circle(x + 100 + i * 40, y + 230 - (i % 2) * 30, 30, kBallColors[i]);
                 }
                 c.circle(x + 180, y + 340, 36, Rgba{255, 220, 0, 255});
               }});
  set.addCell(starCell("star", 80, Rgba{255, 240, 120, 255}, 5));
  set.addCell(glowCell("flash", 400, Rgba{255, 255, 200, 255}));
  std::vector<engine::anim::Key> shake = {key(0, 0, -200)};
  // The sway runs in pairs from frame 60 to 270, left at f and right ten frames later, then
  // settles at 300. The pivot is the machine's foot, so y -200 puts its 420 pixels roughly around
  // the origin.
  for (int f = 60; f < 280; f += 20) {
    shake.push_back(key(f, -6, -200, -4));
    shake.push_back(key(f + 10, 6, -200, 4));
  }
  shake.push_back(key(300, 0, -200));
  shake.push_back(key(359, 0, -200, 0, 1, 1, 0));
  std::vector<Track> tracks = {{"machine", "machine", std::move(shake)}};
  // The stars start at the corners (-220, 260), (220, 260), (-220, -260) and (220, -260) and are
  // full size at frames 100, 130, 160 and 190. They meet at the origin at 300, and the key at 301
  // cuts them off within one frame.
  for (int i = 0; i < 4; ++i) {
    float sx = (i % 2 ? 1 : -1) * 220.0f, sy = (i < 2 ? 1 : -1) * 260.0f;
    tracks.push_back({"star",
                      "star",
                      {key(0, sx, sy, 0, 0, 0, 0), key(100 + i * 30, sx, sy, 0, 1, 1),
                       key(300, 0, 0, 360, 0.5f, 0.5f), key(301, 0, 0, 360, 0.5f, 0.5f, 0)}});
  }
  // The flash stays at alpha 0 until frame 280 and swells until 310, so it is already rising when
  // the stars vanish.
  tracks.push_back({"flash",
                    "flash",
                    {key(0, 0, 0, 0, 0.1f, 0.1f, 0), key(280, 0, 0, 0, 0.2f, 0.2f, 0),
                     key(310, 0, 0, 0, 2.5f, 2.5f), key(359, 0, 0, 0, 3, 3, 0)}});
  set.addAnimation("ss_gacha/start", 360, 60, std::move(tracks));
  return set.write(outDir, saves);
}

// A ball of each rarity drops in and bounces. `size` scales the ball: the
// eleven-fold draw shows eleven of them side by side.
bool writeGachaBall(const std::string& outDir, SaveQueue& saves, const std::string& folder,
                    float size) {
  FigureSet set(folder, "ss_gacha_ball");
  for (int i = 0; i < 5; ++i)
    addBallHalves(set, i);
  // Both halves fall and bounce together.
  const auto at = [size](int frame, float y) { return key(frame, 0, y * size, 0, size, size); };
  const std::vector<engine::anim::Key> drop = {at(0, 600), at(30, 0), at(45, 80), at(60, 0),
                                               at(70, 25), at(80, 0), at(89, 0)};
  for (int i = 1; i <= 5; ++i) {
    std::string n = std::to_string(i);
    set.addAnimation("ss_gacha/ball" + n, 90, 60,
                     {{"bottom", "bottom" + n, drop}, {"top", "top" + n, drop}});
  }
  return set.write(outDir, saves);
}

// A ball of each rarity opens in a burst of light; frame 100 is passed well
// before its end.
bool writeGachaFin(const std::string& outDir, SaveQueue& saves, const std::string& folder) {
  FigureSet set(folder, "ss_gacha_fin");
  for (int i = 0; i < 5; ++i) {
    addBallHalves(set, i);
    set.addCell(glowCell("light" + std::to_string(i + 1), 300, kBallColors[i]));
  }
  set.addCell(starCell("rays", 400, Rgba{255, 255, 220, 200}, 12));
  // Up to frame 40 both halves have identical keys, so the shaking ball stays whole. They then
  // part, the bottom straight down and the top up and sideways, and reach alpha 0 at frame 80. The
  // keys at 149 hold that hidden pose while light and rays finish.
  for (int i = 1; i <= 5; ++i) {
    std::string n = std::to_string(i);
    set.addAnimation("ss_gacha/ball" + n + "_open", 150, 60,
                     {{"light",
                       "light" + n,
                       {key(0, 0, 0, 0, 0.2f, 0.2f, 0), key(40, 0, 0, 0, 0.3f, 0.3f),
                        key(90, 0, 0, 0, 2.5f, 2.5f), key(149, 0, 0, 0, 3, 3, 0)}},
                      {"rays",
                       "rays",
                       {key(0, 0, 0, 0, 0, 0, 0), key(40, 0, 0, 0, 0.2f, 0.2f, 0),
                        key(100, 0, 0, 90, 1.5f, 1.5f), key(149, 0, 0, 180, 1.8f, 1.8f, 0)}},
                      {"bottom",
                       "bottom" + n,
                       {key(0, 0, 0), key(20, -6, 0, -5), key(30, 6, 0, 5), key(40, 0, 0),
                        key(80, 0, -160, 0, 1, 1, 0), key(149, 0, -160, 0, 1, 1, 0)}},
                      {"top",
                       "top" + n,
                       {key(0, 0, 0), key(20, -6, 0, -5), key(30, 6, 0, 5), key(40, 0, 0),
                        key(80, 120, 220, 60, 1, 1, 0), key(149, 120, 220, 60, 1, 1, 0)}}});
  }
  return set.write(outDir, saves);
}

// A treasure box that wobbles, and opens with a glow.
bool writeDropBox(const std::string& outDir, SaveQueue& saves, const std::string& name) {
  const Rgba wood{170, 100, 40, 255}, gold{250, 205, 60, 255};
  FigureSet set("ss_effect", name);
  // Box and lid both have their pivot at bottom centre with the gold strip centred on it, 88 + 12
  // = 100 here and 98 + 12 = 110 on the lid, so the strips line up when both share the same x.
  set.addCell({"box", 200, 140, 100, 140, [wood, gold](Canvas& c, float x, float y) {
                 c.roundRect(x, y, 200, 140, 14, darker(wood, 0.6));
                 c.roundRect(x + 6, y + 6, 188, 128, 10, wood);
                 c.roundRect(x + 88, y, 24, 140, 4, gold);
               }});
  set.addCell({"lid", 220, 70, 110, 70, [wood, gold](Canvas& c, float x, float y) {
                 c.roundRect(x, y, 220, 70, 30, darker(wood, 0.6));
                 c.roundRect(x + 6, y + 6, 208, 58, 26, mix(wood, kWhite, 0.2));
                 c.roundRect(x + 98, y, 24, 70, 4, gold);
               }});
  set.addCell(glowCell("shine", 240, gold));
  // The lid is a track of its own and must be moved along with the box: at a 4 degree tilt a point
  // 136 above the box's pivot shifts by about 9, which the 8 in the lid's keys follows. At rest
  // the lid overlaps the 140 high box by 4. First and last keys match, so a repeat shows no jump.
  set.addAnimation(
      "ss_drop/box1", 30, 30,
      {{"box",
        "box",
        {key(0, 0, 0), key(7, 0, 0, -4), key(15, 0, 0), key(22, 0, 0, 4), key(29, 0, 0)}},
       {"lid",
        "lid",
        {key(0, 0, 136), key(7, -8, 136, -4), key(15, 0, 136), key(22, 8, 136, 4),
         key(29, 0, 136)}}});
  // The lid starts from its resting pose, so this can follow the wobble without a jump. The box
  // has a single key and stands still. The shine ends at alpha 120, so the glow is still there on
  // the last frame.
  set.addAnimation(
      "ss_drop/box1_open", 30, 30,
      {{"shine",
        "shine",
        {key(0, 0, 140, 0, 0.2f, 0.2f, 0), key(12, 0, 150, 0, 1.2f, 1.2f),
         key(29, 0, 150, 0, 1.5f, 1.5f, 120)}},
       {"box", "box", {key(0, 0, 0)}},
       {"lid", "lid", {key(0, 0, 136), key(10, -40, 230, -35), key(29, -60, 250, -40)}}});
  return set.write(outDir, saves);
}

}  // namespace

int writeEffects(const std::string& outDir, TTF_Font* font, SaveQueue& saves) {
  // The chain stops at the first set that fails, and later ones are then not attempted.
  bool ok = writeHitEffect(outDir, saves, "effect6", Rgba{255, 240, 150, 255}) &&
            writeHitEffect(outDir, saves, "effect14", Rgba{255, 90, 40, 255}) &&
            writeHitEffect(outDir, saves, "effect31", Rgba{230, 60, 230, 255}) &&
            writeHitEffect(outDir, saves, "effect7", Rgba{88, 250, 244, 255}) &&
            writeBurst(outDir, saves) && writeBossAlert(outDir, saves, font);
  // The count is kept by hand: six sets here, three per gacha folder and two boxes, 14 in all. A
  // new set must raise the matching number. After a failure the count is dropped and -1 returned.
  int written = 6;
  // The gacha sets are named below both folders the game loads them from:
  // the single draw's and the eleven-fold draw's, whose balls are smaller.
  for (auto [folder, ballSize] : {std::pair{"ss_effect", 1.0f}, std::pair{"ss/gacha", 0.45f}}) {
    ok = ok && writeGachaStart(outDir, saves, folder) &&
         writeGachaBall(outDir, saves, folder, ballSize) && writeGachaFin(outDir, saves, folder);
    written += 3;
  }
  ok = ok && writeDropBox(outDir, saves, "ss_drop_box") && writeDropBox(outDir, saves, "ss_drop");
  written += 2;
  return ok ? written : -1;
}

}  // namespace art
