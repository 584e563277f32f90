// Settings the game leaves to the installation: server addresses, the store
// package id, service keys, tolerances.
//
// Read from "settings.plist" in the packaged content, then overridden key by
// key by writable directory + "settings.plist" when that file exists. Values
// read from a missing key fall back to the caller's default.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/SingletonRegistry.h"
#include "engine/core/Value.h"

class Settings {
 public:
  static Settings& getInstance();

  std::string getString(std::string_view key, std::string_view fallback = "") const;
  double getDouble(std::string_view key, double fallback = 0.0) const;
  int getInt(std::string_view key, int fallback = 0) const;
  bool has(std::string_view key) const;

  // Replaces one setting in memory for the rest of the run (the launcher
  // points the game at a server it started itself); nothing is written.
  void set(std::string_view key, engine::Value value);
  // Test seam: replaces one setting in memory.
  void setForTesting(std::string_view key, engine::Value value);

 private:
  friend class engine::Singleton<Settings>;
  Settings();

  engine::ValueMap values_;
};
