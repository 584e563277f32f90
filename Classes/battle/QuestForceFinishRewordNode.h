// The banner of a business finished at once: shows the business's name and
// the gold it paid, and credits that gold (AppData::addCoin) once, when it
// is shown. Layout and motion as RewordBanner gives them, on a green bar.
// A business id that the business list does not hold shows an empty name
// (one log line) and still credits the gold. The main scene adds it with
// z 20. Main thread only.
#pragma once

#include <memory>

#include "engine/scene/Label.h"
#include "engine/scene/Node.h"

class QuestForceFinishRewordNode : public engine::Node {
 public:
  static std::unique_ptr<QuestForceFinishRewordNode> create();

  void animation(double questId, double gold);
  // The name and amount text; null before animation().
  engine::Label* label() const { return label_; }

 private:
  engine::Label* label_ = nullptr;  // a child
};
