#include "frame/SaveBatch.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/AtomicFile.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Plist.h"
#include "engine/core/SingletonRegistry.h"
#include "frame/SaveFile.h"
#include "frame/SaveFlush.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kJournalBatchKey = "batch";
constexpr const char* kJournalFilesKey = "files";

SaveBatch*& openBatch() {
  static SaveBatch* batch = nullptr;
  return batch;
}

// A decided change this process has not finished moving into place: the
// files whose staged copies still wait, whether the journal still stands, and
// whether that journal is an unusable one to keep aside rather than remove.
struct Pending {
  std::vector<std::string> names;
  bool journal = false;
  bool journalUnusable = false;
};

Pending& pending() {
  static Pending state;
  return state;
}

void setPending(std::vector<std::string> names, bool journalUnusable = false) {
  pending() = Pending{std::move(names), true, journalUnusable};
  // Registered once per test reset, not once per change: a long session
  // decides many changes.
  static bool resetRegistered = false;
  if (resetRegistered) return;
  resetRegistered = true;
  engine::SingletonRegistry::registerReset([] {
    pending() = Pending{};
    resetRegistered = false;
  });
}

std::string pathOf(const std::string& name) {
  return saveFolder() + "/" + name;
}

std::string journalPath() {
  return pathOf(SaveBatch::kJournalName);
}

std::string stagedPath(const std::string& name) {
  return pathOf(name + SaveBatch::kStagedSuffix);
}

// Journal names are outside input: only a plain name of a file in the save
// folder is accepted, never a path that could reach another folder.
bool isPlainName(const std::string& name) {
  return !name.empty() && name.front() != '.' && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos && name != SaveBatch::kJournalName;
}

