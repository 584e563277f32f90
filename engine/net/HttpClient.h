// The engine's asynchronous HTTP client: GET requests answered through a
// callback on the main thread.
//
// Contract:
// - get() may be called from the main thread at any time; it never blocks
//   on the network. Requests are independent and any number may be in flight.
// - The transfers run on one worker thread of the client's own, started by
//   the first request. Every request ends in exactly one answer (succeeded or
//   failed, see HttpRequest.h), which the worker posts to the main-thread
//   queue; the callback runs when the main thread drains the queue, never on
//   the worker. Callbacks run in the order their answers arrived.
// - Destroying the client (on the main thread; a process exit does it for the
//   shared one) cancels every transfer still running and joins the worker.
//   No callback of the client runs after that, not even one whose answer was
//   already queued; the callbacks are released on the destroying thread.
// - A callback may send further requests through the client it is given.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/SingletonRegistry.h"
#include "engine/net/HttpRequest.h"

namespace engine {

class HttpWorker;
class MainThreadQueue;

class HttpClient {
 public:
  using Callback = std::function<void(HttpClient& client, const HttpResponse& response)>;

  // The client the game uses, for the life of the process.
  static HttpClient& getInstance();

  HttpClient();
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  void get(HttpRequest request, Callback callback);

 private:
  MainThreadQueue& queue_;
  // Answers already queued check this before they call back.
  std::shared_ptr<int> alive_;
  std::unique_ptr<HttpWorker> worker_;
};

}  // namespace engine
