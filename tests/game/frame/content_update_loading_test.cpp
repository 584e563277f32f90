// The loading scene with a content server on loopback: it waits for the
// download in wall time, shows its progress by the bytes, switches to the
// new content, merges it into the saves and starts on it; with no server it
// starts on the content at hand.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/Files.h"
#include "engine/event/EventDispatcher.h"
#include "engine/net/ContentPublish.h"
#include "engine/net/ContentTestServer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRunner.h"
#include "frame/Csv.h"
#include "frame/LoadingScene.h"
#include "frame/SaveFile.h"
#include "frame/SearchPaths.h"
#include "frame/Settings.h"
#include "frame/ZTResourceManager.h"
#include "game/battle/MainSceneFixture.h"
#include "roster/CharaData.h"

namespace {

class ContentUpdateLoadingTest : public MainSceneFixture {
 protected:
  void SetUp() override {
    MainSceneFixture::SetUp();
    engine::Files::getInstance().setContentRoots({ZENTREL_CONTENT_DIR, ZENTREL_GENERATED_DIR});
  }

  static LoadingScene* loading() {
    engine::Scene* scene = engine::SceneRunner::getInstance().current();
    if (!scene || scene->childCount() == 0) return nullptr;
    return dynamic_cast<LoadingScene*>(scene->getChildren().front().get());
  }

  // A new process on the same files, with the content server configured.
  void restartWithServer(const std::string& manifestUrl) {
    SaveFile::flushAll();
    restartOnSameFiles();
    engine::Files::getInstance().setContentRoots({ZENTREL_CONTENT_DIR, ZENTREL_GENERATED_DIR});
    configureSearchPaths();
    Settings::getInstance().setForTesting("content_manifest_url", engine::Value(manifestUrl));
  }

  // The saved level of a hero, or nullopt when the roster lacks it.
  static std::optional<int> heroLevel(const std::string& id) {
    for (const engine::Value& entry : CharaData::getInstance().getCharaList()) {
      if (engine::valueAt(entry.asMap(), "chara_id").asString() == id)
        return engine::valueAt(entry.asMap(), "chara_lv").asInt();
    }
    return std::nullopt;
  }

  // Shows the loading scene and steps frames (in wall time, as the launch
  // does while a download runs) until it has started up; false after
  // `seconds`.
  bool loadUntilStartedUp(double seconds) {
    engine::SceneRunner::getInstance().runFirst(
        LoadingScene::createScene([](const StartUpResult&) { return nullptr; }));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
      stepFrames(1);
      if (loading() && loading()->hasStartedUp()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }

  std::string message() const {
    return loading()->getChildByTag<engine::Label>(LoadingScene::kTagMessage)->getText();
  }
};

TEST_F(ContentUpdateLoadingTest, ANewVersionIsDownloadedAndTheStartUpReadsIt) {
  const std::string source = root() + "/source";
  writeFile(source + "/csv/notice.csv", "notices\nid,text\n1,downloaded\n");
  ASSERT_TRUE(engine::publishContent(source, root() + "/served", 5).ok);
  net_test::ContentTestServer server(root() + "/served");
  Settings::getInstance().setForTesting("content_manifest_url",
                                        engine::Value(server.manifestUrl()));

  ASSERT_TRUE(loadUntilStartedUp(10.0));
  EXPECT_TRUE(loading()->isContentUpdated());
  EXPECT_FALSE(ZTResourceManager::getInstance().startedWithoutServer());
  EXPECT_EQ(downloadedContentFolder(writable()), writable() + "assets/5");
  CsvTable notices = Csv::load("notice");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(Csv::cell(notices[0], "text"), "downloaded");
  // Tables the version does not list still come from the packaged content.
  EXPECT_FALSE(Csv::load("config").empty());
}

TEST_F(ContentUpdateLoadingTest, WithoutAServerTheGameStartsOnTheContentAtHand) {
  net_test::RefusingPort refusing;
  Settings::getInstance().setForTesting("content_manifest_url",
                                        engine::Value(refusing.baseUrl() + "/manifest.json"));
  ASSERT_TRUE(loadUntilStartedUp(5.0));
  EXPECT_TRUE(ZTResourceManager::getInstance().startedWithoutServer());
  EXPECT_FALSE(loading()->isContentUpdated());
  EXPECT_EQ(message(), "データを更新できませんでした。\n現在のデータで起動します");
  EXPECT_TRUE(logged("starting on the content at hand"));
  EXPECT_EQ(downloadedContentFolder(writable()), writable() + "assets");
}

TEST_F(ContentUpdateLoadingTest, AfterTheFifthFailedTryTheGameStartsOnTheContentAtHand) {
  const std::string source = root() + "/source";
  writeFile(source + "/csv/notice.csv", "notices\nid,text\n1,downloaded\n");
  ASSERT_TRUE(engine::publishContent(source, root() + "/served", 5).ok);
  net_test::ContentTestServer server(root() + "/served");
  server.failFilesWith500(true);
  Settings::getInstance().setForTesting("content_manifest_url",
                                        engine::Value(server.manifestUrl()));

  ASSERT_TRUE(loadUntilStartedUp(10.0));
  EXPECT_TRUE(ZTResourceManager::getInstance().startedWithoutServer());
  EXPECT_EQ(ZTResourceManager::getInstance().retryCount(), 0) << "the counter starts over";
  EXPECT_TRUE(logged("the update failed 5 times"));
  auto requests = server.requests();
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "5/csv/notice.csv"), 5);
  EXPECT_EQ(downloadedContentFolder(writable()), writable() + "assets");
  EXPECT_EQ(message(), "データを更新できませんでした。\n現在のデータで起動します");
}

