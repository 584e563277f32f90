/*
 * Turns resource names into full paths and does whole-file reads, writes, removals and renames. A
 * relative name is checked, then tried against the search paths and content roots, and
 * resolveRemembered() puts a locked map in front of that search. Reads share one helper whose
 * three outcomes each public method maps to its own result. A completed write, removal or rename
 * clears the map and moves a process-wide generation counter, which is how a cache built on these
 * paths learns to look again.
 */
#include "engine/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/AtomicFile.h"
#include "engine/core/InstalledContent.h"
#include "engine/core/Log.h"
#include "engine/core/Plist.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// An empty folder stays empty: adding a slash would turn a relative path into one from the root of
// the file system.
std::string withSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

std::string join(std::string_view dir, std::string_view name) {
  std::string out = withSlash(std::string(dir));
  out.append(name);
  return out;
}

bool isAbsolute(std::string_view path) {
  return !path.empty() && path.front() == '/';
}

bool isRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Resource names come from downloadable tables: one that climbs out of its
// folder, or that a C call would cut short, must not reach the file system.
bool isSafeName(std::string_view name) {
  // A C call stops at the first NUL, so the path opened would be shorter than the path checked.
  if (name.find('\0') != std::string_view::npos) {
    logWarning("file name with a NUL character refused");
    return false;
  }
  size_t start = 0;
  // Checks whole segments, so "a/../b" and "a/.." are refused while "a..b" passes. The bound is
  // inclusive because a name ending in a slash leaves start equal to the size, where substr still
  // gives a valid empty segment.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") {
      logWarning("file name climbing out of its folder refused: " + std::string(name));
      return false;
    }
    start = end + 1;
  }
  return true;
}

std::string defaultWritablePath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative value is ignored like an unset one, since the folder would then depend on where the
  // process was started.
  if (xdg && isAbsolute(xdg)) return join(xdg, "zentrel/");
  const char* home = std::getenv("HOME");
  if (home && isAbsolute(home)) return join(home, ".local/share/zentrel/");
  return "./zentrel-data/";
}

enum class ReadResult { Ok, Missing, Failed };

ReadResult readWholeFile(const std::string& path, std::string& out, std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // ENOTDIR means that a parent in the path is a plain file, so nothing can exist below it:
    // missing, not unreadable.
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
    error = std::strerror(errno);
    return ReadResult::Failed;
  }
  struct stat st;
  // Asks the open descriptor and not the path, so the file checked is the very one read. A
  // directory can be opened read-only, and this is where it is turned away.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "not a regular file";
    ::close(fd);
    return ReadResult::Failed;
  }
  out.clear();
  // The size is only a hint for the allocation. The loop reads until read() returns 0, so a file
  // that grows or shrinks meanwhile is still read to its end.
  out.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      // A signal interrupted the read before any data came; trying again is correct and loses
      // nothing.
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      ::close(fd);
      return ReadResult::Failed;
    }
    out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return ReadResult::Ok;
}

}  // namespace

Files& Files::getInstance() {
  return Singleton<Files>::instance();
}

// Process-wide, so that it also moves on when the file utilities are made
// anew (a reset between tests).
namespace {
std::atomic<uint64_t> resolveGenerationCounter{0};
}  // namespace

Files::Files() : writablePath_(defaultWritablePath()), contentRoots_(defaultContentRoots()) {
  ++resolveGenerationCounter;
}

void Files::setWritableDir(std::string_view dir) {
  if (dir.empty() || dir.find('\0') != std::string_view::npos) {
    logWarning("invalid writable path ignored");
    return;
  }
  // The new path is kept even when the folder cannot be created; later writes there then report
  // their own failures.
  writablePath_ = withSlash(std::string(dir));
  forgetResolved();
  if (!makeDirs(writablePath_)) {
    logWarning("cannot create the writable directory " + writablePath_);
  }
}

void Files::setSearchDirs(std::vector<std::string> paths) {
  searchPaths_ = std::move(paths);
  forgetResolved();
}

