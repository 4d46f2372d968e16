// The grid's cell store: ownership of its cells, range checks, and rows that could not be
// allocated.
#include "oxgrid_store.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// A cell that knows which cells live: deleting one twice or leaking one shows.
struct CountedCell {
  // Each construction registers its own address, so equal values still count as separate cells.
  explicit CountedCell(int v) : value(v) { Live().insert(this); }
  virtual ~CountedCell() {
    // erase returns the number of entries it took out: 1 for a live cell, 0 once the address has
    // already gone, which is how a second delete shows.
    EXPECT_EQ(1u, Live().erase(this)) << "cell " << value << " deleted twice";
  }
  // The set is a function-local static, created on first use and shared by the whole test program.
  // A cell leaked in one test therefore stays in it and fails the checks of later tests too.
  static std::set<CountedCell*>& Live() {
    static std::set<CountedCell*> live;
    return live;
  }
  int value;
};

typedef OxCellStore<CountedCell> Store;

// The value at each position, "." for an empty one, rows separated by '|'.
std::string Layout(const Store& s) {
  std::string out;
  for (int r = 0; r < s.GetRowCount(); ++r) {
    // The separator goes between rows, not after them: three rows without columns give "||", while
    // no rows at all give an empty string.
    if (r) out += '|';
    for (int c = 0; c < s.GetColumnCount(); ++c) {
      const CountedCell* cell = s.GetCell(r, c);
      // Values are written without padding, so a layout can be read back only while they have one
      // digit; the tests keep to 0..9.
      out += cell ? std::to_string(cell->value) : ".";
    }
  }
  return out;
}

// A 3 × 3 store holding 1..9 row by row.
void Fill(Store* s) {
  // The value is r * 3 + c + 1, so position (1, 2) holds 6. The store takes over the new cells and
  // the test never deletes them itself.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) s->SetCell(r, c, new CountedCell(r * 3 + c + 1));
}

class OxCellStoreTest : public ::testing::Test {
 protected:
  // TearDown runs after the test body has returned, when the stores and rows local to it are
  // already destroyed. What is still registered here was released by nobody.
  void TearDown() override { EXPECT_TRUE(CountedCell::Live().empty()) << CountedCell::Live().size() << " cells leaked"; }
};

TEST_F(OxCellStoreTest, OperationsInsideAndOutsideTheRange) {
  struct Case {
    const char* comment;
    // The lambdas in the table capture nothing, so they convert to this plain function pointer; an
    // operation that needed a captured value would not compile here.
    bool (*op)(Store*);
    bool result;
    // The layout expected after the operation, starting from "123|456|789". A refused operation
    // must leave exactly that start.
    const char* layout;
  } cases[] = {
      {"set replaces and deletes the old cell", [](Store* s) { return s->SetCell(1, 1, new CountedCell(0)); }, true,
       "123|406|789"},
      {"set below the last row deletes the given cell", [](Store* s) { return s->SetCell(3, 0, new CountedCell(0)); },
       false, "123|456|789"},
      {"set at a negative column", [](Store* s) { return s->SetCell(0, -1, new CountedCell(0)); }, false,
       "123|456|789"},
      {"set an empty position", [](Store* s) { return s->SetCell(2, 2, nullptr); }, true, "123|456|78."},
      {"insert a row", [](Store* s) { return s->InsertRow(1); }, true, "123|...|456|789"},
      {"insert a row past the end", [](Store* s) { return s->InsertRow(3); }, false, "123|456|789"},
      {"insert a column", [](Store* s) { return s->InsertColumn(0); }, true, ".123|.456|.789"},
      {"insert a column at -1", [](Store* s) { return s->InsertColumn(-1); }, false, "123|456|789"},
      {"remove a row deletes its cells", [](Store* s) { return s->RemoveRow(0); }, true, "456|789"},
      {"remove a row out of range", [](Store* s) { return s->RemoveRow(3); }, false, "123|456|789"},
      {"remove a column", [](Store* s) { return s->RemoveColumn(2); }, true, "12|45|78"},
      {"remove a column out of range", [](Store* s) { return s->RemoveColumn(3); }, false, "123|456|789"},
      {"swap rows", [](Store* s) { return s->SwapRows(0, 2); }, true, "789|456|123"},
      {"swap a row with itself", [](Store* s) { return s->SwapRows(1, 1); }, true, "123|456|789"},
      {"swap rows out of range", [](Store* s) { return s->SwapRows(0, 3); }, false, "123|456|789"},
      {"swap columns", [](Store* s) { return s->SwapColumns(0, 2); }, true, "321|654|987"},
      {"swap columns out of range", [](Store* s) { return s->SwapColumns(-1, 0); }, false, "123|456|789"},
      {"fewer rows delete the last", [](Store* s) { return s->SetRowCount(1); }, true, "123"},
      {"more rows are empty", [](Store* s) { return s->SetRowCount(4); }, true, "123|456|789|..."},
      {"negative row count", [](Store* s) { return s->SetRowCount(-1); }, false, "123|456|789"},
      {"fewer columns delete the last", [](Store* s) { return s->SetColumnCount(1); }, true, "1|4|7"},
      {"more columns are empty", [](Store* s) { return s->SetColumnCount(4); }, true, "123.|456.|789."},
      {"no columns", [](Store* s) { return s->SetColumnCount(0); }, true, "||"},
  };
  for (const Case& c : cases) {
    {
      // The inner block destroys the store before the leak check below. Without it the cells still
      // held by the store would count as leaked.
      Store s(3, 3);
      Fill(&s);
      EXPECT_EQ(c.result, c.op(&s)) << c.comment;
      EXPECT_EQ(c.layout, Layout(s)) << c.comment;
    }
    // Checking per case names the operation that leaked; TearDown could report only the total of
    // the whole table.
    EXPECT_TRUE(CountedCell::Live().empty()) << c.comment << ": " << CountedCell::Live().size() << " cells leaked";
  }
}

