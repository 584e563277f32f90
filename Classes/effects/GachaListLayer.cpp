/*
 * Runs the gacha screen: a header, two draw buttons that follow the size of the pool, and a table
 * of pets fed from GachaData. A tap on a draw button checks the pool and the jewels, stops the
 * refresh, draws, stops the battle, shows the animation and charges the jewels, in that order. The
 * GachaDrawEnding in ending_ is shared with the animation and tells whether the draw is still
 * running; the reload event brings the refresh and the list back afterwards. Leaving the screen or
 * a reincarnation goes through cutShortAnimation() instead.
 */
#include "effects/GachaListLayer.h"

#include <algorithm>
#include <vector>

#include "battle/MainScene.h"
#include "effects/Gacha11AnimationLayer.h"
#include "effects/GachaAnimationLayer.h"
#include "effects/GachaData.h"
#include "effects/GachaListCell.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneRunner.h"
#include "engine/scene/Sprite.h"
#include "frame/GameLabel.h"
#include "frame/Sound.h"
#include "state/AppData.h"

namespace {

constexpr const char* kRefreshKey = "refresh";
constexpr const char* kTabIcon = "icon_gacha.png";
constexpr const char* kHeaderBox = "header_txtbox.png";
constexpr const char* kHeaderText = "ガチャでガチャキャラを手に入れたりレベルが上がったり!";
constexpr float kHeaderTextSize = 9.0f;
constexpr float kHeaderTextMargin = 8.0f;
constexpr engine::Rgb kDisabledTint{128, 128, 128};

// Positions from the screen's centre; H is the screen's height, W the
// visible width.
constexpr float kIconX = -125.0f, kIconBelowTop = 42.0f;
constexpr float kHeaderBoxFromRight = 128.0f, kHeaderBoxBelowTop = 20.0f;
constexpr float kSingleFromRight = 193.0f, kElevenFromRight = 192.0f, kButtonsBelowTop = 55.0f;
// The list fills the frame between the draw buttons and the frame's lower
// edge, inside its borders.
constexpr engine::Point kTableAt{-156.0f, -112.0f};
constexpr engine::Size kTableSize{312.0f, 160.0f};

}  // namespace

// The base class destroys the children after this class's part is gone, so the table would keep
// pointers to a source and an observer that no longer exist.
GachaListLayer::~GachaListLayer() {
  // The table is a child and goes after this screen's own parts.
  if (table_) {
    table_->setSource(nullptr);
    table_->setObserver(static_cast<engine::TableObserver*>(nullptr));
  }
}

// Gives null when the sub-screen setup refuses; init() then stops before it builds any child.
std::unique_ptr<GachaListLayer> GachaListLayer::create(MainScene* scene) {
  auto layer = std::make_unique<GachaListLayer>();
  if (!layer->init(scene)) return nullptr;
  return layer;
}

bool GachaListLayer::init(MainScene* scene) {
  (void)scene;  // the screen reaches the scene through events
  if (!initSubScreen(kTag)) return false;
  buildHeader();
  buildDrawButtons();
  buildTable();
  startRefresh();
  return true;
}

void GachaListLayer::buildHeader() {
  const float top = getContentSize().height / 2;
  const float w = engine::SceneRunner::getInstance().designSize().width;
  auto icon = engine::Sprite::create(kTabIcon);
  icon->setPosition(kIconX, top - kIconBelowTop);
  addChild(std::move(icon));

  auto box = engine::Sprite::create(kHeaderBox);
  box->setPosition(w / 2 - kHeaderBoxFromRight, top - kHeaderBoxBelowTop);
  const engine::Size boxSize = box->getContentSize();
  // The text wraps inside the box less a margin of 8. The clamp keeps the width from going
  // negative when the box is narrower than that, as with an image of no size.
  auto text = game_label::make(kHeaderText, kHeaderTextSize, engine::kWhite, engine::HAlign::Center,
                               {std::max(0.0f, boxSize.width - kHeaderTextMargin), 0.0f});
  text->setPosition(boxSize.width / 2, boxSize.height / 2);
  box->addChild(std::move(text));
  addChild(std::move(box));
}

