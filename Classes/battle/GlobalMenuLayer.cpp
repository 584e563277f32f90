/*
 * Builds the two rows of tabs and keeps three things in step: which tab is lit, which page is
 * stored as the last choice, and what the badges show. One table, kTabs, drives it all: the rows
 * are built from it, and the lookups between tab and page walk through it. A tap goes through
 * toggleMenu, which lights the tab, stores the page and only then calls the delegate. setMenu is
 * the quiet way in, for a scene that has opened a page by itself and just needs the right tab lit.
 */
#include "battle/GlobalMenuLayer.h"

#include <string>

#include "engine/core/UserDefault.h"
#include "engine/scene/Menu.h"
#include "engine/scene/SceneRunner.h"
#include "frame/GameLabel.h"
#include "frame/UserDefaultKeys.h"
#include "missions/MissionData.h"

namespace {

struct TabInfo {
  int tag;
  bool upper;
  const char* offImage;
  const char* onImage;
  ZTMenuType page;
};

// Tabs stand in their row in the order given here. The upper flag must agree with the tag, because
// buildRow places a tab by the flag while tab() looks for tags of 6 and more in the upper menu.
constexpr TabInfo kTabs[] = {
    {1, false, "btn_tab1_off.png", "btn_tab1.png", ZTMenuTypeQuest},
    {2, false, "btn_tab2_off.png", "btn_tab2.png", ZTMenuTypeChara},
    {3, false, "btn_tab3_off.png", "btn_tab3.png", ZTMenuTypeItem},
    {4, false, "btn_tab4_off.png", "btn_tab4.png", ZTMenuTypeBattle},
    {5, false, "btn_tab5_off.png", "btn_tab5.png", ZTMenuTypeShop},
    {6, true, "tab_tab_tensei_off.png", "tab_tab_tensei_on.png", ZTMenuTypeReincarnation},
    {7, true, "tab_tab_gacha_off.png", "tab_tab_gacha_on.png", ZTMenuTypeGacha},
    {8, true, "tab_tab_mission_off.png", "tab_tab_mission_on.png", ZTMenuTypeMission},
    {9, true, "tab_tab_party_off.png", "tab_tab_party_on.png", ZTMenuTypeParty},
};

constexpr engine::Rgba kBarColor{60, 27, 2, 255};
constexpr float kBarHeight = 100.0f;
constexpr float kLowerRowY = 25.0f;
constexpr float kUpperRowY = 75.0f;
constexpr float kRankingSize = 7.0f;
constexpr engine::Point kRankingOffset{90.0f, 40.0f};  // x from the centre
constexpr float kMissionSize = 9.0f;
constexpr engine::Point kMissionOffset{59.0f, 90.0f};
constexpr size_t kOff = 0;
constexpr size_t kOn = 1;

// The anchor is the middle of the right edge, so offset.x fixes where the text ends and longer
// numbers grow to the left. With a width of 320 the ranking badge ends at x = 160 + 90 = 250.
engine::Label* addBadge(engine::Node& layer, float size, engine::Point offset, int tag) {
  const float centre = engine::SceneRunner::getInstance().designSize().width / 2;
  auto badge = game_label::make("", size, game_label::kHighlight);
  badge->setAnchorPoint(engine::Point(1.0f, 0.5f));
  badge->setPosition(centre + offset.x, offset.y);
  return layer.addChild(std::move(badge), 0, tag);
}

}  // namespace

std::unique_ptr<GlobalMenuLayer> GlobalMenuLayer::create(GlobalMenuDelegate* delegate) {
  auto layer = std::make_unique<GlobalMenuLayer>();
  layer->init(delegate);
  return layer;
}

void GlobalMenuLayer::init(GlobalMenuDelegate* delegate) {
  delegate_ = delegate;
  const engine::Size visible = engine::SceneRunner::getInstance().designSize();
  addChild(engine::ColorLayer::create(kBarColor, visible.width, kBarHeight));
  buildRow(false, kLowerRowY, kLowerMenuTag);
  rankingBadge_ = addBadge(*this, kRankingSize, kRankingOffset, kRankingBadgeTag);
  buildRow(true, kUpperRowY, kUpperMenuTag);
  missionBadge_ = addBadge(*this, kMissionSize, kMissionOffset, kMissionBadgeTag);
  // Both badges must exist by now, as refreshBadges uses them without a null check; likewise
  // selectOnly finds tabs only once both rows are added.
  refreshBadges();
  const int stored = engine::UserDefault::getInstance().getInt(UserDefaultKeys::kSelectGlobalMenu);
  selectOnly(tabOfPage(stored));
}

