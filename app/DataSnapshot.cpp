/*
 * Copies a directory's files into memory, writes such copies back, and reduces files to a size and
 * a hash for comparison. Taking and digesting share one directory walk, so with the same arguments
 * they list the same files in the same order. They treat trouble differently: take gives up at the
 * first file it cannot name or read, while digest carries on.
 */
#include "DataSnapshot.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "RecordFile.h"

namespace fs = std::filesystem;

namespace data_snapshot {
namespace {

constexpr const char* kRankingFolder = "ranking";

bool readAll(const fs::path& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Compares the files themselves rather than the spelling of their paths, so a relative and an
// absolute path to one file match. An empty b skips nothing, and a failed lookup counts as
// different.
bool sameFile(const fs::path& a, const std::string& b) {
  if (b.empty()) return false;
  std::error_code error;
  return fs::equivalent(a, b, error);
}

// The regular files under dir, relative and sorted; the ranking folder and
// `skip` left out.
std::vector<std::pair<std::string, fs::path>> listFiles(const std::string& dir,
                                                        const std::string& skip) {
  std::vector<std::pair<std::string, fs::path>> files;
  std::error_code error;
  if (!fs::is_directory(dir, error)) return files;
  fs::recursive_directory_iterator it(dir, error), end;
  for (; !error && it != end; it.increment(error)) {
    const fs::path relative = it->path().lexically_relative(dir);
    // The depth test limits this to the top level: "ranking" is left out, "saves/ranking" is not.
    // Without disabling the recursion, the next increment would still descend into the folder.
    if (it.depth() == 0 && relative == kRankingFolder && it->is_directory(error)) {
      it.disable_recursion_pending();
      continue;
    }
    // is_regular_file follows links, so a link to a file needs the second test to be left out.
    if (!it->is_regular_file(error) || it->is_symlink(error)) continue;
    if (sameFile(it->path(), skip)) continue;
    files.emplace_back(relative.generic_string(), it->path());
  }
  // Directory iteration has no guaranteed order; sorting makes two listings comparable.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::optional<std::vector<RecordedFile>> take(const std::string& dir, const std::string& skip,
                                              std::string* why) {
  std::vector<RecordedFile> out;
  for (const auto& [relative, path] : listFiles(dir, skip)) {
    if (!isSafeRelativePath(relative)) {
      if (why) *why = "a file a record cannot carry: " + relative;
      return std::nullopt;
    }
    RecordedFile file{relative, {}};
    if (!readAll(path, file.bytes)) {
      if (why) *why = "cannot read " + path.string();
      return std::nullopt;
    }
    out.push_back(std::move(file));
  }
  return out;
}

bool isEmpty(const std::string& dir) {
  std::error_code error;
  if (!fs::exists(dir, error)) return !error;
  return fs::is_directory(dir, error) && fs::is_empty(dir, error) && !error;
}

bool restore(const std::string& dir, const std::vector<RecordedFile>& files, std::string* why) {
  for (const RecordedFile& file : files) {
    // The reader has already refused any path that could leave the directory.
    const fs::path path = fs::path(dir) / file.path;
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(file.bytes.data(), static_cast<std::streamsize>(file.bytes.size()));
    out.close();
    // Checked after close, because buffered bytes may fail to reach the disk only then. Files
    // written before a failure stay in place.
    if (error || !out) {
      if (why) *why = "cannot write " + path.string();
      return false;
    }
  }
  return true;
}

std::vector<FinalSave> digest(const std::string& dir, const std::string& skip) {
  std::vector<FinalSave> out;
  for (const auto& [relative, path] : listFiles(dir, skip)) {
    if (!isSafeRelativePath(relative)) continue;  // no record could name it
    std::string bytes;
    // An unreadable file stays in the list, with size 0 and the hash of no bytes.
    if (!readAll(path, bytes)) bytes.clear();
    out.push_back({relative, bytes.size(), fnv1a(bytes)});
  }
  return out;
}

}  // namespace data_snapshot
