/*
 * Settles a mix first and then plays it out on screen. init() builds the screen, decides the
 * result and writes the stock change before it starts one timed sequence, which brings in the
 * pieces, animates the method picture and shows the ending. The later steps only read success_ and
 * target_, so the animation cannot alter the result. finish() and cutShort() share ended_, so
 * whichever comes first settles the end and the battle restart is sent at most once.
 */
#include "mixing/MixItemRecipeResultLayer.h"

#include <utility>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/core/Log.h"
#include "engine/event/EventDispatcher.h"
#include "engine/scene/SceneRunner.h"
#include "frame/GameLabel.h"
#include "frame/Sound.h"
#include "mixing/MixItemData.h"
#include "mixing/MixItemKeys.h"
#include "mixing/MixItemLayerParts.h"
#include "state/AppData.h"

namespace {

namespace keys = MixItemKeys;
namespace parts = mix_item_parts;

constexpr const char* kBackground = "bg_mix.png";
constexpr const char* kClearImage = "bg_clear.png";
constexpr const char* kMissImage = "bg_miss.png";
constexpr const char* kFooter = "frame_footer.png";
constexpr const char* kBackImage = "btn_back.png";
constexpr const char* kInfoBoard = "bord_1.png";
constexpr const char* kSellImage = "btn_sell.png";
constexpr const char* kSellOffImage = "btn_sell_no.png";
constexpr engine::Rgba kCoverColor{0, 0, 0, 0};
constexpr engine::Rgb kFailedTint{83, 83, 83};

// Where the pieces come in, as parts of the visible width and height.
constexpr engine::Point kPieceAt[3] = {{0.16f, 0.45f}, {0.84f, 0.45f}, {0.495f, 0.7f}};
constexpr float kPieceScale = 0.5f;
constexpr float kPiecePulse = 0.6f;
constexpr float kCurveRise = 200.0f;

constexpr engine::Point kFooterAt{0.0f, 50.0f};
constexpr engine::Point kBackAt{45.0f, 25.0f};

// The made item's panel.
// Above the success board, so that both can be read.
constexpr float kMadeAboveMiddle = 140.0f;
constexpr float kMadeScale = 0.8f;
constexpr float kBoardY = 130.0f;
constexpr engine::Point kSmallPictureAt{5.0f, 1.0f};
constexpr float kSmallPictureScale = 0.4f;
constexpr engine::Point kCountAt{60.0f, 25.0f};
constexpr engine::Size kCountBox{30.0f, 30.0f};
constexpr engine::Point kNameAt{70.0f, 40.0f};
constexpr engine::Size kNameBox{105.0f, 30.0f};
constexpr float kSmallSize = 8.0f;
constexpr engine::Point kCaptionAt{178.0f, 50.0f};
constexpr engine::Point kCurrencyAt{176.0f, 32.0f};
constexpr float kCurrencyScale = 0.8f;
constexpr float kPriceInset = 4.0f;
constexpr engine::Point kTextAt{70.0f, 3.0f};
constexpr engine::Size kTextBox{105.0f, 40.0f};
constexpr float kTextSize = 7.0f;
constexpr engine::Point kSellAt{275.0f, 33.0f};

engine::Size visible() {
  return engine::SceneRunner::getInstance().designSize();
}

void send(const char* event) {
  engine::EventDispatcher::getInstance().send(event);
}

}  // namespace

// A layer is returned with its mix already done: the pieces are used by the time the caller gets
// it, even if it is never put on stage.
std::unique_ptr<MixItemRecipeResultLayer> MixItemRecipeResultLayer::create(
    int method, const engine::ValueMap& target, const MixSlots& slots) {
  auto layer = std::make_unique<MixItemRecipeResultLayer>();
  layer->init(method, target, slots);
  return layer;
}

void MixItemRecipeResultLayer::init(int method, const engine::ValueMap& target,
                                    const MixSlots& slots) {
  // These fields must be set before the calls below: buildScreen() picks the method picture from
  // method_, and the match reads method_ and slots_.
  method_ = method;
  slots_ = slots;
  target_ = target;
  buildScreen();
  success_ = isAllItemMatch();
  // The stock changes before anything is shown, in one write: leaving during
  // the animation neither undoes nor repeats it.
  MixItemData::getInstance().applyMix(slots_, success_ ? parts::textOf(target_, keys::kId) : "");
  makeItem(success_);
}

