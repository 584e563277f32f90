// The content updater against a real static server on loopback: each case
// leaves either the old content whole or the new content whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TestEnvironment.h"
#include "engine/net/ContentPublish.h"
#include "engine/net/ContentStore.h"
#include "engine/net/ContentTestServer.h"
#include "engine/net/ContentUpdater.h"

namespace {

using Kind = engine::ContentUpdateEvent::Kind;

// Holds a source folder, the served folder it is published to, a server over that folder and one
// updater that lives across the update() calls of a test, so a second call acts as a retry or a
// later check by the same object.
class ContentUpdateTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    served_ = root() + "/served";
    source_ = root() + "/source";
    server_ = std::make_unique<net_test::ContentTestServer>(served_);
  }
  void TearDown() override {
    // The updater goes first because it talks to the server and its callback writes into this
    // fixture; both must be gone before the base class clears up.
    updater_.reset();
    server_.reset();
    GameTest::TearDown();
  }

  std::string assetsDir() const { return writable() + "assets"; }

  // Publishes the source folder, with `files` written into it, as `version`.
  void publish(int64_t version, const std::vector<std::pair<std::string, std::string>>& files) {
    // Files are added or overwritten and nothing is removed, so what an earlier publish() wrote is
    // published again unless the test deletes it from source_.
    for (const auto& [path, text] : files)
      writeFile(source_ + "/" + path, text);
    engine::PublishResult result = engine::publishContent(source_, served_, version);
    // A fatal check in a helper returns from the helper alone; the test itself goes on after a
    // failed publish.
    ASSERT_TRUE(result.ok) << result.error;
  }

  // Runs one update (or a retry of the last) and returns its last event.
  Kind update(int64_t packagedVersion = 1) {
    // Without this, ended_() would see the final event of the previous run and the pump below
    // would stop at once.
    events_.clear();
    // Built on the first call only: later calls ignore packagedVersion, and a test that has put
    // its own updater in place keeps it.
    if (!updater_) {
      engine::ContentUpdateConfig config;
      config.manifestUrl = server_->manifestUrl();
      config.assetsDir = assetsDir();
      config.packagedRoots = {contentRoot()};
      config.packagedVersion = packagedVersion;
      config.timeouts = {2.0, 5.0};
      // One MiB, so that the hostile manifest announcing two MiB is over the limit.
      config.limits.maxAssetSize = 1024 * 1024;
      updater_ = std::make_unique<engine::ContentUpdater>(
          config, [this](const engine::ContentUpdateEvent& event) { events_.push_back(event); });
    }
    updater_->start();
    const bool ended = net_test::pumpUntil([this] { return ended_(); }, 10.0);
    EXPECT_TRUE(ended);
    // With no event at all the answer is Progress, which does not end a run and so cannot match an
    // expected ending.
    return events_.empty() ? Kind::Progress : events_.back().kind;
  }

  // Looks at the last event only. Progress and AssetUpdated are steps on the way; the four kinds
  // named here end a run.
  bool ended_() const {
    return !events_.empty() &&
           (events_.back().kind == Kind::Finished || events_.back().kind == Kind::Failed ||
            events_.back().kind == Kind::UpToDate || events_.back().kind == Kind::ManifestFailed);
  }

  std::optional<int64_t> versionInUse() const {
    // A store opened anew on the folder, apart from the updater, so the answer does not lean on
    // what the updater holds in memory.
    auto manifest = engine::ContentStore(assetsDir()).current();
    if (!manifest) return std::nullopt;
    return manifest->contentVersion;
  }
  std::string inUse(const std::string& path) const {
    engine::ContentStore store(assetsDir());
    auto manifest = store.current();
    // Empty text when no version is in use.
    return manifest ? readFile(store.assetPath(manifest->contentVersion, path)) : std::string();
  }

  std::string served_;
  std::string source_;
  std::unique_ptr<net_test::ContentTestServer> server_;
  std::unique_ptr<engine::ContentUpdater> updater_;
  std::vector<engine::ContentUpdateEvent> events_;
};

TEST_F(ContentUpdateTest, AFirstUpdateTakesTheNewVersionWhole) {
  // The same text is packaged and published, so the digests agree and the updater can take this
  // file from packagedRoots.
  writeContent("csv/hero.csv", "packaged heroes");
  publish(2, {{"csv/hero.csv", "packaged heroes"}, {"images/new.png", "new picture"}});

  EXPECT_EQ(update(), Kind::Finished);
  EXPECT_EQ(versionInUse(), 2);
  EXPECT_EQ(inUse("images/new.png"), "new picture");
  EXPECT_EQ(inUse("csv/hero.csv"), "packaged heroes");
  // The file already packaged was copied, not downloaded.
  auto requests = server_->requests();
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "2/csv/hero.csv"), 0);
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "2/images/new.png"), 1);
  auto updated = std::count_if(events_.begin(), events_.end(),
                               [](const auto& e) { return e.kind == Kind::AssetUpdated; });
  // The copied file raises no AssetUpdated event: two files are listed, one was downloaded, one
  // event is expected.
  EXPECT_EQ(updated, 1);
}

