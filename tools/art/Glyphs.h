// Small drawn symbols (a coin, a crystal, a potion, a sword, ...) that icons,
// tabs, buttons and item pictures are made of.
//
// Each symbol is drawn in a square of `size` pixels centred on (cx, cy),
// with a dark outline so it reads on any ground. `tint` colours the symbols
// that come in several colours (potions, materials); `dim` draws the "off"
// state: the same shape, drained and darker.
#pragma once

#include <cstdint>

#include "Canvas.h"

namespace art {

enum class Glyph {
  Coin,
  Crystal,
  Jewel,
  Potion,
  Sword,
  Swords,
  House,
  Bag,
  Swirl,
  Capsule,
  Scroll,
  Shield,
  Flask,
  Castle,
  Menu,
  Plus,
  Heart,
  Star,
  // item pictures
  Leaf,
  Flower,
  Ore,
  Mushroom,
  Berries,
  Bone,
  Bread,
  Ring,
  Amulet,
  Cake,
};

void drawGlyph(Canvas& c, Glyph glyph, float cx, float cy, float size, Rgba tint, bool dim = false);

// A picture for a material or mixed item: a symbol chosen and coloured by the
// id, so neighbouring ids differ.
Glyph materialGlyph(uint32_t hash);
Glyph mixedItemGlyph(uint32_t hash);

}  // namespace art
