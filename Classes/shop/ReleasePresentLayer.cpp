/*
 * Runs a two-page present popup on top of PopupLayer. build() sets up page 1, whose button credits
 * the jewels and calls nextPage(); that swaps the texts and adds the boxes to the frame. From then
 * on touches arrive through touchedOutsideButtons(), which finds the box and hands it to pick().
 * The pick starts both the opening animation and the timer for the sign, and the end of the
 * animation credits a prize and closes the popup. page_ and picked_ keep these steps in order, and
 * the two taken flags limit each credit to one.
 */
#include "shop/ReleasePresentLayer.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/action/Fade.h"
#include "engine/action/Instant.h"
#include "engine/action/Scale.h"
#include "engine/action/Sequence.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/scene/Sprite.h"
#include "frame/GameLabel.h"
#include "frame/Sound.h"
#include "state/AppData.h"

namespace {

constexpr const char* kHeaderImage = "header_frame_jewel.png";
constexpr float kHeaderFromMiddle = 50.0f;
constexpr float kHeaderBelowTop = 35.0f;
constexpr float kHeaderTextSize = 12.0f;
constexpr const char* kBoxIdle = "ss_drop/box1";
constexpr const char* kBoxOpen = "ss_drop/box1_open";
constexpr const char* kPrizeSign = "icon_chance_atari.png";
constexpr const char* kBlankSign = "icon_chance_hazure.png";
// Added to the box position: for the middle box at (170, 50) the sign is centred at (160, 35).
constexpr engine::Point kSignOffset{-10.0f, -15.0f};
constexpr double kSignInSeconds = 1.0;
constexpr double kSignOutSeconds = 1.5;
constexpr int kPrizeSound = 109;
constexpr int kBoxOrder = 3;

// The format must hold exactly one %d. Text beyond 511 bytes is cut off.
std::string withCount(const char* format, int count) {
  char text[512];
  std::snprintf(text, sizeof text, format, count);
  return text;
}

void registerAnimations() {
  auto& library = engine::anim::AnimationLibrary::getInstance();
  struct DataSet {
    const char* name;
    const char* path;
  };
  for (const DataSet& set : {DataSet{"ss_drop_box", "ss_effect/ss_drop_box/ss_drop_box.ssbp"},
                             DataSet{"ss_drop", "ss_effect/ss_drop/ss_drop.ssbp"}}) {
    // The library outlives the popup, so data sets registered by an earlier one are not added
    // again.
    if (!library.hasData(set.name)) library.add(set.name, set.path);
  }
}

}  // namespace

std::unique_ptr<ReleasePresentLayer> ReleasePresentLayer::create() {
  auto popup = std::make_unique<ReleasePresentLayer>();
  popup->build();
  return popup;
}

void ReleasePresentLayer::build() {
  registerAnimations();
  initPopup(kFrontOrder);
  const engine::Size frameSize = frame()->getContentSize();
  auto header = engine::Sprite::create(kHeaderImage);
  header->setPosition(frameSize.width / 2 + kHeaderFromMiddle, frameSize.height - kHeaderBelowTop);
  const engine::Size headerSize = header->getContentSize();
  auto count = game_label::make(withCount("%d個", kPresent), kHeaderTextSize);
  // The label is a child of the header, so its centre is given in the header's own space.
  count->setPosition(headerSize.width / 2, headerSize.height / 2);
  header->addChild(std::move(count));
  frame()->addChild(std::move(header), 1);

  setTitle("リリース記念プレゼント!");
  setMessage(
      withCount("リリース記念キャンペーン中につき、皆様にジュエルを\n"
                "%d個をプレゼントしています。受け取りますか？",
                kPresent));
  addSingleButton(kYesImage, [this] {
    if (presentTaken_) return;
    // Set before the credit, so a repeated tap adds no second present.
    presentTaken_ = true;
    AppData::getInstance().addGem(kPresent);
    nextPage();
  });
}

