// Recording a run with the launcher and playing it again: the built
// `zentrel` program in child processes, each on its own data directory.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TestEnvironment.h"
#include "WindowDriver.h"

namespace fs = std::filesystem;

namespace {

using child_process::hasProgram;
using child_process::launcherPath;
using child_process::Outcome;
constexpr auto runCommand = child_process::run;

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Every file of a data directory but the ranking server's database, by
// relative path, with its bytes.
std::map<std::string, std::string> filesOf(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (auto it = fs::recursive_directory_iterator(dir); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string relative = it->path().lexically_relative(dir).generic_string();
    if (relative == "ranking" && it->is_directory()) {
      it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file()) files[relative] = readAll(it->path());
  }
  return files;
}

// The record's check line over the text above it (64-bit FNV-1a), so that a
// test can make a record that is sound but for one fault.
std::string withCheck(const std::string& body) {
  uint64_t hash = 0xcbf29ce484222325ULL;
  for (char c : body) {
    hash ^= static_cast<uint8_t>(c);
    hash *= 0x100000001b3ULL;
  }
  char line[32];
  std::snprintf(line, sizeof line, "check %016llx\n", static_cast<unsigned long long>(hash));
  return body + line;
}

// The record's text without its check line.
std::string bodyOf(const std::string& record) {
  const size_t check = record.rfind("check ");
  return check == std::string::npos ? record : record.substr(0, check);
}

std::string replaceLine(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A first start played for four minutes: the opening and its present, the
// tutorial, heroes levelled, and the tab bar's pages one after another: items,
// gacha, the shop (a rewarded video and a jewel purchase, answered by the host),
// quests, heroes, missions and the arena (answered by the ranking server).
constexpr const char* kSession =
    "--tap 160,211@10.5 --tap 190,234@11.5 --tap 160,284@13 --tap 285,553@41 "
    "--tap 244,238@45 --tap 244,238@46 --tap 244,238@47 --tap 160,23@60 --tap 120,73@80 "
    "--tap 288,23@100 --tap 126,285@101 --tap 278,244@106 --tap 32,23@120 --tap 96,23@140 "
    "--tap 244,238@150 --tap 200,73@170 --tap 224,23@190 --tap 285,553@200 --tap 96,23@215 "
    "--tap 244,238@220";

class ReplayTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    launcher_ = launcherPath();
    if (launcher_.empty()) GTEST_SKIP() << "the launcher is not built beside the tests";
  }

  std::string dir(const std::string& name) const { return root() + "/" + name; }

  Outcome launch(const std::string& dataDir, const std::string& options) {
    return runCommand("'" + launcher_ + "' --data-dir '" + dataDir + "' " + options);
  }
  Outcome record(const std::string& dataDir, const std::string& file, const std::string& options) {
    return launch(dataDir, "--headless --record '" + file + "' " + options);
  }
  Outcome replay(const std::string& dataDir, const std::string& file) {
    return launch(dataDir, "--headless --replay '" + file + "'");
  }

  // Replays the record in a fresh directory and compares its files, byte for
  // byte, with those the recorded run left.
  void expectReplayEndsAs(const std::string& file, const std::string& recordedDir,
                          const std::string& freshDir) {
    const Outcome replayed = replay(freshDir, file);
    EXPECT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_TRUE(contains(replayed.output, "replay: the saves match the record")) << replayed.output;
    EXPECT_FALSE(contains(replayed.output, "left the record")) << replayed.output;
    const auto expected = filesOf(recordedDir);
    const auto ended = filesOf(freshDir);
    EXPECT_TRUE(expected.count("ztmaster/user_master.plist"));
    EXPECT_EQ(ended.size(), expected.size());
    for (const auto& [path, bytes] : expected) {
      auto it = ended.find(path);
      ASSERT_NE(it, ended.end()) << path << " is missing after the replay";
      EXPECT_TRUE(it->second == bytes) << path << " differs after the replay";
    }
  }

  std::string launcher_;
};

