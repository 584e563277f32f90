/*
 * Builds the arena screen and starts its fights. init() lays out the header, stamina icons and
 * buttons, requests the ranking, records the visit and starts a repeating refresh() of stamina and
 * button states. Both fight buttons check, spend stamina and normally end in startBattle(), which
 * lays the countdown overlay over the screen and lets it call back to rebuild the preview. On the
 * first visit of a new week the ranking reply settles the old one, with a popup if the screen
 * still exists and a direct credit otherwise.
 */
#include "arena/BattleListLayer.h"

#include <cstdio>
#include <utility>

#include "arena/ArenaData.h"
#include "arena/ArenaWeek.h"
#include "arena/ArenaWeekReward.h"
#include "arena/BattleArenaLayer.h"
#include "arena/BattleResultLayer.h"
#include "arena/BattleRewardLayer.h"
#include "arena/HttpHandler.h"
#include "battle/MainScene.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/UserDefault.h"
#include "engine/scene/SceneRunner.h"
#include "engine/scene/Sprite.h"
#include "frame/Common.h"
#include "frame/GameLabel.h"
#include "frame/PictureButton.h"
#include "frame/Sound.h"
#include "frame/UserDefaultKeys.h"
#include "frame/ZTNative.h"
#include "shop/StaminaPlusLayer.h"
#include "state/AppData.h"

namespace {

// Positions from the screen's centre; W is the visible width, h the
// screen's height.
constexpr float kRowBelowTop = 83.0f;  // the rank / stamina row: y = h/2 - this
constexpr float kTextSize = 9.0f;
constexpr float kAutoTextSize = 7.0f;
constexpr float kFightY = -112.0f;
constexpr float kAutoTextInset = 9.0f;
constexpr int kOverlayOrder = 300;
constexpr int kPopupOrder = 200;
constexpr engine::Rgb kDisabledTint{126, 126, 126};
constexpr engine::Rgb kPressedTint{200, 200, 200};

engine::Size visibleSize() {
  return engine::SceneRunner::getInstance().designSize();
}

int64_t now() {
  return engine::Clock::current().nowSeconds();
}

// A picture button: darker while pressed, grey while disabled.
std::unique_ptr<engine::NodeItem> pictureButton(const std::string& file,
                                                engine::MenuItem::Callback callback) {
  return picture_button::make(file, std::move(callback), kPressedTint, kDisabledTint);
}

// Applies a week's settlement when its screen is gone: the reward is credited
// at once, since no popup can show it any more.
void creditUnseen(const ArenaWeekResult& result) {
  if (!result.show) return;
  engine::logInfo("arena: last week's result arrived after the arena screen closed; " +
                  std::to_string(result.reward.gems) + " jewels and " +
                  std::to_string(result.reward.crystals) + " crystals credited");
  AppData::getInstance().addCrystal(static_cast<double>(result.reward.crystals));
  AppData::getInstance().addGem(static_cast<double>(result.reward.gems));
}

}  // namespace

void BattleListLayer::openStaminaPrompt() {
  // The prompt hangs on the main scene when there is one, and otherwise on this screen.
  engine::Node* parent = scene_ ? static_cast<engine::Node*>(scene_) : this;
  PopupLayer::open(parent, StaminaPlusLayer::create());
}

std::unique_ptr<BattleListLayer> BattleListLayer::create(MainScene* scene) {
  auto layer = std::make_unique<BattleListLayer>();
  layer->scene_ = scene;
  if (!layer->init()) return nullptr;
  return layer;
}

// The ranking reply can arrive after the screen is destroyed. Its callback holds this flag weakly
// and touches the screen only while the flag exists and is true.
BattleListLayer::~BattleListLayer() {
  *alive_ = false;
}

bool BattleListLayer::init() {
  if (!initSubScreen(kScreenTag)) return false;
  addHeader();
  addStaminaIcons();
  addButtons();

  // Must be read before updateLastBattleDate() below: that call moves the recorded visit into the
  // current week, after which the test could no longer see a new one.
  const bool newWeek = !checkPeriod();
  std::weak_ptr<bool> alive = alive_;
  Common::getInstance().receiveRankingData([this, alive, newWeek](bool) {
    const bool here = !alive.expired() && *alive.lock();
    if (here) showRank();
    if (!newWeek) return;
    if (here) {
      checkLastWeekRanking();
    } else {
      // The week is settled even without the screen, because the visit is recorded without waiting
      // for the reply. Opening the arena again in the same week would find no new week, and the
      // result would be lost.
      creditUnseen(ArenaWeek::settleLastWeek(now()));
    }
  });
  ArenaData::getInstance().updateLastBattleDate();
  showBattleInfo();
  refresh();
  schedule([this](double) { refresh(); }, kRefreshSeconds, kRefreshTimer);
  return true;
}