// Save names whose staged copies lie in the folder, sorted; with `pieces`
// also the leftovers of interrupted staged writes (full names).
std::vector<std::string> stagedInFolder(std::vector<std::string>* pieces = nullptr) {
  const std::string suffix = SaveBatch::kStagedSuffix;
  const std::string temporary = suffix + ".tmp.";
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(saveFolder(), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    std::string name = it->path().filename().string();
    if (name.size() > suffix.size() && name.ends_with(suffix)) {
      names.push_back(name.substr(0, name.size() - suffix.size()));
    } else if (pieces && name.find(temporary) != std::string::npos) {
      pieces->push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Removes the staged copies and their pieces: what an undecided change left.
bool removeStrays() {
  auto& files = engine::Files::getInstance();
  std::vector<std::string> pieces;
  bool removed = true;
  for (const std::string& name : stagedInFolder(&pieces)) {
    if (!files.removeFile(stagedPath(name)))
      removed = false;
    else
      engine::logInfo("removed the unfinished save " + stagedPath(name));
  }
  for (const std::string& piece : pieces) {
    if (!files.removeFile(pathOf(piece))) removed = false;
  }
  return removed;
}

// Moves one staged document over its save. Already moved counts as done. A
// staged copy that does not read as a document never replaces a save: it is
// kept aside for inspection and the save stays.
bool moveIntoPlace(const std::string& name) {
  auto& files = engine::Files::getInstance();
  std::string staged = stagedPath(name);
  engine::removeStaleTemporaries(staged);
  engine::ValueMapRead read = files.readValueMap(staged);
  if (read.status == engine::ReadStatus::Missing) return true;
  if (read.status == engine::ReadStatus::Unreadable) return false;  // tried again later
  if (read.status == engine::ReadStatus::Damaged) {
    std::string aside = moveAsideDamaged(staged);
    engine::logError("staged save " + staged + " is damaged (" + read.error + "); " +
                     (aside.empty() ? "left in place" : "kept as " + aside) + ", " + name +
                     " keeps its old document");
    return !aside.empty();
  }
  // The save being replaced stays as its last good copy, as with any write.
  engine::keepPreviousCopy(pathOf(name));
  return files.renameFile(staged, pathOf(name));
}

// Removes the journal of a change now wholly in place; an unusable one is
// kept aside for inspection instead.
bool dropJournal(bool unusable) {
  if (!unusable) return engine::Files::getInstance().removeFile(journalPath());
  std::string aside = moveAsideDamaged(journalPath());
  if (!aside.empty()) engine::logError("the unusable save journal is kept as " + aside);
  return !aside.empty();
}

// Moves what a decided change of this process still holds into place and
// removes its journal; true when nothing is left. Every file is tried, so
// one that cannot move does not hold the others back.
bool finishPending() {
  Pending& state = pending();
  std::erase_if(state.names, [](const std::string& name) { return moveIntoPlace(name); });
  if (!state.names.empty()) return false;
  if (!state.journal) return true;
  // The moves must be durable before the journal that would redo them goes.
  if (!engine::syncFolder(saveFolder())) return false;
  if (!dropJournal(state.journalUnusable)) return false;
  engine::syncFolder(saveFolder());
  state.journal = false;
  return true;
}

// The file names a journal lists; false when it is not a journal of ours.
bool readJournal(const engine::ValueMap& journal, std::vector<std::string>& names) {
  const engine::Value& files = engine::valueAt(journal, kJournalFilesKey);
  if (files.kind() != engine::Value::Type::Vector) return false;
  for (const engine::Value& file : files.asVector()) {
    if (file.kind() != engine::Value::Type::String || !isPlainName(file.asString())) return false;
    names.push_back(file.asString());
  }
  return true;
}

}  // namespace

SaveBatch::SaveBatch(std::string name) : name_(std::move(name)) {
  if (openBatch()) {
    // A nested batch joins the open one: its files land with the outer commit.
    engine::logWarning("save batch " + name_ + " opened inside " + openBatch()->name_ +
                       "; it joins that batch");
    open_ = false;
    committed_ = true;
    return;
  }
  // Changes made before the batch are written first, so that abandoning the
  // batch (which reads its files back) cannot drop them. The documents that
  // cannot be written now are remembered as they are, to be put back instead.
  SaveFile::flushAll();
  for (SaveFile* file : SaveFlush::dirtyFiles())
    unwritten_.push_back({file, file->root()});
  openBatch() = this;
}

SaveBatch::~SaveBatch() {
  if (!open_) return;
  engine::logWarning("save batch " + name_ + " abandoned; its files are read back");
  open_ = false;
  openBatch() = nullptr;
  rollBack();
}

SaveBatch* SaveBatch::current() {
  return openBatch();
}

void SaveBatch::note(SaveFile& file) {
  if (!holds(file)) files_.push_back(&file);
}

bool SaveBatch::holds(const SaveFile& file) const {
  return std::find(files_.begin(), files_.end(), &file) != files_.end();
}

std::string SaveBatch::destinationFor(const std::string& path) {
  if (pending().names.empty() && !pending().journal) return path;
  finishPending();
  for (const std::string& name : pending().names) {
    if (pathOf(name) == path) return stagedPath(name);
  }
  return path;
}

bool SaveBatch::commit() {
  if (!open_) return committed_;
  open_ = false;
  openBatch() = nullptr;
  if (!finishPending()) {
    engine::logError("save batch " + name_ +
                     " not written: an earlier change is still being moved into place");
    rollBack();
    return false;
  }
  std::vector<SaveFile*> changed;
  for (SaveFile* file : files_) {
    if (file->needsWrite()) changed.push_back(file);
  }
  if (changed.empty()) return committed_ = true;
  if (engine::Files::getInstance().fileExists(journalPath())) {
    // Only recoverInterrupted() may decide about a journal found on disk.
    engine::logError("save batch " + name_ + " not written: an unrecovered journal lies in " +
                     saveFolder());
    rollBack();
    return false;
  }
  // When the journal is written the folder must hold no staged copy but ours.
  // The staged copies must be durable before the journal that names them.
  if (!removeStrays() || !stage(changed) || !engine::syncFolder(saveFolder()) ||
      !writeJournal(changed)) {
    engine::logError("save batch " + name_ + " not written; every file keeps its old document");
    removeStrays();
    rollBack();
    return false;
  }
  std::vector<std::string> names;
  for (SaveFile* file : changed) {
    file->markWritten();
    names.push_back(file->fileName_);
  }
  setPending(std::move(names));
  if (!finishPending()) {
    engine::logWarning("save batch " + name_ +
                       " is decided but not yet in place; the next write or start completes it");
  }
  return committed_ = true;
}

bool SaveBatch::stage(const std::vector<SaveFile*>& changed) {
  for (SaveFile* file : changed) {
    std::string text = engine::plist::serialize(file->root_);
    if (text.empty() || !engine::writeFileAtomically(stagedPath(file->fileName_), text))
      return false;
  }
  return true;
}

bool SaveBatch::writeJournal(const std::vector<SaveFile*>& changed) {
  engine::ValueVector names;
  for (SaveFile* file : changed)
    names.emplace_back(file->fileName_);
  engine::ValueMap journal{{kJournalBatchKey, engine::Value(name_)},
                           {kJournalFilesKey, engine::Value(std::move(names))}};
  return engine::writeFileAtomically(journalPath(), engine::plist::serialize(journal));
}

void SaveBatch::rollBack() {
  for (SaveFile* file : files_) {
    auto kept = std::find_if(unwritten_.begin(), unwritten_.end(),
                             [file](const Unwritten& u) { return u.file == file; });
    if (kept == unwritten_.end()) {
      file->load();
      continue;
    }
    // Its document from before the batch never reached the disk: reading the
    // file back would lose it, so it is put back and stays to be written.
    file->root() = kept->document;
    file->setDirty(true);
  }
}

void SaveBatch::recoverInterrupted() {
  auto& files = engine::Files::getInstance();
  if (!files.dirExists(saveFolder())) return;
  std::string journal = journalPath();
  engine::removeStaleTemporaries(journal);
  engine::ValueMapRead read = files.readValueMap(journal);
  if (read.status == engine::ReadStatus::Missing) {
    removeStrays();
    return;
  }
  std::vector<std::string> names;
  std::string batch = engine::valueAt(read.map, kJournalBatchKey).asString();
  bool trusted = read.status == engine::ReadStatus::Ok && readJournal(read.map, names);
  if (!trusted) {
    // The journal exists, so its change was decided; the staged copies in
    // the folder are that change (a commit removes every other one first).
    engine::logError("save journal " + journal + " cannot be used (" +
                     (read.error.empty() ? "unexpected names" : read.error) +
                     "); completing the change from the staged saves in the folder");
    names = stagedInFolder();
  }
  // Until the change is wholly in place this process reads and writes the
  // files still waiting through their staged copies, so it plays on the
  // decided documents and the next start still completes the change.
  setPending(std::move(names), !trusted);
  if (!finishPending()) {
    engine::logError("interrupted save change " + batch +
                     " not completed; it is retried with the next write and at the next start");
    return;
  }
  removeStrays();
  engine::logInfo("completed the interrupted save change " + (batch.empty() ? "?" : batch));
}
