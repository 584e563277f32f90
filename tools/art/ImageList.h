// The catalogue of placeholder pictures: each entry is a file name below the
// images folder, a size in points and how to draw it on a canvas of twice
// that size in pixels.
#pragma once

#include <SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Images.h"

namespace art {

struct Image {
  std::string name;  // below the images folder
  float w, h;        // points
  std::function<void(Canvas&)> draw;
};

// Every fixed picture the game names.
void addFixedImages(std::vector<Image>& out, TTF_Font* font);
// The pictures named after ids of the content tables.
void addIdPictures(std::vector<Image>& out, const IdsByColumn& ids, TTF_Font* font);

// FNV-1a: the same colours and choices on every machine and library.
uint32_t stableHash(const std::string& text);

}  // namespace art
