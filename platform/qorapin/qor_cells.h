// The cell store of one database: every cell is keyed by one member of each dimension (the
// dimensions in outline order) and holds a double and a mark saying whether it was input or
// calculated. Portable: no window or file handles, so it builds natively for its tests,
// fuzzer and benchmark; the server reads and writes the bytes (qor_server_cells.cpp).
//
// File (little-endian): "QCEL", u32 format 1, u32 dimension count D, u32 cell count N; for each
// dimension its name and its member table (u32 length and bytes for every name, u32 count
// before the table); then N cells, each D u32 member numbers into its dimension's table, an
// f64 value and a u8 mark (1 input, 2 calculated); last a u32 FNV-1a sum of every byte before.
// Cells are written in ascending key order, so a file holds each key once; a reader refuses
// anything else (cut, altered, out of order, an unknown mark or member number).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace qor {

enum CellMark : uint8_t { kCellInput = 1, kCellCalculated = 2 };

struct CellStore {
  std::vector<std::string> dimensions;            // outline order
  std::vector<std::vector<std::string>> members;  // per dimension: names the keys number
  std::vector<uint32_t> keys;                     // cell i: keys[i*D .. i*D+D-1]
  std::vector<double> values;
  std::vector<uint8_t> marks;

  size_t size() const { return values.size(); }
  size_t width() const { return dimensions.size(); }
  // Adds a cell by member names (a member new to its dimension joins its table). The store
  // must be given its dimensions first; false when names do not match them.
  bool add(const std::vector<std::string> &names, double value, uint8_t mark);
  // The member name of cell i in dimension d.
  const std::string &member(size_t i, size_t d) const { return members[d][keys[i * width() + d]]; }
  void clear();
  // Puts the cells in key order (by member names, dimension by dimension); false when two
  // cells share a key.
  bool sort();
};

// What the current outline says about the cells' members: per dimension (outline order) its
// name, whether it is sparse, and each member with whether it has children.
struct CellDimensionShape {
  std::string name;
  bool sparse = false;
  std::unordered_map<std::string, bool> members;  // name -> has children
};
typedef std::vector<CellDimensionShape> CellShape;

// A rename of the outline's change log, in log order (dimensions are members too).
struct CellRename {
  std::string from, to;
};

std::string encodeCells(const CellStore &store);
// Empty text when the bytes are a whole, unaltered cell file; otherwise why not.
std::string decodeCells(const unsigned char *data, size_t size, CellStore &store);

// What a restructure keeps: cells follow the renames; a cell whose member is gone from the new
// outline goes; a dimension the new outline adds keys every kept cell by its top member, and
// one it drops keeps only the cells keyed by its top member. Then the option: 1 all, 3 cells
// of level-0 members only, 4 input cells only, 2 none; 6 to 9 are 1, 2, 3 and 4 with the
// warning; 5 (nothing to restructure) keeps all. False for an unknown option.
bool restructureCells(const CellStore &from, const CellShape &to, const std::vector<CellRename> &renames,
                      uint16_t option, CellStore &out);

class CellAccess;

// "CLEARBLOCK UPPER": removes every cell with a member of a sparse dimension that has
// children. "CLEARBLOCK NONINPUT": removes every calculated cell. Both return the count gone.
// With access (bound to the store) a cell the user may not write stays, counted in *refused.
size_t clearUpperBlocks(CellStore &store, const CellShape &shape, const CellAccess *access = nullptr,
                        size_t *refused = nullptr);
size_t clearNonInput(CellStore &store, const CellAccess *access = nullptr, size_t *refused = nullptr);
// Clearing all data: removes every cell, with access every cell the user may write.
size_t clearAllCells(CellStore &store, const CellAccess *access = nullptr, size_t *refused = nullptr);

}  // namespace qor
