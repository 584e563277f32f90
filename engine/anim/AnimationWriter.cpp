/*
 * Writes an AnimationFile as text that Parser can read back. Once validate() passes, the header
 * and image line go out, then the cells, then the animations with their parts and keys nested in
 * order. Field order here must match the reader's.
 */
#include "engine/anim/AnimationWriter.h"

#include <charconv>

namespace engine::anim {

namespace {

// Puts the separating space in front, so callers add none. If the conversion failed, only that
// space would be added.
void appendNumber(std::string& out, float value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out += ' ';
  out.append(buffer, ec == std::errc() ? end : buffer);
}

void appendNumber(std::string& out, int value) {
  out += ' ';
  out += std::to_string(value);
}

void writeCell(std::string& out, const Cell& cell) {
  out += "cell " + cell.name;
  for (float v : {cell.rect.origin.x, cell.rect.origin.y, cell.rect.size.width,
                  cell.rect.size.height, cell.pivot.x, cell.pivot.y}) {
    appendNumber(out, v);
  }
  out += '\n';
}

void writeAnimation(std::string& out, const AnimationFile& file, const Animation& animation) {
  out += "\nanimation " + animation.name;
  appendNumber(out, animation.frameCount);
  appendNumber(out, animation.fps);
  out += '\n';
  for (const Part& part : animation.parts) {
    // The file stores a cell index but the text carries its name. The index is not checked here,
    // so validation must come first.
    out += "part " + part.name + " " + file.cells[static_cast<size_t>(part.cell)].name + "\n";
    for (const Key& key : part.keys) {
      const Pose& p = key.pose;
      out += "key";
      appendNumber(out, key.frame);
      for (float v : {p.position.x, p.position.y, p.rotation, p.scale.x, p.scale.y, p.opacity}) {
        appendNumber(out, v);
      }
      out += '\n';
    }
  }
}

}  // namespace

std::string writeAnimationFile(const AnimationFile& file, std::string* error) {
  std::string fault = file.validate();
  if (!fault.empty()) {
    if (error) *error = fault;
    return std::string();
  }
  std::string out = "zentrel-anim " + std::to_string(AnimationFile::kFormatVersion) + "\n";
  out += "image " + file.image;
  appendNumber(out, file.density);
  out += '\n';
  // Cells precede animations because the reader rejects a part whose cell is not yet defined.
  for (const Cell& cell : file.cells)
    writeCell(out, cell);
  for (const Animation& animation : file.animations)
    writeAnimation(out, file, animation);
  return out;
}

}  // namespace engine::anim
