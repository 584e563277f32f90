// Content shipped with a new version of the game: saves remember the content
// version they were merged with, and a start on another version merges it
// in without any download.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "TestEnvironment.h"
#include "engine/action/Action.h"
#include "engine/core/Files.h"
#include "engine/core/UserDefault.h"
#include "engine/net/ContentStore.h"
#include "engine/net/Manifest.h"
#include "frame/Csv.h"
#include "frame/SearchPaths.h"
#include "frame/StartUp.h"
#include "frame/UserDefaultKeys.h"

namespace {

class ContentUpdateStartUpTest : public GameTest {
 protected:
  // A new process on the same files, packaged content of `version`.
  void startWithPackagedVersion(int64_t version) {
    restartOnSameFiles();
    engine::Files::getInstance().setContentRoots(
        {contentRoot(), ZENTREL_CONTENT_DIR, ZENTREL_GENERATED_DIR});
    engine::Manifest manifest;
    manifest.contentVersion = version;
    writeContent("res/local.manifest", engine::writeManifest(manifest));
  }

  // Runs the start-up; returns how many store updates ran.
  int updatesAtStart() {
    int updates = 0;
    StartUpResult result = StartUp::run(false, nullptr, [&](std::string_view, StartUp::Step step) {
      if (step == StartUp::Step::Update) ++updates;
    });
    EXPECT_FALSE(result.stopped) << result.failure;
    return updates;
  }

  static std::string savedVersion() {
    return engine::UserDefault::getInstance().getString(StartUp::kContentVersionKey);
  }
};

TEST_F(ContentUpdateStartUpTest, ANewPackagedVersionMergesIntoOldSaves) {
  startWithPackagedVersion(1);
  EXPECT_EQ(updatesAtStart(), 0) << "the first start merges nothing";
  EXPECT_EQ(savedVersion(), "1");

  startWithPackagedVersion(1);
  EXPECT_EQ(updatesAtStart(), 0) << "the same content again";

  startWithPackagedVersion(2);
  EXPECT_GT(updatesAtStart(), 0) << "the game came with new content";
  EXPECT_EQ(savedVersion(), "2");

  startWithPackagedVersion(2);
  EXPECT_EQ(updatesAtStart(), 0) << "merged once";
}

TEST_F(ContentUpdateStartUpTest, SavesFromBeforeVersionsWereRecordedAreTakenAsCurrent) {
  startWithPackagedVersion(1);
  engine::UserDefault::getInstance().setDouble(UserDefaultKeys::kRunningCount, 3);
  EXPECT_EQ(updatesAtStart(), 0);
  EXPECT_EQ(savedVersion(), "1");
}

// Tables whose bytes are not those their manifest lists are refused; a
// downloaded one gives way to the packaged copy.
TEST_F(ContentUpdateStartUpTest, TablesNotMatchingTheirManifestAreRefused) {
  const std::string table = "notice\nid,text\n1,packaged\n";
  const std::string downloaded = "notice\nid,text\n1,download\n";
  auto manifestListing = [](int64_t version, const std::string& text) {
    engine::Manifest manifest;
    manifest.contentVersion = version;
    manifest.assets = {{"csv/notice.csv", text.size(), engine::sha256Hex(text)}};
    return manifest;
  };
  struct Case {
    const char* what;
    std::string packagedBytes;
    std::string downloadedBytes;  // empty: no download
    std::string expected;         // the text read, empty for no rows
  };
  const Case cases[] = {
      {"packaged, sound", table, "", "packaged"},
      {"packaged, altered", "notice\nid,text\n1,altered!\n", "", ""},
      {"downloaded, sound", table, downloaded, "download"},
      {"downloaded, altered", table, "notice\nid,text\n1,tampered\n", "packaged"},
      {"both altered", "notice\nid,text\n1,altered!\n", "notice\nid,text\n1,tampered\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startWithPackagedVersion(1);
    writeContent("res/local.manifest", engine::writeManifest(manifestListing(1, table)));
    writeContent("csv/notice.csv", c.packagedBytes);
    engine::ContentStore store(writable() + "assets");
    std::filesystem::remove_all(writable() + "assets");
    if (!c.downloadedBytes.empty()) {
      writeFile(store.assetPath(2, "csv/notice.csv"), c.downloadedBytes);
      ASSERT_TRUE(store.commit(manifestListing(2, downloaded)));
    }
    configureSearchPaths();
    Csv::forgetAll();
    CsvTable rows = Csv::load("notice");
    if (c.expected.empty()) {
      EXPECT_TRUE(rows.empty());
      EXPECT_TRUE(logContains("does not match its manifest's digest"));
    } else {
      ASSERT_EQ(rows.size(), 1u);
      EXPECT_EQ(Csv::cell(rows[0], "text"), c.expected);
    }
  }
}

// The check applies to the folder a table came from however its path is
// spelt: a root or a writable directory written with "./", "..", a doubled
// or a trailing "/" is still the folder its manifest vouches for.
TEST_F(ContentUpdateStartUpTest, TheDigestCheckHoldsHoweverTheFoldersAreSpelt) {
  const std::string table = "notice\nid,text\n1,packaged\n";
  const std::string downloaded = "notice\nid,text\n1,download\n";
  auto listing = [](int64_t version, const std::string& text) {
    engine::Manifest manifest;
    manifest.contentVersion = version;
    manifest.assets = {{"csv/notice.csv", text.size(), engine::sha256Hex(text)}};
    return manifest;
  };
  std::filesystem::create_directories(root() + "/link_target");
  std::filesystem::create_directory_symlink(contentRoot(), root() + "/content_link");
  // How the content root and the writable directory are written.
  const std::pair<std::string, std::string> spellings[] = {
      {contentRoot() + "/", writable()},
      {contentRoot() + "//", writable() + "/"},
      {root() + "/./content", root() + "/./data/"},
      {root() + "/link_target/../content", root() + "/link_target/../data/"},
      {root() + "/content_link", writable()},
  };
  for (const auto& [contentSpelt, writableSpelt] : spellings) {
    SCOPED_TRACE(contentSpelt + " | " + writableSpelt);
    startWithPackagedVersion(1);
    engine::Files::getInstance().setWritableDir(writableSpelt);
    engine::Files::getInstance().setContentRoots({contentSpelt, ZENTREL_CONTENT_DIR});
    writeContent("res/local.manifest", engine::writeManifest(listing(1, table)));
    std::filesystem::remove_all(writable() + "assets");

    // A packaged table altered after packaging is refused.
    writeContent("csv/notice.csv", "notice\nid,text\n1,altered!\n");
    configureSearchPaths();
    Csv::forgetAll();
    const size_t logged = logLines().size();
    EXPECT_TRUE(Csv::load("notice").empty());
    EXPECT_TRUE(std::any_of(logLines().begin() + logged, logLines().end(), [](const auto& line) {
      return line.find("does not match its manifest's digest") != std::string::npos;
    }));

    // A download altered after its check gives way to the sound packaged copy.
    writeContent("csv/notice.csv", table);
    engine::ContentStore store(writable() + "assets");
    writeFile(store.assetPath(2, "csv/notice.csv"), "notice\nid,text\n1,tampered\n");
    ASSERT_TRUE(store.commit(listing(2, downloaded)));
    configureSearchPaths();
    Csv::forgetAll();
    CsvTable rows = Csv::load("notice");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Csv::cell(rows[0], "text"), "packaged");
  }
}

}  // namespace
