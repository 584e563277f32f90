// The installation's user id: a random version-4 UUID kept in one file.
//
// The id is read from the file on first use and kept for the run. When the
// file is missing or does not hold a UUID, a new id is drawn from
// engine::Random and written atomically; if that write fails the new id is
// still used for this run (one log line), and the next run draws again.
#pragma once

#include <string>
#include <string_view>

class UserIdStore {
 public:
  explicit UserIdStore(std::string path) : path_(std::move(path)) {}
  UserIdStore(const UserIdStore&) = delete;
  UserIdStore& operator=(const UserIdStore&) = delete;

  const std::string& get();

  // 8-4-4-4-12 hexadecimal digits with dashes, any version.
  static bool isValidUuid(std::string_view text);
  // Lower-case text of a fresh random UUID, version 4, variant 1.
  static std::string generateUuidV4();

 private:
  std::string path_;
  std::string id_;
};
