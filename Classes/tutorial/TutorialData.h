// Which tutorial pages have been shown: the store "tutorial_master.plist",
// one entry per row of the "tutorial" table.
//
// Each entry keeps the table's five columns as text and "show_flag": 0 for a
// page still to show, 1 once shown. Rows whose id begins with "tensei_" are
// stored as already shown and take no part in the sequence.
#pragma once

#include "frame/ListStore.h"

class TutorialData : public ListStore {
 public:
  static TutorialData& getInstance();

  engine::ValueVector& getTutorialList() { return list(); }
  // The first entry whose id reads as `page`; an empty map when none.
  const engine::ValueMap& getTutorialData(int page) const;
  // The id of the first entry not yet shown; 0 when every page has been.
  int getNextTutorial() const;
  // Whether `page` counts as shown: never before its previous page is.
  bool isShowEnded(int page) const;
  // Marks `page` as shown and writes the save.
  void saveShowEnded(int page);

 private:
  friend class engine::Singleton<TutorialData>;
  TutorialData();

  engine::ValueVector buildList(const CsvTable& master) const override;
  void mergeRow(const engine::ValueMap& oldRow, engine::ValueMap& newRow) const override;
};