void GachaListLayer::buildDrawButtons() {
  const float top = getContentSize().height / 2;
  const float w = engine::SceneRunner::getInstance().designSize().width;
  auto single = engine::Button::create(kSingleImage);
  single->setPosition(w / 2 - kSingleFromRight, top - kButtonsBelowTop);
  single->setClickCallback([this](engine::Button*) { drawSingle(); });
  const float singleWidth = single->getContentSize().width;
  singleButton_ = addChild(std::move(single));

  auto eleven = engine::Button::create(kElevenImage);
  // Placed by the single button's width, which leaves the two positions that width plus 1 apart.
  // With a visible width of 320 and a button 90 wide, the single button is at 160 - 193 = -33 and
  // this one at 160 - 192 + 90 = 58.
  eleven->setPosition(w / 2 - kElevenFromRight + singleWidth, top - kButtonsBelowTop);
  eleven->setClickCallback([this](engine::Button*) { drawEleven(); });
  elevenButton_ = addChild(std::move(eleven));
}

void GachaListLayer::buildTable() {
  auto table = engine::TableView::create(nullptr, kTableSize);
  table->setDirection(engine::ScrollView::Direction::Vertical);
  table->setFillOrder(engine::TableView::FillOrder::TopDown);
  table->setPosition(kTableAt);
  table->setObserver(this);
  // The table is created without a source, so this must come before reload(), which needs one to
  // have rows to show.
  table->setSource(this);
  table_ = addChild(std::move(table));
  table_->reload();
}

// ---- refresh -------------------------------------------------------------------

void GachaListLayer::refresh() {
  const int remaining = GachaData::getInstance().getRemainingCount();
  // With 11 or more draws left both buttons are on, with 1 to 10 only the single one, with 0
  // neither.
  setDrawButtonsEnabled(remaining > 0, remaining >= kElevenDraws);
}

// Refreshes at once as well as on the timer, because the first tick comes a full interval later
// and the buttons may still be disabled from a draw.
void GachaListLayer::startRefresh() {
  refresh();
  schedule([this](double) { refresh(); }, kRefreshInterval, kRefreshKey);
}

void GachaListLayer::stopRefresh() {
  unschedule(kRefreshKey);
}

bool GachaListLayer::isRefreshing() const {
  return isScheduled(kRefreshKey);
}

void GachaListLayer::setDrawButtonsEnabled(bool single, bool eleven) {
  for (auto [button, enabled] :
       {std::pair{singleButton_, single}, std::pair{elevenButton_, eleven}}) {
    button->setEnabled(enabled);
    // The buttons have no image of their own for the disabled state.
    if (engine::Sprite* image = button->getNormalSprite())
      image->setColor(enabled ? engine::kWhite : kDisabledTint);
  }
}

// ---- the draws -------------------------------------------------------------------

bool GachaListLayer::canPay(int price) const {
  // Compared as Bigint, so a jewel balance is not narrowed to int.
  return AppData::getInstance().getGem() >= Bigint(price);
}

void GachaListLayer::sendShortage() {
  engine::EventDispatcher::getInstance().send(MainSceneEvent::kShopMoveShow);
}

// The pool and the jewels are checked again here, since the buttons are refreshed once a second
// and may lag behind the store. A running draw or an empty pool merely brings the buttons up to
// date.
void GachaListLayer::drawSingle() {
  Sound::play(ZT_SOUND_SE_TOUCH);
  GachaData& gacha = GachaData::getInstance();
  if (drawShown() || gacha.getRemainingCount() < 1) return refresh();
  if (!canPay(kSinglePrice)) return sendShortage();
  // Stopped before the buttons are disabled, or the next tick would enable them again in the
  // middle of the draw.
  stopRefresh();
  setDrawButtonsEnabled(false, false);
  const engine::ValueMap pet = gacha.playGacha(0);
  const std::string id = engine::valueAt(pet, "gacha_id").asString();
  if (pet.empty() || id.empty()) {
    // Pets left whose weights allow no draw: nothing drawn, nothing paid.
    engine::logWarning("gacha: the pool allows no draw");
    return startRefresh();
  }
  // Must come before showAnimation(), which restarts the battle at once when there is no
  // animation; a stop sent after that would leave the battle halted.
  engine::EventDispatcher::getInstance().send(MainSceneEvent::kBattleStop);
  auto animation = GachaAnimationLayer::create(id);
  std::shared_ptr<GachaDrawEnding> ending =
      animation ? animation->ending() : std::make_shared<GachaDrawEnding>(id);
  showAnimation(std::move(animation), ending);
  // Charged only once a pet has been drawn; the early return above leaves the jewels as they were.
  AppData::getInstance().useGem(kSinglePrice);
}

