#include "engine/scene/TableView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {

float sane(float length) {
  return std::isfinite(length) && length > 0.0f ? length : 0.0f;
}

}  // namespace

TableView::TableView(TableViewDataSource* dataSource, Size viewSize)
    : ScrollView(viewSize, nullptr), dataSource_(dataSource) {
  ScrollView::setDirection(Direction::Vertical);
  if (dataSource_) reloadData();
}

void TableView::setDelegate(TableViewDelegate* delegate) {
  tableDelegate_ = delegate;
  ScrollView::setDelegate(delegate);
}

void TableView::setDirection(Direction direction) {
  direction = direction == Direction::Horizontal ? Direction::Horizontal : Direction::Vertical;
  if (direction == getDirection()) return;
  ScrollView::setDirection(direction);
  if (!loaded_) return;
  loaded_ = false;  // a new axis starts at its start
  reloadData();
}

void TableView::setVerticalFillOrder(VerticalFillOrder order) {
  if (order == fillOrder_) return;
  fillOrder_ = order;
  if (loaded_) reloadData();
}

void TableView::layoutCells() {
  count_ =
      dataSource_ ? std::max<std::ptrdiff_t>(0, dataSource_->numberOfCellsInTableView(this)) : 0;
  sizes_.clear();
  starts_.assign(1, 0.0f);
  for (std::ptrdiff_t i = 0; i < count_; ++i) {
    const Size size = dataSource_->tableCellSizeForIndex(this, i);
    sizes_.emplace_back(sane(size.width), sane(size.height));
    starts_.push_back(starts_.back() + (isVertical() ? sizes_.back().height : sizes_.back().width));
  }
  const Size view = getViewSize();
  const float total = starts_.back();
  setContentSize(isVertical() ? Size(view.width, total) : Size(total, view.height));
}

Vec2 TableView::offsetFromIndex(std::ptrdiff_t idx) const {
  if (idx < 0 || idx >= count_) return {};
  const auto i = static_cast<size_t>(idx);
  if (!isVertical()) return {starts_[i], 0.0f};
  if (fillOrder_ == VerticalFillOrder::BottomUp) return {0.0f, starts_[i]};
  return {0.0f, starts_.back() - starts_[i] - sizes_[i].height};
}

TableView::Range TableView::visibleRange() const {
  if (count_ == 0) return {};
  const Vec2 offset = getContentOffset();
  const Node* container = getContainer();
  const Size view = getViewSize();
  // The stretch of the list in view, measured along the axis from cell 0.
  float from, to;
  if (isVertical()) {
    const float scale = container->getScaleY() != 0.0f ? container->getScaleY() : 1.0f;
    const float low = -offset.y / scale;
    const float high = low + view.height / scale;
    const bool topDown = fillOrder_ == VerticalFillOrder::TopDown;
    from = topDown ? starts_.back() - high : low;
    to = topDown ? starts_.back() - low : high;
  } else {
    const float scale = container->getScaleX() != 0.0f ? container->getScaleX() : 1.0f;
    from = -offset.x / scale;
    to = from + view.width / scale;
  }
  // First cell ending after `from`, last cell starting before `to`.
  const auto ends = starts_.begin() + 1;
  Range range;
  range.first = std::upper_bound(ends, starts_.end(), from) - ends;
  range.last =
      (std::lower_bound(starts_.begin(), starts_.begin() + count_, to) - starts_.begin()) - 1;
  range.first = std::clamp<std::ptrdiff_t>(range.first, 0, count_);
  range.last = std::min<std::ptrdiff_t>(range.last, count_ - 1);
  return range;
}

TableViewCell* TableView::takeUsed(std::map<std::ptrdiff_t, UsedCell>::iterator it) {
  TableViewCell* cell = it->second.alive && it->second.cell->getParent() == getContainer()
                            ? it->second.cell
                            : nullptr;
  used_.erase(it);
  return cell;
}

void TableView::recycle(TableViewCell* cell) {
  if (!cell) return;
  if (tableDelegate_) tableDelegate_->tableCellWillRecycle(this, cell);
  cell->cleanup();  // a cell out of view must not keep animating
  if (cell->getParent() != getContainer()) return;
  if (reusable_.size() >= kMaxReusableCells) {
    getContainer()->removeChild(cell, true);
    return;
  }
  std::unique_ptr<Node> owned = getContainer()->detachChild(cell);
  if (!owned) return;
  cell->reset();
  reusable_.emplace_back(static_cast<TableViewCell*>(owned.release()));
}

