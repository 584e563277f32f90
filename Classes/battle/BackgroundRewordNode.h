// The offline-income banner: shows the gold the businesses earned while the
// game was away, puts "留守の間にお店の売上…ゴールドを取得" into the header
// message box, and credits that gold (AppData::addCoin) exactly once, when
// it is shown. Layout and motion as RewordBanner gives them, on a red bar.
// The main scene adds it with z 20. Main thread only.
#pragma once

#include <memory>

#include "engine/scene/Label.h"
#include "engine/scene/Node.h"

class BackgroundRewordNode : public engine::Node {
 public:
  static std::unique_ptr<BackgroundRewordNode> create();

  void animation(double gold);
  // The amount text; null before animation().
  engine::Label* label() const { return label_; }

 private:
  engine::Label* label_ = nullptr;  // a child
};
