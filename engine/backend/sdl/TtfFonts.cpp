/*
 * Turns a font name into an open SDL_ttf font through two caches. font() first maps the name to a
 * file, calling resolve() on a miss, then looks for that file, size and outline among the open
 * fonts. Names that resolve to the same file share its open fonts.
 */
#include "engine/backend/sdl/TtfFonts.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace engine {

TtfFonts::TtfFonts() {
  ready_ = TTF_Init() == 0;
  if (!ready_) logWarning(std::string("TtfFonts: SDL_ttf did not start: ") + TTF_GetError());
}

TtfFonts::~TtfFonts() {
  // Fonts have to be closed while SDL_ttf still runs, so this comes before TTF_Quit; failed opens
  // are stored as null and skipped.
  for (auto& [key, font] : open_) {
    if (font) TTF_CloseFont(font);
  }
  if (ready_) TTF_Quit();
}

std::string TtfFonts::resolve(const std::string& name) const {
  auto& files = Files::getInstance();
  // An empty name skips the search and goes straight to the fallbacks.
  if (!name.empty()) {
    std::string found = files.resolve(name);
    if (found.empty()) found = files.resolve("fonts/" + name);
    if (!found.empty()) return found;
  }
  for (const char* fallback : kFallbackFonts) {
    if (!files.fileExists(fallback)) continue;
    // The game's own font is expected to be absent; other names are worth a line.
    if (name != "LOGOG_UG.TTF" && reportedMissing_.insert(name).second)
      logInfo("TtfFonts: font \"" + name + "\" not found; using " + fallback);
    return fallback;
  }
  if (reportedMissing_.insert(name).second)
    logWarning("TtfFonts: font \"" + name + "\" not found and no fallback font installed");
  return "";
}

TTF_Font* TtfFonts::font(const std::string& name, int pixelSize, int outlinePixels) {
  if (!ready_) return nullptr;
  const uint64_t generation = Files::getInstance().resolveGeneration();
  if (generation != pathsGeneration_) {
    // Only the name-to-file map is dropped; open fonts stay, so pointers handed out earlier remain
    // valid.
    paths_.clear();
    pathsGeneration_ = generation;
  }
  auto known = paths_.find(name);
  if (known == paths_.end()) known = paths_.emplace(name, resolve(name)).first;
  const std::string& path = known->second;
  if (path.empty()) return nullptr;
  const Key key{path, pixelSize, outlinePixels};
  auto found = open_.find(key);
  if (found != open_.end()) return found->second;
  TTF_Font* opened = TTF_OpenFont(path.c_str(), pixelSize);
  if (!opened) {
    logWarning("TtfFonts: cannot open \"" + path + "\": " + TTF_GetError());
  } else {
    TTF_SetFontHinting(opened, TTF_HINTING_LIGHT);
    if (outlinePixels > 0) TTF_SetFontOutline(opened, outlinePixels);
  }
  open_.emplace(key, opened);
  return opened;
}

}  // namespace engine
