/*
 * Makes the placeholder screen for a menu page: null when the page has no sub-screen tag or set-up
 * fails, and the log line only on success.
 */
#include "battle/FramedSubScreen.h"

#include <string>

#include "battle/SubScreens.h"
#include "engine/core/Log.h"

std::unique_ptr<FramedSubScreen> FramedSubScreen::create(ZTMenuType page) {
  const int tag = subScreenTag(page);
  if (tag == 0) return nullptr;
  auto screen = std::make_unique<FramedSubScreen>();
  screen->page_ = page;
  if (!screen->initSubScreen(tag)) return nullptr;
  engine::logInfo("screen for page " + std::to_string(static_cast<int>(page)) +
                  " is not built yet");
  return screen;
}
