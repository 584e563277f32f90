// The pictures named after content ids: items, spells, businesses, heroes,
// shop goods, materials, mixed items, login presents, companions and the
// battle landscapes.
#include <charconv>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "Glyphs.h"
#include "ImageList.h"
#include "Palette.h"
#include "Panels.h"
#include "Scenery.h"

namespace art {

namespace {

// The ids 1 … defaultCount, so that pictures exist before a table names
// them, plus every id the tables give in `column`.
std::set<std::string> idsWithDefaults(const IdsByColumn& ids, const std::string& column,
                                      int defaultCount) {
  // The set merges ids that are both default and in a table, so each file is listed once. Order is
  // by text, with "10" before "2". A column that is absent leaves just the defaults.
  std::set<std::string> names;
  for (int i = 1; i <= defaultCount; ++i)
    names.insert(std::to_string(i));
  if (auto found = ids.find(column); found != ids.end()) {
    names.insert(found->second.begin(), found->second.end());
  }
  return names;
}

// The remainder gives one of 997 hues from 0 up to but not including 1, at fixed saturation and
// brightness. Callers put a family word before the id, so item 3 and quest 3 hash differently.
Rgba colorOf(const std::string& key) {
  return fromHsv(stableHash(key) % 997 / 997.0, 0.6, 0.9);
}

// A face on a plate: heroes in the hero colours, companions in their
// attribute's colour with round ears.
void portrait(Canvas& c, Rgba plate, Rgba hair, bool ears) {
  float W = c.wide(), H = c.high();
  drawIconPlate(c, plate, Glyph::Star);
  // Laid over the star that drawIconPlate has just drawn, leaving the plate's rim around it.
  c.roundRect(6, 6, W - 12, H - 12, W * 0.16f, Paint(mix(plate, kWhite, 0.5), plate, 0, H));
  float cx = W / 2, cy = H * 0.56f, r = W * 0.3f;
  // Ears come before the head so that the head's disc covers their inner parts.
  if (ears) {
    c.circle(cx - r * 0.8f, cy - r * 0.8f, r * 0.38f, kInk);
    c.circle(cx + r * 0.8f, cy - r * 0.8f, r * 0.38f, kInk);
    c.circle(cx - r * 0.8f, cy - r * 0.8f, r * 0.3f, hair);
    c.circle(cx + r * 0.8f, cy - r * 0.8f, r * 0.3f, hair);
  }
  c.circle(cx, cy, r + 2, kInk);
  c.circle(cx, cy, r, ears ? mix(hair, kWhite, 0.55) : Rgba{255, 222, 186, 255});
  // The hair has to follow the head's disc and precede the eyes. Faces with ears have no hair
  // block; their whole head is a pale mix of `hair`.
  if (!ears) c.roundRect(cx - r, cy - r - 2, r * 2, r * 0.8f, r * 0.5f, hair);
  c.circle(cx - r * 0.35f, cy + r * 0.1f, r * 0.12f, kInk);
  c.circle(cx + r * 0.35f, cy + r * 0.1f, r * 0.12f, kInk);
  c.ellipse(cx, cy + r * 0.45f, r * 0.22f, r * 0.1f, Rgba{200, 80, 80, 255});
}

// A picture with a symbol on a glow and no frame: materials and mixed items
// float over the battle strip and over list rows alike.
Image floating(const std::string& name, Glyph glyph, Rgba tint) {
  // The lambda runs later, from writeImages, so it captures copies of the name's glyph and tint.
  // The five faint discs shrink from 50% to 30% of the width and overlap, which makes the glow
  // strongest in the middle.
  return {name, 160, 160, [=](Canvas& c) {
            float W = c.wide();
            for (int i = 0; i < 5; ++i)
              c.circle(W / 2, W / 2, W * (0.5f - i * 0.05f), withAlpha(kWhite, 10));
            drawGlyph(c, glyph, W / 2, W / 2, W * 0.78f, tint);
          }};
}

Image plate(const std::string& name, Glyph glyph, Rgba color) {
  return {name, 60, 60, [=](Canvas& c) { drawIconPlate(c, color, glyph); }};
}

// A whole positive number cycles through the landscapes in order, so "1" gives theme 0. Anything
// else, such as an empty id, "0", "7a" or a number too large for int, falls back to the hash.
int landscapeTheme(const std::string& id) {
  int n = 0;
  auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), n);
  if (ec == std::errc() && end == id.data() + id.size() && n > 0) return (n - 1) % kLandscapeCount;
  return static_cast<int>(stableHash(id) % kLandscapeCount);
}

}  // namespace

