// The header (currency boards, plus buttons, mix button), the status bar
// (help and menu buttons, timed items, run record, stage) and the header
// message of the main scene, and their once-a-second refresh.
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>

#include "battle/MainScene.h"
#include "battle/MainSceneTags.h"
#include "effects/EffectData.h"
#include "effects/ItemData.h"
#include "engine/action/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/SceneRunner.h"
#include "engine/scene/Sprite.h"
#include "frame/Common.h"
#include "frame/GameLabel.h"
#include "mixing/MixItemData.h"
#include "state/AppData.h"

namespace {

constexpr engine::Rgba kWhiteText{255, 255, 255, 255};
constexpr engine::Rgba kHighlight{255, 221, 0, 255};
constexpr engine::Rgba kTimerGrey{150, 150, 150, 255};

// Header.
constexpr float kAmountFontSize = 9;
constexpr float kMixCountFontSize = 8;
// Board positions count from the left edge of the design area; the second and third also add
// measured image widths.
constexpr float kGoldBoardX = 61;
constexpr float kCrystalBoardX = 43;  // after the gold board's width
constexpr float kJewelBoardX = 45;    // after the gold and jewel boards' widths
// Added back after the coin board's height is taken off the top: a board 30 high puts all three
// boards 21 below the top edge.
constexpr float kBoardDropFromTop = 9;
constexpr float kAmountShiftLeft = 2;
// The amount label's box keeps clear of the board's icon and plus button.
constexpr float kAmountBoxInset = 36;
constexpr float kPlusFromRight = 11.5f;
constexpr float kMixButtonFromRight = 21;
constexpr float kMixButtonBelowBoards = 5;
constexpr float kMixCountFromRight = 3;
constexpr float kMixCountAboveBoardBottom = 10;

// Status bar, measured from the top of the battle background.
constexpr float kBarAbove = 69.5f;
constexpr float kButtonsAbove = 68;
constexpr float kHelpFromRight = 14;
constexpr float kMenuFromRight = 40;
constexpr float kItemLowAbove = 68;
constexpr float kItemHighAbove = 70;
constexpr float kTimerAbove = 59;
constexpr float kTimerFontSize = 5;
constexpr float kRecordFontSize = 8;
constexpr float kRecordLeftOfItems = 60;
constexpr float kStageButtonX = 20;
constexpr float kStageButtonAbove = 74;
constexpr float kStageLabelRightOfButton = 35;
constexpr float kStageLabelAbove = 67;
constexpr float kStageFontSize = 18;

// Header message.
constexpr const char* kMessageBox = "header_txtbox2.png";
constexpr float kMessageBoxX = 141;
constexpr float kMessageBoxBelowTop = 39;
constexpr float kMessageFontSize = 8;
constexpr float kMessageBaseline = 5.5f;

// The three timed items, in the order the status bar lays them out (from
// the right): their type, their icon and timer tags, their lit image.
struct TimedItem {
  ztConsumptionItemType type;
  int iconTag;
  int timerTag;
  const char* image;  // without ".png"; the unlit one adds "_off"
};
// The order matters: buildStatusBar pairs entry i with position i and measures the first three
// images in turn, and itemIconLit_ uses the same index.
constexpr TimedItem kTimedItems[] = {
    {ztConsumptionItemType1, MainSceneTag::kItem1Icon, MainSceneTag::kItem1Timer, "icon_spitem3"},
    {ztConsumptionItemType2, MainSceneTag::kItem2Icon, MainSceneTag::kItem2Timer, "icon_spitem2"},
    {ztConsumptionItemType3, MainSceneTag::kItem3Icon, MainSceneTag::kItem3Timer, "icon_spitem1"},
};

std::string litImage(const TimedItem& item) {
  return std::string(item.image) + ".png";
}

std::string offImage(const TimedItem& item) {
  return std::string(item.image) + "_off.png";
}

// Only the red, green and blue of the colour reach the label; the alpha is dropped.
std::unique_ptr<engine::Label> standardLabel(const std::string& text, float size,
                                             engine::Rgba color, engine::HAlign align,
                                             engine::Size box = engine::Size()) {
  return game_label::make(text, size, engine::Rgb{color.r, color.g, color.b}, align, box);
}

// A button alone in a menu at the origin of `parent`.
engine::Node* addButton(engine::Node* parent, const std::string& image, engine::Point position,
                        std::function<void()> action, int z,
                        int menuTag = engine::Node::kInvalidTag) {
  // The wrapper discards the menu item argument, so callers can pass a plain action without
  // parameters.
  auto item = engine::ImageItem::create(
      image, "", [action = std::move(action)](engine::MenuItem*) { action(); });
  item->setPosition(position);
  // Taken before the item is moved into the menu. The caller gets a non-owning pointer, since the
  // menu holds the button and the parent holds the menu.
  engine::Node* button = item.get();
  auto menu = engine::Menu::create(std::move(item));
  menu->setPosition(0, 0);
  // The tag goes on the menu, not on the button, so a lookup by tag finds the menu.
  parent->addChild(std::move(menu), z, menuTag);
  return button;
}

// Loads a sprite just to measure it and lets it go again; nothing is added to the scene.
float widthOf(const std::string& image) {
  return engine::Sprite::create(image)->getContentSize().width;
}

}  // namespace

