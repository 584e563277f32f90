/*
 * Runs the complete start-up and checks the order in which the stores are initialized and updated,
 * what counts as a first start, how replaced tables reach the saves, and how a save batch that was
 * cut short is completed. run() records every store and step the start-up reports in steps_, which
 * tests compare with lists built by everyStore. Each restart clears memory but keeps the files, so
 * a later run sees the run count and saves of earlier ones. The log sink gathers all lines above
 * or below Info in complaints_, which a clean start leaves empty.
 */
#include "frame/StartUp.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "TestEnvironment.h"
#include "engine/action/Action.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"
#include "engine/scene/Node.h"
#include "frame/Common.h"
#include "frame/Csv.h"
#include "frame/SaveBatch.h"
#include "frame/SaveFile.h"
#include "frame/Sound.h"
#include "frame/UserDefaultKeys.h"
#include "shop/ShopData.h"
#include "state/AppData.h"

namespace {

using Step = StartUp::Step;
using Steps = std::vector<std::pair<std::string, Step>>;

// The exact order in which the start-up must report its stores; a store added, removed or moved
// there has to be changed here too.
const std::vector<std::string> kStoreOrder = {
    "AppData",   "QuestData",   "CharaData",    "ItemData",  "MagicData",
    "ShopData",  "MonsterData", "TutorialData", "ArenaData", "MissionData",
    "PartyData", "GachaData",   "MixItemData"};

Steps everyStore(Step step) {
  Steps steps;
  for (const std::string& name : kStoreOrder)
    steps.emplace_back(name, step);
  return steps;
}

}  // namespace

// The start-up on the packaged content. Tables written by a test sit in front
// of the packaged ones, as downloaded content does.
class StartUpTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    useContent();
    // The line arrives as a view, so it is stored as a string of its own that can still be read
    // after the sink returns.
    engine::setLogSink([this](engine::LogLevel level, std::string_view line) {
      if (level != engine::LogLevel::Info) complaints_.emplace_back(line);
    });
  }

  // A new process on the same files, the content updater having run.
  void restart() {
    // The content roots and sounds are set up again after every restart, just as SetUp does after
    // the base fixture.
    restartOnSameFiles();
    useContent();
  }

  // The packaged roots behind the test's own; the sounds the updater would
  // have downloaded into the writable directory.
  void useContent() {
    engine::Files::getInstance().setContentRoots(
        {contentRoot(), ZENTREL_CONTENT_DIR, ZENTREL_GENERATED_DIR});
    namespace fs = std::filesystem;
    const fs::path downloaded = writable() + "assets/sounds";
    fs::create_directories(downloaded);
    for (const auto& file : fs::directory_iterator(fs::path(ZENTREL_GENERATED_DIR) / "sounds")) {
      const std::string name = file.path().filename().string();
      // Only the effects and stage music are copied. Every restart repeats the copy into the same
      // directory, and copy_file would throw on the existing files without the overwrite option.
      if (name.starts_with("effect") || name.starts_with("bgm_stage_"))
        fs::copy_file(file.path(), downloaded / name, fs::copy_options::overwrite_existing);
    }
  }

  // Clears the steps first, so steps_ holds the latest run only. Without a carrier node the music
  // fade is returned in the result; with one it runs on that node and the result's fade is null.
  StartUpResult run(bool contentUpdated, engine::Node* carrier = nullptr) {
    steps_.clear();
    return StartUp::run(contentUpdated, carrier, [this](std::string_view store, Step step) {
      steps_.emplace_back(std::string(store), step);
    });
  }

  static engine::UserDefault& defaults() { return engine::UserDefault::getInstance(); }
  static double runCount() { return defaults().getDouble(UserDefaultKeys::kRunningCount); }

  Steps steps_;
  std::vector<std::string> complaints_;
};

