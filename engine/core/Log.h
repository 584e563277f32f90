// The engine's log: one line per message on standard error, with a level.
//
// Tests can capture the lines instead (setLogSink) to check that a fault was
// reported. The game writes no log file of its own.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

using LogSink = std::function<void(LogLevel, std::string_view)>;

void log(LogLevel level, std::string_view message);
inline void logInfo(std::string_view message) {
  log(LogLevel::Info, message);
}
inline void logWarning(std::string_view message) {
  log(LogLevel::Warning, message);
}
inline void logError(std::string_view message) {
  log(LogLevel::Error, message);
}

// Replaces where lines go; an empty sink restores standard error.
void setLogSink(LogSink sink);

}  // namespace engine