// File names are not URL syntax: each is asked for by its own name, however
// it is spelt, and none is taken for a query, a fragment or an escape.
TEST_F(ContentUpdateTest, FileNamesWithURLCharactersAreAskedForByTheirOwnName) {
  // The name images/no is what a request for images/no#1.png shrinks to if the hash starts a
  // fragment, so such a mistake would fetch a real but different file. In 100%25.csv the
  // characters %25 belong to the name; one decoding too many would ask for 100%.csv.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"images/a b.png", "space"},      {"images/no#1.png", "hash"},
      {"images/why?.png", "question"},  {"csv/100%25.csv", "percent"},
      {"images/位置.png", "non-ASCII"}, {"images/no", "a prefix of another name"},
  };
  publish(2, files);

  ASSERT_EQ(update(), Kind::Finished);
  auto requests = server_->requests();
  for (const auto& [path, text] : files) {
    EXPECT_EQ(inUse(path), text) << path;
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "2/" + path), 1) << path;
  }
}

TEST_F(ContentUpdateTest, ALaterVersionReplacesTheOldAndRemovesWhatItNoLongerLists) {
  publish(2, {{"csv/hero.csv", "v2 heroes"}, {"images/old.png", "old"}});
  ASSERT_EQ(update(), Kind::Finished);
  // publish() takes the whole source folder, so the file has to leave it to be missing from
  // version 3.
  std::filesystem::remove(source_ + "/images/old.png");
  publish(3, {{"csv/hero.csv", "v3 heroes"}});

  EXPECT_EQ(update(), Kind::Finished);
  EXPECT_EQ(versionInUse(), 3);
  EXPECT_EQ(inUse("csv/hero.csv"), "v3 heroes");
  EXPECT_FALSE(std::filesystem::exists(assetsDir() + "/2"));
  EXPECT_FALSE(std::filesystem::exists(assetsDir() + "/3/images/old.png"));
}

TEST_F(ContentUpdateTest, NothingNewChangesNothing) {
  publish(1, {{"csv/hero.csv", "heroes"}});
  // The published version equals the packaged one, so the run ends after the manifest: no store is
  // filled and a single request is made.
  EXPECT_EQ(update(1), Kind::UpToDate);
  EXPECT_EQ(versionInUse(), std::nullopt);
  auto requests = server_->requests();
  EXPECT_EQ(requests, std::vector<std::string>{"manifest.json"});
}

TEST_F(ContentUpdateTest, AConnectionCutMidFileResumesWithARangeRequest) {
  publish(2, {{"csv/hero.csv", "v2"}});
  ASSERT_EQ(update(), Kind::Finished);
  const std::string big(200000, 'z');
  publish(3, {{"csv/hero.csv", "v3"}, {"images/big.png", big}});
  // The server cuts the connection once, after 70000 of the 200000 bytes, so the next run has to
  // ask for the rest from offset 70000.
  server_->dropOnce("3/images/big.png", 70000);

  // The run fails as a whole: version 2 stays in use, hero.csv included, although version 3 has a
  // new one.
  EXPECT_EQ(update(), Kind::Failed);
  EXPECT_EQ(versionInUse(), 2);
  EXPECT_EQ(inUse("csv/hero.csv"), "v2");

  EXPECT_EQ(update(), Kind::Finished);
  EXPECT_EQ(versionInUse(), 3);
  EXPECT_EQ(inUse("images/big.png"), big);
  auto requests = server_->requests();
  EXPECT_NE(std::find(requests.begin(), requests.end(), "3/images/big.png bytes=70000-"),
            requests.end());
}

TEST_F(ContentUpdateTest, ProgressFollowsTheBytes) {
  // The sizes are 100000 and 300000 bytes, so a.png alone makes 100000 / 400000 = 25 percent,
  // inside the window from 20 to 30 checked below.
  publish(2, {{"a.png", std::string(100000, 'a')}, {"b.png", std::string(300000, 'b')}});
  ASSERT_EQ(update(), Kind::Finished);
  std::vector<double> percents;
  for (const auto& event : events_) {
    if (event.kind == Kind::Progress) percents.push_back(event.percent);
  }
  ASSERT_GE(percents.size(), 3u);
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_DOUBLE_EQ(percents.back(), 100.0);
  // After the first file a quarter of the bytes is in.
  EXPECT_NE(
      std::find_if(percents.begin(), percents.end(), [](double p) { return p > 20 && p < 30; }),
      percents.end());
}

