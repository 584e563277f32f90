/*
 * Builds and removes the temporary world a test runs in, and gives tests helpers to fill its files
 * and search its log. SetUp() resets the game, then creates the folders, log sink, clock and seed,
 * and points the file layer at the folders; TearDown() undoes this and deletes the folder last.
 */
#include "TestEnvironment.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Files.h"
#include "engine/core/Random.h"
#include "frame/TestReset.h"

namespace fs = std::filesystem;

void GameTest::SetUp() {
  resetGameForTesting();
  std::string pattern = (fs::temp_directory_path() / "zentrel-test-XXXXXX").string();
  // mkdtemp replaces the X's inside pattern itself, so root_ is copied only afterwards.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  root_ = pattern;
  content_ = root_ + "/content";
  writable_ = root_ + "/data/";
  fs::create_directories(content_);
  fs::create_directories(writable_);

  logLines_.clear();
  engine::setLogSink(
      [this](engine::LogLevel, std::string_view line) { logLines_.emplace_back(line); });
  clock_ = std::make_unique<engine::ScopedVirtualClock>(1.7e9);
  engine::Random::seed(12345);

  auto& files = engine::Files::getInstance();
  files.setWritableDir(writable_);
  files.setContentRoots({content_});
  files.setSearchDirs({});
}

// The clock, the seed and the captured lines are not set up again here, so the log still holds
// lines from before the restart.
void GameTest::restartOnSameFiles() {
  resetGameForTesting();
  auto& files = engine::Files::getInstance();
  files.setWritableDir(writable_);
  files.setContentRoots({content_});
}

void GameTest::TearDown() {
  resetGameForTesting();
  engine::Random::seed(std::nullopt);
  clock_.reset();
  // The sink captured this, so it must be gone before the fixture is.
  engine::setLogSink(nullptr);
  // With an error code passed, a failed removal is not thrown out of the teardown.
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void GameTest::writeFile(const std::string& path, std::string_view text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string GameTest::readFile(const std::string& path) {
  // A file that cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

void GameTest::writeContent(std::string_view relativePath, std::string_view text) {
  writeFile(content_ + "/" + std::string(relativePath), text);
}

void GameTest::writeTable(std::string_view name, std::string_view keys,
                          const std::vector<std::string>& rows) {
  std::string text = "# test table\n" + std::string(keys) + "\n";
  for (const auto& row : rows)
    text += row + "\n";
  writeContent("csv/" + std::string(name) + ".csv", text);
}

bool GameTest::logContains(std::string_view fragment) const {
  for (const auto& line : logLines_) {
    if (line.find(fragment) != std::string::npos) return true;
  }
  return false;
}