TEST_F(StartUpTest, StoresStartInOrderAndMergeNewContentOnlyAfterTheFirstRun) {
  struct Case {
    const char* name;
    double previousRuns;
    bool contentUpdated;
    bool updates;
  };
  const Case cases[] = {
      {"first run, new content", 0, true, false},
      {"later run, no new content", 1, false, false},
      {"later run, new content", 4, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restart();
    defaults().setDouble(UserDefaultKeys::kRunningCount, c.previousRuns);
    // Starting from 1 makes the difference visible: a first start raises the stamina to 3, a later
    // one leaves it at 1.
    defaults().setInt(UserDefaultKeys::kStaminaValue, 1);
    Steps expected = everyStore(Step::Initialize);
    // The updates follow as a second full pass, 13 initializations and then 13 updates, and are
    // not interleaved store by store.
    if (c.updates) {
      Steps updates = everyStore(Step::Update);
      expected.insert(expected.end(), updates.begin(), updates.end());
    }

    StartUpResult result = run(c.contentUpdated);
    EXPECT_EQ(steps_, expected);
    const bool first = c.previousRuns == 0;
    EXPECT_EQ(result.firstRun, first);
    EXPECT_EQ(result.next, first ? StartUpNextScene::Opening : StartUpNextScene::Main);
    EXPECT_EQ(Common::getInstance().getStamina(), first ? 3 : 1);
    EXPECT_EQ(runCount(), c.previousRuns + 1);
    EXPECT_TRUE(engine::UserDefault::getInstance().flush());
    EXPECT_EQ(Sound::getNowPlaying(), ZT_SOUND_BGM_TOP);
    EXPECT_NE(result.musicFade, nullptr) << "no carrier: the fade comes back";
  }
  EXPECT_TRUE(complaints_.empty())
      << complaints_.size()
      << " complaints, the first: " << (complaints_.empty() ? "" : complaints_.front());
}

TEST_F(StartUpTest, ARunCountNoStartCouldHaveWrittenCountsAsTheFirstStart) {
  // None of these equals 0, so a plain comparison with 0 would take them for later starts; NaN
  // does not even equal itself.
  for (double stored : {-3.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(stored);
    restart();
    defaults().setDouble(UserDefaultKeys::kRunningCount, stored);
    defaults().setInt(UserDefaultKeys::kStaminaValue, 1);
    // The list grows over the whole loop, and the check below wants exactly one line about the run
    // count from this turn.
    complaints_.clear();

    StartUpResult result = run(true);
    EXPECT_TRUE(result.firstRun);
    EXPECT_EQ(result.next, StartUpNextScene::Opening);
    EXPECT_EQ(steps_, everyStore(Step::Initialize)) << "a first start merges nothing";
    EXPECT_EQ(Common::getInstance().getStamina(), 3);
    // The count starts over at 1 instead of adding to the stored value, which would give -2 for -3
    // and leave the other two non-finite.
    EXPECT_EQ(runCount(), 1);
    // The settings file may add its own word on a non-finite value.
    EXPECT_EQ(std::count_if(complaints_.begin(), complaints_.end(),
                            [](const std::string& line) {
                              return line.find("run count") != std::string::npos;
                            }),
              1);
  }
}

TEST_F(StartUpTest, NewContentIsReadAfreshAndMergedIntoTheSaves) {
  StartUpResult first = run(false);
  ASSERT_TRUE(first.firstRun);
  // Fetches the store and its first entry anew at every call, so the same lambda reads the
  // packaged name now and the merged one after the restart.
  auto shopName = [] {
    return engine::valueAt(ShopData::getInstance().getShopDataList().at(0).asMap(), "shop_name")
        .asString();
  };
  const std::string packagedName = shopName();

  restart();
  // Read before the download finished, as the loading scene may.
  ASSERT_FALSE(Csv::rows("shop_master").empty());
  // Changes only the first occurrence of the name in a copy of the packaged table, so the row
  // keeps its id and its place as the first entry.
  std::string table = readFile(std::string(ZENTREL_CONTENT_DIR) + "/csv/shop_master.csv");
  const size_t at = table.find(packagedName);
  ASSERT_NE(at, std::string::npos);
  table.replace(at, packagedName.size(), "新しい品");
  writeContent("csv/shop_master.csv", table);

  // Has to outlive the run and the checks, because the fade is attached to it.
  engine::Node carrier;
  StartUpResult later = run(true, &carrier);
  EXPECT_FALSE(later.firstRun);
  EXPECT_EQ(steps_.size(), 2 * kStoreOrder.size());
  EXPECT_EQ(shopName(), "新しい品");
  EXPECT_EQ(later.musicFade, nullptr);
  EXPECT_EQ(carrier.runningActionCount(), 1u) << "the fade runs on the carrier";
  EXPECT_EQ(runCount(), 2);
  EXPECT_TRUE(complaints_.empty())
      << complaints_.size()
      << " complaints, the first: " << (complaints_.empty() ? "" : complaints_.front());
}

TEST_F(StartUpTest, AChangeCutShortIsCompletedBeforeAnyStoreLoads) {
  run(false);
  // Kept as text, since the restart below discards the store it came from.
  const std::string before = AppData::getInstance().getCoin().toString();
  {
    SaveBatch batch("reincarnation");
    AppData::getInstance().addCoin(5);
    // The process dies once the staged document and the journal are written.
    engine::setFileCrashAfterForTesting(2);
    batch.commit();
  }
  restart();
  // Reads the file directly, without a start-up, to show that it still holds the old amount; the
  // five coins found later can then only come from the next run completing the batch.
  SaveFile onDisk("user_master.plist");
  ASSERT_EQ(onDisk.load(), SaveFile::Loaded::Ok);
  ASSERT_EQ(engine::valueAt(onDisk.root(), "coin").asString(), before) << "not yet in place";

  run(false);
  // Exactly five more than before: the change is neither lost nor applied twice.
  EXPECT_EQ(AppData::getInstance().getCoin(), Bigint(before) + Bigint(int64_t{5}));
}
