// Save files changed together: they land whole, or memory and disk stay as
// they were; what a dead process leaves is completed or cleared at the next
// start.
#include "frame/SaveBatch.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "TestEnvironment.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/Plist.h"
#include "frame/ListStore.h"
#include "frame/SaveFile.h"

namespace {

namespace fs = std::filesystem;
using Files = std::map<std::string, std::string>;

engine::ValueMap doc(int x) {
  return {{"x", engine::Value(x)}};
}

std::string text(int x) {
  return engine::plist::serialize(doc(x));
}

std::string journal(const std::vector<std::string>& names) {
  engine::ValueVector files;
  for (const std::string& name : names)
    files.emplace_back(name);
  return engine::plist::serialize(
      {{"batch", engine::Value("test")}, {"files", engine::Value(std::move(files))}});
}

class SaveBatchTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ensureSaveFolder();
    a_.emplace("a.plist");
    b_.emplace("b.plist");
    ASSERT_TRUE(a().replace(doc(1)));
    ASSERT_TRUE(b().replace(doc(1)));
  }

  SaveFile& a() { return *a_; }
  SaveFile& b() { return *b_; }
  std::string folder() const { return writable() + "ztmaster/"; }

  // Every file below the writable directory, by relative path; the last good
  // copies (".prev") have tests of their own.
  Files files() const {
    Files found;
    for (const auto& entry : fs::recursive_directory_iterator(writable())) {
      if (entry.is_regular_file() && entry.path().extension() != ".prev")
        found[fs::relative(entry.path(), writable()).string()] = readFile(entry.path().string());
    }
    return found;
  }

  // Puts the writable directory back to exactly `snapshot`.
  void restoreFiles(const Files& snapshot) {
    fs::remove_all(writable());
    for (const auto& [name, content] : snapshot)
      writeFile(writable() + name, content);
  }

  // Changes both files inside a batch.
  static void changeBoth(SaveFile& first, SaveFile& second) {
    first.root()["x"] = 2;
    EXPECT_TRUE(first.save());
    EXPECT_TRUE(second.replace(doc(2)));
  }

 private:
  std::optional<SaveFile> a_, b_;
};

TEST_F(SaveBatchTest, CommitLandsEveryNotedFileAndLeavesNothingBeside) {
  SaveBatch batch("test");
  changeBoth(a(), b());
  // Until the commit only memory has changed.
  EXPECT_EQ((Files{{"ztmaster/a.plist", text(1)}, {"ztmaster/b.plist", text(1)}}), files());
  ASSERT_TRUE(batch.commit());
  EXPECT_EQ((Files{{"ztmaster/a.plist", text(2)}, {"ztmaster/b.plist", text(2)}}), files());
  EXPECT_EQ(a().root(), doc(2));
  EXPECT_EQ(SaveBatch::current(), nullptr);
}

TEST_F(SaveBatchTest, UnchangedDocumentsAreNotWrittenAgain) {
  SaveBatch batch("test");
  a().save();
  b().replace(doc(1));
  engine::setFileCrashAfterForTesting(0);  // any write would fail
  EXPECT_TRUE(batch.commit());
  EXPECT_FALSE(engine::fileCrashHappenedForTesting());
}

TEST_F(SaveBatchTest, AbandonedBatchReadsEveryFileBack) {
  {
    SaveBatch batch("test");
    changeBoth(a(), b());
  }
  EXPECT_EQ(a().root(), doc(1));
  EXPECT_EQ(b().root(), doc(1));
  a().root()["x"] = 3;
  EXPECT_TRUE(a().save());  // writes go straight to the file again
  EXPECT_EQ(readFile(a().path()), text(3));
}

TEST_F(SaveBatchTest, FailureBeforeTheJournalRollsMemoryBackAndTheNextStartClearsThePieces) {
  const Files before = files();
  // Two staged documents, then the journal.
  for (int n : {0, 1, 2}) {
    SCOPED_TRACE(n);
    SaveBatch batch("test");
    changeBoth(a(), b());
    engine::setFileCrashAfterForTesting(n);
    EXPECT_FALSE(batch.commit());
    engine::clearFileCrashForTesting();
    EXPECT_EQ(a().root(), doc(1));
    EXPECT_EQ(b().root(), doc(1));
    SaveBatch::recoverInterrupted();
    EXPECT_EQ(files(), before);
  }
}

