/*
 * Sends each message either to the installed sink or to standard error, under one mutex shared by
 * logging and sink replacement.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {
namespace {

std::mutex& logMutex() {
  static std::mutex m;
  return m;
}

LogSink& currentSink() {
  static LogSink sink;
  return sink;
}

const char* levelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

}  // namespace

void log(LogLevel level, std::string_view message) {
  std::lock_guard<std::mutex> lock(logMutex());
  if (currentSink()) {
    // The sink runs with the non-recursive mutex held, so it must not call log() or setLogSink()
    // itself.
    currentSink()(level, message);
    return;
  }
  std::fprintf(stderr, "[zentrel %s] %.*s\n", levelName(level), static_cast<int>(message.size()),
               message.data());
}

void setLogSink(LogSink sink) {
  std::lock_guard<std::mutex> lock(logMutex());
  currentSink() = std::move(sink);
}

}  // namespace engine
