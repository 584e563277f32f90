/*
 * Builds the header, the two reincarnation buttons and the table of shop rows, then keeps them
 * going through a repeating header timer, the per-frame update and the table's requests for rows.
 * A button press opens a confirmation beside this screen in the parent node; its answer comes back
 * as an event and is passed to the delegate. The listeners for these events are held from entering
 * the stage until leaving it. Once a reincarnation has started, a flag that is not reset here
 * keeps new tips, confirmations, frame updates and row timers from starting again.
 */
#include "roster/MagicListLayer.h"

#include <string>

#include "battle/MainScene.h"
#include "effects/MagicData.h"
#include "engine/core/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/SceneRunner.h"
#include "engine/scene/Sprite.h"
#include "frame/Bigint.h"
#include "frame/Common.h"
#include "frame/GameLabel.h"
#include "frame/PictureButton.h"
#include "roster/MagicListCell.h"
#include "roster/MagicListTips.h"
#include "roster/ReincrnationInfoLayer.h"
#include "state/AppData.h"

namespace {

constexpr const char* kTabIcon = "icon_tab3.png";
constexpr const char* kHeaderBox = "header_txtbox.png";
constexpr const char* kNormalImage = "btn_tensei_nomal.png";
constexpr const char* kSpecialImage = "btn_tensei_special.png";

// In the screen's space: the origin is the frame's centre.
constexpr float kTabIconX = -125;
constexpr float kTabIconBelowTop = 42;
constexpr float kHeaderLeftOfCentre = 128;  // from half the visible width
constexpr float kHeaderBelowTop = 20;
constexpr float kNormalLeftOfCentre = 193;  // from half the visible width
constexpr float kButtonsBelowTop = 55;
// The list fills the frame from inside its bottom border up to the buttons'
// lower edge, 70 points below the top.
constexpr float kTableBelowTop = 70;
constexpr float kTableAboveBottom = 4;
constexpr float kTableFromLeft = 4;
// A tip without a size of its own.
constexpr float kDefaultTipSize = 8;
// Above the tab bar and the header, so the confirmation shuts off the scene.
constexpr int kInfoZOrder = 1000;

float visibleWidth() {
  return engine::SceneRunner::getInstance().designSize().width;
}

}  // namespace

std::unique_ptr<MagicListLayer> MagicListLayer::create(MainScene* scene) {
  // The conversion from MainScene to the delegate type needs the full class, hence the include of
  // battle/MainScene.h.
  return createWithDelegate(scene);
}

std::unique_ptr<MagicListLayer> MagicListLayer::createWithDelegate(
    MagicListLayerDelegate* delegate) {
  auto layer = std::make_unique<MagicListLayer>();
  // init can fail only before the table is built, so the destructor may meet a null table_ and
  // checks for it.
  if (!layer->init(delegate)) return nullptr;
  return layer;
}

MagicListLayer::~MagicListLayer() {
  // The listeners' callbacks capture this, so they must not outlive the object, even if onExit has
  // not run.
  stopListeningToConfirmations();
  // The table outlives this part of the object for a moment: it must not
  // ask a source that is gone.
  if (table_) table_->setSource(nullptr);
}

bool MagicListLayer::init(MagicListLayerDelegate* delegate) {
  delegate_ = delegate;
  if (!initSubScreen(kTag)) return false;
  buildHeader();
  buildButtons();
  buildTable();
  // The timer first fires after 3 s, so the first tip is put up by hand. This has to follow
  // buildHeader: without the header box updateHeader returns at once.
  updateHeader(0);
  startHeaderTimer();
  return true;
}

void MagicListLayer::buildHeader() {
  const float height = getContentSize().height;
  auto icon = engine::Sprite::create(kTabIcon);
  icon->setPosition(kTabIconX, height / 2 - kTabIconBelowTop);
  addChild(std::move(icon));
  auto box = engine::Sprite::create(kHeaderBox);
  // A visible width of 320 and a height of 480 put the box at (160 - 128, 240 - 20) = (32, 220).
  box->setPosition(visibleWidth() / 2 - kHeaderLeftOfCentre, height / 2 - kHeaderBelowTop);
  headerBox_ = addChild(std::move(box));
}

void MagicListLayer::buildButtons() {
  const float y = getContentSize().height / 2 - kButtonsBelowTop;
  auto normal = picture_button::make(kNormalImage, [this](engine::MenuItem*) { showInfo(false); });
  const float normalX = visibleWidth() / 2 - kNormalLeftOfCentre;
  normal->setPosition(normalX, y);
  // Read before the button is moved into the menu. One width to the right places the special
  // button directly beside it: with a visible width of 320 and a button 90 wide, the two sit at
  // -33 and 57.
  const float width = normal->getContentSize().width;
  auto special = picture_button::make(kSpecialImage, [this](engine::MenuItem*) { showInfo(true); });
  special->setPosition(normalX + width, y);
  auto menu = engine::Menu::create();
  normalButton_ = menu->addItem(std::move(normal), 0, kNormalButtonTag);
  specialButton_ = menu->addItem(std::move(special), 0, kSpecialButtonTag);
  addChild(std::move(menu));
  // Sets both buttons' states now, so they are right before the first frame update.
  update(0);
}

