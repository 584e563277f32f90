#include "roster/QuestListLook.h"

#include <algorithm>
#include <cstdio>

#include "engine/scene/Sprite.h"
#include "frame/PictureButton.h"

namespace quest_list_look {

namespace {
constexpr engine::Rgb kPressedTint{255, 230, 190};
constexpr engine::Rgb kDisabledTint{120, 120, 120};
}  // namespace

std::unique_ptr<engine::NodeItem> makeButton() {
  return picture_button::make(kButtonImage, nullptr, kPressedTint, kDisabledTint);
}

std::string picture(const std::string& quest_id) {
  // Ids are short digit texts (checked before a row is built); a longer one
  // is cut, which finds no picture and draws nothing.
  char name[96];
  std::snprintf(name, sizeof name, "quest/quest_%s.png", quest_id.c_str());
  return name;
}

bool isWholeNumber(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace quest_list_look
