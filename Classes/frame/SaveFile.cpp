#include "frame/SaveFile.h"

#include "engine/core/AtomicFile.h"
#include "engine/core/Clock.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Plist.h"
#include "frame/SaveBatch.h"

namespace {

// Moves a damaged save out of the way under a name no other file has.
void keepAside(const std::string& path, const std::string& error) {
  std::string target = moveAsideDamaged(path);
  if (!target.empty()) {
    engine::logError("save " + path + " is damaged (" + error + "); kept as " + target +
                     " and rebuilt");
  } else {
    engine::logError("save " + path + " is damaged (" + error +
                     ") and could not be moved aside; it is left in place");
  }
}

// The document the file holds now: while a decided change to it still waits
// to be moved into place, that is its staged copy. A staged copy that cannot
// be read is left for the move to keep aside; the save itself is read then.
engine::ValueMapRead readDocument(const std::string& path) {
  auto& files = engine::Files::getInstance();
  std::string source = SaveBatch::destinationFor(path);
  if (source != path) {
    engine::ValueMapRead staged = files.readValueMap(source);
    if (staged.status == engine::ReadStatus::Ok) return staged;
    engine::logWarning("staged save " + source + " cannot be read; reading " + path);
  }
  engine::removeStaleTemporaries(path);
  return files.readValueMap(path);
}

}  // namespace

std::string saveFolder() {
  return engine::Files::getInstance().writableDir() + "ztmaster";
}

std::string moveAsideDamaged(const std::string& path) {
  auto& files = engine::Files::getInstance();
  std::string base = path + ".damaged-" + std::to_string(engine::Clock::current().nowSeconds());
  std::string target = base;
  for (int n = 1; files.fileExists(target); ++n)
    target = base + "-" + std::to_string(n);
  return files.renameFile(path, target) ? target : std::string();
}

void ensureSaveFolder() {
  auto& files = engine::Files::getInstance();
  std::string folder = saveFolder();
  if (!files.dirExists(folder) && !files.makeDirs(folder)) {
    engine::logError("cannot create the save folder " + folder);
  }
}

SaveFile::SaveFile(std::string fileName)
    : fileName_(std::move(fileName)), path_(saveFolder() + "/" + fileName_) {}

bool SaveFile::exists() const {
  return engine::Files::getInstance().fileExists(path_);
}

bool SaveFile::needsWrite() const {
  return !lastWritten_ || root_ != *lastWritten_ || !exists();
}

bool SaveFile::writeText(const std::string& text) {
  if (!engine::writeFileAtomically(SaveBatch::destinationFor(path_), text)) {
    engine::logError("save " + path_ + " not written; kept in memory for the next write");
    return false;
  }
  return true;
}

SaveFile::Loaded SaveFile::load() {
  if (SaveBatch* batch = SaveBatch::current(); batch && batch->holds(*this)) {
    engine::logWarning("save " + path_ +
                       " loaded while a batch holds its change; the batch's document is kept");
    return Loaded::Ok;
  }
  engine::ValueMapRead read = readDocument(path_);
  root_.clear();
  lastWritten_.reset();
  switch (read.status) {
    case engine::ReadStatus::Ok:
      root_ = std::move(read.map);
      lastWritten_ = root_;
      return Loaded::Ok;
    case engine::ReadStatus::Missing: return Loaded::Missing;
    case engine::ReadStatus::Damaged: keepAside(path_, read.error); return Loaded::Damaged;
  }
  return Loaded::Missing;
}

bool SaveFile::save() {
  if (SaveBatch* batch = SaveBatch::current()) {
    batch->note(*this);
    return true;
  }
  if (!needsWrite()) return true;
  if (!writeText(engine::plist::serialize(root_))) return false;
  lastWritten_ = root_;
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
    return false;
  }
  lastWritten_ = root_;
  return true;
}
