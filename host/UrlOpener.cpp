/*
 * Decides which URLs may leave the game and starts xdg-open for them. openExternally() repeats the
 * isAllowedUrl() check itself, so it does not depend on its caller having made it.
 */
#include "host/UrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace url_opener {
namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool hasUnsafeCharacter(std::string_view url) {
  for (char c : url) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would count
    // as control characters.
    auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) return true;
  }
  return false;
}

}  // namespace

bool isAllowedUrl(std::string_view url) {
  if (hasUnsafeCharacter(url)) return false;
  for (std::string_view scheme : {"http://", "https://"}) {
    if (startsWith(url, scheme)) return url.size() > scheme.size();
  }
  return startsWith(url, "market:") && url.size() > std::strlen("market:");
}

std::string printable(std::string_view url) {
  std::string text;
  for (char c : url) {
    auto byte = static_cast<unsigned char>(c);
    text += (byte < 0x20 || byte == 0x7f) ? '?' : c;
  }
  return text;
}

bool openExternally(const std::string& url) {
  if (!isAllowedUrl(url)) {
    engine::logWarning("host: refused to open \"" + printable(url) + "\"");
    return false;
  }
  std::string program = "xdg-open";
  std::string argument = url;
  // argv takes pointers to writable text, hence the local copies, which must live until
  // posix_spawnp returns.
  std::array<char*, 3> argv{program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    engine::logWarning("host: could not start xdg-open: " + std::string(std::strerror(error)));
    return false;
  }
  // xdg-open returns once the browser has the URL; reap it without blocking
  // the game.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

}  // namespace url_opener