// Appends entries without drawing; the draw functions run later and so hold copies of what they
// need from the loops.
void addIdPictures(std::vector<Image>& out, const IdsByColumn& ids, TTF_Font* /*font*/) {
  const Glyph itemGlyphs[] = {Glyph::Sword,  Glyph::Shield, Glyph::Ring,   Glyph::Amulet,
                              Glyph::Potion, Glyph::Coin,   Glyph::Scroll, Glyph::Jewel};
  for (const std::string& id : idsWithDefaults(ids, "item_id", 40)) {
    uint32_t h = stableHash("item" + id);
    out.push_back(plate("item/item_" + id + ".png", itemGlyphs[h % 8], colorOf("item" + id)));
  }
  const Glyph magicGlyphs[] = {Glyph::Swirl, Glyph::Star, Glyph::Crystal, Glyph::Flask};
  for (const std::string& id : idsWithDefaults(ids, "magic_id", 40))
    out.push_back(plate("magic/magic_" + id + ".png", magicGlyphs[stableHash(id) % 4],
                        colorOf("magic" + id)));
  for (const std::string& id : idsWithDefaults(ids, "quest_id", 40))
    out.push_back(plate("quest/quest_" + id + ".png", Glyph::House, colorOf("quest" + id)));
  for (const std::string& id : idsWithDefaults(ids, "shop_id", 20))
    out.push_back(plate("shop/shop_" + id + ".png", stableHash(id) % 2 ? Glyph::Jewel : Glyph::Bag,
                        colorOf("shop" + id)));
  const Glyph presents[] = {Glyph::Coin, Glyph::Jewel, Glyph::Crystal};
  for (const std::string& id : idsWithDefaults(ids, "day", 7))
    out.push_back(plate("login/loginbonus_" + id + ".png", presents[stableHash(id) % 3], kGold));
  for (const std::string& id : idsWithDefaults(ids, "chara_img", 40)) {
    Rgba hair = darker(colorOf("hair" + id), 0.7);
    out.push_back({"chara/chara_" + id + ".png", 60, 60,
                   [=](Canvas& c) { portrait(c, colorOf("chara" + id), hair, false); }});
  }
  // One id yields two pictures. They share a hash but look it up in different symbol lists, and
  // the "m" and "i" prefixes give separate colour keys.
  for (const std::string& id : idsWithDefaults(ids, "item_img", 40)) {
    uint32_t h = stableHash(id);
    out.push_back(floating("mixmaterial/" + id + ".png", materialGlyph(h), colorOf("m" + id)));
    out.push_back(floating("mixitem/" + id + ".png", mixedItemGlyph(h), colorOf("i" + id)));
  }
  for (const std::string& id : idsWithDefaults(ids, "stage_bg", 10)) {
    int theme = landscapeTheme(id);
    out.push_back(
        {"bg/bg_battle" + id + ".png", 320, 280, [theme](Canvas& c) { drawLandscape(c, theme); }});
  }
  // Companions by attribute and id ("summons_type" and "summons_id" rows).
  const std::set<std::string> summons = idsWithDefaults(ids, "summons_id", 30);
  // Every attribute is paired with every id, so the 30 defaults alone make 150 pictures. File
  // names count attributes from 1 and the colour array from 0. The loop's limit must not exceed
  // the array's length.
  for (int a = 1; a <= 5; ++a) {
    Rgba color = kAttributeColors[a - 1];
    for (const std::string& id : summons) {
      Rgba fur = colorOf("fur" + std::to_string(a) + id);
      out.push_back({"summons/summons" + std::to_string(a) + "_" + id + ".png", 60, 60,
                     [=](Canvas& c) { portrait(c, color, fur, true); }});
    }
  }
}

}  // namespace art
