// The callback interfaces through which the battle's nodes and screens reach
// the main scene. MainScene implements all of them; a node keeps a plain
// pointer to its delegate, which outlives it (the scene owns every node that
// calls back into it).
#pragma once

#include "effects/EffectTypes.h"
#include "frame/ZTMenuType.h"

struct ZtAttackData;

// The tab bar asks the scene to open a menu page.
class GlobalMenuDelegate {
 public:
  virtual ~GlobalMenuDelegate() = default;
  virtual void selectedMenu(ZTMenuType page, ZtMonsterAttributeType attribute) = 0;
};

// The hero tells the scene when he walks and when an attack is resolved.
class CharaDelegate {
 public:
  virtual ~CharaDelegate() = default;
  virtual void startCharaMoveIn(int speed) = 0;
  virtual void endCharaMoveIn() = 0;
  // The scene takes over the record and keeps it until its last animation.
  virtual void attackEnd(ZtAttackData* data) = 0;
};

// The enemy tells the scene when it stands and when it has left.
class EnemyDelegate {
 public:
  virtual ~EnemyDelegate() = default;
  virtual void endEnemyMoveIn() = 0;
  virtual void subjugationEnemy(bool leaveEmpty) = 0;
};

// The reincarnation screens ask the scene to end the run.
class MagicListLayerDelegate {
 public:
  virtual ~MagicListLayerDelegate() = default;
  virtual void reincarnation(bool special) = 0;
};

// A companion that has left asks for its replacement.
class MonsterDelegate {
 public:
  virtual ~MonsterDelegate() = default;
  virtual void monsterNextIn(ZtMonsterAttributeType attribute) = 0;
};

// The pet that has left asks for its replacement.
class GachaPetDelegate {
 public:
  virtual ~GachaPetDelegate() = default;
  virtual void petNextIn() = 0;
};
