// The repair path of a partition definition whose other half is missing or cannot be
// reached: the dangling-reference question for one database, and, when the user asks for
// it, the repair of the definition.
#ifndef TQOR_REPAIR_H
#define TQOR_REPAIR_H

#include "fw_string.h"

class CWnd;
class TQorRegionMap;

// What the dangling-reference question ends with when the user asks to repair.
const int TQOR_DANGLING_REPAIR = 3;

// Shows the question for the database path (parent may be null); when it ends with
// TQOR_DANGLING_REPAIR, the repair dialog for map with its broken side (1 the target half, 0
// the source half). Returns how the question ended.
int tqorRepairDangling(CWnd* parent, const CString& path, TQorRegionMap* map, int brokenSide);

#endif
