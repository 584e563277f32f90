/*
 * Runs the HTTP client against small servers and listeners on loopback, and checks
 * percent-encoding at the end. Server handlers run on the server's own threads, while answers
 * reach the callbacks through the main-thread queue, so no callback runs until a test pumps that
 * queue with pumpUntil(). Tests that need an answer to stay queued wait with waitWithoutDraining()
 * instead. A Gate holds handlers inside the server, which lets a test fix how many transfers are
 * under way at a given moment. Most callbacks write to locals of the test by reference, without a
 * lock, which works because they run on the thread that pumps.
 */
#include "engine/net/HttpClient.h"

#include <gmock/gmock.h>

#include <atomic>
#include <condition_variable>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "TestEnvironment.h"
#include "engine/event/MainThreadQueue.h"
#include "engine/net/NetTestSupport.h"
#include "engine/net/UrlEscape.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using net_test::pumpUntil;
using net_test::TestHttpServer;

namespace {

// Lets a server's handlers wait, with a bound, until the test lets them go,
// and counts how many are waiting.
class Gate {
 public:
  // Blocks until open() or `limit` handlers wait together; false after 5 s.
  bool wait(int limit = std::numeric_limits<int>::max()) {
    std::unique_lock<std::mutex> lock(mutex_);
    ++waiting_;
    // The peak never falls, which is why the wait below tests it and not waiting_. With a limit of
    // 6 the sixth handler sets it to 6; if one handler then leaves before another has woken,
    // waiting_ is down to 5 but the condition still holds.
    peak_ = std::max(peak_, waiting_);
    // A new arrival can satisfy the limit for those already waiting, so they must be woken to look
    // again.
    changed_.notify_all();
    // The condition is tested before sleeping, so a handler that arrives after open() passes
    // straight through.
    const bool released =
        changed_.wait_for(lock, std::chrono::seconds(5), [&] { return open_ || peak_ >= limit; });
    --waiting_;
    return released;
  }
  void open() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Stays open for good; there is no way to close the gate again.
    open_ = true;
    changed_.notify_all();
  }
  int waiting() {
    std::lock_guard<std::mutex> lock(mutex_);
    return waiting_;
  }
  int peak() {
    std::lock_guard<std::mutex> lock(mutex_);
    return peak_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int waiting_ = 0;
  int peak_ = 0;
  bool open_ = false;
};

// Waits, with a bound of 5 s, without running the main-thread queue.
bool waitWithoutDraining(const std::function<bool()>& done) {
  // The steady clock is not moved by changes to the system time, so the bound holds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

HttpRequest request(const std::string& url) {
  HttpRequest request;
  // Limits and time-outs keep their defaults unless the test sets them.
  request.url = url;
  return request;
}

class HttpClientTest : public GameTest {
 protected:
  // Sends one request and pumps until its answer; checks it came on the main
  // thread and only once.
  std::optional<HttpResponse> fetch(HttpClient& client, HttpRequest req) {
    std::optional<HttpResponse> answer;
    int calls = 0;
    bool onMain = true;
    client.get(std::move(req), [&](HttpClient&, const HttpResponse& response) {
      ++calls;
      // Joined with the earlier value, so one call on a wrong thread is not hidden by a later one
      // on the right thread.
      onMain = onMain && std::this_thread::get_id() == mainThread_;
      answer = response;
    });
    EXPECT_TRUE(pumpUntil([&] { return calls > 0; }));
    EXPECT_FALSE(pumpUntil([&] { return calls > 1; }, 0.05));  // no second call
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onMain);
    return answer;
  }

  // Taken when the fixture is built, on the thread that also runs the test body and the pump.
  const std::thread::id mainThread_ = std::this_thread::get_id();
};

// Here succeeded means that an HTTP answer arrived, not that its status was good: 404 and 500 also
// count as succeeded and carry no error text.
TEST_F(HttpClientTest, AnswersCarryTheirStatusAndBodyWhateverTheStatus) {
  TestHttpServer server([](httplib::Server& s) {
    s.Get("/ok", [](const auto&, auto& res) { res.set_content("hello", "text/plain"); });
    s.Get("/empty", [](const auto&, auto& res) { res.status = 204; });
    s.Get("/broken", [](const auto&, auto& res) {
      res.status = 500;
      res.set_content("oops", "text/plain");
    });
    // Sends back what the server decoded from path and query. For a%2Fb?u=x%26y that is a/b?x&y,
    // which comes out only if the client passes the escapes on untouched.
    s.Get(R"(/echo/(.*))", [](const httplib::Request& req, auto& res) {
      res.set_content(req.matches[1].str() + "?" + req.get_param_value("u"), "text/plain");
    });
  });
  struct Case {
    const char* path;
    long status;
    const char* body;
  };
  const Case cases[] = {
      {"/ok", 200, "hello"},
      {"/empty", 204, ""},
      {"/broken", 500, "oops"},
      {"/missing", 404, ""},
      {"/echo/a%2Fb?u=x%26y", 200, "a/b?x&y"},
  };
  HttpClient client;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto answer = fetch(client, request(server.baseUrl() + c.path));
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->succeeded) << answer->error;
    EXPECT_EQ(answer->status, c.status);
    // No handler here writes the body of a 404, so only its status is compared.
    if (c.status != 404) {
      EXPECT_EQ(answer->body, c.body);
    }
    EXPECT_EQ(answer->error, "");
  }
}

