// The thread behind HttpClient: runs every transfer of one client through a
// single libcurl multi handle.
//
// submit() hands over a job from any thread and wakes the worker. When a
// transfer ends, the worker calls the job's `complete` once, on the worker
// thread, with the answer (should libcurl fail to start, every job fails at
// once on the submitting thread instead); `complete` must only hand the
// answer on (the client posts it to the main-thread queue). Destruction stops the thread:
// transfers still running are cancelled and their jobs, never completed, are
// released on the destroying thread after the worker has been joined.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/net/HttpRequest.h"

namespace engine {

struct HttpJob {
  HttpRequest request;
  std::function<void(HttpResponse response)> complete;
};

class HttpWorker {
 public:
  HttpWorker();
  ~HttpWorker();
  HttpWorker(const HttpWorker&) = delete;
  HttpWorker& operator=(const HttpWorker&) = delete;

  void submit(HttpJob job);

 private:
  struct Transfer;

  void run();
  void start(HttpJob job);
  void finishDone();
  void complete(Transfer& transfer, int code);

  void* multi_ = nullptr;  // the libcurl multi handle
  std::mutex mutex_;
  std::vector<HttpJob> incoming_;  // guarded by mutex_
  bool stopping_ = false;          // guarded by mutex_
  // Touched by the worker only while it runs, then by the destructor.
  std::vector<std::unique_ptr<Transfer>> transfers_;
  std::thread thread_;
};

}  // namespace engine
