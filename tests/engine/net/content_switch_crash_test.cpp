// The switch to a new content version under a crash at every file operation:
// each cut-off point leaves the old version or the new one complete in use.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "TestEnvironment.h"
#include "engine/core/AtomicFile.h"
#include "engine/net/ContentStore.h"

namespace {

using Files = std::map<std::string, std::string>;

class ContentSwitchCrashTest : public GameTest {
 protected:
  // Size and SHA-256 come from the same text that stage() writes, so the manifest fits the staged
  // files byte for byte.
  static engine::Manifest manifestOf(int64_t version, const Files& files) {
    engine::Manifest manifest;
    manifest.contentVersion = version;
    for (const auto& [path, text] : files) {
      manifest.assets.push_back({path, text.size(), engine::sha256Hex(text)});
    }
    return manifest;
  }
  // Puts a version's files in its folder, as the downloads do.
  static void stage(const engine::ContentStore& store, int64_t version, const Files& files) {
    for (const auto& [path, text] : files)
      writeFile(store.assetPath(version, path), text);
  }
  // True when the version in use is `version` and holds exactly `files`.
  static bool inUseIs(const engine::ContentStore& store, int64_t version, const Files& files) {
    auto manifest = store.current();
    if (!manifest || manifest->contentVersion != version) return false;
    // The loop below only looks for the expected files, so the count is what catches a manifest
    // that lists extra ones.
    if (manifest->assets.size() != files.size()) return false;
    for (const auto& [path, text] : files) {
      if (readFile(store.assetPath(version, path)) != text) return false;
    }
    return true;
  }
};

TEST_F(ContentSwitchCrashTest, EveryCutOffPointLeavesOneWholeVersion) {
  // One path is in both versions with different text, one is only in the old and one only in the
  // new, so a mix of the two fails inUseIs() for both.
  const Files oldFiles = {{"csv/hero.csv", "old heroes"}, {"images/gone.png", "gone"}};
  const Files newFiles = {{"csv/hero.csv", "new heroes"}, {"csv/item.csv", "items"}};
  bool sawOld = false;
  bool sawNew = false;
  for (int allowed = 0; allowed < 100; ++allowed) {
    // A fresh folder per round keeps the leftovers of one crash out of the next.
    const std::string dir = writable() + "run" + std::to_string(allowed) + "/assets";
    engine::ContentStore store(dir);
    stage(store, 1, oldFiles);
    ASSERT_TRUE(store.commit(manifestOf(1, oldFiles)));
    stage(store, 2, newFiles);

    // Armed once version 1 is in use and version 2 is staged, so the count covers just the second
    // commit. It is cleared before tidy(), which plays the part of a restart with working file
    // operations.
    engine::setFileCrashAfterForTesting(allowed);
    const bool committed = store.commit(manifestOf(2, newFiles));
    const bool crashed = engine::fileCrashHappenedForTesting();
    engine::clearFileCrashForTesting();
    // The next start tidies up before anything reads the content.
    store.tidy();

    const bool isOld = inUseIs(store, 1, oldFiles);
    const bool isNew = inUseIs(store, 2, newFiles);
    EXPECT_TRUE(isOld || isNew) << "crash after " << allowed << " operations";
    // This holds in one direction only: a commit that reports success must have switched, while
    // one cut off after the switch may report failure with version 2 in use.
    EXPECT_TRUE(!committed || isNew) << allowed;
    sawOld |= isOld;
    sawNew |= isNew;
    if (isNew) {
      EXPECT_FALSE(std::filesystem::exists(dir + "/1")) << allowed;
    }
    // The first round without a crash let the whole commit through, so larger allowances would
    // only repeat it; 100 is just an upper bound.
    if (!crashed) {
      EXPECT_TRUE(committed);
      break;
    }
  }
  // Both outcomes must have come up, or the rounds would not have straddled the moment of the
  // switch.
  EXPECT_TRUE(sawOld);
  EXPECT_TRUE(sawNew);
}

TEST_F(ContentSwitchCrashTest, AnIncompleteVersionIsNeitherSwitchedToNorUsed) {
  engine::ContentStore store(writable() + "assets");
  const Files files = {{"a.png", "a"}, {"b.png", "b"}};
  stage(store, 1, files);
  ASSERT_TRUE(store.commit(manifestOf(1, files)));
  // The manifest below also lists b.png, which is not staged, so the commit has to refuse.
  stage(store, 2, {{"a.png", "a2"}});
  EXPECT_FALSE(store.commit(manifestOf(2, {{"a.png", "a2"}, {"b.png", "b2"}})));
  EXPECT_TRUE(inUseIs(store, 1, files));
  // A version folder damaged after the switch is not used at all.
  std::filesystem::remove(store.assetPath(1, "b.png"));
  EXPECT_FALSE(store.current());
  EXPECT_TRUE(logContains("lacks b.png"));
}

TEST_F(ContentSwitchCrashTest, TidyKeepsNewerDownloadsAndRemovesTheRest) {
  engine::ContentStore store(writable() + "assets");
  // Version 4 in use gets an older neighbour, 3, and a newer one, 5, whose half file must outlive
  // tidy().
  stage(store, 4, {{"a.png", "a"}});
  ASSERT_TRUE(store.commit(manifestOf(4, {{"a.png", "a"}})));
  writeFile(store.assetPath(3, "x.png"), "older");
  writeFile(store.assetPath(5, "x.png.part"), "newer, half");
  writeFile(store.assetPath(4, "stray.png"), "unlisted");
  writeFile(writable() + "assets/junk", "junk");
  store.tidy();
  EXPECT_FALSE(std::filesystem::exists(store.versionDir(3)));
  EXPECT_TRUE(std::filesystem::exists(store.assetPath(5, "x.png.part")));
  EXPECT_FALSE(std::filesystem::exists(store.assetPath(4, "stray.png")));
  EXPECT_FALSE(std::filesystem::exists(writable() + "assets/junk"));
  EXPECT_EQ(readFile(store.assetPath(4, "a.png")), "a");
}

}  // namespace