void GlobalMenuLayer::buildRow(bool upper, float y, int menuTag) {
  auto menu = engine::Menu::create();
  for (const TabInfo& info : kTabs) {
    if (info.upper != upper) continue;
    // The off image goes in first and the on image second, which is what makes kOff and kOn the
    // right option indices.
    auto item = engine::ToggleItem::create([this](engine::MenuItem* tapped) { toggleMenu(tapped); },
                                           engine::ImageItem::create(info.offImage, ""),
                                           engine::ImageItem::create(info.onImage, ""));
    menu->addItem(std::move(item), 0, info.tag);
  }
  menu->arrangeInRow(0.0f);
  menu->setPosition(engine::SceneRunner::getInstance().designSize().width / 2, y);
  addChild(std::move(menu), 0, menuTag);
}

ZTMenuType GlobalMenuLayer::pageOfTab(int tab) {
  for (const TabInfo& info : kTabs) {
    if (info.tag == tab) return info.page;
  }
  return ZTMenuTypeNone;
}

// Pages without a tab of their own give 0, and selectOnly(0) then turns every tab off.
int GlobalMenuLayer::tabOfPage(int page) {
  // The companion screen belongs to the heroes' tab.
  if (page == ZTMenuTypeCosplay) return 2;
  for (const TabInfo& info : kTabs) {
    if (info.page == page) return info.tag;
  }
  return 0;
}

engine::ToggleItem* GlobalMenuLayer::tab(int tab) const {
  const int menuTag = tab >= 6 ? kUpperMenuTag : kLowerMenuTag;
  engine::Node* menu = getChildByTag(menuTag);
  if (!menu || pageOfTab(tab) == ZTMenuTypeNone) return nullptr;
  return dynamic_cast<engine::ToggleItem*>(menu->getChildByTag(tab));
}

int GlobalMenuLayer::selectedTab() const {
  for (const TabInfo& info : kTabs) {
    engine::ToggleItem* item = tab(info.tag);
    if (item && item->getSelectedIndex() == kOn) return info.tag;
  }
  return 0;
}

void GlobalMenuLayer::selectOnly(int selected) {
  for (const TabInfo& info : kTabs) {
    if (engine::ToggleItem* item = tab(info.tag))
      item->setSelectedIndex(info.tag == selected ? kOn : kOff);
  }
}

// selectOnly sets the index of each tab outright, so whatever state the tapped item was in, it
// ends up on. The page is stored and flushed before the delegate runs, so the choice is kept
// whatever opening the page does.
void GlobalMenuLayer::toggleMenu(engine::MenuItem* item) {
  if (!item) return;
  const int tapped = item->getTag();
  const ZTMenuType page = pageOfTab(tapped);
  if (page == ZTMenuTypeNone) return;
  selectOnly(tapped);
  auto& defaults = engine::UserDefault::getInstance();
  defaults.setInt(UserDefaultKeys::kSelectGlobalMenu, page);
  defaults.flush();
  if (delegate_) delegate_->selectedMenu(page, ZtMonsterAttributeType1);
  refreshBadges();
}

void GlobalMenuLayer::setMenu(int tab) {
  selectOnly(tab);
  refreshBadges();
}

// The reward count is a double and is cut to a whole number: 2.0 shows "2", while anything below 1
// leaves the badge empty.
void GlobalMenuLayer::refreshBadges() {
  const int ranking = engine::UserDefault::getInstance().getInt(UserDefaultKeys::kRankingNow);
  rankingBadge_->setText(ranking >= 1 ? std::to_string(ranking) + "位" : "");
  const double rewards = MissionData::getInstance().getMissionRewordCount();
  missionBadge_->setText(rewards >= 1 ? std::to_string(static_cast<int>(rewards)) : "");
}
