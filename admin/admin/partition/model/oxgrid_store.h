// The grid's cell store: a row of owned cell pointers per grid row, with a data word per
// row and per column. Every operation checks its indices; a cell given to a position
// outside the store is deleted. A row that could not be allocated stays a row without
// cells (a null row pointer) for every later operation. Cell is any class deleted through
// its virtual destructor (the window side's COXCell).
#ifndef QOR_OXGRID_STORE_H
#define QOR_OXGRID_STORE_H

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

// Called when a row cannot be allocated (the window side shows "Error: Out of memory!").
typedef void (*OxOutOfMemoryFn)();

template <class Cell>
class OxCellRow {
 public:
  explicit OxCellRow(int columns = 0) : m_cells(static_cast<size_t>(columns > 0 ? columns : 0), nullptr) {}
  ~OxCellRow() {
    for (Cell* cell : m_cells) delete cell;
  }
  OxCellRow(const OxCellRow&) = delete;
  OxCellRow& operator=(const OxCellRow&) = delete;

  int GetSize() const { return static_cast<int>(m_cells.size()); }
  bool InRange(int i) const { return i >= 0 && i < GetSize(); }
  // Puts the cell at i, deleting the one there; out of range the cell is deleted and false.
  bool SetAt(int i, Cell* cell) {
    if (!InRange(i)) {
      delete cell;
      return false;
    }
    Cell* old = m_cells[static_cast<size_t>(i)];
    m_cells[static_cast<size_t>(i)] = cell;
    if (old != cell) delete old;
    return true;
  }
  Cell* GetAt(int i) const { return InRange(i) ? m_cells[static_cast<size_t>(i)] : nullptr; }
  // Removes slot i and deletes its cell.
  bool RemoveAt(int i) {
    if (!InRange(i)) return false;
    delete m_cells[static_cast<size_t>(i)];
    m_cells.erase(m_cells.begin() + i);
    return true;
  }
  // Inserts a slot (empty, or holding the cell) before i; i may be the size.
  bool InsertAt(int i, Cell* cell = nullptr) {
    if (i < 0 || i > GetSize()) {
      delete cell;
      return false;
    }
    m_cells.insert(m_cells.begin() + i, cell);
    return true;
  }
  void Append(Cell* cell = nullptr) { m_cells.push_back(cell); }
  bool Swap(int i, int j) {
    if (!InRange(i) || !InRange(j)) return false;
    std::swap(m_cells[static_cast<size_t>(i)], m_cells[static_cast<size_t>(j)]);
    return true;
  }
  // Drops the last slots down to n, deleting their cells.
  void Truncate(int n) {
    while (GetSize() > n) RemoveAt(GetSize() - 1);
  }
  void SetData(uint32_t data) { m_data = data; }
  uint32_t GetData() const { return m_data; }

 private:
  std::vector<Cell*> m_cells;
  uint32_t m_data = 0;
};

template <class Cell>
class OxCellStore {
 public:
  typedef OxCellRow<Cell> Row;

  OxCellStore(int rows, int columns, OxOutOfMemoryFn outOfMemory = nullptr) : m_outOfMemory(outOfMemory) {
    m_columns = columns > 0 ? columns : 0;
    m_columnData.assign(static_cast<size_t>(m_columns), 0);
    for (int r = 0; r < rows; ++r) m_rows.push_back(NewRow());
  }
  ~OxCellStore() {
    for (Row* row : m_rows) delete row;
  }
  OxCellStore(const OxCellStore&) = delete;
  OxCellStore& operator=(const OxCellStore&) = delete;

  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  int GetColumnCount() const { return m_columns; }
  bool InRange(int row, int column) const {
    return row >= 0 && row < GetRowCount() && column >= 0 && column < m_columns;
  }
  // The row, or null when out of range or never allocated.
  Row* GetRow(int row) const { return row >= 0 && row < GetRowCount() ? m_rows[static_cast<size_t>(row)] : nullptr; }

