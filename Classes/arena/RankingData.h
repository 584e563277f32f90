// One answer of the ranking server: the player's rank this week and last
// week and the rounds reached by the best players, all as the texts the
// answer carried.
//
// HttpHandler::parse fills it; the answer handler owns it and releases it
// right after the caller's callback has returned, so a callback reads it but
// does not keep it. Texts that are missing or were not JSON strings are
// empty, and every number is read by its leading digits, 0 when there are
// none (a rank of 0 or less means "not ranked").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// One of the best players: the first text stays empty (the answer names no
// one), the second is the round that player reached.
struct TopRanking {
  std::string first;
  std::string second;
};

struct RankingData {
  std::string status;                  // "1": the server refuses this player's data
  std::string nowRank;                 // rank in the current week
  std::string oldRank;                 // rank in the previous week
  std::vector<TopRanking> topRanking;  // best first

  // Whether the server refused the player's data (status reads as 1).
  bool isRefused() const;
  // The round of the index-th best player (0 = the best); 0 when missing.
  int topRound(size_t index) const;

  // The leading-digit reading of an answer's text, kept within int.
  static int readNumber(std::string_view text);
};
