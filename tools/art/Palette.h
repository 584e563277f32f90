// The colours every placeholder picture shares, so that boards, buttons,
// tabs and icons read as one set, and the pixel density of the pictures.
#pragma once

#include "Canvas.h"

namespace art {

constexpr float kScale = 2.0f;  // pixels per point: the pictures serve a 2x screen

constexpr Rgba kInk{60, 27, 2, 255};  // outlines, the game's label outline colour
constexpr Rgba kWood{176, 120, 64, 255};
constexpr Rgba kDarkWood{96, 56, 24, 255};
constexpr Rgba kCream{250, 236, 200, 255};
constexpr Rgba kBrown{60, 27, 2, 255};
constexpr Rgba kGold{240, 190, 40, 255};
constexpr Rgba kPaleGold{255, 226, 130, 255};
constexpr Rgba kRed{214, 64, 52, 255};
constexpr Rgba kBlue{60, 130, 220, 255};
constexpr Rgba kGreen{70, 170, 80, 255};
constexpr Rgba kPurple{150, 90, 200, 255};
constexpr Rgba kCyan{60, 200, 220, 255};
constexpr Rgba kGrey{130, 130, 130, 255};
constexpr Rgba kOrange{240, 140, 40, 255};
constexpr Rgba kPink{236, 110, 170, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kNight{24, 22, 48, 255};
// One colour per attribute, in the order of its toggles; the companions share them.
constexpr Rgba kAttributeColors[] = {kRed, kBlue, kGreen, kGold, kPurple};

// The same colour with another opacity.
constexpr Rgba withAlpha(Rgba c, uint8_t alpha) {
  return Rgba{c.r, c.g, c.b, alpha};
}

// A colour drained towards grey and dimmed: the "off" state of a control.
inline Rgba dimmed(Rgba c) {
  uint8_t grey = static_cast<uint8_t>((c.r * 3 + c.g * 6 + c.b) / 10);
  return darker(mix(c, Rgba{grey, grey, grey, c.a}, 0.7), 0.6);
}

}  // namespace art
