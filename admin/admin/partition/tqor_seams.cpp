// Calls of the database object into parts of the module that come later; each records its
// call until its part lands.
#include "adm_platform.h"
#include "tqor_cube.h"

TQorRegionMap* CreateFromListEntry(TQorCube* cube, const PartitionListEntry* entry) {
  (void)cube;
  admTraceCall("CreateFromListEntry %.31s:%.9s:%.9s", entry->partnerServer, entry->partnerApplication,
               entry->partnerDatabase);
  return nullptr;
}
