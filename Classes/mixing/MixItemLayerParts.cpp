/*
 * Turns the raw entries of the mix store into what the mixing screens show. intOf and textOf do
 * the reading, and the picture, stock and price helpers are built on them. A picture, board or
 * price that cannot be worked out comes back empty, so a caller has to handle that case before
 * drawing.
 */
#include "mixing/MixItemLayerParts.h"

#include <utility>

#include "engine/event/TouchDispatcher.h"
#include "engine/scene/SceneRunner.h"
#include "frame/Common.h"
#include "frame/GameLabel.h"
#include "mixing/MixItemData.h"
#include "mixing/MixItemKeys.h"

namespace mix_item_parts {

namespace keys = MixItemKeys;

int intOf(const engine::ValueMap& entry, const char* key) {
  return engine::valueAt(entry, key).asInt();
}

std::string textOf(const engine::ValueMap& entry, const char* key) {
  return engine::valueAt(entry, key).asString();
}

bool obtained(const engine::ValueMap& entry) {
  // Looks at the flag alone, not at the stock, so an entry with a count of 0 can still be
  // obtained.
  return intOf(entry, keys::kValid) == 1;
}

int stockOf(const engine::ValueMap& entry) {
  return intOf(entry, keys::kCount);
}

std::string pictureOf(const engine::ValueMap& entry) {
  const std::string image = textOf(entry, keys::kImage);
  if (image.empty()) return "";
  switch (intOf(entry, keys::kType)) {
    case ztMixItemTypeItem: return "mixitem/" + image + ".png";
    case ztMixItemTypeMaterial: return "mixmaterial/" + image + ".png";
    default: return "";
  }
}

std::string methodPicture(int method) {
  if (method < 1 || method > 4) return "";
  // Methods count from 1 and the array from 0: method 4 reads element 3. The range check above
  // keeps the index inside the four names.
  return kMethodSelectedImages[method - 1];
}

std::string countText(int count) {
  return "×" + std::to_string(count);
}

std::string currencyBoard(int currencyId) {
  switch (currencyId) {
    case 1: return "bord_coin2.png";
    case 2: return "bord_crystal.png";
    case 3: return "bord_dia.png";
    default: return "";
  }
}

// Accepts "120", "1.5" and ".5"; refuses "", ".", "-3" and "1.2.3", since a sign, a second point
// or a lack of digits fails.
bool isAmount(std::string_view text) {
  bool digits = false;
  bool point = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits;
}

std::optional<std::string> priceText(const engine::ValueMap& entry) {
  const std::string price = textOf(entry, keys::kPrice);
  // The currency id is stored as text, hence the parse. currencyBoard doubles as the test for a
  // known currency, so the two must be extended together.
  const int currency = engine::parseLeadingInt(textOf(entry, keys::kCurrencyId));
  if (!isAmount(price) || currencyBoard(currency).empty()) return std::nullopt;
  if (currency == 1) return Common::getInstance().convZtUnit(price);
  return Common::getInstance().getNumComma(price);
}

std::unique_ptr<engine::Label> cornerLabel(const std::string& text, float size, engine::Rgb color,
                                           engine::Size box) {
  auto label = game_label::make(text, size, color, engine::HAlign::Left, box);
  label->setVAlign(engine::VAlign::Bottom);
  label->setAnchorPoint(engine::Point(0.0f, 0.0f));
  return label;
}

std::unique_ptr<engine::ColorLayer> makeCover(engine::Rgba color) {
  const engine::Size size = engine::SceneRunner::getInstance().designSize();
  auto cover = engine::ColorLayer::create(color, size.width, size.height);
  auto listener = std::make_shared<engine::TouchListener>();
  listener->swallowTouches = true;
  // Returning true claims the touch, and swallowTouches then keeps it from the listeners below.
  listener->onPress = [](const engine::Touch&) { return true; };
  listener->onWheel = [](engine::Point, float) { return true; };
  engine::TouchDispatcher::getInstance().listenInTreeOrder(listener, cover.get());
  return cover;
}

}  // namespace mix_item_parts
