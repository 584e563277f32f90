// The tab bar at the bottom of the main scene: two rows of two-state tabs
// that open the list screens, with the ranking and mission badges.
//
// Contract:
// - Tabs are toggle items tagged 1 … 9 (lower row 1 … 5 in the menu tagged
//   kLowerMenuTag, upper row 6 … 9 in kUpperMenuTag); option 0 shows the
//   "off" image, option 1 the "on" one. At most one tab is on.
// - A tap on a tab (toggleMenu) turns exactly that tab on, remembers its page
//   in "ZT_SELECT_GLOBAL_MENU" (flushed), asks the delegate to open the page
//   with attribute 1 and refreshes the badges. Tapping the tab already on
//   keeps it on; whether the page opens again is the delegate's call.
// - setMenu(tab) turns exactly that tab on (none for a number outside 1 … 9)
//   without opening anything, and refreshes the badges.
// - The ranking badge (tag 800000) shows "N位" with the user default
//   "RankingNow" when it is 1 or more, else nothing; the mission badge (tag
//   800001) shows the number of mission rewards waiting, or nothing for 0.
// - When made, the tab of the stored page is on.
// The delegate (the main scene) outlives the layer. Main thread only.
#pragma once

#include <memory>

#include "battle/BattleDelegates.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"
#include "frame/ZTMenuType.h"

class GlobalMenuLayer : public engine::Layer {
 public:
  static constexpr int kLowerMenuTag = 100;
  static constexpr int kUpperMenuTag = 200;
  static constexpr int kRankingBadgeTag = 800000;
  static constexpr int kMissionBadgeTag = 800001;
  static constexpr int kTabCount = 9;

  static std::unique_ptr<GlobalMenuLayer> create(GlobalMenuDelegate* delegate);

  // The tap handler of every tab.
  void toggleMenu(engine::MenuItem* item);
  void setMenu(int tab);
  void refreshBadges();

  // The page a tab opens; ZTMenuTypeNone for a number outside 1 … 9.
  static ZTMenuType pageOfTab(int tab);
  // The tab that shows a page as open; 0 when no tab does.
  static int tabOfPage(int page);

  // The tab item, or null.
  engine::ToggleItem* tab(int tab) const;
  // The tab that is on; 0 when none is.
  int selectedTab() const;
  engine::Label* rankingBadge() const { return rankingBadge_; }
  engine::Label* missionBadge() const { return missionBadge_; }

 private:
  void init(GlobalMenuDelegate* delegate);
  void buildRow(bool upper, float y, int menuTag);
  void selectOnly(int tab);

  GlobalMenuDelegate* delegate_ = nullptr;
  engine::Label* rankingBadge_ = nullptr;  // children
  engine::Label* missionBadge_ = nullptr;
};
