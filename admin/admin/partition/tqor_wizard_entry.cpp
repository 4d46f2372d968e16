// The entry points of the partition wizard and the partition information dialog as the
// Partition Manager reaches them. Neither window exists yet: each records its call and
// refuses, and the wizard frees the definition it was handed, as it will own it.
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

int tqorShowPartitionInfo(CWnd*, TQorRegionMap* map) {
  CString source, target;
  if (map) {
    map->GetRegionPath(source, 0);
    map->GetRegionPath(target, 1);
  }
  admTraceCall("tqorShowPartitionInfo %s %s", static_cast<const char*>(source), static_cast<const char*>(target));
  return 0;
}
