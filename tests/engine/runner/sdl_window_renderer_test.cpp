// The window draws with the software renderer and loads no GL stack: tens
// of megabytes that nothing would use.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "TestEnvironment.h"
#include "engine/backend/sdl/SdlWindow.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// A GL, EGL or GPU driver library mapped into this process.
std::string mappedGraphicsLibrary() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    for (const char* name : {"libGL", "libEGL", "libGLX", "libgallium", "_dri.so"}) {
      if (line.find(name) != std::string::npos) return line;
    }
  }
  return "";
}

class SdlWindowRendererTest : public GameTest {};

TEST_F(SdlWindowRendererTest, AWindowDrawsInSoftwareWithoutAGlStack) {
#if defined(__SANITIZE_ADDRESS__)
  __lsan::ScopedDisabler systemLibraries;  // SDL's video drivers keep a few allocations
#endif
  if (std::getenv("SDL_RENDER_DRIVER")) GTEST_SKIP() << "a renderer is asked for by name";
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  auto window = engine::SdlWindow::open({"test", true});
  ASSERT_NE(window, nullptr);
  SDL_RendererInfo info{};
  ASSERT_EQ(SDL_GetRendererInfo(window->renderer().sdlRenderer(), &info), 0);
  EXPECT_STREQ(info.name, "software");
  window->present();
  EXPECT_EQ(mappedGraphicsLibrary(), "");
}

}  // namespace