TEST_F(ReplayTest, ScriptedSessionOnSeveralScreensReplaysToTheSameSaves) {
  const std::string played = dir("played");
  const std::string file = dir("session.rec");
  const Outcome recorded = record(played, file, std::string("--seconds 240 ") + kSession);
  ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
  // The session went where it was meant to: several pages, both host answers.
  for (const char* page : {"page 4 opened", "page 11 opened", "page 5 opened", "page 12 opened",
                           "page 8 opened", "sandbox video finished", "sandbox store confirmed"})
    EXPECT_TRUE(contains(recorded.output, page)) << page << "\n" << recorded.output;
  const std::string text = readFile(file);
  for (const char* kind : {"\ndrain 2 1 purchase 1#sandbox-", "\ndrain 2 1 video ", " worker\n",
                           "\nanswer /", "\ntap 278 244\n", "\nfinal ztmaster/"})
    EXPECT_TRUE(contains(text, kind)) << kind;

  expectReplayEndsAs(file, played, dir("replayed"));

  // A later start from those saves (the ranking server now knows the
  // player) replays from the files the record carries.
  const std::string later = dir("later.rec");
  const Outcome again =
      record(played, later, "--seconds 60 --tap 224,23@5 --tap 288,23@10 --tap 126,285@11");
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_TRUE(contains(readFile(later), "\nfile ztmaster/user_master.plist "));
  expectReplayEndsAs(later, played, dir("replayed-later"));
}

// A purchase tapped in the last step is confirmed in the closing one, which
// the replay must deliver too, or the jewels bought would be missing.
TEST_F(ReplayTest, ConfirmationInTheClosingStepIsReplayed) {
  const std::string played = dir("played");
  const std::string file = dir("closing.rec");
  const Outcome recorded = record(played, file,
                                  "--seconds 106.01 --tap 160,211@10.5 --tap 190,234@11.5 "
                                  "--tap 160,284@13 --tap 285,553@41 --tap 288,23@100 "
                                  "--tap 278,244@106.005");
  ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
  const std::string text = readFile(file);
  const size_t closing = text.find("\nshutdown\n");
  ASSERT_NE(closing, std::string::npos);
  ASSERT_NE(text.rfind("purchase 1#sandbox-", closing), std::string::npos);
  EXPECT_GT(text.rfind("purchase 1#sandbox-", closing), text.rfind("\nsteps ", closing))
      << "the confirmation belongs to the closing step";

  expectReplayEndsAs(file, played, dir("replayed"));
}

TEST_F(ReplayTest, DamagedOrForeignRecordsAreRefusedWithAReason) {
  const std::string file = dir("good.rec");
  const Outcome recorded = record(dir("played"), file, "--seconds 2");
  ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
  const std::string good = readFile(file);
  const std::string body = bodyOf(good);
  ASSERT_TRUE(contains(body, "\nbegin\nsteps ")) << body;

  struct Case {
    const char* what;
    std::string text;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"empty", "", "cut short"},
      {"foreign", "hello\nworld\n", "not a zentrel record"},
      {"newer format", withCheck(replaceLine(body, "zentrel-record 1\n", "zentrel-record 2\n")),
       "format 2"},
      {"cut short", body, "cut short"},
      {"one byte changed", replaceLine(good, "mode headless", "mode headlest"),
       "expected the mode"},
      {"content changed", replaceLine(good, "\nstart 1", "\nstart 2"), "damaged"},
      {"path out of the directory",
       withCheck(replaceLine(body, "\nbegin\n", "\nfile ../outside.txt aGk=\nbegin\n")),
       "not allowed"},
      {"absolute path", withCheck(replaceLine(body, "\nbegin\n", "\nfile /tmp/x aGk=\nbegin\n")),
       "not allowed"},
      {"ranking database",
       withCheck(replaceLine(body, "\nbegin\n", "\nfile ranking/db aGk=\nbegin\n")), "not allowed"},
      {"bad base64", withCheck(replaceLine(body, "\nbegin\n", "\nfile a.txt aGk\nbegin\n")),
       "cannot be read"},
      {"drain position outside",
       withCheck(replaceLine(body, "\nbegin\n", "\nbegin\ndrain 1 1 worker\n")), "not in it"},
      {"window touch in a headless record",
       withCheck(replaceLine(body, "\nbegin\n", "\nbegin\ntouch press 0 1 2\n")), "window event"},
      {"tap at no number", withCheck(replaceLine(body, "\nbegin\n", "\nbegin\ntap nan 3\n")),
       "a tap that cannot be read"},
      {"unknown event", withCheck(replaceLine(body, "\nbegin\n", "\nbegin\njump 3\n")),
       "unknown event"},
      {"steps that do not add up", withCheck(replaceLine(body, "\nend ", "\nend 1")),
       "end does not match"},
      {"text after the check", good + "more\n", "after the check"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bad = dir("bad.rec");
    writeFile(bad, c.text);
    const std::string fresh = dir("fresh");
    const Outcome refused = replay(fresh, bad);
    EXPECT_EQ(refused.exitCode, 2) << refused.output;
    EXPECT_TRUE(contains(refused.output, "replay: refused")) << refused.output;
    EXPECT_TRUE(contains(refused.output, c.reason)) << refused.output;
    EXPECT_FALSE(fs::exists(fresh + "/outside.txt") || fs::exists(root() + "/outside.txt"));
    EXPECT_TRUE(!fs::exists(fresh) || fs::is_empty(fresh)) << "nothing was restored";
  }
}