std::unique_ptr<TableViewCell> TableView::dequeueCell() {
  if (reusable_.empty()) return nullptr;
  std::unique_ptr<TableViewCell> cell = std::move(reusable_.back());
  reusable_.pop_back();
  return cell;
}

void TableView::insertCell(std::ptrdiff_t idx) {
  std::unique_ptr<TableViewCell> cell = dataSource_->tableCellAtIndex(this, idx);
  if (!cell) {
    logWarning("TableView: no cell for index " + std::to_string(idx));
    return;
  }
  cell->setIdx(idx);
  cell->setAnchorPoint(Vec2(0, 0));
  cell->setPosition(offsetFromIndex(idx));
  cell->setContentSize(sizes_[static_cast<size_t>(idx)]);
  TableViewCell* added = getContainer()->addChild(std::move(cell));
  used_[idx] = UsedCell{added, added->ref()};
}

void TableView::refill() {
  if (refilling_ || !dataSource_) return;
  refilling_ = true;
  const Range range = visibleRange();
  for (auto it = used_.begin(); it != used_.end();) {
    if (it->first >= range.first && it->first <= range.last && it->second.alive) {
      ++it;
      continue;
    }
    auto next = std::next(it);
    recycle(takeUsed(it));
    it = next;
  }
  for (std::ptrdiff_t i = range.first; i <= range.last; ++i) {
    if (!used_.contains(i)) insertCell(i);
  }
  refilling_ = false;
}

void TableView::reloadData() {
  if (refilling_) {
    logWarning("TableView: reloadData while filling cells ignored");
    return;
  }
  float fromStart = 0.0f;
  if (loaded_) {
    const Vec2 offset = getContentOffset();
    fromStart = isVertical() ? offset.y - minContainerOffset().y : -offset.x;
  }
  while (!used_.empty())
    recycle(takeUsed(used_.begin()));
  layoutCells();
  loaded_ = true;
  const Vec2 start =
      isVertical() ? Vec2(0.0f, minContainerOffset().y + fromStart) : Vec2(-fromStart, 0.0f);
  setContentOffset(clampOffset(start));
}

void TableView::updateCellAtIndex(std::ptrdiff_t idx) {
  if (idx < 0 || idx >= count_ || !dataSource_) return;
  if (refilling_) {
    logWarning("TableView: updateCellAtIndex while filling cells ignored");
    return;
  }
  if (auto it = used_.find(idx); it != used_.end()) recycle(takeUsed(it));
  const Range range = visibleRange();
  if (idx >= range.first && idx <= range.last) insertCell(idx);
}

TableViewCell* TableView::cellAtIndex(std::ptrdiff_t idx) const {
  auto it = used_.find(idx);
  if (it == used_.end() || !it->second.alive) return nullptr;
  return it->second.cell->getParent() == getContainer() ? it->second.cell : nullptr;
}

void TableView::onScrolled() {
  if (loaded_) refill();
}

TableViewCell* TableView::cellAtPoint(Vec2 worldPoint) const {
  const Vec2 local = getContainer()->convertToNodeSpace(worldPoint);
  for (const auto& [idx, used] : used_) {
    TableViewCell* cell = cellAtIndex(idx);
    if (cell && cell->getBoundingBox().containsPoint(local)) return cell;
  }
  return nullptr;
}

bool TableView::onTouchBegan(const Touch& touch) {
  if (!ScrollView::onTouchBegan(touch)) return false;
  TableViewCell* cell = cellAtPoint(touch.location);
  touchedCell_ = cell ? cell->ref() : Node::Ref();
  return true;
}

void TableView::onTouchEnded(const Touch& touch) {
  const bool tapped = !touchMoved();
  ScrollView::onTouchEnded(touch);
  Node* began = touchedCell_.get();
  touchedCell_ = Node::Ref();
  if (!tapped || !began || !tableDelegate_) return;
  TableViewCell* cell = cellAtPoint(touch.location);
  if (cell == began) tableDelegate_->tableCellTouched(this, cell);
}

}  // namespace engine
