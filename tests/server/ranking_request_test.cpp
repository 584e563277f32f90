// The ranking server's reading of request targets, its week reckoning and
// its JSON answer, without sockets.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "server/RankingAnswer.h"
#include "server/RankingRequest.h"
#include "server/RankingWeek.h"

namespace {

using ranking::parseRankingRequest;
using Kind = ranking::RankingRequest::Kind;

// One accepted target and what it must yield. A ranking request carries no round or device time,
// so both stay 0 for it.
struct AcceptedCase {
  const char* target;
  Kind kind;
  const char* user;
  int64_t round;
  int64_t deviceTime;
};

TEST(RankingRequestTest, AcceptedFormsYieldTheirValues) {
  // The user id may have up to 64 characters. The table holds plain pointers into this string and
  // the next one, so both must outlive it unchanged.
  const std::string longest(64, 'z');
  const std::string longestReport =
      "/cgi-bin/sp_btl/add.cgi?u=" + longest + "&a=zentrelapp&c=1&t=2";
  // The parameters may come in any order. The round is accepted from 0 to 1000000000 and may have
  // leading zeros, so 0000000007 reads as 7. The device time may be negative and reaches up to the
  // largest 64-bit value.
  const AcceptedCase cases[] = {
      {"/cgi-bin/sp_btl/add.cgi?u=ab-12&a=zentrelapp&c=17&t=1700000000", Kind::Report, "ab-12", 17,
       1700000000},
      {"/cgi-bin/sp_btl/add.cgi?t=5&c=0&a=zentrelapp&u=X", Kind::Report, "X", 0, 5},
      {"/cgi-bin/sp_btl/add.cgi?u=a&a=zentrelapp&c=1000000000&t=-3", Kind::Report, "a", 1000000000,
       -3},
      {"/cgi-bin/sp_btl/add.cgi?u=a&a=zentrelapp&c=0000000007&t=9223372036854775807", Kind::Report,
       "a", 7, INT64_MAX},
      {longestReport.c_str(), Kind::Report, longest.c_str(), 1, 2},
      {"/zentrelapp/0f8fad5b-d9cb-469f-a165-70867728950e.json", Kind::Ranking,
       "0f8fad5b-d9cb-469f-a165-70867728950e", 0, 0},
      {"/zentrelapp/-.json", Kind::Ranking, "-", 0, 0},
  };
  for (const AcceptedCase& c : cases) {
    SCOPED_TRACE(c.target);
    ranking::RankingRequest request = parseRankingRequest("GET", c.target);
    EXPECT_EQ(request.kind, c.kind) << request.reason;
    EXPECT_EQ(request.user, c.user);
    EXPECT_EQ(request.round, c.round);
    EXPECT_EQ(request.deviceTime, c.deviceTime);
  }
}

TEST(RankingRequestTest, OtherPathsAreUnknownAndOtherMethodsRefused) {
  // The path must match exactly: capitals, a doubled slash, a longer suffix or a missing last
  // letter make it unknown, not a bad request.
  for (const char* target : {"/", "", "/zentrelapp/", "/zentrelapp/abc.jsonx", "/zentrelapp.json",
                             "/ZENTRELAPP/abc.json", "/cgi-bin/sp_btl/add.cgi/x?u=a",
                             "/cgi-bin/sp_btl/add.cg", "//zentrelapp/abc.json"}) {
    EXPECT_EQ(parseRankingRequest("GET", target).kind, Kind::NotFound) << target;
  }
  // The target is a good one, so the method alone causes the refusal. Method names are
  // case-sensitive, which is why "get" is refused too.
  for (const char* method : {"POST", "HEAD", "PUT", "DELETE", "get"}) {
    EXPECT_EQ(parseRankingRequest(method, "/zentrelapp/abc.json").kind, Kind::MethodNotAllowed)
        << method;
  }
  // Length is refused before anything else is looked at.
  std::string target = "/zentrelapp/" + std::string(ranking::kMaxTargetLength, 'a') + ".json";
  // The fixed parts add 12 and 5 characters, so this target is 17 over the limit.
  EXPECT_EQ(parseRankingRequest("GET", target).kind, Kind::BadRequest);
}

TEST(RankingWeekTest, WeeksTurnEverySevenDaysFromTheFirstStart) {
  using ranking::weekOf;
  using ranking::weekStart;
  const int64_t first = ranking::kFirstWeekStart;
  const int64_t week = ranking::kWeekSeconds;
  // Times before the first start check that the division rounds down: one second before it is week
  // -1, where plain integer division would give 0. A full week before is still -1, and one second
  // earlier is -2.
  struct {
    int64_t time, week;
  } cases[] = {{first, 0},         {first + week - 1, 0},  {first + week, 1}, {first - 1, -1},
               {first - week, -1}, {first - week - 1, -2}, {1700000000, 436}, {0, -2375}};
  for (auto c : cases) {
    EXPECT_EQ(weekOf(c.time), c.week) << c.time;
    // Together the two checks say that a week includes its start second and excludes the start of
    // the next one.
    EXPECT_LE(weekStart(c.week), c.time);
    EXPECT_GT(weekStart(c.week) + week, c.time);
  }
}

TEST(RankingAnswerTest, EveryMemberIsAString) {
  // The members are the mark that becomes status "1", the current rank, the old rank and the best
  // rounds. Four rounds go in to show the cut to three, and the repeated 850 shows that equal
  // rounds are not merged.
  ranking::RankingAnswer answer{true, 12, 0, {900, 850, 850, 1}};
  std::string json = ranking::rankingJson(answer);
  rapidjson::Document document;
  ASSERT_FALSE(document.Parse(json.c_str()).HasParseError()) << json;
  EXPECT_STREQ(document["status"].GetString(), "1");
  EXPECT_STREQ(document["now_rank"].GetString(), "12");
  EXPECT_STREQ(document["old_rank"].GetString(), "0");
  const auto& top = document["top_ranking"];
  ASSERT_EQ(top.Size(), 3u);  // never more than three
  EXPECT_STREQ(top[0]["count"].GetString(), "900");
  EXPECT_STREQ(top[2]["count"].GetString(), "850");

  // With nothing to report the members are still present, the numbers as "0" and the list as an
  // empty array, so a reader need not handle missing ones. The comparison also fixes their order.
  EXPECT_EQ(ranking::rankingJson({}),
            R"({"status":"0","now_rank":"0","old_rank":"0","top_ranking":[]})");
}

}  // namespace