// A new hero table from the server reaches a player who has played: the
// progress saved before is kept and the new hero joins the roster, on disk.
TEST_F(ContentUpdateLoadingTest, AHeroTableFromTheServerMergesIntoTheSavedRoster) {
  startStores();  // the first start, on the packaged heroes
  ASSERT_EQ(CharaData::getInstance().levelup(), 1);
  ASSERT_EQ(CharaData::getInstance().levelup(), 1);
  ASSERT_EQ(heroLevel("1"), 3);
  const size_t heroes = CharaData::getInstance().getCharaList().size();
  ASSERT_FALSE(heroLevel("31"));

  const std::string source = root() + "/source";
  writeFile(source + "/csv/chara_master.csv",
            readFile(std::string(ZENTREL_CONTENT_DIR) + "/csv/chara_master.csv") +
                "31,1,新しい勇者,18000000000000,5000000000000000000000000000,1,1\n"
                "31,2,新しい勇者,18500000000000,5200000000000000000000000000,1,1\n");
  ASSERT_TRUE(engine::publishContent(source, root() + "/served", 5).ok);
  net_test::ContentTestServer server(root() + "/served");
  restartWithServer(server.manifestUrl());

  ASSERT_TRUE(loadUntilStartedUp(10.0));
  EXPECT_TRUE(loading()->isContentUpdated());
  EXPECT_EQ(heroLevel("1"), 3) << "the progress saved before";
  EXPECT_EQ(heroLevel("31"), 0) << "the new hero, not bought yet";
  EXPECT_EQ(CharaData::getInstance().getCharaList().size(), heroes + 1);

  // The merge was written: the next start reads both from the save.
  engine::SceneRunner::getInstance().stop();
  restartWithServer("");
  CharaData::getInstance().initialize();
  EXPECT_EQ(heroLevel("1"), 3);
  EXPECT_EQ(heroLevel("31"), 0);
}

// The bar follows the bytes received over the bytes to fetch, not the count
// of files: two small files and a large one, sent slowly in blocks.
TEST_F(ContentUpdateLoadingTest, TheProgressBarFollowsTheBytesReceived) {
  const std::string source = root() + "/source";
  const std::vector<std::pair<std::string, size_t>> files = {
      {"images/a.bin", 100000}, {"images/b.bin", 100000}, {"images/c.bin", 800000}};
  double total = 0;
  for (const auto& [path, size] : files) {
    writeFile(source + "/" + path, std::string(size, 'x'));
    total += static_cast<double>(size);
  }
  ASSERT_TRUE(engine::publishContent(source, root() + "/served", 5).ok);
  net_test::ContentTestServer server(root() + "/served");
  constexpr size_t kBlock = 8192;
  server.sendSlowly(kBlock, std::chrono::milliseconds(4));
  Settings::getInstance().setForTesting("content_manifest_url",
                                        engine::Value(server.manifestUrl()));

  engine::SceneRunner::getInstance().runFirst(
      LoadingScene::createScene([](const StartUpResult&) { return nullptr; }));
  stepFrames(1);  // the layer has entered and listens first
  struct Sample {
    double bar;   // the bar's width, in percent
    double sent;  // the bytes the server had sent, in percent
    std::string message;
  };
  std::vector<Sample> samples;
  engine::EventDispatcher::getInstance().listen(
      ZTResourceManager::EVENT_PROGRESS, [&](const engine::Value*) {
        engine::Node* back = loading()->getChildByTag(LoadingScene::kTagProgress);
        const float scale = back->getChildByTag(LoadingScene::kTagProgressBar)->getScaleX();
        samples.push_back({scale * 100.0, server.slowBytesSent() / total * 100.0, message()});
      });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!loading()->hasStartedUp() && std::chrono::steady_clock::now() < deadline) {
    stepFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(loading()->hasStartedUp());

  ASSERT_GE(samples.size(), 10u);
  EXPECT_NEAR(samples.back().bar, 100.0, 1e-4);
  EXPECT_EQ(samples.back().message, "データ処理中です。\nしばらくお待ち下さい");
  const double block = kBlock / total * 100.0;
  bool tracked = false;
  for (size_t i = 0; i < samples.size(); ++i) {
    const Sample& s = samples[i];
    SCOPED_TRACE("sample " + std::to_string(i) + ": bar " + std::to_string(s.bar) + "%, sent " +
                 std::to_string(s.sent) + "%");
    if (i > 0) {
      EXPECT_GE(s.bar, samples[i - 1].bar) << "the bar never goes back";
    }
    // Never ahead of the bytes (a block may be on its way as it is counted).
    EXPECT_LE(s.bar, s.sent + block + 0.1);
    if (s.bar < 100) {
      char shown[32];
      std::snprintf(shown, sizeof shown, "%.2f%%", s.bar);
      EXPECT_NE(s.message.find(shown), std::string::npos) << s.message;
    }
    if (s.bar > 5 && s.bar < 95 && std::abs(s.bar - s.sent) <= 2 * block + 0.1) tracked = true;
  }
  EXPECT_TRUE(tracked) << "midway, the bar shows the fraction of the bytes received";
}

}  // namespace