void Files::setContentRoots(std::vector<std::string> roots) {
  contentRoots_ = std::move(roots);
  forgetResolved();
}

void Files::forgetResolved() const {
  std::lock_guard<std::mutex> hold(resolvedLock_);
  resolved_.clear();
  // Raised while the lock is held, so resolveRemembered() cannot store a path between the clearing
  // and the new number.
  ++resolveGenerationCounter;
}

uint64_t Files::resolveGeneration() const {
  return resolveGenerationCounter.load();
}

std::string Files::resolve(std::string_view name) const {
  if (name.empty() || !isSafeName(name)) return std::string();
  if (isAbsolute(name)) {
    std::string path(name);
    return isRegularFile(path) ? path : std::string();
  }
  return search(name);
}

// Works in three steps: check the remembered path, search without the lock, then store the answer
// if nothing was forgotten meanwhile. Empty and absolute names go straight to resolve(), as there
// is no search to save.
std::string Files::resolveRemembered(std::string_view name) const {
  if (name.empty() || isAbsolute(name)) return resolve(name);
  std::string key(name);
  std::unique_lock<std::mutex> hold(resolvedLock_);
  if (auto known = resolved_.find(key); known != resolved_.end()) {
    std::string path = known->second;
    // The disk is asked without the lock, so a slow look-up does not hold up other threads.
    hold.unlock();
    // One look-up instead of one per search path; a file gone since
    // uncovers the next one in the order.
    if (isRegularFile(path)) return path;
    hold.lock();
    resolved_.erase(key);
  }
  // Taken before the search. If it reads 7 here and forgetResolved() makes it 8 during the search,
  // the path found may come from the old order: it is returned but not stored.
  const uint64_t generation = resolveGenerationCounter.load();
  hold.unlock();
  std::string path = resolve(name);
  if (path.empty()) return path;  // a file may appear later: not remembered
  hold.lock();
  // Not remembered when the places were forgotten while searching.
  if (generation == resolveGenerationCounter.load()) resolved_[key] = path;
  return path;
}

// The first regular file wins. With search path "hd", roots "/a/" and "/b/" and name "x.png", the
// order is /a/hd/x.png, /b/hd/x.png, /a/x.png, /b/x.png. Search order thus outranks root order: a
// match in "hd" under the last root beats a plain one under the first.
std::string Files::search(std::string_view name) const {
  for (const std::string& searchPath : searchPaths_) {
    if (isAbsolute(searchPath)) {
      std::string path = join(searchPath, name);
      if (isRegularFile(path)) return path;
      continue;
    }
    for (const std::string& root : contentRoots_) {
      std::string path = searchPath.empty() ? join(root, name) : join(join(root, searchPath), name);
      if (isRegularFile(path)) return path;
    }
  }
  for (const std::string& root : contentRoots_) {
    std::string path = join(root, name);
    if (isRegularFile(path)) return path;
  }
  return std::string();
}

std::optional<std::string> Files::readText(std::string_view name) const {
  std::string path = resolve(name);
  if (path.empty()) return std::nullopt;
  std::string text;
  std::string error;
  ReadResult result = readWholeFile(path, text, error);
  // Only a failed read is logged here; a file that vanished after resolve() found it is simply
  // missing.
  if (result == ReadResult::Failed) logWarning("cannot read " + path + ": " + error);
  if (result != ReadResult::Ok) return std::nullopt;
  return text;
}

bool Files::fileExists(std::string_view path) const {
  if (isAbsolute(path)) {
    return path.find('\0') == std::string_view::npos && isRegularFile(std::string(path));
  }
  return !resolve(path).empty();
}

bool Files::dirExists(std::string_view path) const {
  if (path.empty() || path.find('\0') != std::string_view::npos) return false;
  std::error_code ec;
  return fs::is_directory(fs::path(std::string(path)), ec);
}

