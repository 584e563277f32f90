// An image the renderer can draw: either a file found through the search
// paths, or pixels made in memory (rendered text, generated images).
//
// The engine core never decodes an image. A file texture knows its pixel size
// from the file's header, which is enough for layout and touch; the backend
// uploads the pixels the first time the texture is drawn and keeps its own
// handle, keyed by the texture's id. A texture is shared (std::shared_ptr)
// between the cache and every sprite showing it and never changes after it is
// made, so a backend may cache per id for the texture's life.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture {
 public:
  // A texture for the file at fullPath, of the given pixel size.
  static std::shared_ptr<Texture> fromFile(std::string fullPath, int widthInPixels,
                                           int heightInPixels);
  // A texture from straight (not premultiplied) RGBA pixels, row 0 at the top.
  // Pixels that do not fill exactly wide × high × 4 bytes give an empty 0 × 0
  // texture (and a log line), never one a backend would read past.
  static std::shared_ptr<Texture> fromPixels(std::vector<uint8_t> rgba, int widthInPixels,
                                             int heightInPixels);

  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  uint64_t id() const { return id_; }
  int widthInPixels() const { return wide_; }
  int heightInPixels() const { return high_; }
  const std::string& path() const { return path_; }               // "" for in-memory pixels
  const std::vector<uint8_t>& pixels() const { return pixels_; }  // empty for files

 private:
  Texture(std::string path, std::vector<uint8_t> pixels, int wide, int high);

  uint64_t id_;
  std::string path_;
  std::vector<uint8_t> pixels_;
  int wide_;
  int high_;
};

}  // namespace engine