void MagicListLayer::buildTable() {
  const float width = visibleWidth();
  const float height = getContentSize().height;
  auto table = engine::TableView::create(
      this, engine::Size(width, height - kTableBelowTop - kTableAboveBottom));
  table->setDirection(engine::ScrollView::Direction::Vertical);
  table->setFillOrder(engine::TableView::FillOrder::TopDown);
  // At a height of 480 the table is 480 - 70 - 4 = 406 high and starts at -240 + 4 = -236. Its top
  // edge is then at 170, which is 70 below the frame's top at 240.
  table->setPosition(-width / 2 + kTableFromLeft, -height / 2 + kTableAboveBottom);
  table_ = addChild(std::move(table));
}

void MagicListLayer::onEnter() {
  SubScreenLayer::onEnter();
  listenToConfirmations();
  // A screen stopped by a reincarnation stays without frame updates even if it enters the stage
  // again.
  if (!stopped_) scheduleUpdate();
}

void MagicListLayer::onExit() {
  stopListeningToConfirmations();
  // The confirmation is normally a child of the parent, so it would stay on stage after this
  // screen has left unless it is closed here.
  closeInfo();
  SubScreenLayer::onExit();
}

void MagicListLayer::updateHeader(float) {
  if (stopped_ || !headerBox_) return;
  const AppData& app = AppData::getInstance();
  // The texts are made anew for each tip, because two of them quote the crystals a reincarnation
  // would pay at this moment.
  const std::vector<std::string> tips =
      magic_list_tips::entries(app.getReincarnation(false), app.getReincarnation(true));
  // The upper bound is the last index, so six tips give a range of 0 to 5.
  const int pick = Common::getInstance().rand(0, static_cast<int>(tips.size()) - 1);
  const magic_list_tips::Tip tip = magic_list_tips::parse(tips[static_cast<size_t>(pick)]);

  // The old tip has to go first, or each round would leave one more menu in the box.
  headerBox_->removeChildByTag(kHeaderLabelTag);
  headerBox_->removeChildByTag(kHeaderMenuTag);
  const engine::Size box = headerBox_->getContentSize();
  auto label = game_label::make(tip.message, tip.fontSize > 0 ? tip.fontSize : kDefaultTipSize,
                                engine::kWhite, engine::HAlign::Center, box);
  label->setTag(kHeaderLabelTag);
  auto item =
      engine::TextItem::create(std::move(label), [this](engine::MenuItem*) { onHeaderTouched(); });
  item->setPosition(box.width / 2, box.height / 2);
  auto menu = engine::Menu::create(std::move(item));
  headerBox_->addChild(std::move(menu), 0, kHeaderMenuTag);
}

void MagicListLayer::onHeaderTouched() {
  // Starting the interval over gives the new tip its full 3 s. Otherwise a touch after 2.9 s would
  // show a tip that is replaced 0.1 s later.
  unschedule(kHeaderTimer);
  updateHeader(0);
  startHeaderTimer();
}

void MagicListLayer::startHeaderTimer() {
  schedule([this](double dt) { updateHeader(static_cast<float>(dt)); }, kHeaderSeconds,
           kHeaderTimer);
}

void MagicListLayer::update(float) {
  // The states are polled from the current balances and rewards, so code that changes those need
  // not tell this screen.
  const AppData& app = AppData::getInstance();
  const bool pays = app.getReincarnation(false) > 0;
  if (normalButton_) normalButton_->setEnabled(pays);
  // The normal reward decides for this button too: with 500 jewels but a normal reward of 0 it
  // stays disabled. If the reward is above 0, 499 jewels disable it and 500 enable it.
  if (specialButton_)
    specialButton_->setEnabled(pays &&
                               app.getGem() >= Bigint(static_cast<int64_t>(kSpecialGemPrice)));
}

void MagicListLayer::showInfo(bool special) {
  // While one confirmation is open, a second press must not put another on top of it.
  if (stopped_ || info()) return;
  auto info = ReincrnationInfoLayer::create(special);
  const engine::Point origin = engine::SceneRunner::getInstance().designOrigin();
  engine::Node* parent = getParent() ? getParent() : this;
  // The visible area's origin is converted into the parent's space, since the confirmation is
  // placed there and not in this screen's space, whose origin is the centre.
  info->setPosition(parent->toLocal(origin));
  // A handle is kept instead of a pointer, as the parent owns the confirmation and it can
  // disappear without this screen being told.
  info_ = parent->addChild(std::move(info), kInfoZOrder)->handle();
}

