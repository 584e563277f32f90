/*
 * Builds a row's nodes once and refills them in place. create lays out both sides through
 * buildSide and adds the arrow; fill later swaps only textures, scales and texts. Both sides are
 * rewritten on each fill, so a reused row shows nothing of its earlier companions. The Side
 * structs keep plain pointers to nodes that the row holds as children.
 */
#include "effects/PartyDetailRow.h"

#include <algorithm>
#include <string>

#include "effects/CosplayScreenParts.h"
#include "effects/EffectKeys.h"
#include "frame/GameLabel.h"

namespace {

using cosplay_screen::cornerLabel;
using cosplay_screen::textField;

constexpr const char* kArrow = "btn_right.png";
// Each side: the picture at a little over half size, its foot and left edge
// at the side's start, the texts to its right.
constexpr float kNowLeft = 6.0f;
// The left texts run from 6 + 36 + 4 = 46 to 138, short of the arrow at 158; the right ones start
// at 216.
constexpr float kWantedLeft = 176.0f;
constexpr float kArrowX = 158.0f;
constexpr float kPictureSize = 36.0f;
constexpr float kPictureFoot = 4.0f;
constexpr float kTextFromPicture = 4.0f;
constexpr float kTextWidth = 92.0f;
constexpr float kNameSize = 8.0f;
constexpr float kNameY = 24.0f;
constexpr float kTextSize = 6.0f;
constexpr float kTextY = 6.0f;

// Scales a picture so that its longer side fills the picture's square.
void fitPicture(engine::Sprite& picture) {
  const engine::Size size = picture.getContentSize();
  const float longer = std::max(size.width, size.height);
  // A picture without size would divide by zero, so it keeps scale 1. A 72 x 60 picture gets 36 /
  // 72 = 0.5.
  picture.setScale(longer > 0 ? kPictureSize / longer : 1.0f);
}

}  // namespace

std::unique_ptr<PartyDetailRow> PartyDetailRow::create() {
  auto row = std::make_unique<PartyDetailRow>();
  row->now_ = row->buildSide(kNowLeft);
  row->wanted_ = row->buildSide(kWantedLeft);
  auto arrow = engine::Sprite::create(kArrow);
  arrow->setPosition(kArrowX, kHeight / 2);
  row->addChild(std::move(arrow));
  return row;
}

PartyDetailRow::Side PartyDetailRow::buildSide(float left) {
  Side side;
  auto picture = engine::Sprite::create();
  picture->setAnchorPoint(engine::Point(0.5f, 0.5f));
  // The centre anchor keeps the picture in the middle of its square at any scale. For left = 6 the
  // centre is (24, 22).
  picture->setPosition(left + kPictureSize / 2, kPictureFoot + kPictureSize / 2);
  side.picture = addChild(std::move(picture));
  const float textLeft = left + kPictureSize + kTextFromPicture;
  side.name = addChild(cornerLabel("", kNameSize, engine::kWhite, {textLeft, kNameY}));
  side.text = addChild(cornerLabel("", kTextSize, game_label::kHighlight, {textLeft, kTextY},
                                   engine::Size(kTextWidth, 0.0f)));
  return side;
}

void PartyDetailRow::fill(int attribute, const engine::ValueMap& now,
                          const engine::ValueMap& wanted) {
  showSide(now_, attribute, now);
  // Must follow showSide, which has just blanked this side for an empty companion.
  if (now.empty()) {
    now_.picture->setTexture(cosplay_screen::attributePicture(attribute, true));
    fitPicture(*now_.picture);
  }
  showSide(wanted_, attribute, wanted);
}

void PartyDetailRow::showSide(Side& side, int attribute, const engine::ValueMap& companion) {
  if (companion.empty()) {
    side.picture->setTexture(std::shared_ptr<const engine::Texture>());
    side.name->setText("");
    side.text->setText("");
    return;
  }
  const std::string id =
      std::to_string(engine::parseLeadingInt(textField(companion, "summons_id")));
  side.picture->setTexture(cosplay_screen::companionPicture(attribute, id));
  // Needs the new texture in place, since the scale comes from its size.
  fitPicture(*side.picture);
  side.name->setText(textField(companion, "summons_name"));
  side.text->setText(textField(companion, effect_keys::kNextText));
}
