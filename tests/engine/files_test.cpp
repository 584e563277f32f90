/*
 * Checks how Files turns a resource name into a path, reads and changes files, and picks its
 * default folders. Relative names go through the search folders in order, each tried under every
 * content root before the next, and then the roots themselves. The lookup tests place files at
 * several of these spots and remove or add them to see the answer move. Other tests cover names
 * that climb out with "..", the status of a plist read, and the environment variables behind the
 * writable folder. Tests work in the fixture's temporary tree, and those that change process-wide
 * environment variables restore them.
 */
#include "engine/core/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "TestEnvironment.h"
#include "frame/TestReset.h"

namespace {

namespace fs = std::filesystem;
using engine::Files;
using engine::ReadStatus;

class FilesTest : public GameTest {
 protected:
  Files& files() { return Files::getInstance(); }
};

TEST_F(FilesTest, LookupFollowsSearchPathsThenContentRoots) {
  std::string second = root() + "/generated";
  std::string downloads = root() + "/downloads";
  files().setContentRoots({contentRoot(), second});
  // An absolute folder is tried as it stands, a relative one under each root in turn. So hd is
  // looked for in both roots before the empty entry reaches the plain roots, and the generated hd
  // file beats the packaged plain one.
  files().setSearchDirs({downloads, "hd", ""});
  writeFile(downloads + "/csv/unit.csv", "downloaded");
  writeContent("hd/csv/unit.csv", "hd");
  writeFile(second + "/hd/csv/unit.csv", "generated hd");
  writeContent("csv/unit.csv", "packaged");
  writeFile(second + "/csv/unit.csv", "generated");

  // Each step removes the winner of the step before, uncovering the next.
  const std::pair<std::string, std::string> order[] = {
      {downloads + "/csv/unit.csv", "downloaded"},   {contentRoot() + "/hd/csv/unit.csv", "hd"},
      {second + "/hd/csv/unit.csv", "generated hd"}, {contentRoot() + "/csv/unit.csv", "packaged"},
      {second + "/csv/unit.csv", "generated"},
  };
  for (const auto& [path, text] : order) {
    EXPECT_EQ(files().resolve("csv/unit.csv"), path);
    EXPECT_EQ(files().readText("csv/unit.csv"), text);
    fs::remove(path);
  }
  // With all five copies gone, resolve gives an empty string and readText no value, which differs
  // from the empty text of an empty file.
  EXPECT_EQ(files().resolve("csv/unit.csv"), "");
  EXPECT_EQ(files().readText("csv/unit.csv"), std::nullopt);
}

TEST_F(FilesTest, RememberedLookupSeesWhatChangesTheAnswer) {
  const std::string downloads = root() + "/downloads";
  const std::string next = root() + "/next";
  // The downloads folder comes first, so a file that appears there must displace an answer already
  // remembered from the package.
  files().setSearchDirs({downloads, "images"});
  const std::string packaged = contentRoot() + "/images/a.png";
  writeContent("images/a.png", "packaged");

  // A name found nowhere is not remembered: the file that appears is found.
  EXPECT_EQ(files().resolveRemembered("b.png"), "");
  writeContent("images/b.png", "late");
  EXPECT_EQ(files().resolveRemembered("b.png"), contentRoot() + "/images/b.png");

  EXPECT_EQ(files().resolveRemembered("a.png"), packaged);
  // A download's last step renames its file into place, ahead of the package.
  writeFile(downloads + "/a.part", "downloaded");
  ASSERT_TRUE(files().renameFile(downloads + "/a.part", downloads + "/a.png"));
  EXPECT_EQ(files().resolveRemembered("a.png"), downloads + "/a.png");
  // Removed by any means: the next one in the order.
  fs::remove(downloads + "/a.png");
  EXPECT_EQ(files().resolveRemembered("a.png"), packaged);
  // A content switch points the search paths at the new version's folder.
  writeFile(next + "/a.png", "next version");
  files().setSearchDirs({next, "images"});
  EXPECT_EQ(files().resolveRemembered("a.png"), next + "/a.png");
  // Tidying through the file utilities uncovers the package again.
  ASSERT_TRUE(files().removeFile(next + "/a.png"));
  EXPECT_EQ(files().resolveRemembered("a.png"), packaged);
  // The remembered lookup refuses a climbing name just as the plain one does.
  EXPECT_EQ(files().resolveRemembered("../a.png"), "");
}

TEST_F(FilesTest, AbsoluteSearchPathWithoutSlashAndAbsoluteNames) {
  std::string downloads = root() + "/downloads";
  files().setSearchDirs({downloads});
  writeFile(downloads + "/a.png", "png");
  // The search folder was given without a final slash; the lookup puts one between folder and
  // name.
  EXPECT_EQ(files().resolve("a.png"), downloads + "/a.png");

  // An absolute name skips the search folders and resolves to itself if the file exists, otherwise
  // to an empty string.
  EXPECT_EQ(files().resolve(downloads + "/a.png"), downloads + "/a.png");
  EXPECT_EQ(files().resolve(downloads + "/missing.png"), "");
  // A folder is not a resource.
  fs::create_directories(contentRoot() + "/images");
  EXPECT_EQ(files().resolve("images"), "");
  EXPECT_FALSE(files().fileExists(contentRoot() + "/images"));
  EXPECT_TRUE(files().dirExists(contentRoot() + "/images"));
  EXPECT_TRUE(files().fileExists("a.png"));
}

TEST_F(FilesTest, NamesClimbingOutOfTheirFolderAreRefused) {
  writeFile(root() + "/secret.txt", "secret");
  // Two dots are refused only as a whole path component. Names that merely contain or start with
  // them, such as ..data and a..b, stay valid.
  writeContent("csv/..data", "odd but inside");
  writeContent("csv/a..b", "inside");
  files().setSearchDirs({"csv"});
  const char* refused[] = {"../secret.txt", "csv/../../secret.txt", "..", "csv/..",
                           "csv/./../../secret.txt"};
  for (const char* name : refused) {
    size_t logsBefore = logLines().size();
    EXPECT_EQ(files().resolve(name), "") << name;
    EXPECT_EQ(files().readText(name), std::nullopt) << name;
    // Resolving and reading may each log, so the check asks for at least one new line instead of
    // an exact number.
    EXPECT_GT(logLines().size(), logsBefore) << name;
  }
  // The length 13 is 8 characters of csv/a..b, the zero byte and 4 of .png. Cut at the zero byte,
  // the name would match the existing csv/a..b, so the whole name must be refused.
  EXPECT_EQ(files().resolve(std::string("csv/a..b\0.png", 13)), "");
  EXPECT_EQ(files().readText("..data"), "odd but inside");
  // The search list holds only csv, and there is no csv/csv/a..b, so this name is found by the
  // final look in the content root itself.
  EXPECT_EQ(files().readText("csv/a..b"), "inside");
}

TEST_F(FilesTest, ReadValueMapTellsMissingFromDamaged) {
  std::string dir = writable() + "ztmaster/";
  // Creates the missing parents too; neither ztmaster nor deep is made beforehand in this test.
  ASSERT_TRUE(files().makeDirs(dir + "deep/er"));
  EXPECT_TRUE(files().dirExists(dir + "deep/er"));

  engine::ValueMap map{{"stage", engine::Value(engine::ValueVector{engine::Value(1)})}};
  ASSERT_TRUE(files().writeValueMap(map, dir + "good.plist"));
  writeFile(dir + "empty.plist", "");
  writeFile(dir + "garbage.plist", "\x89PNG garbage");
  // This is a well-formed plist, but its top level is an array where a map is required, so it
  // counts as damaged.
  writeFile(dir + "array.plist", "<plist version=\"1.0\"><array/></plist>");

  struct Case {
    std::string path;
    ReadStatus status;
  };
  const Case cases[] = {
      {dir + "good.plist", ReadStatus::Ok},
      {dir + "missing.plist", ReadStatus::Missing},
      {dir + "no/folder.plist", ReadStatus::Missing},
      {dir + "empty.plist", ReadStatus::Damaged},
      {dir + "garbage.plist", ReadStatus::Damaged},
      {dir + "array.plist", ReadStatus::Damaged},
      // A folder where the file belongs cannot be read: no damage to its content.
      {dir + "deep", ReadStatus::Unreadable},
  };
  for (const Case& c : cases) {
    engine::ValueMapRead read = files().readValueMap(c.path);
    EXPECT_EQ(read.status, c.status) << c.path;
    // A missing file is a normal outcome and carries no error text; only damaged and unreadable
    // files do. In every case but Ok the map must come back empty, so a caller never sees
    // half-read data.
    bool failed = c.status == ReadStatus::Damaged || c.status == ReadStatus::Unreadable;
    EXPECT_EQ(read.error.empty(), !failed) << c.path;
    EXPECT_EQ(read.map, c.status == ReadStatus::Ok ? map : engine::ValueMap{}) << c.path;
  }
}

TEST_F(FilesTest, RemoveAndRename) {
  std::string a = writable() + "a.plist";
  std::string b = writable() + "b.plist";
  writeFile(a, "x");
  EXPECT_TRUE(files().renameFile(a, b));
  EXPECT_FALSE(files().fileExists(a));
  EXPECT_EQ(readFile(b), "x");
  // The source is already gone, which makes a rename fail, whereas removing a missing file below
  // counts as success.
  EXPECT_FALSE(files().renameFile(a, b));
  EXPECT_TRUE(files().removeFile(b));
  EXPECT_FALSE(files().fileExists(b));
  EXPECT_TRUE(files().removeFile(b));  // already gone is fine
  fs::create_directories(writable() + "folder");
  // The folder is empty, so a plain std::filesystem::remove would delete it; removeFile must
  // refuse folders even then.
  EXPECT_FALSE(files().removeFile(writable() + "folder"));
  EXPECT_TRUE(files().dirExists(writable() + "folder"));
}

// Restores one environment variable when the test ends.
class ScopedEnv {
 public:
  explicit ScopedEnv(const char* name) : name_(name) {
    // The value is copied because a later setenv or unsetenv may invalidate the pointer from
    // getenv. An empty optional means the variable was unset, which is not the same as set to an
    // empty string.
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  // A copy would restore the variable a second time, possibly over a value set in between.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object; the string literals used here
  // do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(FilesTest, DefaultWritableDirAndContentRoots) {
  // The environment belongs to the whole process, so both variables are put back even if an
  // assertion ends the test early.
  ScopedEnv xdg("XDG_DATA_HOME");
  ScopedEnv home("HOME");
  struct Case {
    std::optional<std::string> xdg, home;
    std::string expected;
  };
  // An absolute XDG_DATA_HOME wins over HOME. A relative one is ignored as if unset, and with
  // neither variable the folder lies under the current directory.
  const Case cases[] = {
      {root() + "/xdg", root() + "/home", root() + "/xdg/zentrel/"},
      {"relative/xdg", root() + "/home", root() + "/home/.local/share/zentrel/"},
      {std::nullopt, root() + "/home", root() + "/home/.local/share/zentrel/"},
      {std::nullopt, std::nullopt, "./zentrel-data/"},
  };
  for (const Case& c : cases) {
    c.xdg ? setenv("XDG_DATA_HOME", c.xdg->c_str(), 1) : unsetenv("XDG_DATA_HOME");
    c.home ? setenv("HOME", c.home->c_str(), 1) : unsetenv("HOME");
    // The reset makes Files work out its folder again from the variables just set, in place of the
    // one the fixture chose.
    resetGameForTesting();
    EXPECT_EQ(files().writableDir(), c.expected);
    // Nothing is created until something is written.
    EXPECT_FALSE(fs::exists(c.expected)) << c.expected;
  }
  // The last reset also dropped the roots set by the fixture, so these are the built-in defaults,
  // the packaged content ahead of the generated.
  EXPECT_EQ(files().getContentRoots(),
            (std::vector<std::string>{ZENTREL_CONTENT_DIR, ZENTREL_GENERATED_DIR}));
  EXPECT_TRUE(files().searchDirs().empty());

  // An explicitly chosen folder gains its final slash and is created at once, unlike the defaults
  // above.
  files().setWritableDir(root() + "/chosen");
  EXPECT_EQ(files().writableDir(), root() + "/chosen/");
  EXPECT_TRUE(fs::is_directory(root() + "/chosen"));
}

}  // namespace
