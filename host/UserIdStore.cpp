/*
 * Supplies the user id, reading or drawing it at the first get() and answering from id_
 * afterwards. get() sorts the file into unreadable, valid, damaged or missing, and only the last
 * two lead to generateUuidV4() and possibly keep().
 */
#include "host/UserIdStore.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "engine/core/AtomicFile.h"
#include "engine/core/Files.h"
#include "engine/core/LastGoodCopy.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  return text;
}

}  // namespace

bool UserIdStore::isValidUuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) {
      return false;
    }
  }
  return true;
}

std::string UserIdStore::generateUuidV4() {
  std::array<uint8_t, 16> bytes{};
  for (size_t i = 0; i < bytes.size(); i += 4) {
    uint32_t draw = engine::Random::next32();
    // Each 32-bit draw fills four bytes, lowest first.
    for (size_t j = 0; j < 4; ++j)
      bytes[i + j] = static_cast<uint8_t>(draw >> (8 * j));
  }
  // The top four bits become 4 and the rest stay random: 0xab turns into 0x4b.
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
  // The top two bits become binary 10: 0xff turns into 0xbf, so this group starts with 8, 9, a or
  // b.
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80);  // variant 1
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Each byte gives two digits, so dashes before bytes 4, 6, 8 and 10 make the groups
    // 8-4-4-4-12.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 0x0f];
  }
  return text;
}

const std::string& UserIdStore::get() {
  // unreadable_ is remembered, so later calls return the empty id without trying the file again.
  if (!id_.empty() || unreadable_) return id_;
  auto& files = engine::Files::getInstance();
  engine::removeStaleTemporaries(path_);
  engine::FileRead read = files.readFileAt(path_);
  if (read.status == engine::ReadStatus::Unreadable) {
    unreadable_ = true;
    files.noteUnreadable(path_, read.error);
    return id_;
  }
  bool mayWrite = true;
  if (read.status == engine::ReadStatus::Ok) {
    std::string_view text = trimmed(read.text);
    if (isValidUuid(text)) {
      id_ = std::string(text);
      return id_;
    }
    std::string aside = engine::keepDamagedAside(path_);
    // An empty name means the file is still at path_, where keep() would replace it.
    mayWrite = !aside.empty();
    engine::logWarning("host: user id file " + path_ + " does not hold a UUID; " +
                       (mayWrite ? "kept as " + aside + ", drawing a new id"
                                 : "it cannot be moved aside, so a new id lasts for this run"));
  }
  id_ = generateUuidV4();
  if (mayWrite) keep();
  return id_;
}

void UserIdStore::keep() {
  auto& files = engine::Files::getInstance();
  // Nothing is written while a file of the player's is out of reach.
  if (!files.unreadableFiles().empty()) return;
  files.makeDirs(std::filesystem::path(path_).parent_path().string());
  // The line end added here is taken off again by trimmed() on reading.
  if (!engine::writeFileAtomically(path_, id_ + "\n")) {
    engine::logWarning("host: could not keep the user id; it lasts for this run only");
  }
}
