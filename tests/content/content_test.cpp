/*
 * Runs the content checker over the packaged tables, then over fixture folders that each carry one
 * known fault, and compares the committed CSV tables with fresh generator output. The content
 * roots live in a shared engine singleton, so a test sets them before it reads settings or builds
 * a checker. The fault tests look for one expected phrase among all reported problems. The
 * generator test works on files directly and needs a Python that has tomllib.
 */
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "TestEnvironment.h"
#include "content/ContentChecker.h"
#include "engine/core/Files.h"
#include "frame/Common.h"
#include "frame/Settings.h"

namespace fs = std::filesystem;

namespace {

const std::string kContent = ZENTREL_CONTENT_DIR;
// The macro is wrapped in std::string first so that + concatenates at run time.
const std::string kFixtures = std::string(ZENTREL_FIXTURES_DIR) + "/content";

std::string joined(const std::vector<std::string>& lines) {
  return Common::getInstance().join(lines, "\n");
}

class ContentTest : public GameTest {
 protected:
  // check() takes no roots, so they must be in place before the checker is built and run.
  std::vector<std::string> checkWithRoots(std::vector<std::string> roots) {
    engine::Files::getInstance().setContentRoots(std::move(roots));
    return ContentChecker().check();
  }
};

TEST_F(ContentTest, PackagedTablesAreSound) {
  std::vector<std::string> problems = checkWithRoots({kContent});
  EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST_F(ContentTest, PackagedSettingsNameEveryInstallationAddress) {
  engine::Files::getInstance().setContentRoots({kContent});
  Settings& settings = Settings::getInstance();
  for (const char* key : {"movie_reward_key", "ranking_server_url", "help_page_host",
                          "store_package_id", "content_manifest_url"}) {
    // has() only proves that the key exists; an empty value would still pass here.
    EXPECT_TRUE(settings.has(key)) << key;
  }
  // This one key must also carry a value, which the presence check above cannot show.
  EXPECT_FALSE(settings.getString("store_package_id").empty());
}

struct Fault {
  const char* fixture;
  // Matched as a substring, so a longer column name with the same beginning would match too; a
  // closing colon, as in "item_get_currency:", pins the end of the name.
  const char* expected;  // the table, row and column the message must name
};

// WithParamInterface adds only the parameter, because ContentTest already brings the test base
// class; TestWithParam would bring a second one.
class ContentFaultTest : public ContentTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(ContentFaultTest, NamesTableRowAndColumn) {
  const Fault& fault = GetParam();
  // The fixture folder is listed ahead of the packaged content; keep that order.
  std::vector<std::string> problems = checkWithRoots({kFixtures + "/" + fault.fixture, kContent});
  // One matching message is enough, so a fault that causes further problems elsewhere does not
  // fail the test.
  bool named = std::any_of(problems.begin(), problems.end(), [&](const std::string& line) {
    return line.find(fault.expected) != std::string::npos;
  });
  EXPECT_TRUE(named) << "expected \"" << fault.expected << "\" in:\n" << joined(problems);
}

// The fixture name serves both as folder name and as test name, so it must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    EachKindOfFault, ContentFaultTest,
    ::testing::Values(
        Fault{"missing_table", "table shop_master: missing"},
        Fault{"missing_column", "table config column config_no: column missing"},
        Fault{"few_config_rows", "table config: needs at least three data rows"},
        Fault{"broken_reference", "table party_master row 2 column summons3_id"},
        Fault{"level_gap", "table quest/quest_2 row 3 column quest_lv"},
        Fault{"hp_beyond_64_bits", "table stage_master row 5 column enemy_hp"},
        Fault{"probability_range", "table item/item_5 row 2 column item_probability"},
        Fault{"recipe_reference", "table mix_items row 1 column mix2"},
        Fault{"unreachable_mission", "table mission/mission_3 row 1 column mission_clear"},
        Fault{"mission_beyond_units", "table mission_master row 6 column mission_id"},
        Fault{"price_beyond_64_bits", "table item/item_4 row 2 column item_get_currency:"},
        Fault{"hp_rounds_past_64_bits", "table arena row 2 column enemy_hp"},
        Fault{"leading_zero_stage", "table stage_master row 3 column stage_main"},
        Fault{"stage_range_never_acts", "table item/item_36 row 2 column item_stage_end"},
        Fault{"levelup_bonus_without_step", "table item/item_26 row 2 column item_turn"},
        Fault{"bgm_on_a_sound_number", "table stage_master row 2 column stage_bgm"},
        Fault{"levelup_bonus_already_passed", "table item/item_28 row 1 column item_turn"},
        Fault{"skill_multiplier_on_a_pet", "table gacha/gacha_22 row 1 column item_txt1"}),
    [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.fixture); });

// Relative paths of every file below a folder.
std::vector<std::string> filesBelow(const fs::path& dir) {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), dir).string());
  }
  // Directory iteration has no defined order; without sorting, two equal trees could compare as
  // different.
  std::sort(files.begin(), files.end());
  return files;
}

// The committed tables are the generator's output for the committed design.
TEST_F(ContentTest, CommittedTablesMatchTheGenerator) {
  // tomllib entered Python's standard library in 3.11; an older or absent python3 makes the
  // command fail and the test skip.
  if (std::system("python3 -c 'import tomllib' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3 with tomllib is not available";
  fs::path out = fs::path(root()) / "generated";
  // The single quotes keep paths with spaces in one piece for the shell. The output is discarded,
  // so a failure prints the command for running by hand.
  std::string command = "python3 '" + kContent + "/../tools/content/generate.py' --out '" +
                        out.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  fs::path committed = fs::path(kContent) / "csv";
  std::vector<std::string> made = filesBelow(out);
  // The file lists must agree before the loop, which opens each name under both folders; a surplus
  // or absent table stops the test here.
  ASSERT_EQ(made, filesBelow(committed)) << "run tools/content/generate.py and commit";
  const engine::Files& files = engine::Files::getInstance();
  for (const std::string& file : made) {
    EXPECT_EQ(files.readText((out / file).string()), files.readText((committed / file).string()))
        << file << " differs: run tools/content/generate.py and commit";
  }
}

}  // namespace
