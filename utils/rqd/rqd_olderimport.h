// Older queries (".wiz" files, server objects of type 0x10000 and query files without
// their header) rebuilt as a worksheet's tree.
#ifndef RQD_OLDERIMPORT_H
#define RQD_OLDERIMPORT_H

#include <windows.h>

#include <cstddef>
#include <cstdint>

class CRQDWorksheetNode;

// Reads the older query in `data` into the tree under the sheet (which holds no query
// nodes): FALSE, after message 357 and with no node made, when the query cannot be read
// whole. Afterwards message 338 tells of filters that could not be carried over and
// message 355 of member filters that mixed AND and OR in one group. An older object is
// never locked on open, so nothing is unlocked here.
BOOL rqdImportOlderQuery(CRQDWorksheetNode* sheet, const uint8_t* data, size_t size);

#endif
