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
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SingletonRegistry.h"
#include "engine/core/Value.h"

namespace engine {

// What reading a property list found.
enum class ReadStatus { Ok, Missing, Damaged };

struct ValueMapRead {
  ReadStatus status = ReadStatus::Missing;
  ValueMap map;       // the document when status is Ok, else empty
  std::string error;  // why it is damaged
};

class FileUtils {
 public:
  static FileUtils& getInstance();

  // The writable directory, always ending in "/". Desktop default:
  // $XDG_DATA_HOME/zentrel/ (else ~/.local/share/zentrel/). Setting it creates
  // the folder.
  const std::string& getWritablePath() const { return writablePath_; }
  void setWritablePath(std::string_view dir);

  void setSearchPaths(std::vector<std::string> paths) { searchPaths_ = std::move(paths); }
  const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

  // Roots of the packaged resources, searched after the search paths.
  // Default: the source content folder and the build's generated content.
  void setContentRoots(std::vector<std::string> roots) { contentRoots_ = std::move(roots); }
  const std::vector<std::string>& getContentRoots() const { return contentRoots_; }

  // The full path of a resource, or "" when it is found nowhere. An absolute
  // name is returned when it exists.
  std::string fullPathForFilename(std::string_view name) const;

  // Whole-file read of a resource name or absolute path; nullopt when missing.
  std::optional<std::string> getStringFromFile(std::string_view name) const;

  bool isFileExist(std::string_view path) const;
  bool isDirectoryExist(std::string_view path) const;
  // Creates the folder and its parents; true when it exists afterwards.
  bool createDirectory(std::string_view path) const;
  bool removeFile(std::string_view path) const;
  bool renameFile(std::string_view from, std::string_view to) const;

  // Property lists at an absolute path.
  ValueMapRead readValueMap(std::string_view path) const;
  bool writeValueMapToFile(const ValueMap& map, std::string_view path) const;

 private:
  friend class Singleton<FileUtils>;
  FileUtils();

  std::string writablePath_;
  std::vector<std::string> searchPaths_;
  std::vector<std::string> contentRoots_;
};

}  // namespace engine
