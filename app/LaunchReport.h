// Starts the stores that exist and prints one line per store and master table,
// so that a newcomer sees what the game loaded and from where.
#pragma once

#include <cstdio>

void printLaunchReport(std::FILE* out);
