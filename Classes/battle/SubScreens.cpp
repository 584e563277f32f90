#include "battle/SubScreens.h"

#include "battle/FramedSubScreen.h"
// screen includes: one line per screen, kept in page order
#include "roster/QuestListLayer.h"
#include "roster/CharaListLayer.h"
#include "roster/MagicListLayer.h"
#include "effects/ItemListLayer.h"
#include "shop/ShopListLayer.h"  // page 5
#include "battle/StatusListLayer.h"
#include "effects/CosplayListLayer.h"  // page 7
#include "arena/BattleListLayer.h"  // page 8
#include "shop/HelpLayer.h"  // page 9
#include "effects/GachaListLayer.h"
#include "missions/MissionListLayer.h"
#include "effects/PartyListLayer.h"  // page 13
#include "mixing/MixItemListLayer.h"  // page 14

namespace {

struct PageScreen {
  ZTMenuType page;
  int tag;
};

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

std::unique_ptr<SubScreenLayer> createSubScreen(ZTMenuType page, MainScene* scene,
                                                ZtMonsterAttributeType attribute) {
  (void)scene, (void)attribute;
  switch (page) {
    case ZTMenuTypeQuest: return QuestListLayer::create(scene);  // page 1
    case ZTMenuTypeChara: return CharaListLayer::create(scene);
    case ZTMenuTypeMagic: return MagicListLayer::create(scene);
    case ZTMenuTypeItem: return ItemListLayer::create(scene);
    case ZTMenuTypeShop: return ShopListLayer::create(scene);  // page 5
    case ZTMenuTypeStatus: return StatusListLayer::create();
    case ZTMenuTypeCosplay: return CosplayListLayer::create(scene, attribute);  // page 7
    case ZTMenuTypeBattle: return BattleListLayer::create(scene);  // page 8
    case ZTMenuTypeHelp: return HelpLayer::create(scene);  // page 9
    case ZTMenuTypeReincarnation: return MagicListLayer::create(scene);
    case ZTMenuTypeGacha: return GachaListLayer::create(scene);  // page 11
    case ZTMenuTypeMission: return MissionListLayer::create(scene);
    case ZTMenuTypeParty: return PartyListLayer::create(scene);  // page 13
    case ZTMenuTypeMixItem: return MixItemListLayer::create(scene);  // page 14
    default: break;
  }
  return FramedSubScreen::create(page);
}
