// The launcher with a content server configured in its data folder: a
// headless run downloads the published content from loopback, merges it
// into the saves and then plays; with the server gone it plays on what it
// has. The server runs in this process, the launcher in a child process.

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "ChildProcess.h"
#include "TestEnvironment.h"
#include "engine/core/Plist.h"
#include "engine/core/Value.h"
#include "engine/net/ContentPublish.h"
#include "engine/net/ContentTestServer.h"
#include "engine/net/NetTestSupport.h"

namespace fs = std::filesystem;

namespace {

using child_process::launcherPath;
using LauncherRun = child_process::Outcome;
constexpr auto runCommand = child_process::run;

class ContentLauncherTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    launcher_ = launcherPath();
    if (launcher_.empty()) GTEST_SKIP() << "the launcher is not built beside the tests";
    dataDir_ = root() + "/player";
  }

  // A headless run of `seconds` game seconds, bounded in wall time.
  LauncherRun play(double seconds) {
    return runCommand("timeout 120 '" + launcher_ + "' --headless --seed 3 --seconds " +
                      std::to_string(seconds) + " --data-dir '" + dataDir_ + "'");
  }

  void configureServer(const std::string& manifestUrl) {
    engine::ValueMap settings;
    settings["content_manifest_url"] = manifestUrl;
    settings["content_connect_timeout_seconds"] = 2.0;
    writeFile(dataDir_ + "/settings.plist", engine::plist::serialize(settings));
  }

  std::optional<engine::ValueMap> save(const std::string& name) const {
    return engine::plist::parse(readFile(dataDir_ + "/ztmaster/" + name));
  }

  // The saved level of a hero, or nullopt when the roster lacks it.
  std::optional<int> heroLevel(const std::string& id) const {
    std::optional<engine::ValueMap> roster = save("chara_master.plist");
    if (!roster) return std::nullopt;
    for (const engine::Value& entry : engine::valueAt(*roster, "chara").asVector()) {
      if (engine::valueAt(entry.asMap(), "chara_id").asString() == id)
        return engine::valueAt(entry.asMap(), "chara_lv").asInt();
    }
    return std::nullopt;
  }

  // Puts the first hero at `level` in the saved roster, as playing would.
  void raiseFirstHero(int level) {
    std::optional<engine::ValueMap> roster = save("chara_master.plist");
    ASSERT_TRUE(roster);
    engine::ValueVector& heroes = (*roster)["chara"].asVector();
    ASSERT_FALSE(heroes.empty());
    heroes[0].asMap()["chara_lv"] = level;
    writeFile(dataDir_ + "/ztmaster/chara_master.plist", engine::plist::serialize(*roster));
  }

  std::string launcher_;
  std::string dataDir_;
};

TEST_F(ContentLauncherTest, AHeadlessRunDownloadsMergesThenPlays) {
  const LauncherRun first = play(2);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  raiseFirstHero(3);

  const std::string source = root() + "/source";
  writeFile(source + "/csv/chara_master.csv",
            readFile(std::string(ZENTREL_CONTENT_DIR) + "/csv/chara_master.csv") +
                "31,1,新しい勇者,18000000000000,5000000000000000000000000000,1,1\n");
  ASSERT_TRUE(engine::publishContent(source, root() + "/served", 5).ok);
  net_test::ContentTestServer server(root() + "/served");
  configureServer(server.manifestUrl());

  const LauncherRun second = play(3);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  const size_t switched = second.output.find("content version 5 is in use");
  const size_t started = second.output.find("start-up: later start");
  const size_t played = second.output.find("headless: 3.0 s of game time");
  ASSERT_NE(switched, std::string::npos) << second.output;
  ASSERT_NE(started, std::string::npos) << second.output;
  ASSERT_NE(played, std::string::npos) << second.output;
  EXPECT_LT(switched, started) << "the download comes before the stores start";
  EXPECT_NE(second.output.find("menu: page 2 opened"), std::string::npos) << "the main scene ran";
  EXPECT_EQ(second.output.find("starting on the content at hand"), std::string::npos);

  EXPECT_EQ(heroLevel("1"), 3) << "the progress saved before the update";
  EXPECT_EQ(heroLevel("31"), 0) << "the new hero, merged into the save";
  std::optional<engine::Manifest> inUse =
      engine::parseManifest(readFile(dataDir_ + "/assets/manifest.json")).manifest;
  ASSERT_TRUE(inUse);
  EXPECT_EQ(inUse->contentVersion, 5);

  // The next start, with the server gone, plays on the downloaded content.
  net_test::RefusingPort refusing;
  configureServer(refusing.baseUrl() + "/manifest.json");
  const LauncherRun third = play(1);
  ASSERT_EQ(third.exitCode, 0) << third.output;
  EXPECT_NE(third.output.find("starting on the content at hand"), std::string::npos)
      << third.output;
  EXPECT_NE(third.output.find("headless: 1.0 s of game time"), std::string::npos) << third.output;
  EXPECT_EQ(heroLevel("31"), 0);
  EXPECT_EQ(heroLevel("1"), 3);
}

}  // namespace
