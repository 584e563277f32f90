#include "engine/core/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/SingletonRegistry.h"

namespace engine {
namespace {

std::atomic<AtomicWriteFault>& currentFault() {
  static std::atomic<AtomicWriteFault> fault{AtomicWriteFault::None};
  return fault;
}

// The simulated crash: operations still allowed (-1 = never crash) and
// whether one has been refused.
struct FileCrash {
  std::atomic<int> allowed{-1};
  std::atomic<bool> happened{false};
};

FileCrash& fileCrash() {
  static FileCrash crash;
  return crash;
}

const char* kTemporaryInfix = ".tmp.";

std::atomic<uint64_t>& writeCount() {
  static std::atomic<uint64_t> count{0};
  return count;
}

void logFailure(std::string_view path, std::string_view what, int error) {
  std::string line = "atomic write of ";
  line.append(path);
  line += " failed: ";
  line.append(what);
  if (error != 0) {
    line += ": ";
    line += std::strerror(error);
  }
  logWarning(line);
}

// A failed write: the reason for the caller, and the log line unless the
// caller keeps the logging to itself.
struct Failure {
  std::string_view path;
  bool quiet;
  AtomicWriteResult operator()(std::string_view what, int error) const {
    std::string reason(what);
    if (error != 0) reason += std::string(": ") + std::strerror(error);
    if (!quiet) logFailure(path, what, error);
    return {false, std::move(reason)};
  }
};

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Writes every byte, retrying interrupted and partial writes.
bool writeAll(int fd, std::string_view data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Makes the rename itself durable. Some file systems cannot sync a folder;
// the file already holds the new data then, so this is only worth a log line.
bool syncFolderOf(const std::string& folder, std::string_view path) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    logFailure(path, "cannot open folder to sync it", errno);
    return false;
  }
  bool synced = ::fsync(fd) == 0 || errno == EINVAL;
  if (!synced) logFailure(path, "folder sync", errno);
  ::close(fd);
  return synced;
}

// New files get the usual permissions for user data; a replaced file keeps
// its own.
mode_t modeFor(const std::string& target) {
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  return 0644;
}

bool isRegularFile(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A name beside `path` that no file has yet, for a link made and renamed at
// once (link() cannot replace a file).
std::string freshNameBeside(const std::string& path) {
  static std::atomic<uint64_t> counter{0};
  return path + kTemporaryInfix + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

// Copies the bytes of `from` to the new file `to`, flushed; for file systems
// without hard links.
bool copyFile(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modeFor(from));
  bool ok = out >= 0;
  char buffer[65536];
  while (ok) {
    ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = writeAll(out, std::string_view(buffer, static_cast<size_t>(n)));
  }
  ok = ok && ::fsync(out) == 0;
  if (out >= 0 && ::close(out) != 0) ok = false;
  ::close(in);
  if (!ok) ::unlink(to.c_str());
  return ok;
}

// Makes the file about to be replaced the last good copy. Without a file
// there is nothing to keep, and the copy already there stays.
void linkPreviousCopy(const std::string& target, bool quiet) {
  if (!isRegularFile(target) || !mayMutateFiles()) return;
  std::string previous = target + kPreviousCopySuffix;
  std::string link = freshNameBeside(previous);
  bool made = ::link(target.c_str(), link.c_str()) == 0;
  if (!made && errno != EEXIST) made = copyFile(target, link);
  bool renamed = made && ::rename(link.c_str(), previous.c_str()) == 0;
  int error = errno;
  // A copy that is already the file itself (a process died between this
  // link and the rename that follows it) makes the rename do nothing and
  // leave the link: it goes either way.
  ::unlink(link.c_str());
  if (renamed) return;
  if (!quiet) logFailure(previous, "cannot keep the last good copy", error);
}

}  // namespace

bool syncFolder(std::string_view folder) {
  if (folder.empty() || folder.find('\0') != std::string_view::npos) return false;
  std::string path(folder);
  return syncFolderOf(path, path);
}

void setFileCrashAfterForTesting(int operations) {
  fileCrash().allowed = operations < 0 ? 0 : operations;
  fileCrash().happened = false;
  SingletonRegistry::registerReset([] { clearFileCrashForTesting(); });
}

void clearFileCrashForTesting() {
  fileCrash().allowed = -1;
  fileCrash().happened = false;
}

bool fileCrashHappenedForTesting() {
  return fileCrash().happened;
}

bool mayMutateFiles() {
  if (fileCrash().allowed != 0) return true;
  fileCrash().happened = true;
  return false;
}

void countFileMutation() {
  if (fileCrash().allowed > 0) --fileCrash().allowed;
}

void setAtomicWriteFaultForTesting(AtomicWriteFault fault) {
  currentFault() = fault;
  // A test that forgets to clear its fault must not break the next test.
  if (fault != AtomicWriteFault::None) {
    SingletonRegistry::registerReset([] { currentFault() = AtomicWriteFault::None; });
  }
}

AtomicWriteResult writeFileAtomically(std::string_view path, std::string_view data,
                                      const AtomicWriteOptions& options) {
  Failure failure{path, options.quiet};
  if (path.empty() || path.find('\0') != std::string_view::npos || path.back() == '/') {
    return failure("invalid path", 0);
  }
  if (!mayMutateFiles()) return failure("simulated crash", 0);
  std::string target(path);
  std::string temporary = target + kTemporaryInfix + "XXXXXX";
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return failure("cannot create temporary file", errno);
  auto fail = [&](std::string_view what, int error) {
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    return failure(what, error);
  };
  if (::fchmod(fd, modeFor(target)) != 0) return fail("cannot set permissions", errno);
  if (!writeAll(fd, data)) return fail("write", errno);
  if (::fsync(fd) != 0) return fail("sync", errno);
  int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return fail("close", errno);

  if (currentFault() == AtomicWriteFault::CrashBeforeRename) {
    // Exactly what a killed process leaves: a complete temporary file and the
    // old target untouched.
    return failure("simulated crash before rename", 0);
  }
  if (options.keepPrevious) linkPreviousCopy(target, options.quiet);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return fail("rename", errno);
  countFileMutation();
  ++writeCount();
  syncFolderOf(folderOf(target), path);
  return {true, {}};
}

bool writeFileAtomically(std::string_view path, std::string_view data) {
  return writeFileAtomically(path, data, AtomicWriteOptions{}).ok;
}

void keepPreviousCopy(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return;
  linkPreviousCopy(std::string(path), false);
}

uint64_t atomicWriteCount() {
  return writeCount();
}

void removeStaleTemporaries(std::string_view path) {
  namespace fs = std::filesystem;
  if (path.empty() || path.find('\0') != std::string_view::npos) return;
  fs::path target{std::string(path)};
  // The file's own temporaries and those of its last good copy.
  std::string name = target.filename().string();
  const std::string prefixes[] = {name + kTemporaryInfix,
                                  name + kPreviousCopySuffix + kTemporaryInfix};
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return;
  for (const auto& entry : it) {
    std::string entryName = entry.path().filename().string();
    bool stale = false;
    for (const std::string& prefix : prefixes)
      stale = stale || (entryName.size() > prefix.size() && entryName.starts_with(prefix));
    if (!stale) continue;
    std::error_code typeError;
    if (!entry.is_regular_file(typeError)) continue;
    if (!mayMutateFiles()) return;
    std::error_code removeError;
    if (fs::remove(entry.path(), removeError)) {
      countFileMutation();
      logInfo("removed stale temporary file " + entry.path().string());
    }
  }
}

}  // namespace engine