// Follows the steps of drawSingle(), but needs 11 draws left in the pool and the full price of
// 5000 at hand before it starts.
void GachaListLayer::drawEleven() {
  Sound::play(ZT_SOUND_SE_TOUCH);
  GachaData& gacha = GachaData::getInstance();
  if (drawShown() || gacha.getRemainingCount() < kElevenDraws) return refresh();
  if (!canPay(kElevenPrice)) return sendShortage();
  stopRefresh();
  setDrawButtonsEnabled(false, false);
  std::vector<int> ids, levels, stars;
  for (const engine::ValueMap& pet : gacha.playGacha11()) {
    // An empty result is a draw that found no candidate. Skipping it keeps the three lists the
    // same length, with one index for one pet.
    if (pet.empty()) continue;
    ids.push_back(engine::valueAt(pet, "gacha_id").asInt());
    levels.push_back(engine::valueAt(pet, "item_lv").asInt());
    stars.push_back(engine::valueAt(pet, "gacha_star").asInt());
  }
  if (ids.empty()) {
    engine::logWarning("gacha: the pool allows no draw");
    return startRefresh();
  }
  // Only pets with a weight can be drawn: a pool short of those draws fewer
  // than eleven, and only those are paid for.
  int price = kElevenPrice;
  // A short draw is charged by the pet: 7 pets cost 500 * 7 = 3500. Ten pets cost 5000, the amount
  // canPay() has already checked, so the price cannot exceed the balance that was tested.
  if (ids.size() < static_cast<size_t>(kElevenDraws)) {
    engine::logWarning("gacha: only " + std::to_string(ids.size()) + " of 11 pets drawn");
    price = kSinglePrice * static_cast<int>(ids.size());
  }
  engine::EventDispatcher::getInstance().send(MainSceneEvent::kBattleStop);
  auto animation = Gacha11AnimationLayer::create(ids, levels, stars);
  std::shared_ptr<GachaDrawEnding> ending =
      animation ? animation->ending() : std::make_shared<GachaDrawEnding>(std::to_string(ids[0]));
  showAnimation(std::move(animation), ending);
  AppData::getInstance().useGem(price);
}

// Also turns away taps that reach the handlers while the buttons happen to be enabled.
bool GachaListLayer::drawShown() const {
  return ending_ && !ending_->finished();
}

// Takes ownership of the animation and puts it under this screen's parent, or under the screen
// itself when it has none. The caller fetches the ending before the move, as the animation pointer
// is empty afterwards.
bool GachaListLayer::showAnimation(std::unique_ptr<engine::Node> animation,
                                   std::shared_ptr<GachaDrawEnding> ending) {
  dropAnimation();  // what an earlier draw may have left
  ending_ = std::move(ending);
  if (!animation) {
    // The draw is made; without its animation it ends at once.
    std::shared_ptr<GachaDrawEnding> now = ending_;
    now->restartBattle();
    now->finish();
    return false;
  }
  engine::Node* parent = getParent() ? getParent() : this;
  auto host = engine::Node::create();
  host->setName(kAnimationHost);
  host->setAnchorPoint({0.0f, 0.0f});
  // The animation covers the design area, wherever its parent sits.
  host->setPosition(parent->toLocal({0.0f, 0.0f}));
  host->addChild(std::move(animation));
  // Kept as a handle because the parent owns the host and may remove it without telling this
  // screen.
  animationHost_ = parent->addChild(std::move(host), kAnimationZ)->handle();
  return true;
}