void BattleListLayer::addHeader() {
  const float w = visibleSize().width;
  const float top = getContentSize().height / 2;
  auto icon = engine::Sprite::create("icon_arena.png");
  icon->setPosition(-125.0f, top - 36.0f);
  addChild(std::move(icon), 1);

  auto box = engine::Sprite::create("header_txtbox.png");
  box->setPosition(w / 2 - 128.0f, top - 19.0f);
  auto period = game_label::make("【開催期間】" + getPeriod(false), kTextSize);
  // The label is a child of the box, so half the box's size centres it there, whatever the
  // screen's width.
  period->setPosition(box->getContentSize().width / 2, box->getContentSize().height / 2);
  box->addChild(std::move(period), 0, kPeriodTag);
  addChild(std::move(box), 1);

  auto rank = game_label::make("---", kTextSize);
  rank->setPosition(w / 2 - 258.0f, top - kRowBelowTop);
  rank_ = addChild(std::move(rank), 2, kRankTag);
  auto time = game_label::make("00:00", kTextSize);
  time->setPosition(w / 2 - 45.0f, top - kRowBelowTop);
  staminaTime_ = addChild(std::move(time), 2, kStaminaTimeTag);
}

void BattleListLayer::addStaminaIcons() {
  const float w = visibleSize().width;
  const float y = getContentSize().height / 2 - kRowBelowTop;
  for (int i = 0; i < Common::kMaxStamina; ++i) {
    // Both pictures of a slot share one spot, 15 points from the next: with a width of 320, slot 2
    // sits at x = 160 - 118 + 30 = 72.
    const engine::Point at(w / 2 - 118.0f + 15.0f * static_cast<float>(i), y);
    auto lit = engine::Sprite::create("icon_stamina.png");
    lit->setPosition(at);
    addChild(std::move(lit), 2, kStaminaIconTag + i);
    auto off = engine::Sprite::create("icon_stamina_off.png");
    off->setPosition(at);
    // The dark icons' tags follow straight after the lit ones, and refresh() finds each pair by
    // the same sums, so both places must change together.
    addChild(std::move(off), 2, kStaminaIconTag + Common::kMaxStamina + i);
  }
}

void BattleListLayer::addButtons() {
  const float w = visibleSize().width;
  const float row = getContentSize().height / 2 - kRowBelowTop;
  auto menu = engine::Menu::create();
  menu->setPosition(0.0f, 0.0f);
  auto reward = pictureButton("btn_arenapresent.png", [this](engine::MenuItem*) {
    Sound::play(ZT_SOUND_SE_TOUCH);
    setRewardLayer();
  });
  reward->setPosition(w / 2 - 196.0f, row);
  menu->addItem(std::move(reward), 0, kRewardTag);
  auto plus = pictureButton("btn_plus.png", [this](engine::MenuItem*) {
    Sound::play(ZT_SOUND_SE_TOUCH);
    openStaminaPrompt();
  });
  plus->setPosition(w / 2 - 17.0f, row);
  menu->addItem(std::move(plus), 0, kPlusTag);
  // No touch sound here, unlike the two buttons above: normalFight() plays it after its checks, so
  // a refused press stays silent.
  auto fight = pictureButton("btn_arenabattle.png", [this](engine::MenuItem*) { normalFight(); });
  fight->setPosition(w / 2 - 252.0f, kFightY);
  menu->addItem(std::move(fight), 0, kFightTag);
  auto automatic =
      pictureButton("btn_arenabattle_auto.png", [this](engine::MenuItem*) { autoFight(); });
  automatic->setPosition(w / 2 - 94.0f, kFightY);
  auto count = game_label::make(std::to_string(kAutoRounds), kAutoTextSize);
  // In the picture's upper right corner, clear of the picture's own text.
  const engine::Size picture = automatic->getContentSize();
  count->setPosition(picture.width - kAutoTextInset, picture.height - kAutoTextInset);
  automatic->addChild(std::move(count), 1);
  menu->addItem(std::move(automatic), 0, kAutoTag);
  menu_ = addChild(std::move(menu), 3, kMenuTag);
}

engine::MenuItem* BattleListLayer::button(int tag) const {
  // Null before the menu is built or when no menu item has the tag, which is why callers test the
  // result.
  return menu_ ? dynamic_cast<engine::MenuItem*>(menu_->getChildByTag(tag)) : nullptr;
}

bool BattleListLayer::fighting() const {
  // The overlay's presence is the only record of a running fight. It carries the tag from create()
  // and removes itself at the end, so no separate flag can fall out of step.
  return getChildByTag(BattleArenaLayer::kTag) != nullptr;
}

void BattleListLayer::refresh() {
  const int stamina = Common::getInstance().getStamina();
  for (int i = 0; i < Common::kMaxStamina; ++i) {
    // With a stamina of 2, slots 0 and 1 show the lit picture and the later slots the dark one.
    if (auto* lit = getChildByTag(kStaminaIconTag + i)) lit->setVisible(i < stamina);
    if (auto* off = getChildByTag(kStaminaIconTag + Common::kMaxStamina + i))
      off->setVisible(i >= stamina);
  }
  const std::string time = Common::getInstance().getUpdateStaminaTime();
  staminaTime_->setText(time.empty() ? "00:00" : time);
  if (auto* item = button(kPlusTag)) item->setEnabled(stamina < Common::kMaxStamina);
  if (auto* item = button(kFightTag)) item->setEnabled(stamina > 0);
  // The automatic fight costs a full bar, so anything less disables it.
  if (auto* item = button(kAutoTag)) item->setEnabled(stamina == Common::kMaxStamina);
}

