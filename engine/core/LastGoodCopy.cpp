#include "engine/core/LastGoodCopy.h"

#include <filesystem>
#include <optional>

#include "engine/core/AtomicFile.h"
#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Plist.h"

namespace engine {
namespace {

// One file read and checked: its text is kept to write a good copy back.
struct Attempt {
  ReadStatus status = ReadStatus::Missing;
  ValueMap map;
  std::string text;
  std::string error;
};

Attempt attempt(const std::string& path, const DocumentCheck& check) {
  Attempt result;
  FileRead read = Files::getInstance().readFileAt(path);
  result.status = read.status;
  result.error = std::move(read.error);
  if (read.status != ReadStatus::Ok) return result;
  result.status = ReadStatus::Damaged;
  if (read.text.empty()) {
    result.error = "empty file";
    return result;
  }
  std::optional<ValueMap> map = plist::parse(read.text, &result.error);
  if (!map) return result;
  if (check) {
    result.error = check(*map);
    if (!result.error.empty()) return result;
  }
  result.status = ReadStatus::Ok;
  result.map = std::move(*map);
  result.text = std::move(read.text);
  return result;
}

// Writes the good copy back as the file, unless the start is stopping (then
// nothing at all is written and memory alone holds it).
void writeBack(const std::string& path, const std::string& text) {
  if (!Files::getInstance().unreadableFiles().empty()) return;
  writeFileAtomically(path, text);
}

// A unique name beside `path` for a damaged file kept aside.
std::string asideName(const std::string& path) {
  Files& files = Files::getInstance();
  std::string base = path + ".damaged-" + std::to_string(Clock::current().nowSeconds());
  std::string target = base;
  for (int n = 1; files.fileExists(target) || files.dirExists(target); ++n)
    target = base + "-" + std::to_string(n);
  return target;
}

// Keeps the damaged file under a new name while it stays in place, so that
// the good copy can replace it in one rename and the save never goes
// missing; where hard links are not to be had it is moved instead.
std::string keepDamagedBeside(const std::string& path) {
  std::string target = asideName(path);
  std::error_code ec;
  if (mayMutateFiles()) {
    std::filesystem::create_hard_link(path, target, ec);
    if (!ec) return target;
  }
  return keepDamagedAside(path);
}

}  // namespace

std::string keepDamagedAside(const std::string& path) {
  std::string target = asideName(path);
  return Files::getInstance().renameFile(path, target) ? target : std::string();
}

DocumentLoad loadWithLastGoodCopy(const std::string& path, std::string_view what,
                                  const DocumentCheck& check) {
  Files& files = Files::getInstance();
  Attempt main = attempt(path, check);
  switch (main.status) {
    case ReadStatus::Ok: return {DocumentOutcome::Loaded, std::move(main.map)};
    case ReadStatus::Missing: return {DocumentOutcome::Missing, {}};
    case ReadStatus::Unreadable:
      files.noteUnreadable(path, main.error);
      return {DocumentOutcome::Unreadable, {}};
    case ReadStatus::Damaged: break;
  }
  std::string note = std::string(what) + " " + path + " is damaged (" + main.error + ")";
  std::string previous = path + kPreviousCopySuffix;
  Attempt copy = attempt(previous, check);
  if (copy.status == ReadStatus::Unreadable) {
    logError(note);
    files.noteUnreadable(previous, copy.error);
    return {DocumentOutcome::Unreadable, {}};
  }
  std::string aside =
      copy.status == ReadStatus::Ok ? keepDamagedBeside(path) : keepDamagedAside(path);
  if (aside.empty()) {
    logError(note + " and cannot be moved aside; it is left in place and not written over");
    return {DocumentOutcome::Stuck, {}};
  }
  note += "; kept as " + aside;
  if (copy.status == ReadStatus::Ok) {
    writeBack(path, copy.text);
    logWarning(note + "; restored from its last good copy " + previous);
    return {DocumentOutcome::Restored, std::move(copy.map)};
  }
  if (copy.status == ReadStatus::Missing) {
    logError(note + "; there is no last good copy, so it is rebuilt");
    return {DocumentOutcome::Rebuild, {}};
  }
  std::string copyAside = keepDamagedAside(previous);
  logError(note + "; its last good copy is damaged too (" + copy.error + "), " +
           (copyAside.empty() ? "left in place" : "kept as " + copyAside) + "; rebuilt");
  return {DocumentOutcome::Rebuild, {}};
}

}  // namespace engine
