// Opening a URL outside the game, in the desktop's browser or store.
//
// Only "http://", "https://" (each with something after it) and "market:"
// URLs are opened, and only when they hold no space and no control
// character, so that a URL from a downloaded table cannot run anything or
// smuggle an option. The URL is handed to xdg-open as one argument with
// posix_spawnp: no shell ever reads it.
#pragma once

#include <string>
#include <string_view>

namespace url_opener {

bool isAllowedUrl(std::string_view url);

// Starts xdg-open for an allowed URL; false (with a log line) when the URL is
// refused or the program cannot be started. The child is reaped in the
// background.
bool openExternally(const std::string& url);

// The URL with control characters replaced, safe to put into a log line.
std::string printable(std::string_view url);

}  // namespace url_opener
