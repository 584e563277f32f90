// The resource search order of the game: downloaded content first, then the
// packaged folders, then (by the file utilities) the packaged content root.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The folder of the downloaded content in use: the complete version named by
// W + "assets/manifest.json" when it is newer than the packaged content, else
// W + "assets" (no "/" at the end). A download older than the packaged
// content, as after the game itself was updated, is not used.
std::string downloadedContentFolder(const std::string& writablePath);
// The content version the game plays on: that of the download in use, else
// the packaged one (0 without a packaged manifest).
int64_t contentVersionInUse(const std::string& writablePath);

// The search paths for a writable directory W (ending in "/"); downloads
// come from downloadedContentFolder(W).
std::vector<std::string> gameSearchPaths(const std::string& writablePath);
// Installs gameSearchPaths(current writable path) in the file utilities.
void configureSearchPaths();