TEST_F(HttpClientTest, ManyRequestsAreInFlightTogetherAndEachGetsItsOwnAnswer) {
  constexpr int kTogether = 6;  // below the test server's thread count
  constexpr int kRequests = 30;
  // Declared before the server, hence destroyed after it, because the handlers hold a reference to
  // it.
  Gate gate;
  TestHttpServer server([&](httplib::Server& s) {
    s.Get(R"(/n/(\d+))", [&](const httplib::Request& req, auto& res) {
      // The first few wait until all of them are in the server at once.
      if (std::stoi(req.matches[1].str()) < kTogether) gate.wait(kTogether);
      res.set_content("answer " + req.matches[1].str(), "text/plain");
    });
  });
  HttpClient client;
  // A list per request number, so a second answer to the same request would show as an extra
  // element.
  std::map<int, std::vector<std::string>> bodies;
  bool onMain = true;
  for (int i = 0; i < kRequests; ++i) {
    client.get(request(server.baseUrl() + "/n/" + std::to_string(i)),
               [&, i](HttpClient&, const HttpResponse& response) {
                 onMain = onMain && std::this_thread::get_id() == mainThread_;
                 // A failed request records its error text, which then appears in the mismatch
                 // message.
                 bodies[i].push_back(response.succeeded ? response.body : response.error);
               });
  }
  ASSERT_TRUE(pumpUntil([&] { return bodies.size() == kRequests; }, 10.0));
  // Only requests 0 to 5 enter the gate, so a peak of 6 means that all of them were in the server
  // at once. A client sending one at a time would leave the peak at 1.
  EXPECT_EQ(gate.peak(), kTogether);
  EXPECT_TRUE(onMain);
  for (int i = 0; i < kRequests; ++i)
    EXPECT_THAT(bodies[i], testing::ElementsAre("answer " + std::to_string(i)));
}

