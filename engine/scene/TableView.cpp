/*
 * Keeps cells only for the stretch of the list in view, as children of the scroll container.
 * layoutCells asks the source for the sizes and sums them into starts_, from which offsetOfCell
 * and visibleRange work. A scroll arrives through onScrolled at refill, which recycles cells that
 * left the range and then inserts the missing ones. reload drops the cells, lays out again and
 * sets the offset, which leads to refill by the same route. A tap is a press and a release on the
 * same cell without a drag between.
 */
#include "engine/scene/TableView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Lengths that are negative, infinite or NaN become 0, so starts_ never decreases; the binary
// searches in visibleRange depend on that order.
float sane(float length) {
  return std::isfinite(length) && length > 0.0f ? length : 0.0f;
}

}  // namespace

TableView::TableView(TableSource* source, Size viewSize)
    : ScrollView(viewSize, nullptr), source_(source) {
  ScrollView::setDirection(Direction::Vertical);
  // The source is called from here, before the constructor has returned.
  if (source_) reload();
}

void TableView::setObserver(TableObserver* observer) {
  tableObserver_ = observer;
  ScrollView::setObserver(observer);
}

void TableView::setDirection(Direction direction) {
  // None and Both are taken as Vertical.
  direction = direction == Direction::Horizontal ? Direction::Horizontal : Direction::Vertical;
  if (direction == getDirection()) return;
  ScrollView::setDirection(direction);
  if (!loaded_) return;
  loaded_ = false;  // a new axis starts at its start
  reload();
}

void TableView::setFillOrder(FillOrder order) {
  if (order == fillOrder_) return;
  fillOrder_ = order;
  if (loaded_) reload();
}

void TableView::layoutCells() {
  count_ = source_ ? std::max<std::ptrdiff_t>(0, source_->cellCount(this)) : 0;
  sizes_.clear();
  // One entry more than there are cells, the last being the total length: heights 40, 60 and 50
  // give 0, 40, 100, 150.
  starts_.assign(1, 0.0f);
  for (std::ptrdiff_t i = 0; i < count_; ++i) {
    const Size size = source_->cellSizeAt(this, i);
    sizes_.emplace_back(sane(size.width), sane(size.height));
    starts_.push_back(starts_.back() + (isVertical() ? sizes_.back().height : sizes_.back().width));
  }
  const Size view = getViewSize();
  const float total = starts_.back();
  setContentSize(isVertical() ? Size(view.width, total) : Size(total, view.height));
}

Point TableView::offsetOfCell(std::ptrdiff_t idx) const {
  if (idx < 0 || idx >= count_) return {};
  const auto i = static_cast<size_t>(idx);
  if (!isVertical()) return {starts_[i], 0.0f};
  if (fillOrder_ == FillOrder::BottomUp) return {0.0f, starts_[i]};
  // y grows upwards, so top-down order counts from the far end: with heights 40, 60 and 50, cell 0
  // sits at 150 - 0 - 40 = 110 and cell 2 at 0.
  return {0.0f, starts_.back() - starts_[i] - sizes_[i].height};
}

TableView::Range TableView::visibleRange() const {
  if (count_ == 0) return {};
  const Point at = offset();
  const Node* container = getContainer();
  const Size view = getViewSize();
  // The stretch of the list in view, measured along the axis from cell 0.
  float from, to;
  if (isVertical()) {
    // A scale of 0 is replaced by 1 to avoid dividing by zero.
    const float scale = container->getScaleY() != 0.0f ? container->getScaleY() : 1.0f;
    const float low = -at.y / scale;
    const float high = low + view.height / scale;
    const bool topDown = fillOrder_ == FillOrder::TopDown;
    from = topDown ? starts_.back() - high : low;
    to = topDown ? starts_.back() - low : high;
  } else {
    const float scale = container->getScaleX() != 0.0f ? container->getScaleX() : 1.0f;
    from = -at.x / scale;
    to = from + view.width / scale;
  }
  // First cell ending after `from`, last cell starting before `to`.
  const auto ends = starts_.begin() + 1;
  Range range;
  // Cells that only touch an edge are left out. With starts 0, 40, 100, 150 and a stretch from 0
  // to 100, the first end above 0 belongs to cell 0 and the last start below 100 to cell 1, so the
  // range is 0 to 1. A stretch past either end gives first greater than last, an empty range.
  range.first = std::upper_bound(ends, starts_.end(), from) - ends;
  range.last =
      (std::lower_bound(starts_.begin(), starts_.begin() + count_, to) - starts_.begin()) - 1;
  range.first = std::clamp<std::ptrdiff_t>(range.first, 0, count_);
  range.last = std::min<std::ptrdiff_t>(range.last, count_ - 1);
  return range;
}

// Erases the entry in either case, so `it` is invalid afterwards. Returns null for a cell that was
// destroyed or moved to another parent; `alive` is tested first because the raw pointer may
// dangle.
TableCell* TableView::takeUsed(std::map<std::ptrdiff_t, UsedCell>::iterator it) {
  TableCell* cell = it->second.alive && it->second.cell->getParent() == getContainer()
                        ? it->second.cell
                        : nullptr;
  used_.erase(it);
  return cell;
}