// Measures one fixed background image, whichever background is on screen, so the status bar's
// place does not depend on the current one.
float MainScene::battleBackgroundHeight() {
  return engine::Sprite::create("bg/bg_battle1.png")->getContentSize().height;
}

// Lays out the boards with their amount labels empty; refreshCurrencyLabels later finds those
// labels by tag and fills them.
void MainScene::buildHeader() {
  const engine::Point o = engine::SceneRunner::getInstance().designOrigin();
  const engine::Size v = engine::SceneRunner::getInstance().designSize();
  struct Board {
    const char* image;
    int amountTag;
    void (MainScene::*plus)();
  };
  const Board boards[] = {
      {"bord_coin.png", MainSceneTag::kCoinLabel, &MainScene::onCoinPlus},
      {"bord_crystal.png", MainSceneTag::kCrystalLabel, &MainScene::onCrystalPlus},
      {"bord_dia.png", MainSceneTag::kGemLabel, &MainScene::onDiaPlus}};
  // The coin board's height sets the vertical place of all three boards, the mix button and the
  // drop count.
  const engine::Size coin = engine::Sprite::create(boards[0].image)->getContentSize();
  const float jewelWidth = widthOf(boards[2].image);
  const float y = o.y + v.height - coin.height + kBoardDropFromTop;
  // With a coin board 100 wide, a jewel board 80 wide and the origin at 0, the positions are 61,
  // 143 and 225.
  const float xs[] = {o.x + kGoldBoardX, o.x + coin.width + kCrystalBoardX,
                      o.x + coin.width + jewelWidth + kJewelBoardX};
  for (int i = 0; i < 3; ++i) {
    auto board = engine::Sprite::create(boards[i].image);
    board->setPosition(xs[i], y);
    const engine::Size size = board->getContentSize();
    // The plus button is a child of its board, so its position is in the board's own coordinates.
    // The member pointer is copied into the closure because the boards array is local and gone by
    // the time of a tap.
    addButton(
        board.get(), "btn_plus.png", engine::Point(size.width - kPlusFromRight, size.height * 0.5f),
        [this, plus = boards[i].plus] { (this->*plus)(); }, 0);
    addChild(std::move(board));
    // A board 100 wide leaves a box of 64; one narrower than the inset gives 0 rather than a
    // negative width.
    auto amount =
        standardLabel("", kAmountFontSize, kWhiteText, engine::HAlign::Right,
                      engine::Size(std::max(0.0f, size.width - kAmountBoxInset), size.height));
    amount->setPosition(xs[i] - (i == 0 ? 0 : kAmountShiftLeft), y);
    // The label joins the scene rather than the board, because refreshCurrencyLabels asks the
    // scene for its tag.
    addChild(std::move(amount), 0, boards[i].amountTag);
  }
  addButton(
      this, "btn_header_mix.png",
      engine::Point(o.x + v.width - kMixButtonFromRight,
                    o.y + v.height - coin.height - kMixButtonBelowBoards),
      [this] { onSpItemPage(); }, 0, MainSceneTag::kMixButton);
  auto count = standardLabel("", kMixCountFontSize, kHighlight, engine::HAlign::Right);
  // Pins the right edge, so a longer count grows to the left and stays on screen.
  count->setAnchorPoint(engine::Point(1.0f, 0.5f));
  count->setPosition(o.x + v.width - kMixCountFromRight,
                     o.y + v.height - coin.height + kMixCountAboveBoardBottom);
  addChild(std::move(count), 0, MainSceneTag::kDropCountLabel);
}

