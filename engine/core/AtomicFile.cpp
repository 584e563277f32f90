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

bool writeFileAtomically(std::string_view path, std::string_view data) {
  if (path.empty() || path.find('\0') != std::string_view::npos || path.back() == '/') {
    logFailure(path, "invalid path", 0);
    return false;
  }
  if (!mayMutateFiles()) {
    logFailure(path, "simulated crash", 0);
    return false;
  }
  std::string target(path);
  std::string temporary = target + kTemporaryInfix + "XXXXXX";
  int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    logFailure(path, "cannot create temporary file", errno);
    return false;
  }
  auto fail = [&](std::string_view what, int error) {
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    logFailure(path, what, error);
    return false;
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
    logFailure(path, "simulated crash before rename", 0);
    return false;
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) return fail("rename", errno);
  countFileMutation();
  syncFolderOf(folderOf(target), path);
  return true;
}

void removeStaleTemporaries(std::string_view path) {
  namespace fs = std::filesystem;
  if (path.empty() || path.find('\0') != std::string_view::npos) return;
  fs::path target{std::string(path)};
  std::string prefix = target.filename().string() + kTemporaryInfix;
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return;
  for (const auto& entry : it) {
    std::string name = entry.path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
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