TEST_F(ContentUpdateTest, Http500FailsUntilTheServerRecovers) {
  publish(2, {{"csv/hero.csv", "v2"}});
  ASSERT_EQ(update(), Kind::Finished);
  publish(3, {{"csv/hero.csv", "v3"}});
  // The manifest request fails too, so the run ends as ManifestFailed before any file is asked
  // for. Two failures in a row show that the same updater can be started again after each.
  server_->failWith500(true);
  EXPECT_EQ(update(), Kind::ManifestFailed);
  EXPECT_EQ(update(), Kind::ManifestFailed);
  EXPECT_EQ(versionInUse(), 2);
  server_->failWith500(false);
  EXPECT_EQ(update(), Kind::Finished);
  EXPECT_EQ(versionInUse(), 3);
}

TEST_F(ContentUpdateTest, AServerThatIsNotThereLeavesTheContentAsItIs) {
  publish(2, {{"csv/hero.csv", "v2"}});
  ASSERT_EQ(update(), Kind::Finished);
  net_test::RefusingPort refusing;
  engine::ContentUpdateConfig config;
  config.manifestUrl = refusing.baseUrl() + "/manifest.json";
  config.assetsDir = assetsDir();
  config.packagedVersion = 1;
  // Replacing the updater makes update() skip its own set-up and use this configuration, whose
  // address refuses connections.
  updater_ = std::make_unique<engine::ContentUpdater>(
      config, [this](const engine::ContentUpdateEvent& event) { events_.push_back(event); });
  events_.clear();
  EXPECT_EQ(update(), Kind::ManifestFailed);
  EXPECT_EQ(versionInUse(), 2);
}

TEST_F(ContentUpdateTest, HostileManifestsAndFilesLeaveTheOldContentWhole) {
  publish(2, {{"csv/hero.csv", "v2 heroes"}});
  ASSERT_EQ(update(), Kind::Finished);
  const std::string good = "v3 heroes";
  // The good text is 9 bytes long, which is the size that the manifests below announce, except the
  // one above the limit.
  const std::string digest = engine::sha256Hex(good);
  auto manifest = [&](const std::string& path, uint64_t size, const std::string& sha,
                      int64_t version = 3) {
    engine::Manifest m;
    m.contentVersion = version;
    m.baseUrl = "3/";
    m.assets = {{path, size, sha}};
    return engine::writeManifest(m);
  };
  auto withPath = [&](const std::string& path) {
    return R"({"format": 1, "content_version": 3, "base_url": "3/", "assets": [{"path": ")" + path +
           R"(", "size": 9, "sha256": ")" + digest + R"("}]})";
  };
  struct Case {
    const char* what;
    std::string manifest;
    std::string servedFile;  // what the server answers for 3/csv/hero.csv
    Kind expected;
    const char* logFragment;
  };
  // The file cases break one rule at a time. The text "v3 Heroes" has the announced 9 bytes, so
  // only the digest can tell it apart; the longer and shorter files must be stopped by their size.
  // The downgrade is no error: version 1 is below version 2 in use, so the run ends as UpToDate.
  const Case cases[] = {
      {"not JSON", "{\"format\": 1,", good, Kind::ManifestFailed, "manifest refused"},
      {"a climbing path", withPath("../../escape.txt"), good, Kind::ManifestFailed, "unsafe"},
      {"an absolute path", withPath("/tmp/escape.txt"), good, Kind::ManifestFailed, "unsafe"},
      {"a backslash", withPath("csv\\\\hero.csv"), good, Kind::ManifestFailed, "unsafe"},
      {"a NUL", withPath("csv/hero.csv\\u0000"), good, Kind::ManifestFailed, "unsafe"},
      {"a size above the limit", manifest("csv/hero.csv", 2 * 1024 * 1024, digest), good,
       Kind::ManifestFailed, "above the limit"},
      {"a wrong digest", manifest("csv/hero.csv", 9, digest), "v3 Heroes", Kind::Failed, "SHA-256"},
      {"more bytes than announced", manifest("csv/hero.csv", 9, digest), good + " and more",
       Kind::Failed, "more than the 9 bytes"},
      {"fewer bytes than announced", manifest("csv/hero.csv", 9, digest), "v3", Kind::Failed,
       "announced 9"},
      {"a downgrade", manifest("csv/hero.csv", 9, digest, 1), good, Kind::UpToDate,
       "older than version 2"},
  };
  for (const Case& c : cases) {
    // The cases share one updater and one store, so each must also leave version 2 fit for the
    // next; both answers are replaced every round to keep the previous case out.
    server_->serveInstead("manifest.json", c.manifest);
    server_->serveInstead("3/csv/hero.csv", c.servedFile);
    EXPECT_EQ(update(), c.expected) << c.what;
    EXPECT_TRUE(logContains(c.logFragment)) << c.what;
    EXPECT_EQ(versionInUse(), 2) << c.what;
    EXPECT_EQ(inUse("csv/hero.csv"), "v2 heroes") << c.what;
    EXPECT_FALSE(std::filesystem::exists(root() + "/escape.txt")) << c.what;
    EXPECT_FALSE(std::filesystem::exists("/tmp/escape.txt")) << c.what;
  }
}

}  // namespace
