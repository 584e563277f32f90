/*
 * Builds a one-button popup that announces a jewel present and pays it out on the tap. The amount
 * in the header, title, message and credit comes from one constant, so they cannot disagree.
 */
#include "shop/VersionUpPresentLayer.h"

#include <cstdio>
#include <string>

#include "frame/GameLabel.h"
#include "state/AppData.h"

namespace {

constexpr float kHeaderFromMiddle = 50.0f;
constexpr float kHeaderBelowTop = 35.0f;
constexpr float kHeaderTextSize = 12.0f;
constexpr engine::Point kHeaderTextAt{30.0f, 7.0f};
constexpr float kTitleSize = 13.0f;
constexpr float kMessageSize = 7.0f;
constexpr float kMessageBelowTop = 80.0f;

// `format` must hold exactly one %d. Text beyond 511 bytes is cut, which is about 170 Japanese
// characters at three bytes each in UTF-8.
std::string withCount(const char* format, int count) {
  char text[512];
  std::snprintf(text, sizeof text, format, count);
  return text;
}

}  // namespace

std::unique_ptr<VersionUpPresentLayer> VersionUpPresentLayer::create() {
  auto popup = std::make_unique<VersionUpPresentLayer>();
  popup->build();
  return popup;
}

void VersionUpPresentLayer::build() {
  // Comes before the rest because the header is placed by the frame's size.
  initPopup(kFrontOrder);
  const engine::Size frameSize = frame()->getContentSize();
  auto header = engine::Sprite::create(kHeaderImage);
  header->setAnchorPoint(engine::Point(0.0f, 0.0f));
  header->setPosition(frameSize.width / 2 + kHeaderFromMiddle, frameSize.height - kHeaderBelowTop);
  auto count = game_label::make(withCount("%d個", kPresent), kHeaderTextSize);
  count->setAnchorPoint(engine::Point(0.0f, 0.0f));
  count->setPosition(kHeaderTextAt);
  header->addChild(std::move(count));
  header_ = frame()->addChild(std::move(header), 1);

  setTitle(withCount("ジュエル%d個プレゼント", kPresent), kTitleSize);
  setMessage(withCount("アップデートありがとうございました！\n"
                       "強制終了などのバグなどを修正させて頂きました。\n"
                       "お詫びにジュエルを%d個プレゼントさせて頂きますので、\n"
                       "引き続き本ゲームでお楽しみ頂けますと幸いです。",
                       kPresent),
             kMessageSize, kMessageBelowTop);
  addSingleButton(kYesImage, [this] {
    // Nothing is credited until the tap, so a popup that goes away without one pays nothing.
    AppData::getInstance().addGem(kPresent);
    close();
  });
}
