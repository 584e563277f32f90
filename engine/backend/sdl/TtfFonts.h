// Opens TTF fonts by the names the game uses and keeps them open.
//
// A name is looked up through the resource search paths, then under
// "fonts/". The game's font "LOGOG_UG.TTF" is not shipped; when no file of
// that name is found, and for any other font that cannot be found, the
// system's VL Gothic is used instead (one log line per name), which has the
// Japanese glyphs every label needs. A font is opened once per (file, pixel
// size, outline) and kept for the life of the cache: the outline is a
// property of the open font, so outlined and plain text use separate ones.
// The file a name resolves to (often the fallback, after a search of every
// folder) is remembered until the search paths or roots change
// (Files::resolveGeneration), which is how new content arrives.
// The cache starts SDL_ttf and stops it when it goes. Main thread only.
#pragma once

#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>

namespace engine {

class TtfFonts {
 public:
  // Where VL Gothic is installed on Debian.
  static constexpr const char* kFallbackFonts[] = {
      "/usr/share/fonts/truetype/vlgothic/VL-Gothic-Regular.ttf",
      "/usr/share/fonts/truetype/vlgothic/VL-PGothic-Regular.ttf"};

  TtfFonts();
  ~TtfFonts();
  TtfFonts(const TtfFonts&) = delete;
  TtfFonts& operator=(const TtfFonts&) = delete;

  // False when SDL_ttf could not start; fonts are then never found.
  bool isReady() const { return ready_; }
  // The file a font name resolves to, or "" when neither it nor the
  // fallback exists.
  std::string resolve(const std::string& name) const;
  // The open font, or null (logged once per file and size).
  TTF_Font* font(const std::string& name, int pixelSize, int outlinePixels);

 private:
  using Key = std::tuple<std::string, int, int>;

  bool ready_ = false;
  std::map<Key, TTF_Font*> open_;                          // null: failed to open, not retried
  std::map<std::string, std::string, std::less<>> paths_;  // name -> resolve(name)
  uint64_t pathsGeneration_ = 0;
  mutable std::set<std::string> reportedMissing_;
};

}  // namespace engine
