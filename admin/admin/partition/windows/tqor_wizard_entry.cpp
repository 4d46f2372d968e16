// The partition wizard's doors: the Partition Manager's entry point, the console's question
// before it closes, and the module's clean-up at exit.
#include "adm_entry.h"
#include "adm_platform.h"
#include "tqor_browserview.h"
#include "tqor_cube.h"
#include "tqor_regionmap.h"
#include "tqor_regionmapeditor.h"
#include "tqor_wizard.h"

CWnd* g_partitionWizard = nullptr;

int tqorIsWizardOpen() { return g_partitionWizard != nullptr; }

namespace {
TQorMCubeWizard* openWizard() { return static_cast<TQorMCubeWizard*>(g_partitionWizard); }
}  // namespace

int admOpenPartitionWizard(TQorRegionMap* map, TQorCube* current, int sourceLock, int targetLock,
                           int fromClientFile) {
  admTraceCall("admOpenPartitionWizard %s %s %d %d %d", map ? "map" : "new",
               current ? static_cast<const char*>(current->GetPath()) : "", sourceLock, targetLock, fromClientFile);
  if (TQorMCubeWizard* open = openWizard()) {
    // One wizard at a time: the definition handed over is not needed.
    delete map;
    if (::IsIconic(open->m_hWnd)) ::ShowWindow(open->m_hWnd, SW_RESTORE);
    ::SetForegroundWindow(open->m_hWnd);
    ::SetFocus(open->m_hWnd);
    return 0;
  }
  TQorMCubeWizard* wizard = new TQorMCubeWizard(map, current, sourceLock, targetLock, fromClientFile, nullptr);
  if (!wizard->created) {
    // The loading reported its failure; a window made all the same goes with the object.
    if (wizard->m_hWnd) ::DestroyWindow(wizard->m_hWnd);
    else delete wizard;
    return 0;
  }
  g_partitionWizard = wizard;
  return 0;
}

int admPartitionMayClose() {
  TQorMCubeWizard* wizard = openWizard();
  if (!wizard) return 1;
  wizard->OnClose();
  return g_partitionWizard == nullptr;
}

void tqorCloseWizardForExit() {
  TQorMCubeWizard* wizard = openWizard();
  if (!wizard) return;
  wizard->OnClose();
  wizard = openWizard();
  if (!wizard || !wizard->m_hWnd) return;
  wizard->outcome = TQorMCubeWizard::kDiscarded;
  {
    AdmWaitCursor wait;
    wizard->editor->Discard();
  }
  g_partitionWizard = nullptr;
  ::DestroyWindow(wizard->m_hWnd);
}
