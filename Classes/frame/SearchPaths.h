// The resource search order of the game: downloaded content first, then the
// packaged folders, then (by the file utilities) the packaged content root.
#pragma once

#include <string>
#include <vector>

// The search paths for a writable directory W (ending in "/").
std::vector<std::string> gameSearchPaths(const std::string& writablePath);
// Installs gameSearchPaths(current writable path) in the file utilities.
void configureSearchPaths();
