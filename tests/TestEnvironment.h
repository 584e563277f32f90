// A fresh world for one test: its own writable directory and content root in
// a temporary folder, the virtual clock, a seeded entropy source, the log
// captured, and every singleton and table cache reset before and after.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes a file below the test's content root ("csv/unit.csv", ...).
  void writeContent(std::string_view relativePath, std::string_view text);
  // Writes a master table "csv/" + name + ".csv" from a comment line, the
  // column keys and the data lines.
  void writeTable(std::string_view name, std::string_view keys,
                  const std::vector<std::string>& rows);
  // Writes any file at an absolute path, creating its folders.
  static void writeFile(const std::string& path, std::string_view text);
  static std::string readFile(const std::string& path);

  // Starts the world over as a new process would, on the same files: every
  // singleton and table cache is reset, then the test's writable directory
  // and content root are installed again.
  void restartOnSameFiles();

  const std::string& root() const { return root_; }            // the temporary folder
  const std::string& contentRoot() const { return content_; }  // packaged content
  const std::string& writable() const { return writable_; }    // ends in "/"

  engine::VirtualClock& clock() { return clock_->clock(); }

  // Log lines captured since the start of the test.
  const std::vector<std::string>& logLines() const { return logLines_; }
  bool logContains(std::string_view fragment) const;

 private:
  std::string root_;
  std::string content_;
  std::string writable_;
  std::unique_ptr<engine::ScopedVirtualClock> clock_;
  std::vector<std::string> logLines_;
};
