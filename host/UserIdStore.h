// The installation's user id: a random version-4 UUID kept in one file.
//
// The id is read from the file on first use and kept for the run; temporary
// files an interrupted write left are removed first. When the file is
// missing, a new id is drawn from engine::Random and written atomically. A
// file that does not hold a UUID is damaged: it is kept aside under a new
// name (".damaged-<seconds>") with one log line before a new id is drawn; if
// it cannot be moved, it is not written over and the new id lasts for this
// run only. A file that exists but cannot be read at all is the player's
// arena identity out of reach: it is noted with Files::noteUnreadable (the
// start stops), nothing is written, and the id is empty. If a write fails
// the new id is still used for this run (one log line), and the next run
// draws again.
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
  // Writes the new id.
  void keep();

  std::string path_;
  std::string id_;
  bool unreadable_ = false;
};
