// The Partition Manager window's commands: moving to another database, the type filters,
// new, edit, delete and information of a definition, locking and unlocking partition
// objects, and client files.
#include "adm_objects.h"
#include "adm_platform.h"
#include "fw_filedlg.h"
#include "tqor_browserview.h"
#include "tqor_console.h"
#include "tqor_cube.h"
#include "tqor_env.h"
#include "tqor_error.h"
#include "tqor_ids.h"
#include "tqor_regionmap.h"

namespace {

// The database access that may change partitions: designer or higher.

const char kOpenFilter[] = "All Files (*.*)|*.*||";
const char kSaveFilter[] = "All Files (*.*) | *.* ||";

CString joinPaths(const CString& a, const CString& b) {
  if (a.IsEmpty()) return b;
  return a + " and " + b;
}

}  // namespace

void TQorBrowserView::Refresh() {
  AdmWaitCursor wait;
  // A current database whose connection was dropped has no entry selected: nothing is
  // reloaded then, the window only redisplays.
  const int at = databaseBox_.GetCurSel();
  if (at != CB_ERR) {
    CString path;
    databaseBox_.GetLBText(at, path);
    doc_.SetCurrentDatabase(GetCubeFromPath(path), 1);
  }
  FillLists();
  UpdateSelectionInfo();
  UpdateMenu();
}

void TQorBrowserView::OnDatabaseChange() {
  AdmWaitCursor wait;
  const int at = databaseBox_.GetCurSel();
  if (at != CB_ERR) {
    CString path;
    databaseBox_.GetLBText(at, path);
    doc_.SetCurrentDatabase(GetCubeFromPath(path), 0);
  }
  FillLists();
  UpdateSelectionInfo();
  UpdateMenu();
}

void TQorBrowserView::OnGoTo(int toSource) {
  CUIntArray indexes;
  TQorRegionGrid& grid = toSource ? left_ : right_;
  if (grid.GetSelectedIndexes(&indexes) == 0) return;
  AdmWaitCursor wait;
  const int index = static_cast<int>(indexes[0]);
  if (!(toSource ? doc_.GoToSource(index) : doc_.GoToTarget(index))) return;
  FillLists();
  UpdateSelectionInfo();
  UpdateMenu();
}

void TQorBrowserView::OnTypeFilter(uint16_t bit) {
  if (doc_.TestTypeFilter(bit))
    doc_.ClearTypeFilter(bit);
  else
    doc_.SetTypeFilter(bit);
  Refresh();
}

void TQorBrowserView::OnNew() {
  const int lock = ::IsDlgButtonChecked(m_hWnd, IDC_TQOR_LOCK_FILES) == BST_CHECKED;
  admOpenPartitionWizard(nullptr, doc_.GetCurrent(), lock, lock, 0);
}

void TQorBrowserView::EditSharedRegion() {
  int index = 0, inSources = 0;
  if (!CheckedSelection(index, inSources)) return;
  TQorRegionMap* map = inSources ? doc_.DetachSourceAt(index) : doc_.DetachTargetAt(index);
  if (!map) return;
  const int lock = ::IsDlgButtonChecked(m_hWnd, IDC_TQOR_LOCK_FILES) == BST_CHECKED;
  // The wizard owns the definition from here on, also when it refuses it.
  admOpenPartitionWizard(map, doc_.GetCurrent(), lock, lock, 0);
  Refresh();
}

void TQorBrowserView::OnBrowserDeleteSelectionButton() {
  int index = 0, inSources = 0;
  if (!GetSingleSelection(index, inSources) || !SelectedMap(index, inSources)) return;
  if (TQorError::Confirm(this, 1, className, "OnBrowserDeleteSelectionButton", "") != IDYES) return;
  AdmWaitCursor wait;
  if (!doc_.DeleteShRgn(index, inSources)) return;
  FillLists();
  UpdateSelectionInfo();
  UpdateMenu();
}

void TQorBrowserView::OnBrowserSelectionInfoButton() {
  int index = 0, inSources = 0;
  if (!GetSingleSelection(index, inSources)) return;
  if (TQorRegionMap* map = SelectedMap(index, inSources)) tqorShowPartitionInfo(this, map);
}

