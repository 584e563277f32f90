/*
 * Draws simple fighters from code and poses them with one shared skeleton. For each figure id,
 * writeFigures picks a kind and writeFighter fills a FigureSet: first the cells, whose colours
 * come mostly from the id, then five animations built from stances. fighterTracks expands each
 * stance into one key for each of nine parts. Every kind supplies the same cell names, sizes and
 * pivots, so the same tracks fit them all. The effect sets follow once every fighter has been
 * written.
 */
#include "Figures.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "Canvas.h"
#include "FigureSet.h"

namespace art {

namespace {

constexpr Rgba kSkin{255, 222, 186, 255};
constexpr Rgba kInk{40, 24, 16, 255};
constexpr Rgba kSteel{210, 220, 235, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

// Replaces the alpha outright; the old alpha of c has no influence.
Rgba withAlphaOf(Rgba c, uint8_t alpha) {
  return Rgba{c.r, c.g, c.b, alpha};
}

// --- the fighters ----------------------------------------------------------

// The skeleton's angles and offsets at one key.
struct Stance {
  // Angles are in degrees, clockwise for a figure facing right, so a positive lean tips it
  // forwards, while a hanging arm swings backwards on a positive angle and forwards on a negative
  // one. Arm angles are added to the lean; leg angles stand alone. bob lifts the upper body and
  // jump lifts the legs too.
  float bob = 0, jump = 0, lean = 0;
  float frontArm = 0, backArm = 0, frontLeg = 0, backLeg = 0;
  float glow = 0;  // opacity of the skill glow
};

struct Turned {
  float x, y;
};
// Turns a point about the origin with y pointing up: (0, 84) by 90 degrees becomes (84, 0). Cell
// drawing uses y pointing down, so this is for skeleton positions and not for pixels inside a
// cell.
Turned rotateClockwise(float x, float y, float degrees) {
  float r = degrees * std::numbers::pi_v<float> / 180.0f;
  return {x * std::cos(r) + y * std::sin(r), -x * std::sin(r) + y * std::cos(r)};
}

// Turns stances at key frames into the keys of every part.
std::vector<Track> fighterTracks(const std::vector<std::pair<int, Stance>>& stances) {
  // Each entry is a part, the cell it shows and its keys. The loop below addresses the entries by
  // index, so a change of order here must be repeated there. Both legs share one cell, as do both
  // arms.
  std::vector<Track> t = {
      {"shadow", "shadow", {}}, {"leg_back", "leg", {}},  {"arm_back", "arm", {}},
      {"body", "body", {}},     {"leg_front", "leg", {}}, {"head", "head", {}},
      {"weapon", "weapon", {}}, {"arm_front", "arm", {}}, {"glow", "glow", {}}};
  for (const auto& [frame, s] : stances) {
    // The hips ignore bob, so the feet stay put while the body breathes. In the first leap of
    // "win", jump 30 gives hipY 102 and bodyY 96.
    float hipY = 72 + s.jump;
    float bodyY = 66 + s.bob + s.jump;
    auto head = rotateClockwise(0, 84, s.lean);
    auto shoulderF = rotateClockwise(22, 78, s.lean);
    auto shoulderB = rotateClockwise(-22, 78, s.lean);
    // Arm, hand and weapon all hang on this one angle, which keeps the weapon in the fist. The
    // first key of "run" has lean 8 and frontArm -35, giving -27; the hand then lies about (25,
    // -50) from the shoulder and the weapon is turned by -27 + 35 = 8.
    float frontAngle = s.lean + s.frontArm;
    auto hand = rotateClockwise(0, -56, frontAngle);
    // The shadow stays on the ground and shrinks as the figure rises: jump 30 gives 0.75, and from
    // 60 upwards it stays at 0.5.
    float shadowScale = 1.0f - std::min(s.jump, 60.0f) / 120.0f;
    t[0].keys.push_back(key(frame, 0, 4, 0, shadowScale, shadowScale, 150));
    t[1].keys.push_back(key(frame, -10, hipY, s.backLeg));
    t[2].keys.push_back(key(frame, shoulderB.x, bodyY + shoulderB.y, s.lean + s.backArm));
    t[3].keys.push_back(key(frame, 0, bodyY, s.lean));
    t[4].keys.push_back(key(frame, 10, hipY, s.frontLeg));
    t[5].keys.push_back(key(frame, head.x, bodyY + head.y, s.lean * 0.5f));
    // The weapon's pivot lies in its grip, so placing it at shoulder plus hand offset puts the
    // grip in the hand.
    t[6].keys.push_back(
        key(frame, shoulderF.x + hand.x, bodyY + shoulderF.y + hand.y, frontAngle + 35));
    t[7].keys.push_back(key(frame, shoulderF.x, bodyY + shoulderF.y, frontAngle));
    // The clamp keeps the value a valid opacity and also bounds the size. Glow 0 gives scale 0.6
    // but is invisible; glow 255 gives 0.6 + 1.7 = 2.3, making the 120 pixel cell 276 wide.
    float g = std::clamp(s.glow, 0.0f, 255.0f);
    t[8].keys.push_back(key(frame, 0, 130 + s.jump, 0, 0.6f + g / 150.0f, 0.6f + g / 150.0f, g));
  }
  // The skeleton is laid out facing right; figures face left, towards the
  // enemy, so every pose is mirrored.
  for (Track& track : t) {
    // Negating x and rotation mirrors the placement but does not flip the pictures, as the scale
    // stays positive. The heads are therefore drawn already looking left.
    for (engine::anim::Key& k : track.keys) {
      k.pose.position.x = -k.pose.position.x;
      k.pose.rotation = -k.pose.rotation;
    }
  }
  return t;
}

enum class Kind { Hero, Monster, Princess };

// The parts every kind shares: the shadow and the skill glow.
void addCommonCells(FigureSet& set, Rgba cloth) {
  // Both shared cells pivot on their centre, so the scaling in fighterTracks grows and shrinks
  // them evenly in place.
  set.addCell({"shadow", 120, 24, 60, 12, [](Canvas& c, float x, float y) {
                 c.roundRect(x, y, 120, 24, 12, Rgba{0, 0, 0, 200});
               }});
  // The drawing functions run later, inside FigureSet::write, when cloth no longer exists; like
  // the other cells, this one captures its colours by value.
  set.addCell({"glow", 120, 120, 60, 60, [cloth](Canvas& c, float x, float y) {
                 Rgba light = mix(cloth, kWhite, 0.6);
                 c.circle(x + 60, y + 60, 60, Rgba{light.r, light.g, light.b, 90});
                 c.star(x + 60, y + 60, 58, 22, 8, Rgba{255, 255, 255, 200});
               }});
}

// Two eyes looking left, the way the figure faces.
void eyes(Canvas& c, float x, float y, float r) {
  c.circle(x, y, r, kInk);
  c.circle(x + 18, y, r * 0.85f, kInk);
  // The highlight sits up and to the left on the nearer eye. With r = 6 it is a dot of radius 2.1,
  // moved 1.8 left and 2.1 up.
  c.circle(x - r * 0.3f, y - r * 0.35f, r * 0.35f, kWhite);
}

void addHeroCells(FigureSet& set, Rgba cloth) {
  Rgba dark = darker(cloth, 0.6);
  // Sizes and pivots are part of the skeleton: the leg turns about a point 4 pixels below its top,
  // the arm about one 6 below, the body about its bottom edge. Change them in all three kinds
  // together with the offsets in fighterTracks.
  set.addCell({"leg", 24, 70, 12, 4, [dark](Canvas& c, float x, float y) {
                 c.roundRect(x, y, 24, 70, 10, dark);
                 c.roundRect(x, y + 54, 24, 16, 6, kInk);
               }});
  set.addCell({"arm", 20, 64, 10, 6, [cloth](Canvas& c, float x, float y) {
                 c.roundRect(x, y, 20, 64, 9, cloth);
                 c.circle(x + 10, y + 56, 9, kSkin);
               }});
  set.addCell({"body", 80, 90, 40, 90, [cloth, dark](Canvas& c, float x, float y) {
                 // The outline is a dark shape with a smaller one on top, inset by 3 pixels a
                 // side: 74 x 84 within 80 x 90. The gradient's ends are sheet coordinates, so
                 // they must include y wherever the cell was packed.
                 c.roundRect(x, y, 80, 90, 22, dark);
                 c.roundRect(x + 3, y + 3, 74, 84, 20,
                             Paint(mix(cloth, kWhite, 0.3), cloth, y, y + 90));
                 c.roundRect(x + 3, y + 58, 74, 12, 0, Rgba{110, 70, 30, 255});
                 c.roundRect(x + 32, y + 56, 16, 16, 4, Rgba{240, 200, 60, 255});
                 c.star(x + 40, y + 30, 14, 6, 5, Rgba{255, 255, 255, 200});
               }});
  set.addCell({"head", 84, 84, 42, 80, [cloth](Canvas& c, float x, float y) {
                 c.circle(x + 42, y + 42, 42, kInk);
                 c.circle(x + 42, y + 42, 39, kSkin);
                 // The hair goes over the finished face, and the eyes come last so that nothing
                 // covers them.
                 c.roundRect(x + 6, y + 2, 72, 30, 14, darker(cloth, 0.5));
                 c.roundRect(x + 56, y + 10, 22, 34, 10, darker(cloth, 0.5));
                 eyes(c, x + 16, y + 46, 6);
               }});
  set.addCell({"weapon", 20, 110, 10, 96, [](Canvas& c, float x, float y) {
                 // The points are x, y pairs starting at the tip. The blade ends at 82, where the
                 // guard begins; the grip runs from 90 to 110 and contains the pivot at 96.
                 std::vector<float> blade = {x + 10, y,     x + 18, y + 14, x + 16,
                                             y + 82, x + 4, y + 82, x + 2,  y + 14};
                 c.polygon(blade, kSteel);
                 c.roundRect(x, y + 82, 20, 8, 3, Rgba{200, 160, 40, 255});
                 c.roundRect(x + 6, y + 90, 8, 20, 3, Rgba{110, 70, 30, 255});
               }});
}

// Horned, fanged and clawed, with a club: the enemies.
void addMonsterCells(FigureSet& set, Rgba skin) {
  Rgba dark = darker(skin, 0.55);
  set.addCell({"leg", 24, 70, 12, 4, [skin, dark](Canvas& c, float x, float y) {
                 c.roundRect(x, y, 24, 70, 10, dark);
                 c.roundRect(x + 2, y, 20, 56, 9, skin);
                 c.roundRect(x - 2, y + 54, 28, 16, 7, kInk);
               }});
  set.addCell({"arm", 20, 64, 10, 6, [skin, dark](Canvas& c, float x, float y) {
                 c.roundRect(x, y, 20, 64, 9, dark);
                 c.roundRect(x + 2, y + 2, 16, 52, 8, skin);
                 for (float dx : {2.0f, 9.0f, 16.0f})
                   c.polygon({x + dx - 3, y + 56, x + dx + 3, y + 56, x + dx, y + 66}, kWhite);
               }});
  set.addCell({"body", 80, 90, 40, 90, [skin, dark](Canvas& c, float x, float y) {
                 c.roundRect(x, y, 80, 90, 30, dark);
                 c.roundRect(x + 3, y + 3, 74, 84, 28,
                             Paint(mix(skin, kWhite, 0.2), skin, y, y + 90));
                 c.ellipse(x + 40, y + 52, 24, 28, mix(skin, Rgba{255, 240, 200, 255}, 0.5));
                 for (float dy : {40.0f, 52.0f, 64.0f})
                   c.roundRect(x + 24, y + dy, 32, 2.5f, 1, withAlphaOf(dark, 160));
               }});
  set.addCell({"head", 84, 84, 42, 80, [skin, dark](Canvas& c, float x, float y) {
                 // The horns are painted before the head so that its disc hides their straight
                 // bases and leaves the tips showing.
                 for (float hx : {14.0f, 58.0f})
                   c.polygon({x + hx, y + 26, x + hx + 12, y + 26, x + hx + 4, y},
                             Rgba{240, 230, 200, 255});
                 c.circle(x + 42, y + 46, 38, kInk);
                 c.circle(x + 42, y + 46, 35, Paint(mix(skin, kWhite, 0.25), skin, y + 10, y + 80));
                 // Angry eyes: yellow with a slanted brow.
                 for (float ex : {20.0f, 44.0f}) {
                   c.circle(x + ex, y + 44, 8, Rgba{255, 230, 60, 255});
                   // The pupils sit 2 pixels left of the eye centres, towards the side the figure
                   // faces.
                   c.circle(x + ex - 2, y + 44, 4, kInk);
                 }
                 // The inner ends of the brows are 6 pixels lower than the outer ones, which makes
                 // the scowl.
                 c.segment(x + 12, y + 32, x + 28, y + 38, 5, dark);
                 c.segment(x + 36, y + 38, x + 52, y + 32, 5, dark);
                 c.roundRect(x + 14, y + 58, 34, 12, 6, kInk);
                 c.polygon({x + 18, y + 58, x + 24, y + 58, x + 21, y + 66}, kWhite);
                 c.polygon({x + 38, y + 58, x + 44, y + 58, x + 41, y + 66}, kWhite);
               }});
  set.addCell({"weapon", 20, 110, 10, 96, [](Canvas& c, float x, float y) {
                 c.polygon({x + 1, y + 4, x + 19, y + 4, x + 15, y + 86, x + 5, y + 86},
                           Rgba{130, 80, 40, 255});
                 c.circle(x + 10, y + 6, 10, Rgba{130, 80, 40, 255});
                 for (float dy : {14.0f, 34.0f, 54.0f})
                   c.circle(x + 10, y + dy, 3.5f, Rgba{200, 200, 210, 255});
                 c.roundRect(x + 5, y + 86, 10, 24, 3, Rgba{80, 50, 24, 255});
               }});
}

// A gown, a crown and a wand.
void addPrincessCells(FigureSet& set) {
  // These colours are fixed, so the id of a princess affects nothing but the tint of her glow.
  const Rgba gown{250, 140, 190, 255}, hair{250, 210, 90, 255}, gold{250, 205, 60, 255};
  set.addCell({"leg", 24, 70, 12, 4, [](Canvas& c, float x, float y) {
                 c.roundRect(x + 4, y + 40, 16, 30, 7, Rgba{200, 60, 120, 255});
               }});
  set.addCell({"arm", 20, 64, 10, 6, [gown](Canvas& c, float x, float y) {
                 // The sleeve ends at 40 and the forearm starts at 30; the overlap leaves no gap
                 // at the joint.
                 c.roundRect(x, y, 20, 40, 9, gown);
                 c.roundRect(x + 4, y + 30, 12, 30, 6, kSkin);
                 c.circle(x + 10, y + 56, 8, kSkin);
               }});
  set.addCell({"body", 80, 90, 40, 90, [gown](Canvas& c, float x, float y) {
                 c.polygon({x + 24, y, x + 56, y, x + 80, y + 90, x, y + 90}, darker(gown, 0.6));
                 c.polygon({x + 26, y + 3, x + 54, y + 3, x + 76, y + 87, x + 4, y + 87},
                           Paint(mix(gown, kWhite, 0.35), gown, y, y + 90));
                 c.roundRect(x + 4, y + 78, 72, 9, 4, kWhite);
                 c.circle(x + 40, y + 16, 6, Rgba{120, 200, 255, 255});
               }});
  set.addCell({"head", 84, 84, 42, 80, [hair, gold](Canvas& c, float x, float y) {
                 // Painted from back to front: long hair, face, fringe and side lock, then
                 // features and crown. Moving the first shape later would cover the face.
                 c.roundRect(x + 10, y + 20, 66, 64, 24, darker(hair, 0.8));
                 c.circle(x + 42, y + 46, 36, kInk);
                 c.circle(x + 42, y + 46, 33, kSkin);
                 c.roundRect(x + 10, y + 12, 64, 24, 12, hair);
                 c.roundRect(x + 54, y + 14, 20, 60, 10, hair);
                 eyes(c, x + 18, y + 48, 5.5f);
                 c.ellipse(x + 16, y + 60, 6, 3, Rgba{250, 150, 150, 200});
                 c.polygon({x + 22, y + 16, x + 26, y + 2, x + 34, y + 10, x + 42, y, x + 50,
                            y + 10, x + 58, y + 2, x + 62, y + 16},
                           gold);
               }});
  set.addCell({"weapon", 20, 110, 10, 96, [gold](Canvas& c, float x, float y) {
                 c.roundRect(x + 7, y + 20, 6, 90, 3, Rgba{250, 250, 250, 255});
                 c.star(x + 10, y + 12, 12, 5, 5, gold);
               }});
}

void addFighterCells(FigureSet& set, int id, Kind kind) {
  // Stepping the hue by the golden ratio keeps neighbouring ids apart: id 1 gives 0.618 and id 2
  // gives 0.236 after fmod drops the whole turns.
  Rgba cloth = fromHsv(std::fmod(id * 0.618034, 1.0), 0.6, 0.85);
  addCommonCells(set, cloth);
  switch (kind) {
    case Kind::Hero: addHeroCells(set, cloth); break;
    // Monsters take their skin from a separate hue step, so it can differ from their glow. Its
    // hues repeat every 100 ids, as 100 * 0.37 is a whole number.
    case Kind::Monster: addMonsterCells(set, fromHsv(std::fmod(id * 0.37, 1.0), 0.55, 0.75)); break;
    case Kind::Princess: addPrincessCells(set); break;
  }
}

void addFighterAnimations(FigureSet& set, const std::string& name) {
  // The arguments are ordered for the tables below, with the rarely used jump and glow last.
  // Stance has jump before lean, so the two orders must not be confused.
  auto stance = [](float bob, float lean, float fa, float ba, float fl, float bl, float jump = 0,
                   float glow = 0) { return Stance{bob, jump, lean, fa, ba, fl, bl, glow}; };
  // In all five animations the last key falls on the last frame, counted from zero: 30 frames end
  // at key 29. Here the first and last stances are equal, so a repeat has no jump.
  set.addAnimation(name + "/stay", 30, 30,
                   fighterTracks({{0, stance(0, 0, -4, 4, 0, 0)},
                                  {15, stance(3, 1, 4, -4, 0, 0)},
                                  {29, stance(0, 0, -4, 4, 0, 0)}}));
  // Keys 0 and 8 are opposite strides, with the body raised by 5 as the legs pass at 4 and 12. Key
  // 15 is already close to key 0, so the cycle runs on smoothly.
  set.addAnimation(name + "/run", 16, 30,
                   fighterTracks({{0, stance(0, 8, -35, 35, 30, -30)},
                                  {4, stance(5, 8, 0, 0, 0, 0)},
                                  {8, stance(0, 8, 35, -35, -30, 30)},
                                  {12, stance(5, 8, 0, 0, 0, 0)},
                                  {15, stance(1, 8, -30, 30, 25, -25)}}));
  // The arm draws back to 70 at frame 4 and swings to -120 by frame 8, half a turn and more in
  // four frames. Starting and ending at rest lets it join other animations.
  set.addAnimation(name + "/attack", 15, 30,
                   fighterTracks({{0, stance(0, 0, 0, 0, 0, 0)},
                                  {4, stance(0, -8, 70, 20, -10, 10)},
                                  {8, stance(-2, 14, -120, -20, 20, -15)},
                                  {11, stance(-2, 12, -100, -15, 20, -15)},
                                  {14, stance(0, 0, 0, 0, 0, 0)}}));
  set.addAnimation(name + "/win", 30, 30,
                   fighterTracks({{0, stance(0, 0, 0, 0, 0, 0)},
                                  {8, stance(0, 0, -160, 160, 10, -10, 30)},
                                  {16, stance(0, 0, -170, 170, 0, 0, 0)},
                                  {22, stance(0, 0, -160, 160, 10, -10, 20)},
                                  {29, stance(0, 0, -150, 150, 0, 0, 0)}}));
  // The glow builds to 255 at frame 12, the moment of the blow, and is back at 0 in the last key.
  set.addAnimation(name + "/skill", 24, 30,
                   fighterTracks({{0, stance(0, 0, 0, 0, 0, 0)},
                                  {6, stance(0, -6, 80, 30, -10, 10, 10, 200)},
                                  {12, stance(0, 16, -130, -30, 25, -20, 10, 255)},
                                  {18, stance(0, 10, -100, -20, 20, -15, 0, 120)},
                                  {23, stance(0, 0, 0, 0, 0, 0)}}));
}

bool writeFighter(const std::string& outDir, int id, Kind kind, SaveQueue& saves) {
  std::string name = "chara" + std::to_string(id);
  FigureSet set("ss", name);
  // Cells must come before animations, because addAnimation looks their names up at once.
  addFighterCells(set, id, kind);
  addFighterAnimations(set, name);
  return set.write(outDir, saves);
}

}  // namespace

int writeFigures(const std::string& outDir, TTF_Font* font, const std::set<int>& figureIds,
                 const std::set<int>& enemyIds, SaveQueue& saves) {
  constexpr int kPrincess = 1200;
  int written = 0;
  for (int id : figureIds) {
    // The princess test comes first, so id 1200 stays a princess even when it is also listed among
    // the enemies.
    Kind kind = id == kPrincess ? Kind::Princess : enemyIds.count(id) ? Kind::Monster : Kind::Hero;
    // The first failure ends the run, and sheets of earlier figures remain in saves. The effects
    // are then not attempted.
    if (!writeFighter(outDir, id, kind, saves)) return -1;
    ++written;
  }
  int effects = writeEffects(outDir, font, saves);
  return effects < 0 ? -1 : written + effects;
}

}  // namespace art
