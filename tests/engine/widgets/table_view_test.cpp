#include <map>
#include <string>
#include <vector>

#include "RunningScene.h"
#include "engine/event/TouchDispatcher.h"
#include "engine/scene/TableView.h"

namespace {

using namespace engine;

// Rows of 300 × 70 (or per-index heights); counts the cells it makes and
// every fill, per index.
class Rows : public TableViewDataSource, public TableViewDelegate {
 public:
  std::ptrdiff_t numberOfCellsInTableView(TableView*) override { return count; }
  Size tableCellSizeForIndex(TableView*, std::ptrdiff_t idx) override {
    auto it = heights.find(idx);
    return Size(300, it == heights.end() ? 70.0f : it->second);
  }
  std::unique_ptr<TableViewCell> tableCellAtIndex(TableView* table, std::ptrdiff_t idx) override {
    std::unique_ptr<TableViewCell> cell = table->dequeueCell();
    if (!cell) {
      cell = TableViewCell::create();
      ++made;
    }
    cell->setName("row" + std::to_string(idx));
    ++fills[idx];
    return cell;
  }
  void tableCellTouched(TableView*, TableViewCell* cell) override {
    touched.push_back(cell->getIdx());
  }

  std::ptrdiff_t count = 20;
  std::map<std::ptrdiff_t, float> heights;
  int made = 0;
  std::map<std::ptrdiff_t, int> fills;
  std::vector<std::ptrdiff_t> touched;
};

// A 300 × 210 table at (10, 100): three rows of 70 in view.
class TableViewTest : public RunningSceneTest {
 protected:
  TableView* makeTable() {
    auto made = TableView::create(&rows, Size(300, 210));
    made->setDelegate(&rows);
    made->setPosition(10, 100);
    return scene().addChild(std::move(made));
  }
  std::vector<std::ptrdiff_t> visible(TableView* table) {
    std::vector<std::ptrdiff_t> indices;
    for (std::ptrdiff_t i = 0; i < table->getNumberOfCells(); ++i) {
      if (table->cellAtIndex(i)) indices.push_back(i);
    }
    return indices;
  }
  // The top edge of a cell in design space.
  float topOf(TableViewCell* cell) {
    return cell->convertToWorldSpace(Vec2(0, cell->getContentSize().height)).y;
  }