// A match replaces target_, so the made item follows the recipe search and not the entry handed to
// create(). Without a match target_ keeps that entry, and the failure ending does not use it.
bool MixItemRecipeResultLayer::isAllItemMatch() {
  std::optional<engine::ValueMap> matched = MixItemRecipe::isAllItemMatch(method_, slots_);
  if (!matched) return false;
  target_ = std::move(*matched);
  return true;
}

void MixItemRecipeResultLayer::buildScreen() {
  const engine::Size v = visible();
  setContentSize(v);
  auto background = engine::Sprite::create(kBackground);
  background->setPosition(v.width / 2, v.height / 2);
  addChild(std::move(background));
  addChild(parts::makeCover(kCoverColor), 0, kCoverTag);

  auto method = engine::Sprite::create(parts::methodPicture(method_));
  method->setPosition(v.width / 2, v.height / 2);
  methodPicture_ = addChild(std::move(method), 2, kMethodPictureTag);

  auto footer = engine::Sprite::create(kFooter);
  footer->setAnchorPoint(engine::Point(0.0f, 0.5f));
  footer->setPosition(kFooterAt);
  auto back = engine::Button::create(kBackImage);
  back->setPosition(kBackAt);
  // The explicit this-> is needed because the local variable `back` hides the method of that name.
  back->setClickCallback([this](engine::Button*) { this->back(); });
  footer->addChild(std::move(back), 0, kBackTag);
  // The footer carries the back button, so hiding it keeps the player from leaving by it until
  // finish() shows it.
  footer->setVisible(false);
  footer_ = addChild(std::move(footer), 5, kFooterTag);
}

// ---- the animation -------------------------------------------------------------------

void MixItemRecipeResultLayer::makeItem(bool success) {
  (void)success;  // the ending reads success_
  // Counted from the start, the pieces come in at 1 s, the method jumps at 5 s and grows at 7 s,
  // the ending shows at 8.5 s and finish() runs at 9.5 s. A longer step needs its following wait
  // adjusted too, as the steps run on nodes of their own and the sequence does not wait for them.
  auto animation = engine::Sequence::create(
      engine::Wait::create(1.0), engine::Call::create([this] { bringPieces(); }),
      engine::Wait::create(4.0), engine::Call::create([this] { jumpMethod(); }),
      engine::Wait::create(1.0), engine::Wait::create(1.0),
      engine::Call::create([this] { growMethod(); }), engine::Wait::create(1.5),
      engine::Call::create([this] { showEnding(); }), engine::Wait::create(1.0),
      engine::Call::create([this] { finish(); }));
  runAction(std::move(animation))->setTag(kAnimationAction);
}

void MixItemRecipeResultLayer::bringPieces() {
  const engine::Size v = visible();
  const engine::Point centre{v.width / 2, v.height / 2};
  MixItemData& store = MixItemData::getInstance();
  for (size_t n = 0; n < slots_.size(); ++n) {
    // Skipping keeps n as the slot's number, so with slot 1 empty the others still use their own
    // places and tags.
    if (slots_[n].empty()) continue;
    // The entry is needed only for its picture here; the stock was already changed in init(). An
    // unknown id gives a sprite with an empty picture name, and the flight goes on.
    const engine::ValueMap* piece = store.getMixItem(slots_[n]);
    auto picture = engine::Sprite::create(piece ? parts::pictureOf(*piece) : std::string());
    const engine::Point at{v.width * kPieceAt[n].x, v.height * kPieceAt[n].y};
    picture->setPosition(at);
    picture->setScale(kPieceScale);
    picture->setOpacity(0);
    auto pulse = engine::Sequence::create(engine::ScaleTo::create(0.5, kPiecePulse),
                                          engine::ScaleTo::create(0.5, kPieceScale));
    // Two pulses of 1 s each last as long as the 2 s fade, and the flight below waits the same 2
    // s, so the piece sets off just as both end.
    picture->runAction(engine::Together::create(engine::FadeIn::create(2.0),
                                                engine::Repeat::create(std::move(pulse), 2)));
    // The path's middle point lies 200 above the start, which bends the flight upwards on its way
    // to the centre.
    const engine::CurvePath path{at, {at.x, at.y + kCurveRise}, centre};
    // A piece is gone after 2 + 1.5 = 3.5 s, half a second before the method picture starts to
    // jump. The sound is asked for once per filled slot.
    picture->runAction(engine::Sequence::create(
        engine::Call::create([] { Sound::play(ZT_SOUND_SE_MIXING); }), engine::Wait::create(2.0),
        engine::CurveTo::create(1.5, path), engine::RemoveSelf::create()));
    addChild(std::move(picture), 3, kPieceTag + static_cast<int>(n));
  }
}

