// Shared set-up for the animation tests: writes small animation files and
// PNG sheets into the test's content root and registers them.
#pragma once

#include <cstdint>
#include <string>

#include "TestEnvironment.h"
#include "engine/anim/AnimationLibrary.h"

class AnimTest : public GameTest {
 protected:
  // The first bytes of a PNG of the given size: all the engine reads of it.
  static std::string pngHeader(uint32_t wide, uint32_t high) {
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t v : {wide, high}) {
      for (int shift = 24; shift >= 0; shift -= 8)
        bytes += static_cast<char>((v >> shift) & 0xff);
    }
    bytes += std::string("\x08\x06\0\0\0", 5);
    return bytes;
  }

  // Writes "ss/<set>/<set>.ssbp" (and its sheet, unless sheetWide is 0)
  // and registers it; returns what add returned.
  bool addSet(const std::string& set, const std::string& text, uint32_t sheetWide = 256,
              uint32_t sheetHigh = 256) {
    const std::string folder = "ss/" + set + "/";
    writeContent(folder + set + ".ssbp", text);
    if (sheetWide > 0) writeContent(folder + "sheet.png", pngHeader(sheetWide, sheetHigh));
    return engine::anim::AnimationLibrary::getInstance().add(set, folder + set + ".ssbp");
  }

  // A set with "<set>/walk": 10 frames at 10 fps, one part moving from
  // x = 0 to x = 90 (10 points a frame), and "<set>/fade": 4 frames at 4 fps.
  static std::string figure(const std::string& set) {
    return "zentrel-anim 1\n"
           "image sheet.png 2\n"
           "cell body 0 0 40 60 20 60\n"
           "animation " +
           set +
           "/walk 10 10\n"
           "part body body\n"
           "key 0 0 0 0 1 1 255\n"
           "key 9 90 0 0 1 1 255\n"
           "animation " +
           set +
           "/fade 4 4\n"
           "part body body\n"
           "key 0 0 0 0 1 1 255\n"
           "key 3 0 0 0 1 1 0\n";
  }
};
