// File utilities: the writable directory, the resource search paths, and
// whole-file reads and writes.
//
// A relative resource name is looked up in each search path in order, then in
// each packaged content root; an absolute search path is used as it stands, a
// relative one is taken inside every content root. Names that climb out of
// their folder ("..") are refused with a log line: resource names come from
// downloadable tables and must not reach other files.
//
// Every write goes through writeFileAtomically, so a file on disk is always
// either its old or its new whole content.
//
// resolveRemembered is resolve for the names asked for again and again
// (images, every time a sprite shows one): where a name was found is
// remembered and checked with one look-up instead of one per search path;
// when the file is gone the search starts over, and a name found nowhere is
// not remembered, so a file that appears later is found. The remembered
// places are forgotten whenever the order may give another answer: a new
// writable directory, search paths or content roots (a content update
// switches versions that way), and a file written, removed or renamed
// through this class; forgetResolved() does it for a file put ahead of
// another in the order by any other way. The memory is locked, so any
// thread may resolve.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/SingletonRegistry.h"
#include "engine/core/Value.h"

namespace engine {

// What reading a file found. Damaged: the content was read and is not what
// it should be. Unreadable: the file exists but its content could not be read
// at all (permissions, an I/O error, not a regular file); that says nothing
// about the content, so it must never be treated as damage.
enum class ReadStatus { Ok, Missing, Damaged, Unreadable };

struct ValueMapRead {
  ReadStatus status = ReadStatus::Missing;
  ValueMap map;       // the document when status is Ok, else empty
  std::string error;  // why it is damaged or unreadable
};

struct FileRead {
  ReadStatus status = ReadStatus::Missing;  // never Damaged
  std::string text;
  std::string error;
};

// A file of the player's that exists and could not be read.
struct UnreadableFile {
  std::string path;
  std::string error;
};

class Files {
 public:
  static Files& getInstance();

  // The writable directory, always ending in "/". Desktop default:
  // $XDG_DATA_HOME/zentrel/ (else ~/.local/share/zentrel/). Setting it creates
  // the folder.
  const std::string& writableDir() const { return writablePath_; }
  void setWritableDir(std::string_view dir);

  void setSearchDirs(std::vector<std::string> paths);
  const std::vector<std::string>& searchDirs() const { return searchPaths_; }

  // Roots of the packaged resources, searched after the search paths.
  // Default: the source content folder and the build's generated content.
  void setContentRoots(std::vector<std::string> roots);
  const std::vector<std::string>& getContentRoots() const { return contentRoots_; }

  // The full path of a resource, or "" when it is found nowhere. An absolute
  // name is returned when it exists.
  std::string resolve(std::string_view name) const;
  // The same answer, from memory when the name was found before.
  std::string resolveRemembered(std::string_view name) const;
  // Forgets every remembered place.
  void forgetResolved() const;
  // Changes whenever remembered places are forgotten (also when the
  // file utilities are made anew), so that a cache built on resolve() can
  // tell when to look again.
  uint64_t resolveGeneration() const;

  // Whole-file read of a resource name or absolute path; nullopt when missing.
  std::optional<std::string> readText(std::string_view name) const;

  bool fileExists(std::string_view path) const;
  bool dirExists(std::string_view path) const;
  // Creates the folder and its parents; true when it exists afterwards.
  bool makeDirs(std::string_view path) const;
  bool removeFile(std::string_view path) const;
  bool renameFile(std::string_view from, std::string_view to) const;

  // Whole-file read at an absolute path, telling a missing file from one
  // that cannot be read.
  FileRead readFileAt(std::string_view path) const;

  // Property lists at an absolute path.
  ValueMapRead readValueMap(std::string_view path) const;
  bool writeValueMap(const ValueMap& map, std::string_view path) const;

  // The player's files (saves, user defaults, user id) that exist but could
  // not be read. Their owners note them here; the start stops over them, and
  // while any is noted no save and no user default is written, so nothing
  // is built anew over progress that is only out of reach.
  void noteUnreadable(std::string path, std::string error);
  const std::vector<UnreadableFile>& unreadableFiles() const { return unreadable_; }

 private:
  friend class Singleton<Files>;
  Files();
  std::string search(std::string_view name) const;

  std::string writablePath_;
  std::vector<std::string> searchPaths_;
  std::vector<std::string> contentRoots_;
  std::vector<UnreadableFile> unreadable_;
  mutable std::mutex resolvedLock_;
  // Name -> full path, "" for a name found nowhere.
  mutable std::unordered_map<std::string, std::string> resolved_;
};

}  // namespace engine
