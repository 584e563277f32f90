// Stands between the game and its ranking server in a recorded or replayed
// run, on a free loopback port, so that the record holds the server's
// answers rather than depending on the server's state at replay time.
//
// forward(): every GET the game sends is passed on to the real server (its
// base address may carry a path, which is kept) and its answer, status and
// body, is handed back to the game and kept; when the server cannot be
// reached the game gets a 502, kept like any answer, so the replay sees the
// same. replay(): each request is answered from the record: the n-th request
// for a target (path and query) gets the n-th answer recorded for it; one
// the record has no answer for gets a 503 and a line, once. Both serve on
// their own threads; destruction stops them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "RunRecord.h"

class RankingRelay {
 public:
  static std::unique_ptr<RankingRelay> forward(const std::string& upstream, std::string* why);
  static std::unique_ptr<RankingRelay> replay(std::vector<RecordedAnswer> answers,
                                              std::string* why);
  ~RankingRelay();
  RankingRelay(const RankingRelay&) = delete;
  RankingRelay& operator=(const RankingRelay&) = delete;

  std::string baseUrl() const;
  // The answers given so far, in the order they were given.
  std::vector<RecordedAnswer> answers() const;

  struct Parts;

 private:
  explicit RankingRelay(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};
