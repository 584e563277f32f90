// The screen of a menu page whose own screen is not built yet: the framed
// sub-screen with the page's frame image and nothing inside. Making one logs
// the line "screen for page N is not built yet", so a run shows which pages
// still wait for their screens. Main thread only.
#pragma once

#include <memory>

#include "battle/SubScreenLayer.h"
#include "frame/ZTMenuType.h"

class FramedSubScreen : public SubScreenLayer {
 public:
  // Null for a page without a screen (0 or outside 1 … 14).
  static std::unique_ptr<FramedSubScreen> create(ZTMenuType page);

  ZTMenuType page() const { return page_; }

 private:
  ZTMenuType page_ = ZTMenuTypeNone;
};