void MixItemRecipeResultLayer::jumpMethod() {
  // With no displacement the picture makes five hops of 30 points within a second and lands where
  // it began.
  methodPicture_->runAction(engine::JumpBy::create(1.0, {0.0f, 0.0f}, 30.0f, 5));
}

void MixItemRecipeResultLayer::growMethod() {
  // The fade's length follows the attack speed value, while the growth always takes 0.5 s. A value
  // of 1 makes both equally long; a value of 2 stretches the fade to 1 s.
  const double fade = AppData::getInstance().getAttackSpeed() * 0.5;
  methodPicture_->runAction(
      engine::Together::create(engine::ScaleTo::create(0.5, 10.0f), engine::FadeOut::create(fade)));
}

void MixItemRecipeResultLayer::showEnding() {
  const engine::Size v = visible();
  // growMethod() has 1.5 s before this step, so a fade stretched beyond that (an attack speed
  // value above 3) would still be running and would work against the fade-in of the failure
  // ending.
  methodPicture_->stopAllActions();
  if (success_) {
    Sound::play(ZT_SOUND_SE_MIX_SUCCESS);
    methodPicture_->setVisible(false);
    auto clear = engine::Sprite::create(kClearImage);
    clear->setPosition(v.width / 2, v.height / 2);
    // The board goes in at z 1, under the method picture at 2, and the made item's parts are added
    // above it at 2 and 4.
    addChild(std::move(clear), 1, kEndingTag);
    setCreatedItem();
    return;
  }
  auto miss = engine::Sprite::create(kMissImage);
  miss->setPosition(v.width / 2, v.height / 2);
  addChild(std::move(miss), 1, kEndingTag);
  const double fade = AppData::getInstance().getAttackSpeed() * 0.1;
  methodPicture_->setColor(kFailedTint);
  // growMethod() left the picture ten times its size and faded out, so the failure ending has to
  // bring back both scale and opacity to show it, now darkened, in front of the miss board.
  methodPicture_->runAction(
      engine::Together::create(engine::ScaleTo::create(0.3, 1.0f), engine::FadeIn::create(fade)));
  Sound::play(ZT_SOUND_SE_MIX_FAILURE);
}

// The normal end of the animation. The reload event makes the mix list reread the store, which has
// held the new stock since init().
void MixItemRecipeResultLayer::finish() {
  if (ended_) return;
  ended_ = true;
  footer_->setVisible(true);
  send(kBattleRestartEvent);
  send(kReloadEvent);
}

// Ends the animation early and leaves the stock as init() wrote it. After a normal finish() it
// does nothing, since the battle has already been given back.
void MixItemRecipeResultLayer::cutShort(bool sceneStays) {
  if (ended_) return;
  ended_ = true;
  stopAllActions();
  methodPicture_->stopAllActions();
  // Stopping the layer's own actions ends only the main sequence; the flying pieces and the method
  // picture run theirs on themselves and have to be stopped one by one.
  for (const auto& child : getChildren())
    child->stopAllActions();
  // When the scene goes away as well, no restart is sent.
  if (sceneStays) send(kBattleRestartEvent);
}

// ---- the made item -------------------------------------------------------------------

