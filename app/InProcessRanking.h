// The ranking server of a game run without a configured one.
//
// When the setting "ranking_server_url" is empty, start() runs the
// reference ranking server inside this process on a free loopback port,
// with its SQLite store in writable directory + "ranking/", and points the
// game's setting at it for the rest of the run; its clock follows the game's
// (virtual when headless), refreshed at every frame step by the main thread.
// It prints one line: "ranking: in-process server at URL", "ranking: URL"
// for a configured server, or why the server could not start (the game's
// requests then fail with the no-connection alert). Destruction stops the
// server. Main thread only.
#pragma once

#include <cstdio>
#include <memory>

class InProcessRanking {
 public:
  static std::unique_ptr<InProcessRanking> start(std::FILE* out);
  ~InProcessRanking();
  InProcessRanking(const InProcessRanking&) = delete;
  InProcessRanking& operator=(const InProcessRanking&) = delete;

  struct Parts;

 private:
  explicit InProcessRanking(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};