bool Files::makeDirs(std::string_view path) const {
  if (path.empty() || path.find('\0') != std::string_view::npos) return false;
  fs::path dir{std::string(path)};
  std::error_code ec;
  // After the simulated crash nothing is created, but a folder that already exists still counts as
  // success.
  if (!mayMutateFiles()) return fs::is_directory(dir, ec);
  fs::create_directories(dir, ec);
  if (ec) logWarning("cannot create directory " + dir.string() + ": " + ec.message());
  // The answer comes from looking at the disk, not from the creation's error code.
  std::error_code statError;
  return fs::is_directory(dir, statError);
}

bool Files::removeFile(std::string_view path) const {
  if (path.empty() || path.find('\0') != std::string_view::npos) return false;
  std::string file(path);
  if (!mayMutateFiles()) {
    logWarning("cannot remove " + file + ": simulated crash");
    return false;
  }
  if (::unlink(file.c_str()) == 0) {
    countFileMutation();
    forgetResolved();
    return true;
  }
  // A file that is already gone is the state the caller wanted, so this succeeds, but it counts as
  // no mutation and forgets no paths.
  if (errno == ENOENT) return true;
  logWarning("cannot remove " + file + ": " + std::strerror(errno));
  return false;
}

bool Files::renameFile(std::string_view from, std::string_view to) const {
  if (from.find('\0') != std::string_view::npos || to.find('\0') != std::string_view::npos) {
    return false;
  }
  std::string source(from);
  std::string target(to);
  if (!mayMutateFiles()) {
    logWarning("cannot rename " + source + " to " + target + ": simulated crash");
    return false;
  }
  if (std::rename(source.c_str(), target.c_str()) == 0) {
    countFileMutation();
    // Both names may now resolve differently: the source is gone and the target may come earlier
    // in the order.
    forgetResolved();
    return true;
  }
  logWarning("cannot rename " + source + " to " + target + ": " + std::strerror(errno));
  return false;
}

ValueMapRead Files::readValueMap(std::string_view path) const {
  ValueMapRead read;
  if (path.empty() || path.find('\0') != std::string_view::npos) {
    read.status = ReadStatus::Missing;
    return read;
  }
  std::string text;
  ReadResult result = readWholeFile(std::string(path), text, read.error);
  if (result == ReadResult::Missing) {
    read.status = ReadStatus::Missing;
    return read;
  }
  if (result == ReadResult::Failed) {
    read.status = ReadStatus::Unreadable;
    return read;
  }
  // From here the bytes have been read, so each early return below means bad content.
  read.status = ReadStatus::Damaged;
  if (text.empty()) {
    read.error = "empty file";
    return read;
  }
  std::optional<ValueMap> map = plist::parse(text, &read.error);
  if (!map) return read;
  read.status = ReadStatus::Ok;
  read.map = std::move(*map);
  read.error.clear();
  return read;
}

FileRead Files::readFileAt(std::string_view path) const {
  FileRead read;
  if (path.empty() || path.find('\0') != std::string_view::npos) return read;
  switch (readWholeFile(std::string(path), read.text, read.error)) {
    case ReadResult::Ok: read.status = ReadStatus::Ok; break;
    case ReadResult::Missing: read.status = ReadStatus::Missing; break;
    case ReadResult::Failed: read.status = ReadStatus::Unreadable; break;
  }
  return read;
}

void Files::noteUnreadable(std::string path, std::string error) {
  // Noted once per path; the first error is kept and later ones for the same path are neither
  // logged nor stored.
  for (const UnreadableFile& known : unreadable_) {
    if (known.path == path) return;
  }
  logError("cannot read " + path + ": " + error + "; it is left untouched");
  unreadable_.push_back({std::move(path), std::move(error)});
}

bool Files::writeValueMap(const ValueMap& map, std::string_view path) const {
  std::string text = plist::serialize(map);
  if (text.empty()) return false;  // serialize said why
  if (!writeFileAtomically(path, text)) return false;
  forgetResolved();
  return true;
}

}  // namespace engine
