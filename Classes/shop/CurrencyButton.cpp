/*
 * Draws a button with a currency icon and a figure that is shrunk and shifted to fit beside the
 * icon. create() places an empty icon and label by the layout; setCurrency() then picks the icon
 * and setText() the figure. Only setText() fits the text, and it measures the icon, so the
 * currency is to be set first.
 */
#include "shop/CurrencyButton.h"

#include <algorithm>

#include "frame/GameLabel.h"

namespace {

// Room kept free between the figure and the button's edges.
constexpr float kTextMargin = 2.0f;

}  // namespace

std::unique_ptr<CurrencyButton> CurrencyButton::create(const Layout& layout) {
  auto button = std::make_unique<CurrencyButton>();
  button->layout_ = layout;
  button->loadImages(kImage, kImage);
  auto icon = engine::Sprite::create();
  icon->setPosition(layout.iconAt);
  button->icon_ = button->addChild(std::move(icon));
  auto label = game_label::make("", layout.textSize);
  label->setPosition(layout.textAt);
  button->label_ = button->addChild(std::move(label));
  return button;
}

std::string CurrencyButton::iconImage(int currencyId, bool offered) {
  struct Icons {
    const char* on;
    const char* off;
  };
  static constexpr Icons kIcons[] = {
      {"icon_coin_big.png", "icon_coin_off_big.png"},
      {"icon_crystal_big.png", "icon_crystal_off_big.png"},
      {"icon_dia_big.png", "icon_dia_off_big.png"},
  };
  // Ids 1 to 3 map to table places 0 to 2, so 3 that is not offered gives "icon_dia_off_big.png".
  // Other ids give an empty name, which setCurrency() turns into no icon.
  if (currencyId < 1 || currencyId > 3) return "";
  const Icons& icons = kIcons[currencyId - 1];
  return offered ? icons.on : icons.off;
}

// Accepts digits with at most one point, and needs at least one digit: "12.5", "5." and ".5" pass;
// an empty text, ".", "-5" and "1.2.3" do not.
bool CurrencyButton::isAmount(std::string_view text) {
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

void CurrencyButton::setCurrency(int currencyId, bool offered) {
  const std::string image = iconImage(currencyId, offered);
  if (image.empty()) {
    icon_->setTexture(std::shared_ptr<const engine::Texture>());
  } else {
    icon_->setTexture(image);
  }
}

void CurrencyButton::setText(const std::string& text) {
  label_->setText(text);
  fitText();
}

void CurrencyButton::setAction(std::function<void()> action) {
  // An empty function must not be wrapped, since calling it would throw; the click callback is
  // removed instead.
  if (!action) {
    setClickCallback(nullptr);
    return;
  }
  setClickCallback([action = std::move(action)](engine::Button*) { action(); });
}

void CurrencyButton::fitText() {
  const float iconRight = layout_.iconAt.x + icon_->getContentSize().width / 2;
  const float left = std::max(iconRight, 0.0f) + kTextMargin;
  const float right = getContentSize().width - kTextMargin;
  // At least 1, so the scale stays above zero even when the icon leaves no room.
  const float room = std::max(right - left, 1.0f);
  const float width = label_->getContentSize().width;
  const float scale = width > room ? room / width : 1.0f;
  label_->setScale(scale);
  const float half = width * scale / 2;
  // Centred where the layout says, moved only as far as needed to stay clear
  // of the icon and inside the button.
  const float x = std::clamp(layout_.textAt.x, left + half, std::max(left + half, right - half));
  label_->setPosition(x, layout_.textAt.y);
}
