// Replication of a partition's cells from the sending database's cell store into the
// receiving one's: the cells each area covers on the sending side pass through the area's
// member mappings, then the partition's, and land in the receiving side's area. Portable: cell
// stores in, cell store out, so it builds natively for its tests and benchmark; the server
// reads and writes the stores (qor_server_repl.cpp).
//
// Dimensions correspond by name. A receiving dimension the sender lacks takes the one member
// its area names there; a sending dimension the receiver lacks must be mapped to an empty name
// or held to one member by the area. A cell whose member is mapped to an empty name in a shared
// dimension, or whose mapped key falls outside the receiving area or names a member the
// receiving outline lacks, is not carried (counted as skipped).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "qor_cells.h"

namespace qor {

// One side of an area: the members it covers per dimension named; a dimension not in the map
// is covered whole.
struct ReplSideArea {
  std::map<std::string, std::unordered_set<std::string>> members;
};

typedef std::vector<std::pair<std::string, std::string>> ReplMappings;  // sending name, receiving name

struct ReplArea {
  ReplSideArea from, to;
  ReplMappings mappings;  // the area's own, looked at before the partition's
};

struct ReplPlan {
  std::vector<ReplArea> areas;
  ReplMappings mappings;
  bool changedOnly = false;
};

struct ReplCounts {
  size_t written = 0;  // cells set on the receiving side
  size_t removed = 0;  // receiving cells taken away (gone on the sending side)
  size_t skipped = 0;  // sending cells not carried
};

// Replicates from into to. changedOnly carries only the cells whose value or mark differs
// from sent (the sending cells as last replicated; empty the first time), and takes away the
// receiving cells of those gone since; otherwise every receiving cell the areas cover is
// replaced. sentAfter receives the sending cells the areas cover now. toShape, when not empty,
// is the receiving outline: a member it lacks is not carried. False with why when the stores
// cannot be used (a store without dimensions, a snapshot of other dimensions is ignored).
bool qorReplicate(const CellStore &from, const CellStore &sent, const ReplPlan &plan, const CellShape &toShape,
                  CellStore &to, CellStore &sentAfter, ReplCounts &counts, std::string &why);

}  // namespace qor