TEST_F(HttpClientTest, ACallbackMaySendTheNextRequest) {
  TestHttpServer server([](httplib::Server& s) {
    s.Get(R"(/step/(\d+))", [](const httplib::Request& req, auto& res) {
      res.set_content(req.matches[1].str(), "text/plain");
    });
  });
  HttpClient client;
  std::vector<std::string> steps;
  // Declared before it is assigned because the lambda passes itself on by name.
  std::function<void(HttpClient&, const HttpResponse&)> next;
  next = [&](HttpClient& self, const HttpResponse& response) {
    steps.push_back(response.body);
    // The count after each push is the next step's number: 1 after the first answer, then 2; at 3
    // the chain ends.
    if (steps.size() < 3)
      self.get(request(server.baseUrl() + "/step/" + std::to_string(steps.size())), next);
  };
  client.get(request(server.baseUrl() + "/step/0"), next);
  ASSERT_TRUE(pumpUntil([&] { return steps.size() == 3; }));
  EXPECT_THAT(steps, testing::ElementsAre("0", "1", "2"));
}

TEST_F(HttpClientTest, FailuresAreAnswersWithAReason) {
  net_test::RefusingPort refusing;
  net_test::SilentListener silent;
  const std::string big(4096, 'x');
  TestHttpServer server([&](httplib::Server& s) {
    s.Get("/big", [&](const auto&, auto& res) { res.set_content(big, "text/plain"); });
    // No length announced: the limit must hold while the body streams in.
    s.Get("/stream", [&](const auto&, auto& res) {
      res.set_chunked_content_provider("text/plain", [&](size_t, httplib::DataSink& sink) {
        // Eight pieces of 512 bytes make 4096. Two pieces reach the limit of 1024 exactly, which
        // is still allowed; the third goes over it.
        for (int i = 0; i < 8; ++i)
          sink.write(big.data(), 512);
        sink.done();
        return true;
      });
    });
  });
  struct Case {
    const char* name;
    std::string url;
    // Zero means that no body byte is allowed, not that there is no limit.
    size_t maxBody;
    const char* reason;  // a piece of the error text
  };
  // Some fragments lack their first letter so that a capital or a small one matches. An empty
  // fragment matches any text, which leaves the demand that there is an error text at all.
  const Case cases[] = {
      {"refused", refusing.baseUrl() + "/x", HttpRequest::kDefaultMaxBodyBytes, "connect"},
      {"never answers", silent.baseUrl() + "/x", HttpRequest::kDefaultMaxBodyBytes, "imed out"},
      {"announced too large", server.baseUrl() + "/big", 1024, "larger than 1024 bytes"},
      {"streamed too large", server.baseUrl() + "/stream", 1024, "larger than 1024 bytes"},
      {"no body allowed", server.baseUrl() + "/big", 0, "larger than 0 bytes"},
      {"not http", "file:///etc/hostname", HttpRequest::kDefaultMaxBodyBytes, "rotocol"},
      {"no address", "", HttpRequest::kDefaultMaxBodyBytes, ""},
      {"no host", "/cgi-bin/x", HttpRequest::kDefaultMaxBodyBytes, ""},
  };
  HttpClient client;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpRequest req = request(c.url);
    req.maxBodyBytes = c.maxBody;
    // Short for the silent peer only, so that a loaded machine cannot turn
    // another case into a time-out.
    if (c.url == silent.baseUrl() + "/x") req.totalTimeoutSeconds = 0.3;
    auto answer = fetch(client, req);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->succeeded);
    EXPECT_EQ(answer->body, "");
    EXPECT_THAT(answer->error, testing::AllOf(testing::Not(""), testing::HasSubstr(c.reason)));
  }
  // The same limit lets a body of exactly its size through.
  HttpRequest exact = request(server.baseUrl() + "/big");
  // The limit is inclusive: 4096 bytes pass a limit of 4096.
  exact.maxBodyBytes = big.size();
  auto answer = fetch(client, exact);
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->succeeded) << answer->error;
  EXPECT_EQ(answer->body, big);
}