  // Takes the cell; the previous one is deleted. Out of range, or on a row without cells,
  // the given cell is deleted and false.
  bool SetCell(int row, int column, Cell* cell) {
    Row* r = InRange(row, column) ? GetRow(row) : nullptr;
    if (!r) {
      delete cell;
      return false;
    }
    return r->SetAt(column, cell);
  }
  Cell* GetCell(int row, int column) const {
    Row* r = InRange(row, column) ? GetRow(row) : nullptr;
    return r ? r->GetAt(column) : nullptr;
  }

  bool SetRowCount(int n) {
    if (n < 0) return false;
    while (GetRowCount() < n) m_rows.push_back(NewRow());
    while (GetRowCount() > n) {
      delete m_rows.back();
      m_rows.pop_back();
    }
    return true;
  }
  bool SetColumnCount(int n) {
    if (n < 0) return false;
    for (Row* row : m_rows) {
      if (!row) continue;
      while (row->GetSize() < n) row->Append();
      row->Truncate(n);
    }
    m_columnData.resize(static_cast<size_t>(n), 0);
    m_columns = n;
    return true;
  }
  void AppendRow() { SetRowCount(GetRowCount() + 1); }
  void AppendColumn() { SetColumnCount(m_columns + 1); }

  // An empty row (0 data word) before i.
  bool InsertRow(int i) {
    if (i < 0 || i >= GetRowCount()) return false;
    m_rows.insert(m_rows.begin() + i, NewRow());
    return true;
  }
  // An empty slot in every row before column i, with a 0 data word.
  bool InsertColumn(int i) {
    if (i < 0 || i >= m_columns) return false;
    for (Row* row : m_rows)
      if (row) row->InsertAt(i);
    m_columnData.insert(m_columnData.begin() + i, 0);
    ++m_columns;
    return true;
  }
  bool RemoveRow(int i) {
    if (i < 0 || i >= GetRowCount()) return false;
    delete m_rows[static_cast<size_t>(i)];
    m_rows.erase(m_rows.begin() + i);
    return true;
  }
  bool RemoveColumn(int i) {
    if (i < 0 || i >= m_columns) return false;
    for (Row* row : m_rows)
      if (row) row->RemoveAt(i);
    m_columnData.erase(m_columnData.begin() + i);
    --m_columns;
    return true;
  }
  bool SwapRows(int i, int j) {
    if (i < 0 || j < 0 || i >= GetRowCount() || j >= GetRowCount()) return false;
    std::swap(m_rows[static_cast<size_t>(i)], m_rows[static_cast<size_t>(j)]);
    return true;
  }
  bool SwapColumns(int i, int j) {
    if (i < 0 || j < 0 || i >= m_columns || j >= m_columns) return false;
    for (Row* row : m_rows)
      if (row) row->Swap(i, j);
    std::swap(m_columnData[static_cast<size_t>(i)], m_columnData[static_cast<size_t>(j)]);
    return true;
  }

  // The data words; an index outside the store reads 0 and writes nothing.
  void SetRowData(int row, uint32_t data) {
    if (Row* r = GetRow(row)) r->SetData(data);
  }
  uint32_t GetRowData(int row) const {
    const Row* r = GetRow(row);
    return r ? r->GetData() : 0;
  }
  void SetColumnData(int column, uint32_t data) {
    if (column >= 0 && column < m_columns) m_columnData[static_cast<size_t>(column)] = data;
  }
  uint32_t GetColumnData(int column) const {
    return column >= 0 && column < m_columns ? m_columnData[static_cast<size_t>(column)] : 0;
  }

  // Where row allocations come from; tests make one fail.
  static Row* (*&RowFactory())(int columns) {
    static Row* (*factory)(int) = &DefaultRow;
    return factory;
  }

 private:
  static Row* DefaultRow(int columns) { return new (std::nothrow) Row(columns); }
  Row* NewRow() {
    Row* row = RowFactory()(m_columns);
    if (!row && m_outOfMemory) m_outOfMemory();
    return row;
  }

  std::vector<Row*> m_rows;
  std::vector<uint32_t> m_columnData;
  int m_columns = 0;
  OxOutOfMemoryFn m_outOfMemory;
};

#endif
