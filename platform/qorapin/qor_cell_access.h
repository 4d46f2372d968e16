// Which cells of a database one user may read and write: the user's database level and the
// rows of the security filters assigned to them or to their groups. A cell that rows name
// gets the highest level those rows give (0 none, 0x0111 read, 0x0113 write); every other
// cell keeps the database level, which for filter access alone (0x0110) grants nothing. A user
// with database rights (0x0020) is never restricted.
// Every read and write of a cell store asks the same check. Portable: member names in,
// answers out; the server builds the rows from the filters and the outline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "qor_cells.h"

namespace qor {

class CellAccess {
 public:
  // One filter row: its level and, per dimension it names, the member names it selects.
  struct Set {
    std::string dimension;
    std::unordered_set<std::string> members;
  };
  struct Row {
    uint16_t level = 0;
    std::vector<Set> sets;
  };

  // Every cell at the database level (supervisors 0xFFFF).
  explicit CellAccess(uint16_t level = 0xFFFF) : level_(level) {}

  uint16_t databaseLevel() const { return level_; }
  // Database rights make the user a designer of the database: no row applies to them.
  bool designer() const { return (level_ & 0x0020) != 0; }
  // Some cell may be refused: the user is no designer, and some filter with rows is assigned
  // or the database level neither reads nor writes (filter access alone, where only rows
  // grant anything).
  bool restricted() const { return !designer() && (!rows_.empty() || !(reads(level_) || writes(level_))); }
  void addRow(Row row);

  // Matches the rows to a store's dimensions (outline order). A row naming a dimension the
  // store lacks names no cell. Call before asking about that store's cells.
  void bind(const std::vector<std::string> &dimensions);

  // The level of the cell whose member names are given one per bound dimension.
  uint16_t levelOf(const std::string *const *names) const;
  uint16_t levelOf(const CellStore &cells, size_t cell) const;
  static bool reads(uint16_t level) { return (level & 0x0001) != 0; }
  // Calculation rights (0x0004) write the cells a calculation computes or clears.
  static bool writes(uint16_t level) { return (level & 0x0006) != 0; }
  bool mayRead(const CellStore &cells, size_t cell) const { return reads(levelOf(cells, cell)); }
  bool mayWrite(const CellStore &cells, size_t cell) const { return writes(levelOf(cells, cell)); }

 private:
  struct Bound {
    uint16_t level;
    bool never;                                                  // names a dimension not in the store
    std::vector<std::pair<size_t, const std::unordered_set<std::string> *>> sets;  // store index, members
  };
  uint16_t level_;
  std::vector<Row> rows_;
  std::vector<Bound> bound_;
  size_t width_ = 0;
  mutable std::vector<const std::string *> names_;
};

}  // namespace qor
