// The rotating tips in the header of the reincarnation screen.
//
// Six fixed entries, each "size,message": the number before the first comma
// is the font size of the header text, the rest is the text. The last two
// carry what a normal and a special reincarnation would pay now (and the
// special one's jewel price), so the player sees the current reward before
// deciding. Pure functions; main thread or not.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace magic_list_tips {

// The jewels a special reincarnation costs, as the tip states it.
inline constexpr int kSpecialGemPrice = 500;

// The six entries, the last two filled with the crystals of a normal and of
// a special reincarnation.
std::vector<std::string> entries(double normalCrystals, double specialCrystals);

struct Tip {
  float fontSize = 0;
  std::string message;
};

// Splits an entry at its first comma; an entry without one is all message,
// with a font size of 0 (the caller's default then applies).
Tip parse(std::string_view entry);

}  // namespace magic_list_tips
