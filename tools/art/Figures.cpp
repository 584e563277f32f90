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

// --- the fighters ----------------------------------------------------------

// The skeleton's angles and offsets at one key.
struct Stance {
  float bob = 0, jump = 0, lean = 0;
  float frontArm = 0, backArm = 0, frontLeg = 0, backLeg = 0;
  float glow = 0;  // opacity of the skill glow
};

struct Turned {
  float x, y;
};
Turned rotateClockwise(float x, float y, float degrees) {
  float r = degrees * std::numbers::pi_v<float> / 180.0f;
  return {x * std::cos(r) + y * std::sin(r), -x * std::sin(r) + y * std::cos(r)};
}

// Turns stances at key frames into the keys of every part.
std::vector<Track> fighterTracks(const std::vector<std::pair<int, Stance>>& stances) {
  std::vector<Track> t = {
      {"shadow", "shadow", {}}, {"leg_back", "leg", {}},  {"arm_back", "arm", {}},
      {"body", "body", {}},     {"leg_front", "leg", {}}, {"head", "head", {}},
      {"weapon", "weapon", {}}, {"arm_front", "arm", {}}, {"glow", "glow", {}}};
  for (const auto& [frame, s] : stances) {
    float hipY = 72 + s.jump;
    float bodyY = 66 + s.bob + s.jump;
    auto head = rotateClockwise(0, 84, s.lean);
    auto shoulderF = rotateClockwise(22, 78, s.lean);
    auto shoulderB = rotateClockwise(-22, 78, s.lean);
    float frontAngle = s.lean + s.frontArm;
    auto hand = rotateClockwise(0, -56, frontAngle);
    float shadowScale = 1.0f - std::min(s.jump, 60.0f) / 120.0f;
    t[0].keys.push_back(key(frame, 0, 4, 0, shadowScale, shadowScale, 150));
    t[1].keys.push_back(key(frame, -10, hipY, s.backLeg));
    t[2].keys.push_back(key(frame, shoulderB.x, bodyY + shoulderB.y, s.lean + s.backArm));
    t[3].keys.push_back(key(frame, 0, bodyY, s.lean));
    t[4].keys.push_back(key(frame, 10, hipY, s.frontLeg));
    t[5].keys.push_back(key(frame, head.x, bodyY + head.y, s.lean * 0.5f));
    t[6].keys.push_back(
        key(frame, shoulderF.x + hand.x, bodyY + shoulderF.y + hand.y, frontAngle + 35));
    t[7].keys.push_back(key(frame, shoulderF.x, bodyY + shoulderF.y, frontAngle));
    float g = std::clamp(s.glow, 0.0f, 255.0f);
    t[8].keys.push_back(key(frame, 0, 130 + s.jump, 0, 0.6f + g / 150.0f, 0.6f + g / 150.0f, g));
  }
  return t;
}

