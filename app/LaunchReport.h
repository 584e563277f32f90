// What the launcher prints: the host it talks to, and the state the start-up
// step loaded, so that a newcomer sees what the game has and where it lives.
#pragma once

#include <cstdint>
#include <cstdio>

struct StartUpResult;

// The host's version, density and user id.
void printHostReport(std::FILE* out);
// The run, the stage, the currencies, every store with what it holds and
// save file, and the arena stamina, after the start-up step.
void printLoadedState(std::FILE* out, const StartUpResult& result);
// The one line that closes a run: the stage, the run, the three currencies
// and the frames stepped; `startedUp` false when the stores never started.
void printEndLine(std::FILE* out, bool startedUp, int64_t frames);
