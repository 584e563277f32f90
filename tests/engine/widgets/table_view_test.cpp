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
class Rows : public TableSource, public TableObserver {
 public:
  std::ptrdiff_t cellCount(TableView*) override { return count; }
  Size cellSizeAt(TableView*, std::ptrdiff_t idx) override {
    auto it = heights.find(idx);
    return Size(300, it == heights.end() ? 70.0f : it->second);
  }
  std::unique_ptr<TableCell> makeCell(TableView* table, std::ptrdiff_t idx) override {
    std::unique_ptr<TableCell> cell = table->reuseCell();
    if (!cell) {
      cell = TableCell::create();
      ++made;
    }
    cell->setName("row" + std::to_string(idx));
    ++fills[idx];
    return cell;
  }
  void cellTouched(TableView*, TableCell* cell) override { touched.push_back(cell->index()); }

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
    made->setObserver(&rows);
    made->setPosition(10, 100);
    return scene().addChild(std::move(made));
  }
  std::vector<std::ptrdiff_t> visible(TableView* table) {
    std::vector<std::ptrdiff_t> indices;
    for (std::ptrdiff_t i = 0; i < table->loadedCellCount(); ++i) {
      if (table->cellAt(i)) indices.push_back(i);
    }
    return indices;
  }
  // The top edge of a cell in design space.
  float topOf(TableCell* cell) { return cell->toWorld(Point(0, cell->getContentSize().height)).y; }

  Rows rows;
};

TEST_F(TableViewTest, FillsFromTheTopWithOnlyTheCellsInView) {
  TableView* table = makeTable();
  EXPECT_EQ(table->getContentSize(), Size(300, 1400));
  EXPECT_EQ(visible(table), (std::vector<std::ptrdiff_t>{0, 1, 2}));
  EXPECT_EQ(rows.made, 3);
  // Cell 0 sits against the top of the view, the others below it in order.
  EXPECT_EQ(topOf(table->cellAt(0)), 310.0f);
  EXPECT_EQ(topOf(table->cellAt(1)), 240.0f);
  EXPECT_EQ(table->cellAt(2)->getContentSize(), Size(300, 70));
  EXPECT_EQ(table->cellAt(3), nullptr);
  EXPECT_EQ(table->cellAt(-1), nullptr);
}

TEST_F(TableViewTest, BottomUpPutsCellZeroAtTheBottomOfTheContent) {
  rows.count = 2;
  TableView* table = makeTable();
  table->setFillOrder(TableView::FillOrder::BottomUp);
  EXPECT_EQ(table->offsetOfCell(0), Point(0, 0));
  EXPECT_EQ(table->offsetOfCell(1), Point(0, 70));
  // Two rows in a three-row view rest against its top.
  EXPECT_EQ(topOf(table->cellAt(1)), 310.0f);
}

TEST_F(TableViewTest, ScrollingRecyclesCellsAndReusesThem) {
  TableView* table = makeTable();
  const Point top = table->offset();
  // Down the whole list half a row at a time, and back up.
  for (int step = 1; step <= 34; ++step)
    table->setOffset(top + Point(0, 35.0f * step));
  EXPECT_EQ(visible(table), (std::vector<std::ptrdiff_t>{17, 18, 19}));
  for (int step = 33; step >= 0; --step)
    table->setOffset(top + Point(0, 35.0f * step));
  EXPECT_EQ(visible(table), (std::vector<std::ptrdiff_t>{0, 1, 2}));
  EXPECT_LE(rows.made, 4);  // at most four rows are ever in view together
  EXPECT_EQ(table->cellAt(0)->getName(), "row0");
  EXPECT_EQ(table->cellAt(0)->index(), 0);
}

TEST_F(TableViewTest, UpdateCellAtIndexRebuildsOnlyACellInView) {
  TableView* table = makeTable();
  TableCell* before = table->cellAt(1);
  const Point place = before->getPosition();
  table->refreshCell(1);
  TableCell* after = table->cellAt(1);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(rows.fills[1], 2);
  EXPECT_EQ(after->getPosition(), place);
  EXPECT_EQ(after->index(), 1);
  EXPECT_EQ(rows.made, 3);  // the rebuilt cell was the recycled one

  table->refreshCell(10);  // out of view
  table->refreshCell(99);  // out of range
  EXPECT_EQ(rows.fills.count(10), 0u);
  EXPECT_EQ(visible(table), (std::vector<std::ptrdiff_t>{0, 1, 2}));
}

TEST_F(TableViewTest, ReloadKeepsTheDistanceFromTheTopWithinTheNewBounds) {
  TableView* table = makeTable();
  table->setOffset(table->offset() + Point(0, 140));  // rows 2 … 4 in view
  rows.count = 30;
  table->reload();
  EXPECT_EQ(table->getContentSize().height, 2100.0f);
  EXPECT_EQ(visible(table), (std::vector<std::ptrdiff_t>{2, 3, 4}));

  rows.count = 4;  // fewer rows than the distance allows: the last ones show
  table->reload();
  EXPECT_EQ(visible(table), (std::vector<std::ptrdiff_t>{1, 2, 3}));

  rows.count = 0;
  table->reload();
  EXPECT_TRUE(visible(table).empty());
}

TEST_F(TableViewTest, CellsOfDifferentHeightsAreLaidOutInOrder) {
  rows.count = 4;
  rows.heights = {{0, 100}, {1, 30}, {2, -5}};  // a negative height counts as 0
  TableView* table = makeTable();
  EXPECT_EQ(table->getContentSize().height, 200.0f);
  EXPECT_EQ(table->offsetOfCell(0), Point(0, 100));
  EXPECT_EQ(table->offsetOfCell(1), Point(0, 70));
  EXPECT_EQ(table->offsetOfCell(3), Point(0, 0));
  EXPECT_EQ(topOf(table->cellAt(0)), 310.0f);
}

TEST_F(TableViewTest, TapOnACellTellsTheObserverButADragDoesNot) {
  makeTable();
  auto& touches = TouchDispatcher::getInstance();
  touches.tap(Point(100, 200));  // row 1 spans y 170 … 240
  EXPECT_EQ(rows.touched, (std::vector<std::ptrdiff_t>{1}));

  touches.press(0, Point(100, 200));
  touches.drag(0, Point(100, 260));
  touches.release(0, Point(100, 260));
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
  table->setOffset(Point(-450, 0));
  EXPECT_EQ(visible(table), (std::vector<std::ptrdiff_t>{1, 2}));
}

}  // namespace
