#include "battle/SubScreens.h"

#include "battle/FramedSubScreen.h"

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

std::unique_ptr<SubScreenLayer> createSubScreen(ZTMenuType page, MainScene* scene) {
  (void)scene;  // the screens built later take it as their delegate
  return FramedSubScreen::create(page);
}
