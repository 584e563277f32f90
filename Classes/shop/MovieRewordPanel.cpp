/*
 * Puts a header with an icon, a line of text and two video buttons on a list screen and keeps the
 * buttons up to date. addTo is the way in: it sets the screen kind that build reads, adds the
 * panel, refreshes it and repeats that on a timer. Button states and presses go through
 * MovieReword, so no reward state is kept here. addListBelow fits a table under the jewel button,
 * so it needs a built panel.
 */
#include "shop/MovieRewordPanel.h"

#include <memory>

#include "engine/scene/SceneRunner.h"
#include "frame/GameLabel.h"
#include "shop/MovieReword.h"

namespace {

// Places from the screen's centre; W = design width, H = screen height.
constexpr float kIconX = -125.0f;
constexpr float kIconBelowTop = 42.0f;
constexpr float kTextBoxFromRight = 128.0f;
constexpr float kTextBoxBelowTop = 20.0f;
constexpr float kTextSize = 9.0f;
constexpr float kGemButtonFromRight = 193.0f;
constexpr float kCoinButtonFromRight = 192.0f;  // plus the jewel button's width
constexpr float kButtonsBelowTop = 55.0f;
constexpr float kButtonTextSize = 6.0f;
// Where each button's text starts, inside the button.
constexpr engine::Point kGemTextAt{32.0f, 7.0f};
constexpr engine::Point kCoinTextAt{30.0f, 7.0f};

constexpr const char* kTextBoxImage = "header_txtbox.png";
constexpr const char* kGemButtonImage = "btn_play_1.png";
constexpr const char* kCoinButtonImage = "btn_play_2.png";

// The item list leaves the switch for the final return, which also catches a value outside the
// enum.
const char* iconOf(MovieRewordScreen which) {
  switch (which) {
    case MovieRewordScreen::MissionList: return "icon_mission.png";
    case MovieRewordScreen::Shop: return "icon_tab5.png";
    case MovieRewordScreen::ItemList: break;
  }
  return "icon_tab4.png";
}

const char* lineOf(MovieRewordScreen which) {
  if (which == MovieRewordScreen::MissionList) return "ミッションを達成して報酬をGetしましょう！";
  return "今なら動画を見るだけでジュエルやゴールドが手に入ります。";
}

}  // namespace

MovieRewordPanel* MovieRewordPanel::addTo(engine::Node& screen, MovieRewordScreen which) {
  auto panel = std::make_unique<MovieRewordPanel>();
  panel->screen_ = which;
  panel->build(screen.getContentSize());
  MovieRewordPanel* added = screen.addChild(std::move(panel), kZOrder);
  added->refresh();
  // The call above sets the buttons at once; without it they would keep their initial text and
  // state until the first tick.
  added->schedule([added](double) { added->refresh(); }, kRefreshSeconds, kRefreshTimer);
  return added;
}

void MovieRewordPanel::build(engine::Size screenSize) {
  const float halfW = engine::SceneRunner::getInstance().designSize().width / 2;
  const float halfH = screenSize.height / 2;

  auto icon = engine::Sprite::create(iconOf(screen_));
  icon->setPosition(kIconX, halfH - kIconBelowTop);
  icon_ = addChild(std::move(icon));

  auto box = engine::Sprite::create(kTextBoxImage);
  box->setPosition(halfW - kTextBoxFromRight, halfH - kTextBoxBelowTop);
  const engine::Size boxSize = box->getContentSize();
  // A line that fits the box stands centred in it; a longer one wraps onto
  // lines of the font's own height, still centred, rather than lines as tall
  // as the box that would push its start out of sight.
  auto line =
      game_label::make(lineOf(screen_), kTextSize, engine::kWhite, engine::HAlign::Center, boxSize);
  line->setPosition(boxSize.width / 2, boxSize.height / 2);
  // The label is added while box still owns the sprite; the next line moves box away and leaves it
  // null.
  text_ = box->addChild(std::move(line));
  addChild(std::move(box));

  const float buttonsY = halfH - kButtonsBelowTop;
  gem_ = addButton(ztMovieRewordTypeGem, {halfW - kGemButtonFromRight, buttonsY});
  const float gemWidth = gem_.button->getContentSize().width;
  // Placed by the jewel button's width, so that button must exist first. With a width of 100 the
  // two stand at halfW - 193 and halfW - 92.
  coin_ = addButton(ztMovieRewordTypeCoin, {halfW - kCoinButtonFromRight + gemWidth, buttonsY});
}

MovieRewordPanel::VideoButton MovieRewordPanel::addButton(ztMovieRewordType type,
                                                          engine::Point position) {
  const bool coin = type == ztMovieRewordTypeCoin;
  const char* image = coin ? kCoinButtonImage : kGemButtonImage;
  auto button = engine::Button::create(image, image);
  button->setPosition(position);
  button->setSwallowTouches(true);
  // The click fires when a touch ends on the button, never on its start.
  button->setClickCallback([type](engine::Button*) { MovieReword::requestVideo(type); });
  auto label = game_label::make(MovieReword::initialButtonText(type), kButtonTextSize);
  // Anchored at its lower left corner, so a text of changing length grows to the right from a
  // fixed start.
  label->setAnchorPoint(engine::Point(0.0f, 0.0f));
  label->setPosition(coin ? kCoinTextAt : kGemTextAt);
  VideoButton slot;
  slot.label = button->addChild(std::move(label));
  slot.button = addChild(std::move(button));
  return slot;
}

void MovieRewordPanel::refresh() {
  for (ztMovieRewordType type : {ztMovieRewordTypeGem, ztMovieRewordTypeCoin}) {
    const VideoButton& video = slot(type);
    const MovieReword::ButtonState state = MovieReword::currentButtonState(type);
    video.button->setEnabled(state.enabled);
    // Without a new text the label keeps what it last showed, for instance once the remaining time
    // has gone below zero.
    if (state.text) video.label->setText(*state.text);
  }
}

float MovieRewordPanel::bottom() const {
  const engine::Button* button = gem_.button;
  // The anchor is the share of the height below the position: y 100, height 40 and anchor 0.5 give
  // 80. Scale is not counted, so this holds only for an unscaled button.
  return button->getPositionY() - button->getContentSize().height * button->getAnchorPoint().y;
}

engine::TableView* MovieRewordPanel::addListBelow(engine::Node& screen,
                                                  engine::TableSource* source) const {
  constexpr float kInset = 4.0f;
  const float width = engine::SceneRunner::getInstance().designSize().width;
  // Places count from the screen's centre, so the lower edge is minus half the height. On a screen
  // 480 high with bottom() at 150, the table becomes 150 + 240 = 390 high.
  const float lower = -screen.getContentSize().height / 2;
  auto table = engine::TableView::create(nullptr, {width, bottom() - lower});
  table->setFillOrder(engine::TableView::FillOrder::TopDown);
  table->setPosition(-width / 2 + kInset, lower);
  engine::TableView* added = screen.addChild(std::move(table));
  added->setSource(source);
  added->reload();
  return added;
}

// A type other than coin answers the jewel button.
const MovieRewordPanel::VideoButton& MovieRewordPanel::slot(ztMovieRewordType type) const {
  return type == ztMovieRewordTypeCoin ? coin_ : gem_;
}

engine::Button* MovieRewordPanel::button(ztMovieRewordType type) const {
  return slot(type).button;
}

engine::Label* MovieRewordPanel::buttonLabel(ztMovieRewordType type) const {
  return slot(type).label;
}