void TQorBrowserView::OnLock() { LockOrUnlock(1); }
void TQorBrowserView::OnUnlock() { LockOrUnlock(0); }

// Releasing a lock another user holds is the server's decision: it refuses it to anyone
// but a supervisor, and the refusal is reported like any failure.
void TQorBrowserView::LockOrUnlock(int lock) {
  const char* method = lock ? "OnLock" : "OnUnlock";
  const int code = lock ? 14 : 15;
  auto apply = [lock](TQorCube* cube) {
    AdmWaitCursor wait;
    return cube && (lock ? cube->LockRgnObj() : cube->UnlockRgnObj());
  };
  int index = 0, inSources = 0;
  if (!GetSingleSelection(index, inSources) || !SelectedMap(index, inSources)) {
    TQorCube* current = doc_.GetCurrent();
    if (!current) return;
    const int access = current->CheckAccess(this, className, method);
    if (access == TQOR_ACCESS_UNKNOWN) TQorError(11, className, method, current->GetPath());
    if (access != TQOR_ACCESS_GRANTED) return;
    if (!apply(current)) TQorError(code, className, method, current->GetPath());
    return;
  }
  TQorRegionMap* map = CheckedSelection(index, inSources);
  if (!map) return;
  CString failed;
  for (int isSource : {1, 0}) {
    TQorCube* cube = TQorCube::From(map->GetRegionCube(isSource));
    if (!apply(cube)) {
      CString path;
      map->GetRegionPath(path, isSource ? 0 : 1);
      failed = joinPaths(failed, path);
    }
  }
  if (!failed.IsEmpty()) TQorError(code, className, method, failed);
}

CString TQorBrowserView::ClientFolder() {
  char folder[ADM_CLIENT_PATH_MAX + 1] = "";
  tqorConsole().getClientPath(folder, sizeof folder);
  return CString(folder);
}

void TQorBrowserView::OpenLocal() {
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kOpenFilter, this);
  const CString folder = ClientFolder();
  dialog.m_ofn.lpstrInitialDir = folder;
  dialog.m_pfnShow = admObjectsApi().GetOpenFileName;
  if (dialog.DoModal() != IDOK || !admClientPathFits(dialog.GetPathName(), m_hWnd)) return;
  TQorRegionMap* map = TQorRegionMap::CreateFromFile(dialog.GetPathName());
  if (!map) return;  // the reader has reported
  admOpenPartitionWizard(map, doc_.GetCurrent(), 0, 0, 1);
  Refresh();
}

void TQorBrowserView::OnBringToLocal() {
  int index = 0, inSources = 0;
  TQorRegionMap* map = CheckedSelection(index, inSources);
  if (!map) return;
  CFileDialog dialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kSaveFilter, this);
  const CString folder = ClientFolder();
  dialog.m_ofn.lpstrInitialDir = folder;
  dialog.m_pfnShow = admObjectsApi().GetSaveFileName;
  if (dialog.DoModal() != IDOK || !admClientPathFits(dialog.GetPathName(), m_hWnd)) return;

  const int lock = ::IsDlgButtonChecked(m_hWnd, IDC_TQOR_LOCK_FILES) == BST_CHECKED;
  TQorCube* sides[2] = {TQorCube::From(map->GetRegionCube(1)), TQorCube::From(map->GetRegionCube(0))};
  // A lock held before the load (the user's own Lock) stays; the ones the load takes go.
  uint32_t heldBefore[2] = {sides[0] ? sides[0]->HoldsLock() : 0, sides[1] ? sides[1]->HoldsLock() : 0};
  int loaded;
  {
    AdmWaitCursor wait;
    int created = 0;
    loaded = map->LoadFromServer(lock, lock, 0, &created);
    for (int i = 0; i < 2; ++i)
      if (sides[i]) sides[i]->RemoveFileLink(heldBefore[i] ? 10 : 11);
  }
  // An incomplete definition is never written as a client file.
  if (!loaded) return;
  int saved;
  {
    AdmWaitCursor wait;
    saved = map->SaveToFile(dialog.GetPathName());
  }
  if (!saved) TQorError(34, className, "OnBringToLocal", "");
}