ReincrnationInfoLayer* MagicListLayer::info() const {
  // The cast holds because info_ is only ever set from a ReincrnationInfoLayer or to an empty
  // handle.
  return static_cast<ReincrnationInfoLayer*>(info_.get());
}

void MagicListLayer::closeInfo() {
  if (ReincrnationInfoLayer* open = info()) open->close();
  info_ = engine::Node::Handle();
}

void MagicListLayer::eventHandler(const std::string& name) {
  const bool special = name == ReincrnationInfoLayer::kSpecialYesEvent;
  // Names other than the two confirmations are ignored, so an unexpected event cannot start a
  // normal reincarnation by default.
  if (!special && name != ReincrnationInfoLayer::kNormalYesEvent) return;
  if (!delegate_) {
    engine::logWarning("reincarnation screen: no scene to reincarnate in");
    return;
  }
  delegate_->reincarnation(special);
}

void MagicListLayer::listenToConfirmations() {
  // One id speaks for both, because the two listeners are registered and dropped together.
  if (normalListener_ != 0) return;
  engine::EventDispatcher& events = engine::EventDispatcher::getInstance();
  // One screen at a time answers a confirmation.
  events.removeListenersFor(ReincrnationInfoLayer::kNormalYesEvent);
  events.removeListenersFor(ReincrnationInfoLayer::kSpecialYesEvent);
  // Listening comes after the removals above, which would otherwise take these two listeners as
  // well.
  normalListener_ = events.listen(
      ReincrnationInfoLayer::kNormalYesEvent,
      [this](const engine::Value*) { eventHandler(ReincrnationInfoLayer::kNormalYesEvent); }, this);
  specialListener_ = events.listen(
      ReincrnationInfoLayer::kSpecialYesEvent,
      [this](const engine::Value*) { eventHandler(ReincrnationInfoLayer::kSpecialYesEvent); },
      this);
}

void MagicListLayer::stopListeningToConfirmations() {
  engine::EventDispatcher& events = engine::EventDispatcher::getInstance();
  events.removeListener(normalListener_);
  events.removeListener(specialListener_);
  // Zero marks the screen as not listening, which lets the next onEnter register again.
  normalListener_ = specialListener_ = 0;
}

void MagicListLayer::reincarnationStarted() {
  SubScreenLayer::reincarnationStarted();
  // Set before the parts below are shut down, so a tip or row requested from here on already finds
  // the screen stopped.
  stopped_ = true;
  unschedule(kHeaderTimer);
  if (table_) {
    table_->setTouchEnabled(false);
    table_->cleanup();  // the rows' timers and any scroll in progress
  }
  // Each new tip replaces the menu, so it is found by its tag and not through a member. It has to
  // be disabled because a touch would start the header timer again.
  if (engine::Node* menu = headerBox_ ? headerBox_->getChildByTag(kHeaderMenuTag) : nullptr)
    static_cast<engine::Menu*>(menu)->setEnabled(false);
  closeInfo();
}

std::ptrdiff_t MagicListLayer::cellCount(engine::TableView*) {
  return static_cast<std::ptrdiff_t>(MagicData::getInstance().getItemList().size());
}

engine::Size MagicListLayer::cellSize(engine::TableView* table) {
  const float width = table ? table->getViewSize().width : visibleWidth();
  return engine::Size(width, MagicListCell::kHeight);
}

std::unique_ptr<engine::TableCell> MagicListLayer::makeCell(engine::TableView* table,
                                                            std::ptrdiff_t idx) {
  std::unique_ptr<MagicListCell> cell;
  // A reused cell still carries its former entry; it is either overwritten by fill or emptied
  // below.
  if (table) cell = table->reuseCellAs<MagicListCell>();
  if (!cell) cell = MagicListCell::create(cellSize(table).width);

  const engine::ValueVector& entries = MagicData::getInstance().getItemList();
  const bool inList = idx >= 0 && idx < static_cast<std::ptrdiff_t>(entries.size());
  // The index is tested first, so fill never sees an entry outside the list. For an index out of
  // range fill is not called at all, and the clear() below is what empties a reused row.
  if (!inList || !cell->fill(entries[static_cast<size_t>(idx)].asMap())) {
    cell->clear();
    // insert reports true only for an index not yet in the set, so scrolling past the same row
    // again logs nothing. The message counts from one: index 0 is entry 1.
    if (reportedRows_.insert(idx).second)
      engine::logWarning("reincarnation shop: entry " + std::to_string(idx + 1) +
                         " has no whole-number magic_id or no usable price; its row stays empty");
  }
  // fill has just started the row's timer. The cleanup in reincarnationStarted reached only the
  // rows that existed then, so later ones are stopped here.
  if (stopped_) cell->unschedule(MagicListCell::kRefreshTimer);
  return cell;
}
