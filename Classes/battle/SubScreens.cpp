/*
 * Ties menu pages to their sub-screens through two constant tables and one factory switch. A page
 * leads to a tag through kPages, and a tag leads to a frame image through kFrames, which
 * SubScreenLayer::initSubScreen consults while a screen is being set up. Both lookups scan for the
 * first match and answer 0 or an empty text when there is none. The factory does not read the
 * tables, so a new page needs its own case there as well.
 */
#include "battle/SubScreens.h"

#include "arena/BattleListLayer.h"
#include "battle/StatusListLayer.h"
#include "effects/CosplayListLayer.h"
#include "effects/GachaListLayer.h"
#include "effects/ItemListLayer.h"
#include "effects/PartyListLayer.h"
#include "missions/MissionListLayer.h"
#include "mixing/MixItemListLayer.h"
#include "roster/CharaListLayer.h"
#include "roster/MagicListLayer.h"
#include "roster/QuestListLayer.h"
#include "shop/HelpLayer.h"
#include "shop/ShopListLayer.h"

namespace {

struct PageScreen {
  ZTMenuType page;
  int tag;
};

// Searched by page, so the order of rows is free. The screen classes hold their tag as a constant
// too (505 in StatusListLayer, 506 in CosplayListLayer); change both together.
constexpr PageScreen kPages[] = {
    {ZTMenuTypeQuest, 500},         {ZTMenuTypeChara, 501},   {ZTMenuTypeMagic, 502},
    {ZTMenuTypeItem, 503},          {ZTMenuTypeShop, 504},    {ZTMenuTypeStatus, 505},
    {ZTMenuTypeCosplay, 506},       {ZTMenuTypeBattle, 507},  {ZTMenuTypeHelp, 508},
    {ZTMenuTypeReincarnation, 502}, {ZTMenuTypeGacha, 511},   {ZTMenuTypeMission, 509},
    {ZTMenuTypeParty, 510},         {ZTMenuTypeMixItem, 512},
};

struct TagFrame {
  int tag;
  const char* image;
};

// A tag needs a row here, or initSubScreen refuses it and the screen is not made.
constexpr TagFrame kFrames[] = {
    {500, "bord_tab1.png"},    {501, "bord_tab2.png"},  {502, "bord_tab3.png"},
    {503, "bord_tab4.png"},    {504, "bord_tab5.png"},  {505, "bord_bg.png"},
    {506, "bord_tab2.png"},    {507, "bord_arena.png"}, {508, "bord_bg.png"},
    {509, "bord_mission.png"}, {510, "bord_party.png"}, {511, "bord_gacha.png"},
    {512, "bord_mix.png"},
};

}  // namespace

int subScreenTag(ZTMenuType page) {
  for (const PageScreen& entry : kPages) {
    if (entry.page == page) return entry.tag;
  }
  return 0;
}

std::string subScreenFrameImage(int tag) {
  for (const TagFrame& entry : kFrames) {
    if (entry.tag == tag) return entry.image;
  }
  return "";
}

// Null also comes back when the chosen screen's own create fails, so a caller must check even for
// a valid page.
std::unique_ptr<SubScreenLayer> createSubScreen(ZTMenuType page, MainScene* scene,
                                                ZtMonsterAttributeType attribute) {
  switch (page) {
    case ZTMenuTypeQuest: return QuestListLayer::create(scene);
    case ZTMenuTypeChara: return CharaListLayer::create(scene);
    case ZTMenuTypeMagic: return MagicListLayer::create(scene);
    case ZTMenuTypeItem: return ItemListLayer::create(scene);
    case ZTMenuTypeShop: return ShopListLayer::create(scene);
    case ZTMenuTypeStatus: return StatusListLayer::create();
    case ZTMenuTypeCosplay: return CosplayListLayer::create(scene, attribute);
    case ZTMenuTypeBattle: return BattleListLayer::create(scene);
    case ZTMenuTypeHelp: return HelpLayer::create(scene);
    case ZTMenuTypeReincarnation: return MagicListLayer::create(scene);
    case ZTMenuTypeGacha: return GachaListLayer::create(scene);
    case ZTMenuTypeMission: return MissionListLayer::create(scene);
    case ZTMenuTypeParty: return PartyListLayer::create(scene);
    case ZTMenuTypeMixItem: return MixItemListLayer::create(scene);
    default: return nullptr;
  }
}
