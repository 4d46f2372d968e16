// The grid's selection list: single cells in the order they were added, with a hash index
// by cell so that toggling, painting and large sweeps never search the list. Entries live in
// one array (a removed entry is left as a hole until holes outnumber live entries) and the
// index is open addressing over that array, so a sweep over thousands of cells allocates
// nothing per cell.
#ifndef QOR_OXGRID_CELLS_H
#define QOR_OXGRID_CELLS_H

#include <cstddef>
#include <cstdint>
#include <vector>

struct OxCell {
  int32_t row, column;
};

class OxCellList {
 public:
  bool Contains(int32_t row, int32_t column) const;
  // Appends the cell, or removes it when present (*removed says which).
  void Toggle(int32_t row, int32_t column, bool* removed);
  void Clear();
  size_t Count() const { return m_live; }
  void Reserve(size_t count);

  // Iterates the live entries in list order.
  class Iterator {
   public:
    Iterator(const OxCell* at, const OxCell* end) : m_at(at), m_end(end) { Skip(); }
    const OxCell& operator*() const { return *m_at; }
    Iterator& operator++() {
      ++m_at;
      Skip();
      return *this;
    }
    bool operator!=(const Iterator& o) const { return m_at != o.m_at; }

   private:
    void Skip() {
      while (m_at != m_end && m_at->row == kHole) ++m_at;
    }
    const OxCell* m_at;
    const OxCell* m_end;
  };
  Iterator begin() const { return Iterator(m_cells.data(), m_cells.data() + m_cells.size()); }
  Iterator end() const { return Iterator(m_cells.data() + m_cells.size(), m_cells.data() + m_cells.size()); }

  static const int32_t kHole = INT32_MIN;

 private:
  static uint64_t Key(int32_t row, int32_t column) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(row)) << 32) | static_cast<uint32_t>(column);
  }
  // Mixes row and column bits into the low bits the table uses.
  static size_t Hash(uint64_t key) {
    key ^= key >> 33;
    key *= 0xFF51AFD7ED558CCDull;
    key ^= key >> 33;
    return static_cast<size_t>(key);
  }
  // The slot holding the key, or the empty slot where it would go.
  size_t Find(uint64_t key) const;
  void Rehash(size_t capacity);
  void Compact();

  std::vector<OxCell> m_cells;      // in list order, holes included
  std::vector<int32_t> m_slots;     // index into m_cells, -1 empty; size a power of two
  size_t m_live = 0;
};

#endif
