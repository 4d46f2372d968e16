// Partition areas: the member-set text of one side of an area, evaluated over a database's
// outline into the cells it covers. An area is the cross product of one member set per
// dimension it names; a dimension it does not name contributes all its stored members (every
// member but shared, label-only and dynamically calculated ones). Attribute dimensions hold
// no cells: they are left out of the product, and an area may name their members only
// through @ATTRIBUTE or @WITHATTR (which give base members). A "," may end the text.
// Portable: outline and text in, sets and counts out.
#ifndef QOR_AREA_H
#define QOR_AREA_H

#include <stddef.h>
#include <stdint.h>

#include <vector>

#include "qor_member_set.h"

class QorOutlineWalk;

struct QorArea {
  struct Dimension {
    uint32_t dimension = 0;         // the dimension's outline position
    bool all = false;               // not named: every stored member (members left empty)
    std::vector<uint32_t> members;  // named: outline positions, sorted, each once
    uint64_t count = 0;             // members the dimension contributes
  };
  std::vector<Dimension> dimensions;  // every cell-holding dimension, in outline order
  double cells = 0;                   // the product of the counts
  bool empty = true;                  // the area covers no cell
};

// Parses the area's text; on failure area is left empty and error names the first fault.
bool qorParseArea(const QorOutlineWalk &walk, const char *text, size_t size, QorArea &area, QorMemberSetError &error);

// Two areas over the same outline share a cell: their sets meet in every dimension.
bool qorAreasOverlap(const QorArea &a, const QorArea &b);

// The number of stored members of a dimension of the walk's outline.
uint64_t qorStoredMembers(const QorOutlineWalk &walk, uint32_t dimension);

#endif