void TableView::recycle(TableCell* cell) {
  if (!cell) return;
  if (tableObserver_) tableObserver_->cellRecycled(this, cell);
  cell->cleanup();  // a cell out of view must not keep animating
  // Checked after the observer has run, since its callback may have taken the cell out of the
  // container.
  if (cell->getParent() != getContainer()) return;
  if (reusable_.size() >= kMaxSpareCells) {
    getContainer()->removeChild(cell, true);
    return;
  }
  std::unique_ptr<Node> owned = getContainer()->detachChild(cell);
  if (!owned) return;
  cell->reset();
  reusable_.emplace_back(static_cast<TableCell*>(owned.release()));
}

// Hands out the cell recycled last, and its ownership with it; null means that none is spare.
std::unique_ptr<TableCell> TableView::reuseCell() {
  if (reusable_.empty()) return nullptr;
  std::unique_ptr<TableCell> cell = std::move(reusable_.back());
  reusable_.pop_back();
  return cell;
}

void TableView::insertCell(std::ptrdiff_t idx) {
  std::unique_ptr<TableCell> cell = source_->makeCell(this, idx);
  if (!cell) {
    logWarning("TableView: no cell for index " + std::to_string(idx));
    // No entry is made in used_, so the next refill asks the source for this index again.
    return;
  }
  cell->setIndex(idx);
  cell->setAnchorPoint(Point(0, 0));
  cell->setPosition(offsetOfCell(idx));
  cell->setContentSize(sizes_[static_cast<size_t>(idx)]);
  TableCell* added = getContainer()->addChild(std::move(cell));
  used_[idx] = UsedCell{added, added->handle()};
}

void TableView::refill() {
  // The source and the observer are called during the loops below; a scroll from inside them must
  // not change used_ under the iteration.
  if (refilling_ || !source_) return;
  refilling_ = true;
  const Range range = visibleRange();
  for (auto it = used_.begin(); it != used_.end();) {
    if (it->first >= range.first && it->first <= range.last && it->second.alive) {
      ++it;
      continue;
    }
    // Taken before takeUsed erases `it`; erasing from a map leaves the other iterators valid.
    auto next = std::next(it);
    recycle(takeUsed(it));
    it = next;
  }
  // Runs after the recycling pass, so the source can reuse the cells just freed.
  for (std::ptrdiff_t i = range.first; i <= range.last; ++i) {
    if (!used_.contains(i)) insertCell(i);
  }
  refilling_ = false;
}

void TableView::reload() {
  if (refilling_) {
    logWarning("TableView: reload while filling cells ignored");
    return;
  }
  float fromStart = 0.0f;
  if (loaded_) {
    const Point at = offset();
    // The distance from the list's start is kept across the reload. With a view of 100 and content
    // of 150, y = -40 lies 10 from the top; if the content grows to 200, the new offset is -100 +
    // 10 = -90.
    fromStart = isVertical() ? at.y - minContainerOffset().y : -at.x;
  }
  while (!used_.empty())
    recycle(takeUsed(used_.begin()));
  layoutCells();
  // Must be set before setOffset, because onScrolled refills only a loaded table.
  loaded_ = true;
  const Point start =
      isVertical() ? Point(0.0f, minContainerOffset().y + fromStart) : Point(-fromStart, 0.0f);
  setOffset(clampOffset(start));
}

void TableView::refreshCell(std::ptrdiff_t idx) {
  if (idx < 0 || idx >= count_ || !source_) return;
  if (refilling_) {
    logWarning("TableView: refreshCell while filling cells ignored");
    return;
  }
  // Recycled before insertCell, so the source may get this very cell back from reuseCell. The size
  // from the last layout stays in use; only reload asks for sizes again.
  if (auto it = used_.find(idx); it != used_.end()) recycle(takeUsed(it));
  const Range range = visibleRange();
  if (idx >= range.first && idx <= range.last) insertCell(idx);
}

TableCell* TableView::cellAt(std::ptrdiff_t idx) const {
  auto it = used_.find(idx);
  if (it == used_.end() || !it->second.alive) return nullptr;
  return it->second.cell->getParent() == getContainer() ? it->second.cell : nullptr;
}

void TableView::onScrolled() {
  if (loaded_) refill();
}

TableCell* TableView::cellAtPoint(Point worldPoint) const {
  // Cell bounds are in the container's space, so the point is converted to that space first.
  const Point local = getContainer()->toLocal(worldPoint);
  for (const auto& [idx, used] : used_) {
    TableCell* cell = cellAt(idx);
    if (cell && cell->bounds().contains(local)) return cell;
  }
  return nullptr;
}

bool TableView::onPress(const Touch& touch) {
  if (!ScrollView::onPress(touch)) return false;
  TableCell* cell = cellAtPoint(touch.location);
  // Held as a handle because the cell may be destroyed before the finger lifts.
  touchedCell_ = cell ? cell->handle() : Node::Handle();
  return true;
}

void TableView::onRelease(const Touch& touch) {
  const bool tapped = !dragged();
  ScrollView::onRelease(touch);
  Node* began = touchedCell_.get();
  // Cleared before the observer is called, so the callback starts with no touch remembered.
  touchedCell_ = Node::Handle();
  if (!tapped || !began || !tableObserver_) return;
  TableCell* cell = cellAtPoint(touch.location);
  // A finger that slips 4 points onto the neighbouring cell is no drag, yet it reports no tap
  // either.
  if (cell == began) tableObserver_->cellTouched(this, cell);
}

}  // namespace engine
