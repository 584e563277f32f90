/*
 * Builds the header's tips as "size,message" texts, with the current rewards printed into the last
 * two, and splits such a text back into font size and message.
 */
#include "roster/MagicListTips.h"

#include <cstdio>

#include "engine/core/Value.h"

namespace magic_list_tips {

namespace {

constexpr const char* kFixedTips[] = {
    "8.0,100ステージ以上で転生でき、転生するとクリスタルがもらえます。",
    "6.0,転生をするとクリスタルがもらえる代わりにゴールドで購入した全てのものを失います。",
    "6.5,転生をするとクリスタルがもらえる代わりにステージが1からやり直しになります。",
    "8.0,ステージが上がる程もらえるクリスタルの量は増えます。",
};

// printf into a text of whatever length the figures need (a reward can be a
// very large double).
template <typename... Args>
std::string format(const char* pattern, Args... args) {
  // The first call only measures. The second writes with one extra character for the closing zero,
  // which resize then cuts off; a reward of 1e300 alone needs 301 digits.
  const int length = std::snprintf(nullptr, 0, pattern, args...);
  if (length <= 0) return "";
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), pattern, args...);
  text.resize(static_cast<size_t>(length));
  return text;
}

}  // namespace

std::vector<std::string> entries(double normalCrystals, double specialCrystals) {
  std::vector<std::string> tips(std::begin(kFixedTips), std::end(kFixedTips));
  tips.push_back(
      format("7.0,現在『普通の転生』を行うと%.0f個のクリスタルが手に入ります。", normalCrystals));
  tips.push_back(format(
      "5.5,現在『特別な転生』では%.0d個のジュエルを使用して%.0f個のクリスタルが手に入ります。",
      kSpecialGemPrice, specialCrystals));
  return tips;
}

Tip parse(std::string_view entry) {
  const size_t comma = entry.find(',');
  if (comma == std::string_view::npos) return Tip{0.0f, std::string(entry)};
  // Only the first comma separates, so commas in the message survive: "7.0,a,b" gives size 7 and
  // "a,b".
  return Tip{static_cast<float>(engine::parseLeadingDouble(entry.substr(0, comma))),
             std::string(entry.substr(comma + 1))};
}

}  // namespace magic_list_tips
