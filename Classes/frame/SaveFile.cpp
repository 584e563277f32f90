#include "frame/SaveFile.h"

#include "engine/core/AtomicFile.h"
#include "engine/core/Files.h"
#include "engine/core/LastGoodCopy.h"
#include "engine/core/Log.h"
#include "engine/core/Plist.h"
#include "frame/SaveBatch.h"
#include "frame/SaveFlush.h"

namespace {

// The staged copy of a decided change that still waits to be moved into
// place, when it reads as a document; a staged copy that cannot be read is
// left for the move to keep aside, and the save itself is read then.
std::optional<engine::ValueMap> readStaged(const std::string& path, const SaveSchema& schema) {
  std::string source = SaveBatch::destinationFor(path);
  if (source == path) return std::nullopt;
  engine::ValueMapRead staged = engine::Files::getInstance().readValueMap(source);
  if (staged.status == engine::ReadStatus::Ok && schema.check(staged.map).empty())
    return std::move(staged.map);
  engine::logWarning("staged save " + source + " cannot be read; reading " + path);
  return std::nullopt;
}

// Saves are not written while any file of the player's is out of reach: the
// start is stopping, and nothing may be built over what cannot be read.
bool writesHalted(const std::string& path) {
  const auto& unreadable = engine::Files::getInstance().unreadableFiles();
  if (unreadable.empty()) return false;
  static std::string reported;
  if (reported != unreadable.front().path) {
    reported = unreadable.front().path;
    engine::logError("saves are not written while " + reported + " cannot be read (first: " + path +
                     ")");
  }
  return true;
}

}  // namespace

std::string saveFolder() {
  return engine::Files::getInstance().writableDir() + "ztmaster";
}

std::string moveAsideDamaged(const std::string& path) {
  return engine::keepDamagedAside(path);
}

void ensureSaveFolder() {
  auto& files = engine::Files::getInstance();
  std::string folder = saveFolder();
  if (!files.dirExists(folder) && !files.makeDirs(folder)) {
    engine::logError("cannot create the save folder " + folder);
  }
}

SaveFile::SaveFile(std::string fileName, SaveSchema schema)
    : fileName_(std::move(fileName)),
      path_(saveFolder() + "/" + fileName_),
      schema_(std::move(schema)) {}

SaveFile::~SaveFile() {
  SaveFlush::forget(*this);
}

bool SaveFile::exists() const {
  return engine::Files::getInstance().fileExists(path_);
}

bool SaveFile::needsWrite() const {
  return !lastWritten_ || root_ != *lastWritten_ || !exists();
}

void SaveFile::setDirty(bool dirty) {
  dirty_ = dirty;
  if (dirty)
    SaveFlush::markDirty(*this);
  else
    SaveFlush::forget(*this);
}

void SaveFile::markWritten() {
  lastWritten_ = root_;
  setDirty(false);
}

bool SaveFile::writeText(const std::string& text) {
  if (stuck_ || writesHalted(path_)) return false;
  std::string destination = SaveBatch::destinationFor(path_);
  engine::AtomicWriteOptions options;
  // A staged copy is a piece of a batch, not a generation of the save.
  options.keepPrevious = destination == path_;
  options.quiet = true;
  engine::AtomicWriteResult written = engine::writeFileAtomically(destination, text, options);
  SaveFlush::noteWrite(*this, written.ok, written.error);
  return written.ok;
}

SaveFile::Loaded SaveFile::load() {
  if (SaveBatch* batch = SaveBatch::current(); batch && batch->holds(*this)) {
    engine::logWarning("save " + path_ +
                       " loaded while a batch holds its change; the batch's document is kept");
    return Loaded::Ok;
  }
  root_.clear();
  lastWritten_.reset();
  setDirty(false);
  if (std::optional<engine::ValueMap> staged = readStaged(path_, schema_)) {
    root_ = std::move(*staged);
    lastWritten_ = root_;
    return Loaded::Ok;
  }
  engine::removeStaleTemporaries(path_);
  engine::DocumentLoad read = engine::loadWithLastGoodCopy(
      path_, "save", [this](const engine::ValueMap& map) { return schema_.check(map); });
  switch (read.outcome) {
    case engine::DocumentOutcome::Loaded:
    case engine::DocumentOutcome::Restored:
      root_ = std::move(read.map);
      lastWritten_ = root_;
      return Loaded::Ok;
    case engine::DocumentOutcome::Missing: return Loaded::Missing;
    case engine::DocumentOutcome::Rebuild: return Loaded::Damaged;
    case engine::DocumentOutcome::Stuck: stuck_ = true; return Loaded::Unreadable;
    case engine::DocumentOutcome::Unreadable: return Loaded::Unreadable;
  }
  return Loaded::Missing;
}

bool SaveFile::save() {
  if (SaveBatch* batch = SaveBatch::current()) {
    batch->note(*this);
    return true;
  }
  if (SaveFlush::active()) {
    setDirty(true);
    return true;
  }
  return saveNow();
}

bool SaveFile::saveNow() {
  if (SaveBatch* batch = SaveBatch::current()) {
    batch->note(*this);
    return true;
  }
  if (!needsWrite()) {
    setDirty(false);
    return true;
  }
  if (!writeText(engine::plist::serialize(root_))) {
    setDirty(true);
    return false;
  }
  markWritten();
  return true;
}

bool SaveFile::replace(engine::ValueMap document) {
  // The memory state must read exactly as the file will (doubles pass through
  // their fixed text form), so the document is installed from its own text.
  std::string text = engine::plist::serialize(document);
  std::optional<engine::ValueMap> normalized = engine::plist::parse(text);
  root_ = normalized ? std::move(*normalized) : std::move(document);
  if (SaveBatch* batch = SaveBatch::current()) {
    batch->note(*this);
    return true;
  }
  if (!writeText(text)) {
    lastWritten_.reset();
    setDirty(true);
    return false;
  }
  markWritten();
  return true;
}

bool SaveFile::flushAll() {
  return SaveFlush::flushAll();
}

void SaveFile::installFrameFlush() {
  SaveFlush::install();
}
