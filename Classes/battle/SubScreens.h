// The menu pages and their sub-screens: which tag each page's screen carries,
// which frame image a screen tag shows, and the one place that makes the
// screen of a page. Pages 3 and 10 share the reincarnation screen (tag 502).
#pragma once

#include <memory>
#include <string>

#include "effects/EffectTypes.h"
#include "frame/ZTMenuType.h"

class SubScreenLayer;
class MainScene;

// The screen tag of a page (500 … 512); 0 for page 0 or outside 1 … 14.
int subScreenTag(ZTMenuType page);
// The frame image of a screen tag; "" for a tag that is no sub-screen's.
std::string subScreenFrameImage(int tag);
// The screen of a page, ready to be added to the scene; null for no page.
// `scene` is the main scene, the delegate of the screens that call back;
// `attribute` is the companion attribute the companion page shows.
std::unique_ptr<SubScreenLayer> createSubScreen(ZTMenuType page, MainScene* scene,
                                                ZtMonsterAttributeType attribute);
