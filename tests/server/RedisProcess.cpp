/*
 * Runs a real redis-server as a child process for tests that need one. Starting picks a free
 * loopback port, spawns the server there and polls it until it answers with the child's own
 * process id, trying again on another port if that fails. The process id ties the steps together:
 * it is positive while a child is owned and -1 otherwise, and stopping relies on this to do
 * nothing when there is no child.
 */
#include "server/RedisProcess.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <hiredis/hiredis.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

extern char** environ;

namespace {
constexpr const char* kRedisServer = "/usr/bin/redis-server";
}  // namespace

// Binding to port 0 lets the kernel choose a free port, and getsockname reads back which one. The
// socket is closed before the return, so another process can take the port before the caller uses
// it. Returns 0 on failure.
int freeLoopbackPort() {
  int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  if (sock < 0) return 0;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  int port = 0;
  if (::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      ::getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(sock);
  return port;
}

bool RedisProcess::installed() {
  return ::access(kRedisServer, X_OK) == 0;
}

bool RedisProcess::spawn(const std::string& workDir, int port, int ioThreads) {
  std::string portText = std::to_string(port);
  // The empty --save and --appendonly no keep data off the disk. With --daemonize no the server
  // stays the process that was spawned, so pid_ is the one to wait for and to signal.
  std::vector<std::string> args = {
      kRedisServer, "--save", "",      "--appendonly", "no", "--port",     portText, "--bind",
      "127.0.0.1",  "--dir",  workDir, "--daemonize",  "no", "--loglevel", "warning"};
  if (ioThreads > 1) {
    args.insert(args.end(),
                {"--io-threads", std::to_string(ioThreads), "--io-threads-do-reads", "yes"});
  }
  // The pointers refer to the strings in args, so args must be complete before this point and
  // outlive the spawn. The list ends with a null pointer, as exec requires.
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  int rc = posix_spawn(&pid_, kRedisServer, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // After a failed spawn the content of pid_ is not reliable, and -1 keeps stop() from signalling
  // a stranger.
  if (rc != 0) pid_ = -1;
  return rc == 0;
}

bool RedisProcess::answers() const {
  timeval timeout{0, 200000};
  redisContext* context = redisConnectWithTimeout("127.0.0.1", port_, timeout);
  bool ok = false;
  if (context && !context->err) {
    // Only our own server counts: with tests starting servers side by side,
    // another test's server may have taken the port we probed, and ours
    // exits while that one answers.
    auto* reply = static_cast<redisReply*>(redisCommand(context, "INFO server"));
    // The line ending is part of the search text, so process 12 does not match a server whose id
    // is 123.
    const std::string expected = "process_id:" + std::to_string(pid_) + "\r\n";
    ok = reply && reply->type == REDIS_REPLY_STRING &&
         std::string_view(reply->str, reply->len).find(expected) != std::string_view::npos;
    if (reply) freeReplyObject(reply);
  }
  if (context) redisFree(context);
  return ok;
}

bool RedisProcess::start(const std::string& workDir, std::string* error, int ioThreads) {
  // A port taken between the probe and the start makes the server exit; try
  // a few ports, each for at most five seconds.
  for (int attempt = 0; attempt < 3; ++attempt) {
    port_ = freeLoopbackPort();
    if (port_ == 0 || !spawn(workDir, port_, ioThreads)) continue;
    for (int i = 0; i < 500; ++i) {
      if (answers()) return true;
      int status = 0;
      // This collects a child that has already exited. Its id may then be reused by the system, so
      // it is forgotten at once and the stop() below has nothing to signal.
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    stop();
  }
  *error = "redis-server did not answer on loopback";
  return false;
}

void RedisProcess::stop() {
  // Besides skipping a missing child, this keeps kill away from 0 and -1, which address whole
  // groups of processes.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  // Waiting for the exit avoids a zombie and ensures the server is gone before the caller removes
  // its work folder.
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}
