// A scroll view that shows a list of cells, one per index, creating only
// the cells in view and reusing the ones that scroll out.
//
// The data source says how many cells there are, how large each is, and
// fills a cell for an index: it takes a reusable cell with reuseCell()
// (one that left the view, still holding what it was built with) or makes a
// new one, fills it and hands it over. The table owns every cell. Cells are
// laid out one after another along the direction (vertical by default): with
// the vertical fill order TopDown (the default) cell 0 is at the top, with
// BottomUp at the bottom; horizontally cell 0 is at the left. A cell is placed
// by its lower left corner and given its cell size as content size.
//
// Visible cells. After every change of the offset, the cells whose box meets
// the view rectangle are present in the container (cellAt finds them)
// and no others. A cell that leaves the view has its actions and timers
// stopped, is offered to the observer (cellRecycled) and waits for
// reuseCell; up to kMaxSpareCells wait, more are destroyed at the end of
// the frame step.
//
// Loading. The table loads its cells when made with a data source, and again
// on reload (also after a change of direction or fill order): every
// visible cell is recycled and the cells are asked for anew. The first load
// shows the start of the list (top of a vertical table, left of a horizontal
// one); a reload keeps the distance scrolled from that start, within the new
// bounds. refreshCell rebuilds one cell in place when it is in view.
//
// Touch. A touch that ends without dragging on a cell tells the observer
// (cellTouched). The data source and the observer are not owned; they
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

class TableCell : public Node {
 public:
  static constexpr std::ptrdiff_t kInvalidIndex = -1;

  static std::unique_ptr<TableCell> create() { return std::make_unique<TableCell>(); }

  std::ptrdiff_t index() const { return idx_; }
  void setIndex(std::ptrdiff_t idx) { idx_ = idx; }
  void reset() { idx_ = kInvalidIndex; }

 private:
  std::ptrdiff_t idx_ = kInvalidIndex;
};

class TableSource {
 public:
  virtual ~TableSource() = default;
  virtual std::ptrdiff_t cellCount(TableView* table) = 0;
  // The size of every cell, unless cellSizeAt says otherwise.
  virtual Size cellSize(TableView* table) {
    (void)table;
    return Size();
  }
  virtual Size cellSizeAt(TableView* table, std::ptrdiff_t idx) {
    (void)idx;
    return cellSize(table);
  }
  // A filled cell for idx (null: no cell there, log line).
  virtual std::unique_ptr<TableCell> makeCell(TableView* table, std::ptrdiff_t idx) = 0;
};

class TableObserver : public ScrollObserver {
 public:
  virtual void cellTouched(TableView* table, TableCell* cell) { (void)table, (void)cell; }
  virtual void cellRecycled(TableView* table, TableCell* cell) { (void)table, (void)cell; }
};

class TableView : public ScrollView {
 public:
  enum class FillOrder { TopDown, BottomUp };

  static constexpr size_t kMaxSpareCells = 32;

  static std::unique_ptr<TableView> create(TableSource* source, Size viewSize) {
    return std::make_unique<TableView>(source, viewSize);
  }
  TableView(TableSource* source, Size viewSize);

  void setSource(TableSource* source) { source_ = source; }
  TableSource* source() const { return source_; }
  // Also the scroll view's observer.
  void setObserver(TableObserver* observer);
  TableObserver* observer() const { return tableObserver_; }

  // Horizontal or Vertical; reloads.
  void setDirection(Direction direction);
  void setFillOrder(FillOrder order);
  FillOrder fillOrder() const { return fillOrder_; }

  void reload();
  void refreshCell(std::ptrdiff_t idx);
  // The visible cell at idx, or null.
  TableCell* cellAt(std::ptrdiff_t idx) const;
  // A cell that left the view, or null.
  std::unique_ptr<TableCell> reuseCell();
  // A spare cell made as a T, or null; a spare of another kind is dropped.
  template <typename T>
  std::unique_ptr<T> reuseCellAs() {
    std::unique_ptr<TableCell> reused = reuseCell();
    if (!dynamic_cast<T*>(reused.get())) return nullptr;
    return std::unique_ptr<T>(static_cast<T*>(reused.release()));
  }
  std::ptrdiff_t loadedCellCount() const { return count_; }
  // Where cell idx's lower left corner sits in the container.
  Point offsetOfCell(std::ptrdiff_t idx) const;

 protected:
  void onScrolled() override;
  bool onPress(const Touch& touch) override;
  void onRelease(const Touch& touch) override;

 private:
  using ScrollView::setObserver;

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
  void recycle(TableCell* cell);
  TableCell* cellAtPoint(Point worldPoint) const;

  TableSource* source_;
  TableObserver* tableObserver_ = nullptr;
  FillOrder fillOrder_ = FillOrder::TopDown;
  std::ptrdiff_t count_ = 0;
  std::vector<float> starts_;  // start of each cell along the axis, from cell 0; one extra
  std::vector<Size> sizes_;
  struct UsedCell {
    TableCell* cell;
    Node::Handle alive;  // the game may remove a cell itself
  };
  // Takes a visible cell out of the list; null if it is gone meanwhile.
  TableCell* takeUsed(std::map<std::ptrdiff_t, UsedCell>::iterator it);

  std::map<std::ptrdiff_t, UsedCell> used_;  // visible cells, children of the container
  std::vector<std::unique_ptr<TableCell>> reusable_;
  bool loaded_ = false;
  bool refilling_ = false;
  Node::Handle touchedCell_;
};

}  // namespace engine