void GachaListLayer::dropAnimation() {
  if (engine::Node* host = animationHost_.get()) host->removeFromParent();
  animationHost_ = {};
  ending_.reset();
}

// Does nothing when no draw is held. The local copy keeps the ending alive through
// dropAnimation(), which resets ending_, so the draw can be settled after its animation has left
// the stage.
void GachaListLayer::cutShortAnimation(bool sceneStays) {
  if (!ending_) return;
  std::shared_ptr<GachaDrawEnding> ending = ending_;
  dropAnimation();
  ending->cutShort(sceneStays);
}

// ---- events and life ---------------------------------------------------------------

void GachaListLayer::onEnter() {
  SubScreenLayer::onEnter();
  // A listener still registered from an earlier entry is kept, so one event does not reload the
  // list twice.
  if (reloadListener_ != 0) return;
  reloadListener_ = engine::EventDispatcher::getInstance().listen(
      kReloadEvent, [this](const engine::Value*) { eventHandler(kReloadEvent); }, this);
}

void GachaListLayer::onExit() {
  // Removed before the draw is cut short, so a reload event sent while settling it does not
  // restart the refresh on a screen that is leaving.
  if (reloadListener_ != 0) {
    engine::EventDispatcher::getInstance().removeListener(reloadListener_);
    reloadListener_ = 0;
  }
  cutShortAnimation(closedAlone());
  SubScreenLayer::onExit();
}

// Passes false because the running battle is about to be replaced, so the ending must not restart
// it.
void GachaListLayer::reincarnationStarted() {
  SubScreenLayer::reincarnationStarted();
  cutShortAnimation(false);
}

void GachaListLayer::eventHandler(const std::string& name) {
  if (name != kReloadEvent) return;
  // A draw whose animation is over leaves its empty host behind.
  if (ending_ && ending_->finished()) dropAnimation();
  startRefresh();
  table_->reload();
}

// ---- the table -------------------------------------------------------------------

std::ptrdiff_t GachaListLayer::cellCount(engine::TableView* table) {
  (void)table;
  return static_cast<std::ptrdiff_t>(GachaData::getInstance().getGachaList().size());
}

engine::Size GachaListLayer::cellSize(engine::TableView* table) {
  return {table->getViewSize().width, kCellHeight};
}

// Reuses a row scrolled out of view when there is one. An index outside the list yields null, and
// an entry that is not a map is treated as an empty pet, which brokenColumn() reports as lacking
// its id.
std::unique_ptr<engine::TableCell> GachaListLayer::makeCell(engine::TableView* table,
                                                            std::ptrdiff_t idx) {
  const engine::ValueVector& list = GachaData::getInstance().getGachaList();
  if (idx < 0 || static_cast<size_t>(idx) >= list.size()) return nullptr;
  std::unique_ptr<GachaListCell> cell = table->reuseCellAs<GachaListCell>();
  if (!cell) cell = GachaListCell::create();
  const engine::Value& entry = list[static_cast<size_t>(idx)];
  static const engine::ValueMap kNoPet;
  const engine::ValueMap& pet = entry.kind() == engine::Value::Type::Map ? entry.asMap() : kNoPet;
  const std::string broken = gacha_card::brokenColumn(pet);
  // insert() reports whether the index is new, so a broken row logs once for this screen however
  // often the table asks for it again.
  if (!broken.empty() && reportedRows_.insert(idx).second)
    engine::logWarning("gacha list: row " + std::to_string(idx) + " has no numeric \"" + broken +
                       "\"; shown empty");
  cell->fill(pet, !broken.empty(), [this](GachaListCell* touched) { choose(touched); });
  return cell;
}

// The store is changed first, because both the rebuilt row and the receivers of the event read the
// choice from it. The cell is not used after refreshCell(), which may recycle it.
void GachaListLayer::choose(GachaListCell* cell) {
  Sound::play(ZT_SOUND_SE_TOUCH);
  GachaData::getInstance().chageGacha(cell->petId());
  table_->refreshCell(cell->index());
  engine::EventDispatcher::getInstance().send(MainSceneEvent::kChangePet);
}