TEST_F(SaveBatchTest, DecidedChangeIsFinishedByTheNextWrite) {
  SaveBatch batch("test");
  changeBoth(a(), b());
  engine::setFileCrashAfterForTesting(3);  // staged, staged, journal
  EXPECT_TRUE(batch.commit());
  engine::clearFileCrashForTesting();
  EXPECT_EQ(a().root(), doc(2));
  EXPECT_TRUE(files().contains("ztmaster/" + std::string(SaveBatch::kJournalName)));

  SaveFile other("c.plist");
  EXPECT_TRUE(other.replace(doc(7)));
  EXPECT_EQ(files(), (Files{{"ztmaster/a.plist", text(2)},
                            {"ztmaster/b.plist", text(2)},
                            {"ztmaster/c.plist", text(7)}}));
}

// A decided change that cannot be moved into place, left by a commit of this
// process or by a recovery at start: the process plays on the decided
// documents, decides no new change over it, and its later writes go to the
// staged copy, so the next start lands the newest document.
TEST_F(SaveBatchTest, ChangeThatCannotBeMovedIntoPlaceKeepsItsDocumentsAndLaterWrites) {
  const Files start = files();
  auto blockTheMove = [this] {
    fs::remove(a().path());
    writeFile(a().path() + "/in-the-way", "");
  };
  struct Case {
    const char* what;
    std::function<void()> leaveDecided;
  };
  const Case cases[] = {
      {"commit of this process",
       [&] {
         SaveBatch batch("test");
         changeBoth(a(), b());
         blockTheMove();
         EXPECT_TRUE(batch.commit());
       }},
      {"recovery at start",
       [&] {
         writeFile(folder() + SaveBatch::kJournalName, journal({"a.plist", "b.plist"}));
         writeFile(a().path() + SaveBatch::kStagedSuffix, text(2));
         writeFile(b().path() + SaveBatch::kStagedSuffix, text(2));
         blockTheMove();
         SaveBatch::recoverInterrupted();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    restoreFiles(start);
    restartOnSameFiles();
    a().load();
    b().load();
    c.leaveDecided();
    EXPECT_EQ(a().load(), SaveFile::Loaded::Ok);
    EXPECT_EQ(b().load(), SaveFile::Loaded::Ok);
    EXPECT_EQ(a().root(), doc(2));
    EXPECT_EQ(b().root(), doc(2));
    {
      SaveBatch second("second");
      EXPECT_TRUE(b().replace(doc(4)));
      EXPECT_FALSE(second.commit());
    }
    EXPECT_EQ(b().root(), doc(2));
    a().root()["x"] = 3;
    EXPECT_TRUE(a().save());

    fs::remove_all(a().path());
    restartOnSameFiles();
    SaveBatch::recoverInterrupted();
    EXPECT_EQ(files(), (Files{{"ztmaster/a.plist", text(3)}, {"ztmaster/b.plist", text(2)}}));
  }
}

// A process that dies while committing, then one that dies while recovering
// what it left, then a clean start: each of them sees both files before the
// change or both after it, and the clean start agrees with the dying one.
TEST_F(SaveBatchTest, DyingInTheCommitAndAgainInItsRecoveryNeverMixesTheFiles) {
  const Files start = files();
  auto loadBoth = [this] {
    a().load();
    b().load();
    EXPECT_EQ(a().root(), b().root());
    return a().root();
  };
  for (int n = 0;; ++n) {
    ASSERT_LT(n, 20) << "the commit never completes";
    restoreFiles(start);
    loadBoth();
    bool decided = false;
    {
      SaveBatch batch("test");
      changeBoth(a(), b());
      engine::setFileCrashAfterForTesting(n);
      decided = batch.commit();
    }
    const bool died = engine::fileCrashHappenedForTesting();
    engine::clearFileCrashForTesting();
    const Files left = files();
    for (int m = 0;; ++m) {
      SCOPED_TRACE("commit dies after " + std::to_string(n) + ", recovery after " +
                   std::to_string(m));
      ASSERT_LT(m, 20) << "the recovery never completes";
      restoreFiles(left);
      restartOnSameFiles();
      engine::setFileCrashAfterForTesting(m);
      SaveBatch::recoverInterrupted();
      EXPECT_EQ(loadBoth(), doc(decided ? 2 : 1));
      const bool recoveryDied = engine::fileCrashHappenedForTesting();
      engine::clearFileCrashForTesting();
      restartOnSameFiles();
      SaveBatch::recoverInterrupted();
      EXPECT_EQ(loadBoth(), doc(decided ? 2 : 1));
      if (!recoveryDied) break;
    }
    if (!died) break;
  }
}

TEST_F(SaveBatchTest, LoadInsideABatchKeepsTheBatchsDocument) {
  SaveBatch batch("test");
  a().root()["x"] = 2;
  a().save();
  EXPECT_EQ(a().load(), SaveFile::Loaded::Ok);
  EXPECT_EQ(a().root(), doc(2));
  EXPECT_TRUE(logContains("loaded while a batch holds its change"));
  // A file the batch has not touched reads the disk.
  b().root()["x"] = 5;
  EXPECT_EQ(b().load(), SaveFile::Loaded::Ok);
  EXPECT_EQ(b().root(), doc(1));
  ASSERT_TRUE(batch.commit());
  EXPECT_EQ(readFile(a().path()), text(2));
}

TEST_F(SaveBatchTest, RecoveryCompletesOrClearsWhatADeadProcessLeft) {
  const std::string damagedName = ".damaged-1700000000";
  struct Case {
    const char* what;
    Files left;      // beside a.plist and b.plist holding 1
    Files expected;  // the whole writable directory afterwards
  };
  const Case cases[] = {
      {"journal with one document still staged, the other already moved",
       {{"ztmaster/save_batch.journal", journal({"a.plist", "b.plist"})},
        {"ztmaster/a.plist.batch", text(2)}},
       {{"ztmaster/a.plist", text(2)}, {"ztmaster/b.plist", text(1)}}},
      {"staged pieces without a journal",
       {{"ztmaster/a.plist.batch", text(2)},
        {"ztmaster/b.plist.batch.tmp.Xy12ab", "half"},
        {"ztmaster/save_batch.journal.tmp.Qq34cd", "half"}},
       {{"ztmaster/a.plist", text(1)}, {"ztmaster/b.plist", text(1)}}},
      {"journal naming files outside the folder",
       {{"ztmaster/save_batch.journal", journal({"../outside.plist", "/tmp/x", "a.plist"})},
        {"outside.plist", text(1)},
        {"outside.plist.batch", text(9)},
        {"ztmaster/a.plist.batch", text(2)}},
       {{"ztmaster/a.plist", text(2)},
        {"ztmaster/b.plist", text(1)},
        {"outside.plist", text(1)},
        {"outside.plist.batch", text(9)},
        {"ztmaster/save_batch.journal" + damagedName,
         journal({"../outside.plist", "/tmp/x", "a.plist"})}}},
      {"damaged journal",
       {{"ztmaster/save_batch.journal", "<plist><dict"}, {"ztmaster/b.plist.batch", text(2)}},
       {{"ztmaster/a.plist", text(1)},
        {"ztmaster/b.plist", text(2)},
        {"ztmaster/save_batch.journal" + damagedName, "<plist><dict"}}},
      {"damaged staged document",
       {{"ztmaster/save_batch.journal", journal({"a.plist", "b.plist"})},
        {"ztmaster/a.plist.batch", "garbage"},
        {"ztmaster/b.plist.batch", text(2)}},
       {{"ztmaster/a.plist", text(1)},
        {"ztmaster/b.plist", text(2)},
        {"ztmaster/a.plist.batch" + damagedName, "garbage"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(writable());
    writeFile(a().path(), text(1));
    writeFile(b().path(), text(1));
    for (const auto& [name, content] : c.left)
      writeFile(writable() + name, content);
    SaveBatch::recoverInterrupted();
    EXPECT_EQ(files(), c.expected);
    SaveBatch::recoverInterrupted();  // nothing left to do
    EXPECT_EQ(files(), c.expected);
  }
}

}  // namespace