void ReleasePresentLayer::nextPage() {
  // Only the first call acts, so the boxes and their tags exist once.
  if (page_ != 1) return;
  page_ = 2;
  removeButton(yesButton());
  setTitle("宝箱チャンス!!");
  setMessage(
      withCount("5つの宝箱の中に一つだけジュエル%d個が\n"
                "隠されているよ!運試しに宝箱をタッチしてみよう!!",
                kPrize));
  for (int i = 0; i < kBoxCount; ++i) {
    auto box = engine::anim::AnimationPlayer::create(kAnimationSet);
    box->setScale(kBoxScale);
    box->setPosition(kBoxX[i], kBoxY);
    box->play(kBoxIdle, 1);
    // Tags follow the index: i = 2 gives 10003, the prize tag, at x = 170.
    frame()->addChild(std::move(box), kBoxOrder, kFirstBoxTag + i);
  }
}

engine::anim::AnimationPlayer* ReleasePresentLayer::box(int tag) const {
  return frame()->getChildByTag<engine::anim::AnimationPlayer>(tag);
}

void ReleasePresentLayer::touchedOutsideButtons(engine::Point point) {
  if (page_ != 2 || picked_ != 0) return;
  const engine::Point local = frame()->toLocal(point);
  for (int i = 0; i < kBoxCount; ++i) {
    engine::anim::AnimationPlayer* candidate = box(kFirstBoxTag + i);
    if (!candidate) continue;
    const engine::Point at = candidate->getPosition();
    // Each box reaches 32 points to either side, so neighbours overlap: the first covers x 28 to
    // 92, the second 83 to 147. The loop runs from the left and stops at the first hit, so x = 90
    // picks the first box.
    if (std::abs(local.x - at.x) <= kBoxTouchSize / 2 &&
        std::abs(local.y - at.y) <= kBoxTouchSize / 2) {
      pick(*candidate);
      return;
    }
  }
}

void ReleasePresentLayer::pick(engine::anim::AnimationPlayer& box) {
  // Stored first: it shuts out further picks and is the tag playEndCallback() compares with.
  picked_ = box.getTag();
  const bool prize = picked_ == kPrizeBoxTag;
  // Set before play() so that the end of this opening is reported.
  box.setEndCallback([this](engine::anim::AnimationPlayer& player) { playEndCallback(player); });
  box.play(kBoxOpen, 1);
  const engine::Point at = box.getPosition() + kSignOffset;
  scheduleOnce(
      [this, at, prize](double) {
        if (prize) Sound::play(kPrizeSound);
        showSign(at, prize);
      },
      kSignDelay, "releasePresentSign");
}

// Starts invisible at scale 0, grows and fades in together for 1.0 s, fades out for 1.5 s and then
// removes itself, 2.5 s in all unless the popup goes first.
void ReleasePresentLayer::showSign(engine::Point at, bool prize) {
  auto sign = engine::Sprite::create(prize ? kPrizeSign : kBlankSign);
  sign->setPosition(at);
  sign->setScale(0.0f);
  sign->setOpacity(0);
  engine::Sprite* shown = frame()->addChild(std::move(sign), kBoxOrder + 1);
  shown->runAction(engine::Sequence::create(
      engine::Together::create(engine::FadeIn::create(kSignInSeconds),
                               engine::ScaleTo::create(kSignInSeconds, 1.0f)),
      engine::FadeOut::create(kSignOutSeconds), engine::RemoveSelf::create()));
}

void ReleasePresentLayer::playEndCallback(engine::anim::AnimationPlayer& player) {
  // Ignores an end reported after closing or by a box other than the picked one.
  if (isClosed() || player.getTag() != picked_) return;
  if (picked_ == kPrizeBoxTag && !prizeTaken_) {
    prizeTaken_ = true;
    AppData::getInstance().addGem(kPrize);
  }
  close();
}