void MixItemRecipeResultLayer::setCreatedItem() {
  const engine::Size v = visible();
  const std::string picture = parts::pictureOf(target_);
  auto made = engine::Sprite::create(picture);
  made->setPosition(v.width / 2, v.height / 2 + kMadeAboveMiddle);
  made->setScale(kMadeScale);
  addChild(std::move(made), 2, kMadePictureTag);

  auto board = engine::Sprite::create(kInfoBoard);
  board->setPosition(v.width / 2, kBoardY);
  auto small = engine::Sprite::create(picture);
  small->setAnchorPoint(engine::Point(0.0f, 0.0f));
  small->setPosition(kSmallPictureAt);
  small->setScale(kSmallPictureScale);
  board->addChild(std::move(small));
  // target_ is a copy taken before applyMix(), so its stock lacks the piece just made. The live
  // entry is read for the count; if the store has none, the count is 0 and the sell button starts
  // disabled.
  const engine::ValueMap* stored =
      MixItemData::getInstance().getMixItem(parts::textOf(target_, keys::kId));
  const int stock = stored ? parts::stockOf(*stored) : 0;
  auto count = parts::cornerLabel(parts::countText(stock), kSmallSize, engine::kWhite, kCountBox);
  count->setPosition(kCountAt);
  count_ = board->addChild(std::move(count), 1, kCountTag);
  auto name =
      parts::cornerLabel(parts::textOf(target_, keys::kName), kSmallSize, engine::kWhite, kNameBox);
  name->setPosition(kNameAt);
  board->addChild(std::move(name));
  auto caption = parts::cornerLabel(parts::kSalePriceCaption, kTextSize);
  caption->setPosition(kCaptionAt);
  board->addChild(std::move(caption));
  auto currency = engine::Sprite::create(
      parts::currencyBoard(engine::parseLeadingInt(parts::textOf(target_, keys::kCurrencyId))));
  currency->setAnchorPoint(engine::Point(0.0f, 0.0f));
  currency->setPosition(kCurrencyAt);
  currency->setScale(kCurrencyScale);
  // Read before the move in the next line, after which `currency` is null. The price label further
  // down needs the size for its box and its right edge.
  const engine::Size cs = currency->getContentSize();
  board->addChild(std::move(currency));
  auto price =
      game_label::make(parts::priceText(target_).value_or(""), kSmallSize, game_label::kHighlight,
                       engine::HAlign::Right,
                       {cs.width * kCurrencyScale - kPriceInset * 2, cs.height * kCurrencyScale});
  price->setAnchorPoint(engine::Point(1.0f, 0.0f));
  // For a board 150 wide the box is 150 * 0.8 - 8 = 112 wide and ends at x 176 + 120 - 4 = 292.
  // The right-hand anchor keeps that edge fixed for prices of any length.
  price->setPosition(kCurrencyAt.x + cs.width * kCurrencyScale - kPriceInset, kCurrencyAt.y);
  board->addChild(std::move(price));
  auto text = parts::cornerLabel(parts::textOf(target_, keys::kText), kTextSize,
                                 game_label::kHighlight, kTextBox);
  text->setPosition(kTextAt);
  board->addChild(std::move(text));
  auto sell = engine::Button::create(kSellImage, kSellOffImage, kSellOffImage);
  sell->setPosition(kSellAt);
  sell->setClickCallback([this](engine::Button*) { this->sell(); });
  sell->setEnabled(stock > 0);
  sell_ = board->addChild(std::move(sell), 1, kSellTag);
  addChild(std::move(board), 4, kInfoBoardTag);
}

// Sells one piece of the made item per press and keeps the panel open, so several can be sold in a
// row while stock remains.
void MixItemRecipeResultLayer::sell() {
  MixItemData& store = MixItemData::getInstance();
  const std::string id = parts::textOf(target_, keys::kId);
  // The stock is checked again at the press, because the button's state dates from when the panel
  // was built or from the last sale here.
  const engine::ValueMap* stored = store.getMixItem(id);
  if (!stored || parts::stockOf(*stored) <= 0) {
    sell_->setEnabled(false);
    return;
  }
  Sound::play(ZT_SOUND_SE_BUY);
  store.buyMixItem(ztMixItemTypeItem, id);
  // Read anew from the store after the sale, so the label shows what was really booked rather than
  // a count kept by the layer.
  const int left = parts::stockOf(*store.getMixItem(id));
  count_->setText(parts::countText(left));
  if (left <= 0) sell_->setEnabled(false);
}

void MixItemRecipeResultLayer::back() {
  Sound::play(ZT_SOUND_SE_TOUCH);
  // Removal can destroy the layer, so nothing after it may touch a member; send() is a free
  // function and needs none. The close events go out even when the layer has no parent.
  if (getParent()) removeFromParent();
  send(kClose1Event);
  send(kClose2Event);
}
