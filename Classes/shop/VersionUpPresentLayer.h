// The present after an update from an old version: 100 jewels, with a thank
// you and an apology. The single yes button credits them (once) and closes.
// Drawn at the front order.
// Main thread only.
#pragma once

#include <memory>

#include "engine/scene/Sprite.h"
#include "shop/PopupLayer.h"

class VersionUpPresentLayer : public PopupLayer {
 public:
  static constexpr int kPresent = 100;
  static constexpr const char* kHeaderImage = "header_frame_jewel.png";

  static std::unique_ptr<VersionUpPresentLayer> create();

  engine::Sprite* header() const { return header_; }

 private:
  void build();

  engine::Sprite* header_ = nullptr;  // child of the frame
};
