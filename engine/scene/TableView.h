// A scroll view that shows a list of cells, one per index, creating only
// the cells in view and reusing the ones that scroll out.
//
// The data source says how many cells there are, how large each is, and
// fills a cell for an index: it takes a reusable cell with dequeueCell()
// (one that left the view, still holding what it was built with) or makes a
// new one, fills it and hands it over. The table owns every cell. Cells are
// laid out one after another along the direction (vertical by default): with
// the vertical fill order TopDown (the default) cell 0 is at the top, with
// BottomUp at the bottom; horizontally cell 0 is at the left. A cell is placed
// by its lower left corner and given its cell size as content size.
//
// Visible cells. After every change of the offset, the cells whose box meets
// the view rectangle are present in the container (cellAtIndex finds them)
// and no others. A cell that leaves the view has its actions and timers
// stopped, is offered to the delegate (tableCellWillRecycle) and waits for
// dequeueCell; up to kMaxReusableCells wait, more are destroyed at the end of
// the frame step.
//
// Loading. The table loads its cells when made with a data source, and again
// on reloadData (also after a change of direction or fill order): every
// visible cell is recycled and the cells are asked for anew. The first load
// shows the start of the list (top of a vertical table, left of a horizontal
// one); a reload keeps the distance scrolled from that start, within the new
// bounds. updateCellAtIndex rebuilds one cell in place when it is in view.
//
// Touch. A touch that ends without dragging on a cell tells the delegate
// (tableCellTouched). The data source and the delegate are not owned; they
// must outlive the table or be cleared.
// Main thread only.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "engine/scene/ScrollView.h"

namespace engine {

class TableView;

class TableViewCell : public Node {
 public:
  static constexpr std::ptrdiff_t kInvalidIndex = -1;

  static std::unique_ptr<TableViewCell> create() { return std::make_unique<TableViewCell>(); }

  std::ptrdiff_t getIdx() const { return idx_; }
  void setIdx(std::ptrdiff_t idx) { idx_ = idx; }
  void reset() { idx_ = kInvalidIndex; }

 private:
  std::ptrdiff_t idx_ = kInvalidIndex;
};

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual std::ptrdiff_t numberOfCellsInTableView(TableView* table) = 0;
  // The size of every cell, unless tableCellSizeForIndex says otherwise.
  virtual Size cellSizeForTable(TableView* table) {
    (void)table;
    return Size();
  }
  virtual Size tableCellSizeForIndex(TableView* table, std::ptrdiff_t idx) {
    (void)idx;
    return cellSizeForTable(table);
  }
  // A filled cell for idx (null: no cell there, log line).
  virtual std::unique_ptr<TableViewCell> tableCellAtIndex(TableView* table, std::ptrdiff_t idx) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
 public:
  virtual void tableCellTouched(TableView* table, TableViewCell* cell) { (void)table, (void)cell; }
  virtual void tableCellWillRecycle(TableView* table, TableViewCell* cell) {
    (void)table, (void)cell;
  }
};

class TableView : public ScrollView {
 public:
  enum class VerticalFillOrder { TopDown, BottomUp };

  static constexpr size_t kMaxReusableCells = 32;

  static std::unique_ptr<TableView> create(TableViewDataSource* dataSource, Size viewSize) {
    return std::make_unique<TableView>(dataSource, viewSize);
  }
  TableView(TableViewDataSource* dataSource, Size viewSize);

  void setDataSource(TableViewDataSource* dataSource) { dataSource_ = dataSource; }
  TableViewDataSource* getDataSource() const { return dataSource_; }
  // Also the scroll view's delegate.
  void setDelegate(TableViewDelegate* delegate);
  TableViewDelegate* getDelegate() const { return tableDelegate_; }

  // Horizontal or Vertical; reloads.
  void setDirection(Direction direction);
  void setVerticalFillOrder(VerticalFillOrder order);
  VerticalFillOrder getVerticalFillOrder() const { return fillOrder_; }

  void reloadData();
  void updateCellAtIndex(std::ptrdiff_t idx);
  // The visible cell at idx, or null.
  TableViewCell* cellAtIndex(std::ptrdiff_t idx) const;
  // A cell that left the view, or null.
  std::unique_ptr<TableViewCell> dequeueCell();
  std::ptrdiff_t getNumberOfCells() const { return count_; }
  // Where cell idx's lower left corner sits in the container.
  Vec2 offsetFromIndex(std::ptrdiff_t idx) const;

 protected:
  void onScrolled() override;
  bool onTouchBegan(const Touch& touch) override;
  void onTouchEnded(const Touch& touch) override;

 private:
  using ScrollView::setDelegate;

  struct Range {
    std::ptrdiff_t first = 0;
    std::ptrdiff_t last = -1;  // empty when last < first
  };
  bool isVertical() const { return getDirection() != Direction::Horizontal; }
  // Reads the count and the sizes; sets the content size.
  void layoutCells();
  Range visibleRange() const;
  void refill();
  void insertCell(std::ptrdiff_t idx);
  void recycle(TableViewCell* cell);
  TableViewCell* cellAtPoint(Vec2 worldPoint) const;

  TableViewDataSource* dataSource_;
  TableViewDelegate* tableDelegate_ = nullptr;
  VerticalFillOrder fillOrder_ = VerticalFillOrder::TopDown;
  std::ptrdiff_t count_ = 0;
  std::vector<float> starts_;  // start of each cell along the axis, from cell 0; one extra
  std::vector<Size> sizes_;
  struct UsedCell {
    TableViewCell* cell;
    Node::Ref alive;  // the game may remove a cell itself
  };
  // Takes a visible cell out of the list; null if it is gone meanwhile.
  TableViewCell* takeUsed(std::map<std::ptrdiff_t, UsedCell>::iterator it);

  std::map<std::ptrdiff_t, UsedCell> used_;  // visible cells, children of the container
  std::vector<std::unique_ptr<TableViewCell>> reusable_;
  bool loaded_ = false;
  bool refilling_ = false;
  Node::Ref touchedCell_;
};

}  // namespace engine
