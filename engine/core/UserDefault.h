// The user-defaults store: a few small settings kept between runs, in the
// property list writable directory + "UserDefault.plist".
//
// Loaded on first use; setters change memory only and flush() writes it
// atomically, keeping the file it replaces as its last good copy
// ("UserDefault.plist.prev"), and skipping the write when the text equals
// what is on disk. A file whose content does not parse is kept aside under a
// new name and the last good copy restored, with one log line; with no good
// copy the store starts empty. A file that exists but cannot be read at all
// (permissions, I/O) is noted with Files::noteUnreadable, which stops the
// start, and is never written over; nor is a damaged one that cannot be
// moved aside. While any file of the player's is unreadable, flush() writes
// nothing.
//
// With write-behind on (the game turns it on at launch, with its saves'),
// flush() only notes that the store changed; writeNow() writes it, and the
// game's end-of-frame save flush calls it at its own pace.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/SingletonRegistry.h"
#include "engine/core/Value.h"

namespace engine {

class UserDefault {
 public:
  static UserDefault& getInstance();

  int getInt(std::string_view key, int fallback = 0);
  double getDouble(std::string_view key, double fallback = 0.0);
  bool getBool(std::string_view key, bool fallback = false);
  std::string getString(std::string_view key, std::string_view fallback = "");
  bool hasKey(std::string_view key);

  void setInt(std::string_view key, int value);
  void setDouble(std::string_view key, double value);
  void setBool(std::string_view key, bool value);
  void setString(std::string_view key, std::string_view value);
  void erase(std::string_view key);

  // Writes the store (or, with write-behind on, notes that it must be
  // written); true when the file holds it, or will at the next write.
  bool flush();
  // Writes the store now; true when the file holds it afterwards.
  bool writeNow();
  void setWriteBehind(bool on) { writeBehind_ = on; }
  bool hasPendingWrite() const { return pending_; }

  // The file's path (in the writable directory at first use).
  const std::string& path();

 private:
  friend class Singleton<UserDefault>;
  UserDefault() = default;
  void load();
  void set(std::string_view key, Value value);

  bool loaded_ = false;
  std::string path_;
  ValueMap values_;
  std::string lastWritten_;    // the text on disk as far as we know
  bool writeBlocked_ = false;  // the file is out of reach or could not be moved aside
  bool writeBehind_ = false;
  bool pending_ = false;  // flushed while writing behind, not yet written
};

}  // namespace engine