void addFighterCells(FigureSet& set, int id, TTF_Font* font) {
  Rgba cloth = fromHsv(std::fmod(id * 0.618034, 1.0), 0.6, 0.85);
  Rgba dark = darker(cloth, 0.6);
  set.addCell({"shadow", 120, 24, 60, 12, [](Canvas& c, float x, float y) {
                 c.roundRect(x, y, 120, 24, 12, Rgba{0, 0, 0, 200});
               }});
  set.addCell({"leg", 24, 70, 12, 4, [dark](Canvas& c, float x, float y) {
                 c.roundRect(x, y, 24, 70, 10, dark);
                 c.roundRect(x, y + 54, 24, 16, 6, kInk);
               }});
  set.addCell({"arm", 20, 64, 10, 6, [cloth](Canvas& c, float x, float y) {
                 c.roundRect(x, y, 20, 64, 9, cloth);
                 c.circle(x + 10, y + 56, 9, kSkin);
               }});
  set.addCell({"body", 80, 90, 40, 90, [cloth, dark, id, font](Canvas& c, float x, float y) {
                 c.roundRect(x, y, 80, 90, 22, dark);
                 c.roundRect(x + 3, y + 3, 74, 84, 20,
                             Paint(mix(cloth, kWhite, 0.3), cloth, y, y + 90));
                 c.text(font, 26, std::to_string(id), x + 40, y + 48, 70, kWhite, 2, kInk);
               }});
  set.addCell({"head", 84, 84, 42, 80, [cloth](Canvas& c, float x, float y) {
                 c.circle(x + 42, y + 42, 42, kInk);
                 c.circle(x + 42, y + 42, 39, kSkin);
                 c.roundRect(x + 6, y + 2, 72, 30, 14, darker(cloth, 0.5));
                 c.circle(x + 56, y + 46, 6, kInk);  // eyes look to the right
                 c.circle(x + 74, y + 46, 5, kInk);
               }});
  set.addCell({"weapon", 20, 110, 10, 96, [](Canvas& c, float x, float y) {
                 std::vector<float> blade = {x + 10, y,     x + 18, y + 14, x + 16,
                                             y + 82, x + 4, y + 82, x + 2,  y + 14};
                 c.polygon(blade, kSteel);
                 c.roundRect(x, y + 82, 20, 8, 3, Rgba{200, 160, 40, 255});
                 c.roundRect(x + 6, y + 90, 8, 20, 3, Rgba{110, 70, 30, 255});
               }});
  set.addCell({"glow", 120, 120, 60, 60, [cloth](Canvas& c, float x, float y) {
                 Rgba light = mix(cloth, kWhite, 0.6);
                 c.circle(x + 60, y + 60, 60, Rgba{light.r, light.g, light.b, 90});
                 c.star(x + 60, y + 60, 58, 22, 8, Rgba{255, 255, 255, 200});
               }});
}

void addFighterAnimations(FigureSet& set, const std::string& name) {
  auto stance = [](float bob, float lean, float fa, float ba, float fl, float bl, float jump = 0,
                   float glow = 0) { return Stance{bob, jump, lean, fa, ba, fl, bl, glow}; };
  set.addAnimation(name + "/stay", 30, 30,
                   fighterTracks({{0, stance(0, 0, -4, 4, 0, 0)},
                                  {15, stance(3, 1, 4, -4, 0, 0)},
                                  {29, stance(0, 0, -4, 4, 0, 0)}}));
  set.addAnimation(name + "/run", 16, 30,
                   fighterTracks({{0, stance(0, 8, -35, 35, 30, -30)},
                                  {4, stance(5, 8, 0, 0, 0, 0)},
                                  {8, stance(0, 8, 35, -35, -30, 30)},
                                  {12, stance(5, 8, 0, 0, 0, 0)},
                                  {15, stance(1, 8, -30, 30, 25, -25)}}));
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
  set.addAnimation(name + "/skill", 24, 30,
                   fighterTracks({{0, stance(0, 0, 0, 0, 0, 0)},
                                  {6, stance(0, -6, 80, 30, -10, 10, 10, 200)},
                                  {12, stance(0, 16, -130, -30, 25, -20, 10, 255)},
                                  {18, stance(0, 10, -100, -20, 20, -15, 0, 120)},
                                  {23, stance(0, 0, 0, 0, 0, 0)}}));
}

bool writeFighter(const std::string& outDir, TTF_Font* font, int id, SaveQueue& saves) {
  std::string name = "chara" + std::to_string(id);
  FigureSet set("ss", name);
  addFighterCells(set, id, font);
  addFighterAnimations(set, name);
  return set.write(outDir, saves);
}

}  // namespace

int writeFigures(const std::string& outDir, TTF_Font* font, const std::set<int>& figureIds,
                 SaveQueue& saves) {
  int written = 0;
  for (int id : figureIds) {
    if (!writeFighter(outDir, font, id, saves)) return -1;
    ++written;
  }
  int effects = writeEffects(outDir, font, saves);
  return effects < 0 ? -1 : written + effects;
}

}  // namespace art
