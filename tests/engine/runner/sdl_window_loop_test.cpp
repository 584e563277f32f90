/*
 * These tests feed window events into SDL's queue and check which lifecycle callbacks the window
 * loop makes from them. Each round pushes its events, runs the loop for 0.05 seconds and compares
 * the words the handlers recorded. One loop serves all the rounds, so the state left by one is the
 * starting point of the next.
 */
#include "engine/backend/sdl/SdlWindowLoop.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "engine/backend/sdl/SdlWindow.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// As in the other window tests: the offscreen driver's system libraries keep
// allocations of their own for the life of the process.
#if defined(__SANITIZE_ADDRESS__)
#define IGNORE_SYSTEM_LIBRARY_LEAKS() __lsan::ScopedDisabler systemLibraries
#else
#define IGNORE_SYSTEM_LIBRARY_LEAKS() (void)0
#endif

void pushWindowEvent(SDL_Window* window, SDL_WindowEventID id) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = SDL_GetWindowID(window);
  event.window.event = static_cast<Uint8>(id);
  SDL_PushEvent(&event);
}

class SdlWindowLoopTest : public GameTest {
 protected:
  void SetUp() override {
    // The last argument 0 keeps a driver already chosen in the environment; the variable has to be
    // set before SDL starts its video subsystem.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    GameTest::SetUp();
  }
};

TEST_F(SdlWindowLoopTest, MinimisingAndShowingTheWindowAgainAreReportedOnceEach) {
  IGNORE_SYSTEM_LIBRARY_LEAKS();
  auto window = engine::SdlWindow::open({"test", true});
  ASSERT_NE(window, nullptr);
  engine::SdlWindowLoop loop(*window);
  std::vector<std::string> heard;
  loop.setLifecycleHandlers([&heard] { heard.push_back("minimized"); },
                            [&heard] { heard.push_back("restored"); });
  loop.run(0.05);
  EXPECT_TRUE(heard.empty()) << "a window that stays up reports nothing";

  struct Case {
    std::vector<SDL_WindowEventID> events;
    std::vector<std::string> heard;
  };
  // The rows depend on their order. Losing focus while minimised tells nothing, the restore after
  // it is reported, and a maximise following a minimise counts as coming back too.
  const Case cases[] = {
      {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MINIMIZED}, {"minimized"}},
      {{SDL_WINDOWEVENT_FOCUS_LOST}, {}},
      {{SDL_WINDOWEVENT_RESTORED}, {"restored"}},
      {{SDL_WINDOWEVENT_MINIMIZED}, {"minimized"}},
      {{SDL_WINDOWEVENT_MAXIMIZED}, {"restored"}},
      // Away and back within one frame: nothing to tell.
      {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "first event " << int(c.events.front()));
    heard.clear();
    for (SDL_WindowEventID id : c.events)
      pushWindowEvent(window->sdlWindow(), id);
    loop.run(0.05);
    EXPECT_EQ(heard, c.heard);
  }
  // The last row ends with a restore, so the loop must end up not minimised although it reported
  // nothing.
  EXPECT_FALSE(loop.isMinimized());
}

}  // namespace
