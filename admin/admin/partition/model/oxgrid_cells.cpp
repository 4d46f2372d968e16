/*
 * Keeps an insertion-ordered cell list in step with its hash index. Lookups and toggles go through
 * Find, which probes linearly until it meets the key or an empty slot, so the index must exist and
 * keep free slots. Toggle maintains both arrays on add and removal, while Rehash and Compact
 * rebuild the index from the entries.
 */
#include "oxgrid_cells.h"

size_t OxCellList::Find(uint64_t key) const {
  const size_t mask = m_slots.size() - 1;
  size_t slot = Hash(key) & mask;
  while (m_slots[slot] >= 0) {
    const OxCell& cell = m_cells[static_cast<size_t>(m_slots[slot])];
    if (Key(cell.row, cell.column) == key) return slot;
    slot = (slot + 1) & mask;
  }
  return slot;
}

bool OxCellList::Contains(int32_t row, int32_t column) const {
  // Clear leaves the index without slots, and Find would then mask with size - 1 and read outside
  // it.
  if (m_live == 0) return false;
  return m_slots[Find(Key(row, column))] >= 0;
}

void OxCellList::Rehash(size_t capacity) {
  // At least twice the capacity, rounded up to a power of two so that masking works: 9 entries
  // need 18 and get 32 slots.
  size_t size = 16;
  while (size < capacity * 2) size *= 2;
  m_slots.assign(size, -1);
  const size_t mask = size - 1;
  for (size_t i = 0; i < m_cells.size(); ++i) {
    if (m_cells[i].row == kHole) continue;
    size_t slot = Hash(Key(m_cells[i].row, m_cells[i].column)) & mask;
    while (m_slots[slot] >= 0) slot = (slot + 1) & mask;
    m_slots[slot] = static_cast<int32_t>(i);
  }
}

void OxCellList::Reserve(size_t count) {
  if (count * 2 > m_slots.size()) Rehash(count);
  m_cells.reserve(count);
}

// Drops the holes; the index is rebuilt since entries move.
void OxCellList::Compact() {
  size_t out = 0;
  for (size_t i = 0; i < m_cells.size(); ++i)
    if (m_cells[i].row != kHole) m_cells[out++] = m_cells[i];
  m_cells.resize(out);
  // Half the slot count as capacity gives back the same table size.
  Rehash(m_slots.size() / 2);
}

void OxCellList::Toggle(int32_t row, int32_t column, bool* removed) {
  if (m_slots.empty()) Rehash(8);
  const uint64_t key = Key(row, column);
  size_t slot = Find(key);
  if (m_slots[slot] >= 0) {
    m_cells[static_cast<size_t>(m_slots[slot])].row = kHole;
    --m_live;
    // Backward-shift deletion keeps every probe run unbroken.
    const size_t mask = m_slots.size() - 1;
    size_t hole = slot, next = (slot + 1) & mask;
    while (m_slots[next] >= 0) {
      const OxCell& c = m_cells[static_cast<size_t>(m_slots[next])];
      const size_t home = Hash(Key(c.row, c.column)) & mask;
      // Move the entry back when its home does not lie cyclically in (hole, next].
      const bool stays = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
      if (!stays) {
        m_slots[hole] = m_slots[next];
        hole = next;
      }
      next = (next + 1) & mask;
    }
    m_slots[hole] = -1;
    *removed = true;
    if (m_live == 0) {
      Clear();
    } else if (m_cells.size() > 64 && m_cells.size() - m_live > m_live) {
      Compact();
    }
    return;
  }
  *removed = false;
  // Holes count towards the load too, since they keep their places in m_cells. With 16 slots the
  // ninth entry gives 18 > 16; Rehash then indexes it, so the slot found above is stale and not
  // used.
  if ((m_cells.size() + 1) * 2 > m_slots.size()) {
    m_cells.push_back(OxCell{row, column});
    ++m_live;
    Rehash(m_cells.size());
    return;
  }
  m_slots[slot] = static_cast<int32_t>(m_cells.size());
  m_cells.push_back(OxCell{row, column});
  ++m_live;
}

void OxCellList::Clear() {
  m_cells.clear();
  m_slots.clear();
  m_live = 0;
}