TEST_F(HttpClientTest, TimeOutsThatAreNotPositiveFallBackToTheDefaults) {
  TestHttpServer server(
      [](httplib::Server& s) { s.Get("/ok", [](const auto&, auto& res) { res.body = "ok"; }); });
  HttpClient client;
  HttpRequest req = request(server.baseUrl() + "/ok");
  req.connectTimeoutSeconds = -1.0;
  // NaN compares false with every number, so a plain test for zero or less would let it through.
  req.totalTimeoutSeconds = std::numeric_limits<double>::quiet_NaN();
  auto answer = fetch(client, req);
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->succeeded) << answer->error;
  EXPECT_TRUE(logContains("connect time-out must be above 0"));
  EXPECT_TRUE(logContains("total time-out must be above 0"));
}

TEST_F(HttpClientTest, DestroyingTheClientCancelsTransfersAndDropsQueuedAnswers) {
  Gate gate;
  TestHttpServer server([&](httplib::Server& s) {
    s.Get("/slow", [&](const auto&, auto& res) {
      gate.wait();
      res.body = "late";
    });
    s.Get("/fast", [](const auto&, auto& res) { res.body = "fast"; });
  });
  int calls = 0;
  // Counts calls from any request of this client, so a single answer delivered after its
  // destruction shows up.
  auto count = [&](HttpClient&, const HttpResponse&) { ++calls; };

  // An answer already waiting in the main-thread queue is dropped.
  auto client = std::make_unique<HttpClient>();
  client->get(request(server.baseUrl() + "/fast"), count);
  auto& queue = engine::MainThreadQueue::getInstance();
  // One pending entry means that the fast answer has arrived but not been delivered; pumping here
  // would deliver it and spoil the case.
  ASSERT_TRUE(waitWithoutDraining([&] { return queue.pendingCount() == 1; }));

  // Transfers the server is still working on are cancelled.
  constexpr int kSlow = 4;
  for (int i = 0; i < kSlow; ++i)
    client->get(request(server.baseUrl() + "/slow"), count);
  ASSERT_TRUE(waitWithoutDraining([&] { return gate.waiting() == kSlow; }));
  // The client goes while the gate is still shut, so its destructor has to finish without the four
  // answers. Opening the gate afterwards lets the handlers return at once instead of sitting out
  // their 5 seconds.
  client.reset();
  gate.open();
  EXPECT_FALSE(pumpUntil([&] { return calls > 0; }, 0.2));
  EXPECT_EQ(calls, 0);
}

TEST_F(HttpClientTest, TheSharedClientStopsWithItsRequestsInFlightOnReset) {
  // A peer that never answers keeps all five requests in flight until the restart.
  net_test::SilentListener silent;
  int calls = 0;
  for (int i = 0; i < 5; ++i)
    HttpClient::getInstance().get(request(silent.baseUrl() + "/x"),
                                  [&](HttpClient&, const HttpResponse&) { ++calls; });
  // A new world: the shared client and its worker go; nothing calls back.
  restartOnSameFiles();
  EXPECT_FALSE(pumpUntil([&] { return calls > 0; }, 0.2));
  EXPECT_EQ(calls, 0);
}

TEST(UrlEscapeTest, OnlyUnreservedCharactersStayAsTheyAre) {
  EXPECT_EQ(engine::percentEncode(""), "");
  EXPECT_EQ(engine::percentEncode("AZaz09-._~"), "AZaz09-._~");
  EXPECT_EQ(engine::percentEncode("a b/c?d&e=f#g%h+"), "a%20b%2Fc%3Fd%26e%3Df%23g%25h%2B");
  // The slash is escaped as well, so a path that is to keep its slashes must be encoded one
  // segment at a time.
  EXPECT_EQ(engine::percentEncode("../"), "..%2F");
  // The length is given because a string built from the bare literal would end at the leading NUL.
  EXPECT_EQ(engine::percentEncode(std::string("\0\xff\n", 3)), "%00%FF%0A");
  // Encoding works on bytes: this one character is three bytes in UTF-8 and becomes three escapes.
  EXPECT_EQ(engine::percentEncode("位"), "%E4%BD%8D");
}

}  // namespace
