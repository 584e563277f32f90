#include "engine/net/HttpClient.h"

#include <utility>

#include "engine/event/MainThreadQueue.h"
#include "engine/net/HttpWorker.h"

namespace engine {

HttpClient& HttpClient::getInstance() {
  // The queue must outlive the shared client, whose worker posts to it until
  // it is joined: made first, it is destroyed last (reset and process exit).
  MainThreadQueue::getInstance();
  return Singleton<HttpClient>::instance();
}

HttpClient::HttpClient()
    : queue_(MainThreadQueue::getInstance()), alive_(std::make_shared<int>(0)) {}

HttpClient::~HttpClient() {
  // Answers already queued see the token gone; then the worker is stopped.
  alive_.reset();
  worker_.reset();
}

void HttpClient::get(HttpRequest request, Callback callback) {
  if (!worker_) worker_ = std::make_unique<HttpWorker>();
  std::weak_ptr<int> alive = alive_;
  MainThreadQueue* queue = &queue_;
  auto complete = [this, alive, queue,
                   callback = std::move(callback)](HttpResponse response) mutable {
    // Runs on the worker: the callback moves into the queue and runs, or is
    // released, on the main thread.
    queue->post([this, alive, callback = std::move(callback), response = std::move(response)] {
      if (alive.expired() || !callback) return;
      callback(*this, response);
    });
  };
  worker_->submit(HttpJob{std::move(request), std::move(complete)});
}

}  // namespace engine
