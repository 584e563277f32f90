/*
 * Builds the shared pieces of the companion and formation screens and answers small questions
 * about prices and picture names. The add functions create a node, place it from the frame's
 * centre, hand its ownership to the given screen and return a plain pointer for later changes. The
 * make-style functions return an owned node that the caller still has to attach. The price
 * functions read the player's balances and the number formats from singletons and keep no state
 * here.
 */
#include "effects/CosplayScreenParts.h"

#include <cmath>
#include <cstdio>

#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/SceneRunner.h"
#include "engine/scene/Sprite.h"
#include "frame/Bigint.h"
#include "frame/Common.h"
#include "frame/GameLabel.h"
#include "state/AppData.h"

namespace cosplay_screen {

namespace {
constexpr float kIconX = -125.0f;
constexpr float kIconBelowTop = 42.0f;
constexpr float kHeaderFromCentre = 128.0f;  // left of half the width
constexpr float kHeaderBelowTop = 20.0f;
constexpr const char* kHeaderBox = "header_txtbox.png";
constexpr float kHeaderTextSize = 9.0f;
constexpr float kHeaderTextMargin = 4.0f;
constexpr float kTableFromLeft = 4.0f;

// A picture's name from its pattern: the attribute for %d, the id for %s.
std::string formatName(const char* pattern, int attribute, const std::string& id) {
  // The first call only measures: for attribute 3 and id "12" the companion pattern gives
  // "summons/summons3_12.png", 23 characters. The buffer gets one more for the terminating zero
  // that snprintf writes, and the last resize drops it again so that it never becomes part of the
  // name. The pattern must take the int before the string, as the arguments are passed in that
  // order.
  const int size = std::snprintf(nullptr, 0, pattern, attribute, id.c_str());
  if (size <= 0) return "";
  std::string name(static_cast<size_t>(size) + 1, '\0');
  std::snprintf(name.data(), name.size(), pattern, attribute, id.c_str());
  name.resize(static_cast<size_t>(size));
  return name;
}

float visibleWidth() {
  return engine::SceneRunner::getInstance().designSize().width;
}
}  // namespace

engine::Node* addTabIcon(engine::Node& screen, const std::string& image, float screenHeight,
                         std::function<void()> tapped) {
  // At a screen height of 960 this is y = 480 - 42 = 438.
  const engine::Point at(kIconX, screenHeight / 2 - kIconBelowTop);
  if (!tapped) {
    auto icon = engine::Sprite::create(image);
    icon->setPosition(at);
    return screen.addChild(std::move(icon));
  }
  // The callback is captured by value, so the button keeps its own copy after this function
  // returns.
  auto item = engine::ImageItem::create(image, image, [tapped](engine::MenuItem*) { tapped(); });
  item->setPosition(at);
  auto menu = engine::Menu::create();
  engine::Node* shown = menu->addItem(std::move(item));
  screen.addChild(std::move(menu));
  return shown;
}

engine::Label* addHeaderBox(engine::Node& screen, const std::string& text, float screenHeight) {
  auto box = engine::Sprite::create(kHeaderBox);
  // With a design width of 640 and a height of 960 the box sits at (320 - 128, 480 - 20) = (192,
  // 460).
  box->setPosition(visibleWidth() / 2 - kHeaderFromCentre, screenHeight / 2 - kHeaderBelowTop);
  const engine::Size size = box->getContentSize();
  // One line across the box: a text wider than the box is drawn smaller.
  auto label = game_label::make(text, kHeaderTextSize);
  // The margin is kept on both sides: a box 100 wide leaves 92, and a text 115 wide is scaled by
  // 92 / 115 = 0.8. A box no wider than its margins leaves the scale alone, which avoids a zero or
  // negative one.
  const float room = size.width - 2 * kHeaderTextMargin;
  const float width = label->getContentSize().width;
  if (width > room && room > 0) label->setScale(room / width);
  // The label is a child of the box, so its place is measured in the box's own space, not the
  // screen's.
  label->setPosition(size.width / 2, size.height / 2);
  engine::Label* shown = box->addChild(std::move(label));
  screen.addChild(std::move(box));
  return shown;
}

std::unique_ptr<engine::TableView> makeListTable(engine::TableSource* source, float height,
                                                 float bottom) {
  const float width = visibleWidth();
  auto table = engine::TableView::create(source, engine::Size(width, height));
  table->setDirection(engine::ScrollView::Direction::Vertical);
  table->setFillOrder(engine::TableView::FillOrder::TopDown);
  table->setPosition(-width / 2 + kTableFromLeft, bottom);
  return table;
}

std::unique_ptr<engine::Label> cornerLabel(const std::string& text, float size, engine::Rgb color,
                                           engine::Point corner, engine::Size box) {
  // Only the width decides: a box with a width of 0 counts as none, whatever its height.
  const bool boxed = box.width > 0;
  auto label = game_label::make(text, size, color,
                                boxed ? engine::HAlign::Left : engine::HAlign::Center, box);
  if (boxed) label->setVAlign(engine::VAlign::Bottom);
  label->setAnchorPoint(engine::Point(0.0f, 0.0f));
  label->setPosition(corner);
  return label;
}

std::string companionPicture(int attribute, std::string_view id) {
  return formatName("summons/summons%d_%s.png", attribute, std::string(id));
}

std::string attributePicture(int attribute, bool on) {
  // The "off" and "on" patterns have no %s; printf ignores the surplus id argument.
  return formatName(on ? "btn_spitem_cate%d.png" : "btn_spitem_cate%d_off.png", attribute, "");
}

bool canPay(int currencyId, std::string_view price) {
  const AppData& app = AppData::getInstance();
  Bigint balance;
  if (currencyId == kCoin) balance = app.getCoin();
  if (currencyId == kCrystal) balance = app.getCrystal();
  if (currencyId == kGem) balance = app.getGem();
  // A price text of "120.9" counts as 120, so a balance of exactly 120 is enough.
  const double amount = std::trunc(engine::parseLeadingDouble(price));
  return balance >= Bigint::fromDouble(amount);
}

std::string priceText(int currencyId, std::string_view price) {
  Common& common = Common::getInstance();
  return (currencyId == kCoin ? common.convZtUnit(price) : common.getNumComma(price)) + " 個";
}

int intField(const engine::ValueMap& entry, std::string_view key) {
  return engine::valueAt(entry, key).asInt();
}

std::string textField(const engine::ValueMap& entry, std::string_view key) {
  return engine::valueAt(entry, key).asString();
}

}  // namespace cosplay_screen
