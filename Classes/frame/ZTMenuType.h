// The menu pages the tab bar, the header buttons and the events open. Page 0
// (or any value outside 1 … 14) means no sub-screen.
#pragma once

enum ZTMenuType : int {
  ZTMenuTypeNone = 0,
  ZTMenuTypeQuest = 1,
  ZTMenuTypeChara = 2,
  ZTMenuTypeMagic = 3,
  ZTMenuTypeItem = 4,
  ZTMenuTypeShop = 5,
  ZTMenuTypeStatus = 6,
  ZTMenuTypeCosplay = 7,
  ZTMenuTypeBattle = 8,
  ZTMenuTypeHelp = 9,
  ZTMenuTypeReincarnation = 10,
  ZTMenuTypeGacha = 11,
  ZTMenuTypeMission = 12,
  ZTMenuTypeParty = 13,
  ZTMenuTypeMixItem = 14,
};