void MainScene::buildStatusBar() {
  const engine::Point o = engine::SceneRunner::getInstance().designOrigin();
  const engine::Size v = engine::SceneRunner::getInstance().designSize();
  // The base line of the bar is the design top less the background's height. With a height of 568,
  // a background of 250 and the origin at 0 it is 318, which puts the help and menu buttons at
  // 386.
  const float y0 = o.y + v.height - battleBackgroundHeight();
  const float right = o.x + v.width;
  auto bar = engine::Sprite::create("bord_mainbar.png");
  bar->setPosition(v.width * 0.5f, y0 + kBarAbove);
  addChild(std::move(bar), MainSceneZ::kStatusBar);
  constexpr int z = MainSceneZ::kStatusItems;
  addButton(
      this, "btn_gohelp.png", engine::Point(right - kHelpFromRight, y0 + kButtonsAbove),
      [this] { onHelpPage(); }, z);
  const float menuWidth = widthOf("btn_menu.png");
  addButton(
      this, "btn_menu.png", engine::Point(right - kMenuFromRight, y0 + kButtonsAbove),
      [this] { onMenuPage(); }, z);

  // Timed items from the right: each sits left of the one before it.
  const float w1 = widthOf(offImage(kTimedItems[0]));
  const float w2 = widthOf(offImage(kTimedItems[1]));
  const float w3 = widthOf(offImage(kTimedItems[2]));
  // With the right edge at 320, a menu button 30 wide and the first two icons 20 wide, the items
  // land at x 248, 225 and 205.
  const engine::Point itemAt[] = {
      {right - 20 - menuWidth - 22, y0 + kItemLowAbove},
      {right - 20 - menuWidth - 5 - w1 - 20, y0 + kItemHighAbove},
      {right - 20 - menuWidth - 5 - w1 - 5 - w2 - 15, y0 + kItemHighAbove}};
  for (int i = 0; i < 3; ++i) {
    auto icon = engine::Sprite::create(offImage(kTimedItems[i]));
    // The flag has to match the unlit image just created. Left at true from before, it would make
    // refreshItemTimers skip lighting the icon of a running item.
    itemIconLit_[static_cast<size_t>(i)] = false;
    icon->setPosition(itemAt[i]);
    addChild(std::move(icon), z, kTimedItems[i].iconTag);
    auto timer = standardLabel(Common::getInstance().convMSFormat2(0), kTimerFontSize, kTimerGrey,
                               engine::HAlign::Center);
    timer->setPosition(itemAt[i].x, y0 + kTimerAbove);
    // Stays hidden until refreshItemTimers finds time left on the item.
    timer->setVisible(false);
    addChild(std::move(timer), z, kTimedItems[i].timerTag);
  }

  auto record = standardLabel("", kRecordFontSize, kWhiteText, engine::HAlign::Left);
  // Moves left with the menu button and all three icons, so wider images push the record further
  // from the right edge.
  record->setPosition(right - menuWidth - 5 - w1 - 5 - w2 - 5 - w3 - kRecordLeftOfItems,
                      y0 + kButtonsAbove);
  addChild(std::move(record), z, MainSceneTag::kRunRecord);

  // Used for the label only: an image 40 wide puts the stage number at x 75, while the button
  // keeps its fixed place.
  const float stageWidth = widthOf("icon_stage.png");
  addButton(
      this, "icon_stage.png", engine::Point(kStageButtonX, y0 + kStageButtonAbove),
      [this] { showDebugMenu(); }, z);
  auto stage = standardLabel("1", kStageFontSize, kHighlight, engine::HAlign::Center);
  stage->setPosition(stageWidth + kStageLabelRightOfButton, y0 + kStageLabelAbove);
  addChild(std::move(stage), z, MainSceneTag::kStageLabel);
}

