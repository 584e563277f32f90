// The look shared by the business list's header and rows: the orange
// "btn_1.png" button, lighter while pressed and greyed while disabled, the
// businesses' pictures, and the test of the figures the screen reads from its
// tables.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/MenuItem.h"

namespace quest_list_look {

inline constexpr const char* kButtonImage = "btn_1.png";

// A menu item showing the button; its images are its background, so icons
// and labels added to it are drawn over them.
std::unique_ptr<engine::NodeItem> makeButton();

// The picture of a business: "quest/quest_%s.png" with its id.
std::string picture(const std::string& quest_id);

// Whether the text is a whole number of decimal digits (no sign, no space),
// as the tables write every amount and time.
bool isWholeNumber(std::string_view text);

}  // namespace quest_list_look
