// The entry point of the partition wizard as the Partition Manager reaches it. The wizard
// does not exist yet: the call is recorded and refused, and the definition it was handed is
// freed, as the wizard will own it.
#include "adm_platform.h"
#include "tqor_browserview.h"
#include "tqor_cube.h"
#include "tqor_regionmap.h"

int admOpenPartitionWizard(TQorRegionMap* map, TQorCube* current, int sourceLock, int targetLock,
                           int fromClientFile) {
  admTraceCall("admOpenPartitionWizard %s %s %d %d %d", map ? "map" : "new",
               current ? static_cast<const char*>(current->GetPath()) : "", sourceLock, targetLock, fromClientFile);
  delete map;
  return 0;
}

CWnd* g_partitionWizard = nullptr;

int tqorIsWizardOpen() { return g_partitionWizard != nullptr; }