void MainScene::refreshCurrencyLabels() {
  AppData& app = AppData::getInstance();
  Common& common = Common::getInstance();
  auto set = [this](int tag, const std::string& text) {
    // A label that is not there is skipped, so a refresh does no harm before the header is built.
    if (auto* label = getChildByTag<engine::Label>(tag)) label->setText(text);
  };
  set(MainSceneTag::kCoinLabel, common.convZtUnit(app.getCoin().toString()));
  set(MainSceneTag::kCrystalLabel, common.getNumComma(app.getCrystal().toString()));
  set(MainSceneTag::kGemLabel, common.getNumComma(app.getGem().toString()));
}

void MainScene::refreshItemTimers() {
  for (size_t i = 0; i < std::size(kTimedItems); ++i) {
    const TimedItem& item = kTimedItems[i];
    const int seconds = EffectData::getInstance().getConsumptionItemRemainingSec(item.type);
    auto* timer = getChildByTag<engine::Label>(item.timerTag);
    auto* icon = getChildByTag<engine::Sprite>(item.iconTag);
    // Zero and negative remaining times both count as run out, and the text below then shows zero
    // rather than a negative time.
    const bool running = seconds >= 1;
    if (timer) {
      timer->setVisible(running);
      timer->setTextColor(running ? kWhiteText : kTimerGrey);
      timer->setText(Common::getInstance().convMSFormat2(running ? seconds : 0));
    }
    // The texture is swapped only when the state changes, not on each refresh. The flag is updated
    // together with the swap, so without an icon it keeps its old value.
    if (icon && itemIconLit_[i] != running) {
      icon->setTexture(running ? litImage(item) : offImage(item));
      itemIconLit_[i] = running;
    }
  }
}

// The items are updated before their timers are read, so the timers show any change the update
// made. The elapsed time passed in is not used.
void MainScene::updateConsumptionItem(double) {
  refreshCurrencyLabels();
  ItemData::getInstance().updateConsumptionItem();
  refreshItemTimers();
  if (auto* count = getChildByTag<engine::Label>(MainSceneTag::kDropCountLabel)) {
    // The longest 32-bit value, -2147483648, takes 11 characters and the terminator, so it fits.
    char text[16];
    std::snprintf(text, sizeof text, "%d", MixItemData::getInstance().haveDropItemCount());
    count->setText(text);
  }
}

void MainScene::showHeaderMessage(const std::string& text) {
  const engine::Point o = engine::SceneRunner::getInstance().designOrigin();
  const engine::Size v = engine::SceneRunner::getInstance().designSize();
  // A new message replaces one still waiting or showing, so two boxes never overlap and the tag
  // stays unique.
  removeChildByTag(MainSceneTag::kHeaderBox);
  auto box = engine::Sprite::create(kMessageBox);
  box->setPosition(o.x + kMessageBoxX, o.y + v.height - kMessageBoxBelowTop);
  const engine::Size size = box->getContentSize();
  auto message = standardLabel(text, kMessageFontSize, kWhiteText, engine::HAlign::Center,
                               engine::Size(size.width, 0));
  // One line is made as tall as the box; the label's own box fixes only the width.
  message->setLineHeight(size.height);
  message->setAnchorPoint(engine::Point(0, 0));
  message->setPosition(0, kMessageBaseline);
  message->setVisible(false);
  // Keeps the pointer addChild returns, since the message itself has been moved into the box.
  engine::Node* label =
      box->addChild(std::move(message), MainSceneZ::kHeaderText, MainSceneTag::kHeaderText);
  // Box and text are hidden separately, so the action below has to show both.
  box->setVisible(false);
  // The attack speed sets the timing: at a pace of 2 the box appears after 1 second, stays for 2
  // and is removed at 3.
  const double pace = AppData::getInstance().getAttackSpeed();
  engine::Node* boxNode =
      addChild(std::move(box), MainSceneZ::kHeaderBox, MainSceneTag::kHeaderBox);
  // The closure holds a handle instead of a raw pointer, so it can check that the label still
  // exists when the wait ends.
  const engine::Node::Handle shown = label->handle();
  // Run on the box itself, so the closing RemoveSelf takes the box away and the text with it.
  boxNode->runAction(engine::Sequence::create(
      engine::Wait::create(pace * 0.5), engine::CallWithNode::create([shown](engine::Node* node) {
        node->setVisible(true);
        if (engine::Node* text = shown.get()) text->setVisible(true);
      }),
      engine::Wait::create(pace), engine::RemoveSelf::create()));
}