void BattleListLayer::showRank() {
  const int rank = engine::UserDefault::getInstance().getInt(UserDefaultKeys::kRankingNow, 0);
  // A rank of 0 means none is stored, and the label keeps its present text, "---" at first.
  if (rank > 0) rank_->setText(std::to_string(rank) + "位");
}

// True tells the caller to stop, with the alert already shown. The fight methods ask before
// spending stamina, so a finished ladder costs the player nothing.
bool BattleListLayer::refuseAtLadderEnd() const {
  if (ArenaData::getInstance().hasCurrentRound()) return false;
  ZTNative::showAlert(kLadderEndTitle, kLadderEndMessage, "OK");
  return true;
}

void BattleListLayer::normalFight() {
  // Checked again although refresh() disables the button, since that state is only as recent as
  // the last refresh.
  if (fighting() || Common::getInstance().getStamina() <= 0) return;
  if (refuseAtLadderEnd()) return;
  Sound::play(ZT_SOUND_SE_TOUCH);
  Common::getInstance().useStamina(1);
  ArenaData::getInstance().updateLastBattleDate();
  // Shows the spent stamina at once instead of at the next timer tick.
  refresh();
  startBattle();
}

void BattleListLayer::autoFight() {
  if (fighting() || Common::getInstance().getStamina() != Common::kMaxStamina) return;
  if (refuseAtLadderEnd()) return;
  Sound::play(ZT_SOUND_SE_TOUCH);
  Common::getInstance().useStamina(Common::kMaxStamina);
  ArenaData& arena = ArenaData::getInstance();
  arena.updateLastBattleDate();
  // Clears the rounds the hero beats outright and saves. The first round left is then fought like
  // a normal one, so an automatic fight usually still opens the overlay.
  arena.setupAutoMode();
  refresh();
  // With nothing left to fight no overlay opens, so the round reached is reported here and not by
  // the overlay's exit.
  if (!arena.hasCurrentRound()) {
    // The hero beat every round left: nothing remains to fight.
    HttpHandler::sendSpBattleData(arena.getCurrentArenaRound());
    showBattleInfo();
    // Called for its alert alone; the ladder is known to be empty, so the result is not needed.
    refuseAtLadderEnd();
    return;
  }
  startBattle();
}

void BattleListLayer::startBattle() {
  if (fighting()) return;
  // The main scene's battle stops before the overlay opens; the overlay starts it again when its
  // own ending has run.
  if (scene_) scene_->stopBattle(true);
  addCover(BattleArenaLayer::create(scene_, [this] { showBattleInfo(); }), kOverlayOrder);
}

void BattleListLayer::setRewardLayer() {
  // A second press while the popup is open must not stack another one.
  if (getChildByTag(BattleRewardLayer::kTag)) return;
  addCover(BattleRewardLayer::create(), kPopupOrder);
}

void BattleListLayer::setRankingResultLayer(const ArenaWeekResult& result) {
  addCover(BattleResultLayer::create(result), kPopupOrder);
}

// The window's corner is converted into this screen's coordinates. BattleArenaLayer::showLabels()
// subtracts that same position to place its texts, so the two depend on each other.
void BattleListLayer::addCover(std::unique_ptr<BattleCoverLayer> cover, int order) {
  // Covers fill the whole window, from its lower left corner.
  cover->setPosition(toLocal(engine::Point(0.0f, 0.0f)));
  addChild(std::move(cover), order);
}

bool BattleListLayer::checkPeriod() const {
  // True means the last visit belongs to the current week; init() negates it to learn whether a
  // settlement is due.
  return !ArenaData::getInstance().isNewWeek();
}

void BattleListLayer::checkLastWeekRanking() {
  // By the time this returns the ladder has already restarted, so the popup must work from the
  // result it is given and not ask ArenaData for the old round.
  const ArenaWeekResult result = ArenaWeek::settleLastWeek(now());
  if (result.show) setRankingResultLayer(result);
  // The ladder starts again: the preview shows its first round.
  showBattleInfo();
}

int64_t BattleListLayer::getStartTime() const {
  return ArenaWeek::weekStart(now());
}

int64_t BattleListLayer::getEndTime(int64_t start) const {
  // The end is the last second inside the week, not the first of the next: start + 604799.
  return start + ArenaWeek::kLength - 1;
}

std::string BattleListLayer::getPeriod(bool lastWeek) const {
  return ArenaWeek::period(now(), lastWeek);
}

void BattleListLayer::onExit() {
  ArenaData& arena = ArenaData::getInstance();
  // This call also saves the store, so damage held only in memory is written before the round is
  // reported.
  arena.updateLastBattleDate();
  HttpHandler::sendSpBattleData(arena.getCurrentArenaRound());
  // The preview is looked up by tag and may be absent; it is stopped before the base class handles
  // the exit.
  if (auto* preview = getChildByTag(kPreviewTag)) stopPreview(*preview);
  SubScreenLayer::onExit();
}