TEST_F(ReplayTest, ReplayNeedsAnEmptyOrNewDataDirectory) {
  const std::string file = dir("good.rec");
  ASSERT_EQ(record(dir("played"), file, "--seconds 1").exitCode, 0);
  const std::string used = dir("used");
  writeFile(used + "/ztmaster/user_master.plist", "mine");
  const Outcome refused = replay(used, file);
  EXPECT_EQ(refused.exitCode, 2) << refused.output;
  EXPECT_TRUE(contains(refused.output, "is not empty")) << refused.output;
  EXPECT_EQ(readFile(used + "/ztmaster/user_master.plist"), "mine");

  // Options a replay takes from its record cannot be given as well.
  for (const char* option : {"--seed 3", "--tap 1,2@3", "--seconds 5"}) {
    const Outcome both =
        launch(dir("new"), std::string("--headless --replay '") + file + "' " + option);
    EXPECT_NE(both.exitCode, 0) << option << "\n" << both.output;
  }
}

// Real clicks in a real window, recorded with their frames, replay headless.
TEST_F(ReplayTest, RecordedWindowClicksReplayHeadless) {
  if (!hasProgram("xvfb-run") || !hasProgram("xdotool"))
    GTEST_SKIP() << "xvfb-run or xdotool is missing (Debian packages xvfb and xdotool)";
  const std::string played = dir("played");
  // A later start, so that the window opens on the main scene.
  ASSERT_EQ(launch(played, "--headless --seconds 12").exitCode, 0);
  const std::string file = dir("window.rec");
  const std::string log = dir("window.log");
  const std::string driver = dir("drive.sh");
  // Arguments: launcher data-dir log record.
  writeFile(driver, window_driver::script("--record \"$4\" --seconds 60", R"SH(
click 32 23; waitFor 'menu: page 1 opened'
click 288 23; waitFor 'menu: page 5 opened'
click 126 285; waitFor 'sandbox video finished'
click 96 23; waitFor 'menu: page 2 opened' 2
sleep 0.5
click 244 238
sleep 1.5)SH"));
  const Outcome driven =
      runCommand("timeout 120 xvfb-run -a -s '-screen 0 720x1280x24' bash '" + driver + "' '" +
                 launcher_ + "' '" + played + "' '" + log + "' '" + file + "'");
  const std::string seen = readFile(log);
  ASSERT_EQ(driven.exitCode, 0) << driven.output << seen;
  ASSERT_TRUE(contains(seen, "driver: exit 0")) << seen;
  const std::string text = readFile(file);
  for (const char* kind : {"\nmode window\n", "\ntouch press 0 288 23\n",
                           "\ntouch release 0 244 238\n", "\nframe ", "\nwall ", " video "})
    EXPECT_TRUE(contains(text, kind)) << kind;

  expectReplayEndsAs(file, played, dir("replayed"));
}

}  // namespace
