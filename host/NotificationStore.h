// The desktop's local notifications: what the game asked to be shown later,
// kept in a property list so that a later run can still cancel them.
//
// One notification per id; scheduling an id again replaces it. Every change
// is written at once, atomically. A file that cannot be read is kept aside
// under path + ".damaged" with one log line and the store starts empty;
// entries of the wrong shape are skipped the same way.
//
// File layout: root dict, key "notifications": a dict from the id as decimal
// text to a dict with "text" (string) and "due" (real, Unix time).
#pragma once

#include <cstdint>
#include <map>
#include <string>

struct LocalNotification {
  std::string text;
  int64_t dueTime = 0;  // Unix time in seconds
};

class NotificationStore {
 public:
  explicit NotificationStore(std::string path);
  NotificationStore(const NotificationStore&) = delete;
  NotificationStore& operator=(const NotificationStore&) = delete;

  void schedule(int id, std::string text, int64_t dueTime);
  // False when no notification had that id.
  bool cancel(int id);
  const std::map<int, LocalNotification>& all() const { return notifications_; }

 private:
  void load();
  void save() const;

  std::string path_;
  std::map<int, LocalNotification> notifications_;
};
