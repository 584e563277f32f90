// Item mixing's store: materials that drop on the battle field, the items
// mixed from them, the player's stock of both and the ten drop frames, kept in
// "mixitem_master.plist".
//
// Root keys: "drop" (exactly ten texts, the material id lying in each frame or
// "" for an open one), "mixmaterial" and "mixitem" (one entry per row of
// "mix_materials" and "mix_items", in master order). Things are addressed by
// their exact `item_id` text: an id with the letter i names a mixed item,
// otherwise one with the letter m a material.
//
// Contract:
// - Every change is written at once. Nothing is reset by a reincarnation:
//   reInitialize() does nothing.
// - Stock operations never refuse (callers check the stock first) and change
//   nothing for an id the store does not hold; a sale of a thing whose
//   currency is none of the three changes nothing either. A frame index
//   outside 0..9 changes nothing and reads "".
// - A material drops only once its business runs in 24-hour operation
//   (`quest_flag` 1). Its clock runs only while a frame is open, stops at 0,
//   and restarts at a full interval when the material is put into a frame.
// - update() (after new content) keeps the frames by position and each
//   thing's progress by `item_id`; texts, prices, recipes and intervals come
//   from the new master. A master table without rows leaves the save exactly
//   as it is (one log line), so content that fails to arrive never wipes the
//   player's stock.
// - The "drop" vector always holds exactly ten texts once loaded, whatever
//   length a damaged save gave it.
// - Until initialize() has run, nothing is written: a call from another store
//   before the mix store is loaded cannot leave an empty save behind. Without
//   any material rows nothing can change, so a first start writes no save and
//   the next start builds it.
// - A material interval that is not a positive number of minutes is logged
//   and stored as 0: the material is ready on every battle tick, and an
//   absence counts it at most once per second.
// - Main thread only.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/SingletonRegistry.h"
#include "engine/core/Value.h"
#include "frame/SaveFile.h"

// Which list: 1 mixed items ("mixitem"), 2 materials ("mixmaterial").
enum ztMixItemType { ztMixItemTypeItem = 1, ztMixItemTypeMaterial = 2 };

class MixItemData {
 public:
  static constexpr int kDropFrameCount = 10;

  static MixItemData& getInstance();

  MixItemData(const MixItemData&) = delete;
  MixItemData& operator=(const MixItemData&) = delete;

  void initialize();
  void update();
  void reInitialize() {}
  // Writes the document; false, writing nothing, until initialize() has built
  // or read it (an earlier write would store an empty document).
  bool save();

  const std::string& savePath() const { return file_.path(); }

  // The list of that type, live; an empty list for any other type.
  engine::ValueVector& getMixItemList(int type);
  // The entry of `id`; nullptr when the store has none.
  engine::ValueMap* getMixItem(std::string_view id);

  // Stock.
  void addMixItem(std::string_view id);
  void useMixItem(std::string_view id);
  // Sells one piece of `id` from the list of `type` and credits its price.
  void buyMixItem(int type, std::string_view id);
  // Sum of the stock over both lists.
  int haveDropItemCount() const;
  // One mix's stock change in one write: a piece of every non-empty id in
  // `used` is taken, then a piece of `made` is added ("" when the mix failed).
  void applyMix(std::span<const std::string> used, std::string_view made);

  // Unlocks the drops of every material belonging to business `quest_id`.
  void updateMaterialQeustFlag(std::string_view quest_id);

  // Drop frames.
  const engine::ValueVector& getDropFrameList();
  std::string getDropFrameItemId(int index);
  // A uniformly random open frame; -1 when all are full.
  int getOpenDropFrameIndex();
  void setDropFrameItem(int index, std::string_view id);
  void resetDropFrameItem(int index) { setDropFrameItem(index, ""); }
  void setDropItemDropTime(std::string_view id);

  // The drop clock, run once a second by the battle.
  void countDownDropTime(int seconds);
  // A random ready material; "" when none is ready.
  std::string getDropItem();
  // What dropped during `seconds` away: exactly ten texts, "" padding the end.
  std::vector<std::string> backgroundDropItem(double seconds);

 private:
  friend class engine::Singleton<MixItemData>;
  MixItemData();

  // Lets every material of business `quest_id` in `materials` drop.
  static void unlockIn(engine::ValueVector& materials, std::string_view quest_id);
  // The materials of every business already in 24-hour operation unlocked.
  static void unlockRunningBusinesses(engine::ValueVector& materials);

  engine::ValueMap* findIn(int type, std::string_view id);
  engine::ValueMap* findMaterial(std::string_view id) { return findIn(ztMixItemTypeMaterial, id); }
  // Stock changes in memory only; false for an id the store does not hold.
  bool addPiece(std::string_view id);
  bool takePiece(std::string_view id);

  // The "drop" vector, made exactly ten texts long first.
  engine::ValueVector& dropFrames();
  bool hasOpenDropFrame();

  SaveFile file_;
  engine::ValueVector none_;
  bool loaded_ = false;
};
