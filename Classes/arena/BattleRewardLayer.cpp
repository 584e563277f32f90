/*
 * Lays out the reward table from two CSV tables and fills in the best three rounds when the
 * ranking answer arrives. build creates the rows, the placeholder labels and the close button,
 * then sends the request; the answer leads to showTopRounds, which reads the rounds from
 * UserDefault. alive_ ties that callback to the layer's lifetime, and closing_ lets one touch
 * start the closing.
 */
#include "arena/BattleRewardLayer.h"

#include "arena/BattlePopupParts.h"
#include "engine/action/Instant.h"
#include "engine/action/Sequence.h"
#include "engine/core/UserDefault.h"
#include "engine/scene/SceneRunner.h"
#include "engine/scene/Sprite.h"
#include "frame/Common.h"
#include "frame/Csv.h"
#include "frame/Sound.h"
#include "frame/UserDefaultKeys.h"

namespace {

using battle_popup::Anchor;

constexpr const char* kFrameImage = "frame_arena_present.png";
constexpr const char* kCloseImage = "btn_popupclose.png";
constexpr float kRowStep = 23.0f;
constexpr float kGemsX = 0.458f;
constexpr float kCrystalsX = 0.622f;
constexpr float kRankY = 0.759f;
constexpr float kJoinY = 0.45f;
constexpr float kRoundNeededX = 0.231f;
constexpr float kTopX = 0.85f;
constexpr const char* kNone = "---";

// The order matches top_: key i fills label i, from the best player down.
const char* const kTopKeys[] = {UserDefaultKeys::kRankingTop1Round,
                                UserDefaultKeys::kRankingTop2Round,
                                UserDefaultKeys::kRankingTop3Round};

}  // namespace

std::unique_ptr<BattleRewardLayer> BattleRewardLayer::create() {
  auto layer = std::make_unique<BattleRewardLayer>();
  layer->build();
  return layer;
}

// Clears the flag the ranking callback tests, so an answer arriving from now on no longer touches
// the labels.
BattleRewardLayer::~BattleRewardLayer() {
  *alive_ = false;
}

void BattleRewardLayer::build() {
  setTag(kTag);
  cover(engine::Rgba{0, 0, 0, 0}, [this](engine::Point point) { tapped(point); });
  battle_popup::dress(*this, kFrameImage);

  const CsvTable& ranking = Csv::rows("arena_ranking");
  for (size_t r = 0; r < ranking.size(); ++r) {
    // Rows go downwards from the first one: row 0 is shifted by 0, row 2 by -46.
    const float dy = -kRowStep * static_cast<float>(r);
    battle_popup::addText(*this, Csv::cell(ranking[r], "mission_present"), kGemsX, kRankY,
                          Anchor::Left, dy);
    battle_popup::addText(*this, Csv::cell(ranking[r], "mission_present2"), kCrystalsX, kRankY,
                          Anchor::Left, dy);
  }
  const CsvTable& join = Csv::rows("arena_join");
  for (size_t r = 0; r < join.size(); ++r) {
    const float dy = -kRowStep * static_cast<float>(r);
    battle_popup::addText(*this, Csv::cell(join[r], "arena_win"), kRoundNeededX, kJoinY,
                          Anchor::Right, dy);
    battle_popup::addText(*this, Csv::cell(join[r], "mission_present"), kGemsX, kJoinY,
                          Anchor::Left, dy);
    battle_popup::addText(*this, Csv::cell(join[r], "mission_present2"), kCrystalsX, kJoinY,
                          Anchor::Left, dy);
  }
  for (int i = 0; i < 3; ++i)
    top_[i] = battle_popup::addText(*this, kNone, kTopX, kRankY, Anchor::Left,
                                    -kRowStep * static_cast<float>(i), kTopTag + i);

  const engine::Size visible = engine::SceneRunner::getInstance().designSize();
  auto close = engine::Sprite::create(kCloseImage);
  const engine::Size size = close->getContentSize();
  close->setAnchorPoint(engine::Point(0.5f, 0.0f));
  // The anchor is the button's bottom centre, so its top edge meets the window's top. A button 30
  // wide has its centre 20 from the right edge, leaving a gap of 5.
  close->setPosition(visible.width - size.width / 1.5f, visible.height - size.height);
  close_ = addChild(std::move(close), battle_popup::kButtonOrder, kCloseTag);

  // Asked last, so the labels exist however soon the answer comes. The callback holds only a weak
  // pointer and does not keep the flag alive; its bool is ignored, because the stored values
  // decide what is shown.
  std::weak_ptr<bool> alive = alive_;
  Common::getInstance().receiveRankingData([this, alive](bool) {
    if (auto token = alive.lock(); token && *token) showTopRounds();
  });
}

void BattleRewardLayer::showTopRounds() {
  for (int i = 0; i < 3; ++i) {
    const int round = engine::UserDefault::getInstance().getInt(kTopKeys[i], 0);
    // A missing key reads as 0, which leaves the label's present text in place.
    if (round > 0 && top_[i]) top_[i]->setText(battle_popup::rounds(round));
  }
}

void BattleRewardLayer::tapped(engine::Point point) {
  if (closing_ || !hits(close_, point)) return;
  // The popup stays touchable during the delay, so this keeps a second touch from playing the
  // sound and queueing another removal.
  closing_ = true;
  Sound::play(ZT_SOUND_SE_TOUCH);
  runAction(engine::Sequence::create(engine::Wait::create(kCloseDelay),
                                     engine::Call::create([this] { removeFromParent(); })));
}