TEST_F(OxCellStoreTest, DataWordsFollowTheirRowsAndColumns) {
  Store s(2, 3);
  s.SetRowData(0, 10);
  s.SetColumnData(0, 20);
  s.SetColumnData(2, 22);
  // After both swaps the row words read 0, 10 and the column words 22, 0, 20. The column inserted
  // at 0 then shifts them to 0, 22, 0, 20.
  s.SwapRows(0, 1);
  s.SwapColumns(0, 2);
  EXPECT_EQ(10u, s.GetRowData(1));
  EXPECT_EQ(0u, s.GetRowData(0));
  EXPECT_EQ(22u, s.GetColumnData(0));
  EXPECT_EQ(20u, s.GetColumnData(2));
  s.InsertColumn(0);
  EXPECT_EQ(0u, s.GetColumnData(0));
  EXPECT_EQ(22u, s.GetColumnData(1));
  // Outside the store nothing is written and 0 is read.
  s.SetRowData(7, 1);
  s.SetColumnData(-1, 1);
  EXPECT_EQ(0u, s.GetRowData(7));
  EXPECT_EQ(0u, s.GetColumnData(-1));
}

// A row that could not be allocated is reported once and then acts as a row without cells.
TEST_F(OxCellStoreTest, RowThatCouldNotBeAllocatedHoldsNoCells) {
  // Static, because the lambdas below must stay captureless to serve as plain functions and can
  // still reach static locals. They are reset on entry so that a repeated run starts from zero.
  static int calls = 0, reports = 0;
  calls = reports = 0;
  // The second call returns null, so with three rows built in order it is row 1 that goes missing.
  Store::RowFactory() = [](int columns) -> Store::Row* { return ++calls == 2 ? nullptr : new Store::Row(columns); };
  {
    Store s(3, 2, [] { ++reports; });
    // The usual factory returns as soon as the store is built, so the missing row comes from the
    // constructor and later operations allocate normally.
    Store::RowFactory() = [](int columns) -> Store::Row* { return new Store::Row(columns); };
    EXPECT_EQ(1, reports);
    EXPECT_EQ(3, s.GetRowCount());
    // The refused cell has to be deleted by the store, or TearDown finds it.
    EXPECT_FALSE(s.SetCell(1, 0, new CountedCell(5)));
    EXPECT_EQ(nullptr, s.GetCell(1, 0));
    EXPECT_TRUE(s.SetCell(2, 1, new CountedCell(6)));
    // Row 2 starts as ".6" and becomes "..6" by the insertion, "6.." by the swap, "6..." by the
    // fourth column and "6.." again by the removal. The missing row 1 must not make these calls
    // fail.
    EXPECT_TRUE(s.InsertColumn(0));
    EXPECT_TRUE(s.SwapColumns(0, 2));
    EXPECT_TRUE(s.SetColumnCount(4));
    EXPECT_TRUE(s.RemoveColumn(1));
    s.SetRowData(1, 3);
    EXPECT_EQ(0u, s.GetRowData(1));
    // The missing row moves to index 2 like an ordinary one and can be removed there.
    EXPECT_TRUE(s.SwapRows(1, 2));
    EXPECT_EQ("...|6..|...", Layout(s));
    EXPECT_TRUE(s.RemoveRow(2));
    EXPECT_EQ("...|6..", Layout(s));
  }
  Store::RowFactory() = [](int columns) -> Store::Row* { return new Store::Row(columns); };
}

TEST_F(OxCellStoreTest, RowSlotsInsertRemoveAndSwap) {
  OxCellRow<CountedCell> row(2);
  EXPECT_TRUE(row.InsertAt(2, new CountedCell(3)));  // at the end
  EXPECT_FALSE(row.InsertAt(4, new CountedCell(9)));  // deleted
  // The slots now hold empty, empty, 3, 4. Setting slot 0 and swapping it with slot 3 gives 4,
  // empty, 3, 1, and removing slot 0 leaves three slots.
  row.Append(new CountedCell(4));
  EXPECT_TRUE(row.SetAt(0, new CountedCell(1)));
  EXPECT_TRUE(row.SetAt(0, row.GetAt(0)));  // the same cell again is kept, not deleted
  EXPECT_TRUE(row.Swap(0, 3));
  EXPECT_EQ(4, row.GetAt(0)->value);
  EXPECT_EQ(1, row.GetAt(3)->value);
  EXPECT_TRUE(row.RemoveAt(0));
  EXPECT_FALSE(row.RemoveAt(3));
  EXPECT_EQ(3, row.GetSize());
  EXPECT_EQ(nullptr, row.GetAt(3));
}

}  // namespace
