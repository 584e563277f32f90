// The loading scene with a content server on loopback: it waits for the
// download in wall time, switches to the new content and starts on it; with
// no server it starts on the content at hand.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Files.h"
#include "engine/net/ContentPublish.h"
#include "engine/net/ContentTestServer.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneRunner.h"
#include "frame/Csv.h"
#include "frame/LoadingScene.h"
#include "frame/SearchPaths.h"
#include "frame/Settings.h"
#include "frame/ZTResourceManager.h"
#include "game/battle/MainSceneFixture.h"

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

}  // namespace