  Rows rows;
};

TEST_F(TableViewTest, FillsFromTheTopWithOnlyTheCellsInView) {
  TableView* table = makeTable();
  EXPECT_EQ(table->getContentSize(), Size(300, 1400));
  EXPECT_EQ(visible(table), (std::vector<std::ptrdiff_t>{0, 1, 2}));
  EXPECT_EQ(rows.made, 3);
  // Cell 0 sits against the top of the view, the others below it in order.
  EXPECT_EQ(topOf(table->cellAtIndex(0)), 310.0f);
  EXPECT_EQ(topOf(table->cellAtIndex(1)), 240.0f);
  EXPECT_EQ(table->cellAtIndex(2)->getContentSize(), Size(300, 70));
  EXPECT_EQ(table->cellAtIndex(3), nullptr);
  EXPECT_EQ(table->cellAtIndex(-1), nullptr);
}

TEST_F(TableViewTest, BottomUpPutsCellZeroAtTheBottomOfTheContent) {
  rows.count = 2;
  TableView* table = makeTable();
  table->setVerticalFillOrder(TableView::VerticalFillOrder::BottomUp);
  EXPECT_EQ(table->offsetFromIndex(0), Vec2(0, 0));
  EXPECT_EQ(table->offsetFromIndex(1), Vec2(0, 70));
  // Two rows in a three-row view rest against its top.
  EXPECT_EQ(topOf(table->cellAtIndex(1)), 310.0f);
}

TEST_F(TableViewTest, ScrollingRecyclesCellsAndReusesThem) {
  TableView* table = makeTable();
  const Vec2 top = table->getContentOffset();
  // Down the whole list half a row at a time, and back up.
  for (int step = 1; step <= 34; ++step)
    table->setContentOffset(top + Vec2(0, 35.0f * step));
  EXPECT_EQ(visible(table), (std::vector<std::ptrdiff_t>{17, 18, 19}));
  for (int step = 33; step >= 0; --step)
    table->setContentOffset(top + Vec2(0, 35.0f * step));
  EXPECT_EQ(visible(table), (std::vector<std::ptrdiff_t>{0, 1, 2}));
  EXPECT_LE(rows.made, 4);  // at most four rows are ever in view together
  EXPECT_EQ(table->cellAtIndex(0)->getName(), "row0");
  EXPECT_EQ(table->cellAtIndex(0)->getIdx(), 0);
}

TEST_F(TableViewTest, UpdateCellAtIndexRebuildsOnlyACellInView) {
  TableView* table = makeTable();
  TableViewCell* before = table->cellAtIndex(1);
  const Vec2 place = before->getPosition();
  table->updateCellAtIndex(1);
  TableViewCell* after = table->cellAtIndex(1);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(rows.fills[1], 2);
  EXPECT_EQ(after->getPosition(), place);
  EXPECT_EQ(after->getIdx(), 1);
  EXPECT_EQ(rows.made, 3);  // the rebuilt cell was the recycled one

  table->updateCellAtIndex(10);  // out of view
  table->updateCellAtIndex(99);  // out of range
  EXPECT_EQ(rows.fills.count(10), 0u);
  EXPECT_EQ(visible(table), (std::vector<std::ptrdiff_t>{0, 1, 2}));
}

TEST_F(TableViewTest, ReloadKeepsTheDistanceFromTheTopWithinTheNewBounds) {
  TableView* table = makeTable();
  table->setContentOffset(table->getContentOffset() + Vec2(0, 140));  // rows 2 … 4 in view
  rows.count = 30;
  table->reloadData();
  EXPECT_EQ(table->getContentSize().height, 2100.0f);
  EXPECT_EQ(visible(table), (std::vector<std::ptrdiff_t>{2, 3, 4}));

  rows.count = 4;  // fewer rows than the distance allows: the last ones show
  table->reloadData();
  EXPECT_EQ(visible(table), (std::vector<std::ptrdiff_t>{1, 2, 3}));

  rows.count = 0;
  table->reloadData();
  EXPECT_TRUE(visible(table).empty());
}

TEST_F(TableViewTest, CellsOfDifferentHeightsAreLaidOutInOrder) {
  rows.count = 4;
  rows.heights = {{0, 100}, {1, 30}, {2, -5}};  // a negative height counts as 0
  TableView* table = makeTable();
  EXPECT_EQ(table->getContentSize().height, 200.0f);
  EXPECT_EQ(table->offsetFromIndex(0), Vec2(0, 100));
  EXPECT_EQ(table->offsetFromIndex(1), Vec2(0, 70));
  EXPECT_EQ(table->offsetFromIndex(3), Vec2(0, 0));
  EXPECT_EQ(topOf(table->cellAtIndex(0)), 310.0f);
}

TEST_F(TableViewTest, TapOnACellTellsTheDelegateButADragDoesNot) {
  makeTable();
  auto& touches = TouchDispatcher::getInstance();
  touches.tap(Vec2(100, 200));  // row 1 spans y 170 … 240
  EXPECT_EQ(rows.touched, (std::vector<std::ptrdiff_t>{1}));

  touches.touchBegan(0, Vec2(100, 200));
  touches.touchMoved(0, Vec2(100, 260));
  touches.touchEnded(0, Vec2(100, 260));
  EXPECT_EQ(rows.touched.size(), 1u);
}

TEST_F(TableViewTest, HorizontalTablesRunFromTheLeft) {
  rows.count = 10;
  rows.heights.clear();
  auto made = TableView::create(&rows, Size(300, 70));
  made->setDirection(ScrollView::Direction::Horizontal);
  TableView* table = scene().addChild(std::move(made));
  // Cells are 300 wide: one in view at a time.
  EXPECT_EQ(table->getContentSize(), Size(3000, 70));
  EXPECT_EQ(visible(table), (std::vector<std::ptrdiff_t>{0}));
  table->setContentOffset(Vec2(-450, 0));
  EXPECT_EQ(visible(table), (std::vector<std::ptrdiff_t>{1, 2}));
}

}  // namespace
