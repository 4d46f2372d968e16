// The Partition Manager window: opening from the console, the two lists, the panel of the
// selected definition, the menu's enabling, painting and closing. The commands are in
// tqor_browserview_cmds.cpp.
#include "tqor_browserview.h"

#include "adm_entry.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "tqor_console.h"
#include "tqor_cube.h"
#include "tqor_env.h"
#include "tqor_error.h"
#include "tqor_ids.h"
#include "tqor_regionmap.h"

// Runs the single Partition Manager window from opening to deletion. The window keeps no copy of
// its data: commands change doc_, then FillLists, UpdateSelectionInfo and UpdateMenu redraw lists,
// panel and menu from it. FillLists goes first, because it empties the selection the other two
// read. Grid events arrive in WindowProc as messages, and a click in one grid clears the other, so
// a selection belongs to one side. g_partitionManager points to the window while it exists; the
// object deletes itself once its window is gone.
TQorBrowserView* g_partitionManager = nullptr;

const char* const TQorBrowserView::className = "TQorBrowserView";

namespace {

HINSTANCE programModule() { return *tqorConsole().programModule; }

// An unlisted kind gets the unknown picture, so a row can still be drawn for it. KindPicture uses
// the returned id to compute an array index.
UINT kindBitmap(int kind) {
  switch (kind) {
    case TQOR_KIND_TRANSPARENT: return IDB_TQOR_KIND_TRANSPARENT;
    case TQOR_KIND_REPLICATED: return IDB_TQOR_KIND_REPLICATED;
    case TQOR_KIND_LINKED: return IDB_TQOR_KIND_LINKED;
  }
  return IDB_TQOR_KIND_UNKNOWN;
}

UINT kindName(int kind) {
  switch (kind) {
    case TQOR_KIND_TRANSPARENT: return IDS_TQOR_1019;
    case TQOR_KIND_REPLICATED: return IDS_TQOR_1017;
    case TQOR_KIND_LINKED: return IDS_TQOR_1018;
  }
  return IDS_TQOR_1020;
}

}  // namespace

// ---- The grids ----

TQorRegionGrid::TQorRegionGrid(int isLeft)
    : COXNotifyGrid(1, 4, 1, 1, OXGRID_MSG_CLICK, OXGRID_MSG_SELCHANGE, OXGRID_MSG_ACTIVATE),
      sourceColumn(isLeft ? 2 : 3),
      targetColumn(isLeft ? 3 : 2) {}

// Resetting rowsUsed matters as much as dropping the rows: AddRegionRow continues from it, and a
// stale count would make it refuse rows or leave blank ones at the top.
void TQorRegionGrid::ClearRows() {
  ClearSelection();
  SetRowCount(1);
  rowsUsed = 0;
}

void TQorRegionGrid::SetUp() {
  // The widths add up to 535; sideways scrolling, set below, keeps the last column reachable in a
  // narrower control.
  const UINT widths[] = {20, 22, 193, 300};
  for (int column = 0; column < 4; ++column) SetColumnWidth(column, widths[column]);
  m_bHorzScroll = TRUE;
  SetFont(g_qorEnv.GetFont(), FALSE);
  SetSelectionMode(1);
}

int TQorRegionGrid::AddRegionRow(TQorRegionMap* map) {
  // The new row must lie inside the grid: row rowsUsed + 1 needs rowsUsed + 2 rows.
  if (!map || static_cast<int>(rowsUsed) + 1 >= GetRowCount()) return 0;
  // Rows count from 1 because row 0 is the header. With three definitions the grid has 4 rows:
  // calls fill rows 1, 2 and 3, and a fourth is refused since 3 + 1 >= 4.
  const int row = static_cast<int>(++rowsUsed);
  CString number;
  number.Format("%i", row);
  SetCellText(row, 0, number, FALSE);
  CString partner;
  // Side 0 is the source path and side 1 the target path. The left grid has sourceColumn 2 and so
  // lists sources; the right grid lists targets.
  map->GetRegionPath(partner, sourceColumn == 2 ? 0 : 1);
  SetCellText(row, 2, partner, FALSE);
  SetCell(row, 1, new COXBitmapCell(KindPicture(map->GetKind()), OXCELL_ALIGN_CENTER), FALSE);
  return 1;
}

HBITMAP TQorRegionGrid::KindPicture(int kind) {
  const UINT id = kindBitmap(kind);
  // The slot is the id's distance from IDB_TQOR_KIND_TRANSPARENT, so all ids kindBitmap returns
  // must lie within the four values starting there. A new kind needs an id in that range or a
  // larger array.
  CBitmap& picture = pictures_[id - IDB_TQOR_KIND_TRANSPARENT];
  if (!picture.m_hObject) picture.LoadBitmap(programModule(), id);
  return picture;
}

// Turns grid rows into list positions by taking off the header rows: with one header row, row 3
// gives index 2. This fits doc_ because FillLists adds rows in list order. The array is emptied
// first, so on a 0 return it holds nothing from an earlier call.
int TQorRegionGrid::GetSelectedIndexes(CUIntArray* indexes) {
  indexes->RemoveAll();
  CUIntArray rows;
  if (!m_hWnd || !GetSelectedRows(&rows)) return 0;
  for (int i = 0; i < rows.GetSize(); ++i) {
    const int row = static_cast<int>(rows[i]);
    // Header rows are never a definition (a keyboard sweep can select row 0).
    if (row >= GetFixedRowCount() && row < GetRowCount()) indexes->Add(static_cast<UINT>(row - GetFixedRowCount()));
  }
  return static_cast<int>(indexes->GetSize());
}

// ---- Opening and closing ----

void admShowPartitionManager() {
  admTraceCall("admShowPartitionManager");
  if (g_partitionManager) {
    g_partitionManager->ShowWindow(SW_RESTORE);
    ::SetFocus(g_partitionManager->m_hWnd);
    return;
  }
  // The folder active in the console decides server, application and database; without one nothing
  // opens.
  const AdmObjectRecord* record = TQorEnv::ActiveFolderRecord();
  if (!record) return;
  TQorBrowserView* view = new TQorBrowserView(record->server, record->application, record->database, nullptr);
  g_partitionManager = view;
  if (!view->CreateView()) {
    // Not connected, or no window: the object goes silently.
    g_partitionManager = nullptr;
    if (view->m_hWnd) ::DestroyWindow(view->m_hWnd);  // deletes the object
    else delete view;
    return;
  }
  // Registered only once creation has succeeded. Each closing path calls removeModeless before it
  // destroys the window.
  tqorConsole().addModeless(view->m_hWnd);
}

// The hook runs even when no Partition Manager is open. The window is then redrawn from doc_ as it
// stands, without setting the current database again as Refresh does.
void admRefreshPartitionManager() {
  if (g_tqorRefreshHook) g_tqorRefreshHook();
  if (!g_partitionManager || !g_partitionManager->m_hWnd) return;
  g_partitionManager->FillLists();
  g_partitionManager->UpdateMenu();
  g_partitionManager->UpdateSelectionInfo();
}

// The handle is unregistered first, because DestroyWindow ends in PostNcDestroy, which deletes the
// object that holds it.
void tqorClosePartitionManager() {
  if (!g_partitionManager || !g_partitionManager->m_hWnd) return;
  tqorConsole().removeModeless(g_partitionManager->m_hWnd);
  ::DestroyWindow(g_partitionManager->m_hWnd);
}

// server_ is kept beside doc_ for the connection test in CreateView. The flags 1 and 0 make left_
// the source grid and right_ the target grid.
TQorBrowserView::TQorBrowserView(const CString& server, const CString& application, const CString& database,
                                 CWnd* parent)
    : CDialog(IDD_TQOR_BROWSER, parent, programModule()),
      doc_(server, application, database),
      left_(1),
      right_(0),
      server_(server) {}

// The comparison keeps the end of one object from clearing a pointer that already names another.
TQorBrowserView::~TQorBrowserView() {
  if (editBrush_) ::DeleteObject(editBrush_);
  if (g_partitionManager == this) g_partitionManager = nullptr;
}

// The connection is tested before any window is made. Create runs OnInitDialog before it returns,
// so on success the lists are already filled.
BOOL TQorBrowserView::CreateView() {
  if (!g_qorEnv.IsServerConnected(server_)) return FALSE;
  return Create(IDD_TQOR_BROWSER, m_pParentWnd);
}

// Cancel, WM_CLOSE and the Close command end here too. After DestroyWindow the object is deleted,
// so neither this method nor its callers may touch a member afterwards.
void TQorBrowserView::OnOK() {
  tqorConsole().removeModeless(m_hWnd);
  DestroyWindow();
}

// The window's last call: the object frees itself here, so it must have been created with new.
void TQorBrowserView::PostNcDestroy() {
  if (g_partitionManager == this) g_partitionManager = nullptr;
  delete this;
}

BOOL TQorBrowserView::OnInitDialog() {
  // An invalid document is reported, but the window is still set up.
  if (!doc_.IsValid()) TQorError(1, this, className, "OnInitDialog", IDS_TQOR_INIT_PROBLEM);
  CDialog::OnInitDialog();
  databaseBox_.SubclassDlgItem(IDC_TQOR_DATABASE, this);
  ::CheckDlgButton(m_hWnd, IDC_TQOR_LOCK_FILES, BST_CHECKED);
  editBrush_ = ::CreateSolidBrush(::GetSysColor(COLOR_INACTIVEBORDER));

  if (!left_.Attach(IDC_TQOR_SOURCE_GRID, this) || !right_.Attach(IDC_TQOR_TARGET_GRID, this)) return FALSE;
  left_.SetUp();
  right_.SetUp();
  left_.SetCellText(0, 2, tqorLoadString(IDS_TQOR_9), FALSE);
  right_.SetCellText(0, 2, tqorLoadString(IDS_TQOR_10), FALSE);

  // If the source picture fails to load, the target picture is not tried. Either failure is only
  // reported, and the window opens without sizing the picture buttons.
  const BOOL pictures = sourcePicture_.AutoLoad(IDC_TQOR_SOURCE_PICTURE, this, programModule()) &&
                        targetPicture_.AutoLoad(IDC_TQOR_TARGET_PICTURE, this, programModule());
  if (!pictures) {
    TQorError(1, this, className, "OnInitDialog", IDS_TQOR_BITMAP_BUTTONS);
  } else {
    sourcePicture_.SizeToContent();
    targetPicture_.SizeToContent();
  }
  if (HICON icon = Icon()) {
    ::SendMessageA(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    ::SendMessageA(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  }

  {
    AdmWaitCursor wait;
    // The document must have its current database before FillLists reads its lists. Refresh also
    // passes 1 here, while a change in the database box passes 0.
    doc_.SetCurrentDatabase(doc_.GetCurrent(), 1);
    FillLists();
    UpdateMenu();
    UpdateSelectionInfo();
  }

  // Centred over the parent window, the desktop when there is none.
  HWND parent = ::GetParent(m_hWnd);
  RECT outer = {}, own = {};
  ::GetWindowRect(parent ? parent : ::GetDesktopWindow(), &outer);
  ::GetWindowRect(m_hWnd, &own);
  const int width = own.right - own.left, height = own.bottom - own.top;
  // A parent from 100 to 900 and a window 600 wide give x = 100 + (800 - 600) / 2 = 200.
  const int x = outer.left + (outer.right - outer.left - width) / 2;
  const int y = outer.top + (outer.bottom - outer.top - height) / 2;
  ::SetWindowPos(m_hWnd, HWND_TOP, x, y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  return TRUE;
}

// Loaded on first use and then reused. LoadIcon returns a shared icon, so it must not be destroyed
// with the window.
HICON TQorBrowserView::Icon() {
  if (!icon_) icon_ = ::LoadIconA(programModule(), MAKEINTRESOURCEA(IDI_TQOR_PARTITION));
  return icon_;
}

// ---- Redisplay from the document ----

BOOL TQorBrowserView::SelectPath(const CString& path) {
  const int at = databaseBox_.FindStringExact(-1, path);
  if (at == CB_ERR) return FALSE;
  // Setting the selection from code sends no CBN_SELCHANGE, so this does not run OnDatabaseChange
  // again.
  databaseBox_.SetCurSel(at);
  return TRUE;
}

void TQorBrowserView::FillLists() {
  databaseBox_.SetRedraw(FALSE);
  databaseBox_.ResetContent();
  // CB_INITSTORAGE reserves 32 bytes per path, 320 for ten cubes. It is only an allowance: longer
  // paths still fit.
  if (CPtrList* cubes = doc_.GetCubes()) {
    ::SendMessageA(databaseBox_.m_hWnd, CB_INITSTORAGE, static_cast<WPARAM>(cubes->GetCount()),
                   static_cast<LPARAM>(cubes->GetCount()) * 32);
    for (POSITION pos = cubes->GetHeadPosition(); pos;) {
      TQorCube* cube = static_cast<TQorCube*>(cubes->GetNext(pos));
      // Cubes without a context are left out, so positions in the box can differ from those in the
      // document's list. Commands therefore look a cube up by its path.
      if (cube && cube->GetContext()) databaseBox_.AddString(cube->GetPath());
    }
  }
  databaseBox_.SetRedraw(TRUE);
  TQorCube* current = doc_.GetCurrent();
  if (current) {
    // The current database has lost its connection: nothing is selected in the box and both lists
    // stay empty. Refresh relies on the missing selection to skip its reload.
    if (!current->GetContext()) {
      databaseBox_.SetCurSel(-1);
      left_.ClearRows();
      right_.ClearRows();
      left_.Invalidate();
      right_.Invalidate();
      return;
    }
    SelectPath(current->GetPath());
  }
  struct Side {
    TQorRegionGrid& grid;
    CPtrList& list;
  } sides[] = {{left_, doc_.Sources()}, {right_, doc_.Targets()}};
  for (Side& side : sides) {
    side.grid.ClearRows();
    // One row more than the list, for the header. The count must be set before the loop, because
    // AddRegionRow does not enlarge the grid.
    side.grid.SetRowCount(static_cast<int>(side.list.GetCount()) + 1);
    for (POSITION pos = side.list.GetHeadPosition(); pos;)
      side.grid.AddRegionRow(static_cast<TQorRegionMap*>(side.list.GetNext(pos)));
    side.grid.AutoSizeRows();
    side.grid.Invalidate();
  }
}

// The left grid is asked first, and the right one only if the left has no selection. Several
// selected rows give 0. index is written only on success, but inSources may change even when 0 is
// returned.
int TQorBrowserView::GetSingleSelection(int& index, int& inSources) {
  CUIntArray indexes;
  if (left_.GetSelectedIndexes(&indexes) > 0) {
    inSources = 1;
  } else if (right_.GetSelectedIndexes(&indexes) > 0) {
    inSources = 0;
  } else {
    return 0;
  }
  if (indexes.GetSize() != 1) return 0;
  const int at = static_cast<int>(indexes[0]);
  if (at < 0) return 0;
  index = at;
  return 1;
}

// The definition stays in doc_'s list, unlike with the Detach calls that EditSharedRegion uses.
// Callers test the result for null.
TQorRegionMap* TQorBrowserView::SelectedMap(int index, int inSources) {
  return inSources ? doc_.GetSourceAt(index) : doc_.GetTargetAt(index);
}

void TQorBrowserView::EnableControl(int id, BOOL enable) {
  if (HWND control = GetDlgItem(id)) ::EnableWindow(control, enable);
}

void TQorBrowserView::UpdateSelectionInfo() {
  int index = 0, inSources = 0;
  TQorRegionMap* map = GetSingleSelection(index, inSources) ? SelectedMap(index, inSources) : nullptr;
  if (map) {
    // While a wizard is open, editing and deleting are off; information and moving to the other
    // database remain available.
    const BOOL editable = !tqorIsWizardOpen();
    EnableControl(IDC_TQOR_EDIT, editable);
    EnableControl(IDC_TQOR_DELETE, editable);
    EnableControl(IDC_TQOR_INFO, TRUE);
    // Only the neighbour's side can be visited: a row in the left list leads to its source, one in
    // the right list to its target.
    EnableControl(IDC_TQOR_TO_SOURCE, inSources);
    EnableControl(IDC_TQOR_TO_TARGET, !inSources);
    CString source, target;
    map->GetRegionPath(source, 0);
    map->GetRegionPath(target, 1);
    ::SetDlgItemTextA(m_hWnd, IDC_TQOR_SOURCE_PATH, source);
    ::SetDlgItemTextA(m_hWnd, IDC_TQOR_TARGET_PATH, target);
    ::SetDlgItemTextA(m_hWnd, IDC_TQOR_KIND, tqorLoadString(kindName(map->GetKind())));
    return;
  }
  // No selection and several selected rows both end here, so the panel never keeps the details of
  // an earlier definition.
  for (int id : {IDC_TQOR_EDIT, IDC_TQOR_DELETE, IDC_TQOR_INFO, IDC_TQOR_TO_SOURCE, IDC_TQOR_TO_TARGET})
    EnableControl(id, FALSE);
  for (int id : {IDC_TQOR_SOURCE_PATH, IDC_TQOR_TARGET_PATH, IDC_TQOR_KIND}) ::SetDlgItemTextA(m_hWnd, id, "");
}

void TQorBrowserView::UpdateMenu() {
  CMenu menu;
  if (!menu.Attach(::GetMenu(m_hWnd))) {
    // The window works without its menu: its buttons stay.
    TQorError(1, this, className, "UpdateMenu()", IDS_TQOR_NO_MENU);
    return;
  }
  auto enable = [&menu](UINT id, BOOL on) { menu.EnableMenuItem(id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED)); };
  CPtrList* cubes = doc_.GetCubes();
  const BOOL haveCubes = cubes && !cubes->IsEmpty();
  enable(ID_TQOR_REFRESH, haveCubes);
  // The bits must match those OnCommand passes to OnTypeFilter, or an item's check mark would show
  // another filter's state.
  const struct {
    UINT id;
    uint16_t bit;
  } filters[] = {{ID_TQOR_SHOW_LINKED, 2}, {ID_TQOR_SHOW_REPLICATED, 1}, {ID_TQOR_SHOW_TRANSPARENT, 4}};
  for (const auto& f : filters) {
    enable(f.id, haveCubes);
    if (haveCubes) menu.CheckMenuItem(f.id, MF_BYCOMMAND | (doc_.TestTypeFilter(f.bit) ? MF_CHECKED : MF_UNCHECKED));
  }
  enable(ID_TQOR_NEW, haveCubes);
  enable(ID_TQOR_OPEN_CLIENT, TRUE);

  int index = 0, inSources = 0;
  const BOOL single = GetSingleSelection(index, inSources) && SelectedMap(index, inSources);
  const BOOL editable = single && !tqorIsWizardOpen();
  enable(ID_TQOR_EDIT, editable);
  enable(ID_TQOR_DELETE, editable);
  enable(ID_TQOR_INFO, single);
  enable(ID_TQOR_SAVE_CLIENT, single);

  // Locking depends on the connection and not on a selection, because without a single selected
  // definition LockOrUnlock works on the current database.
  TQorCube* current = doc_.GetCurrent();
  const BOOL connected = current && current->GetContext();
  enable(ID_TQOR_LOCK, connected);
  enable(ID_TQOR_UNLOCK, connected);
  ::DrawMenuBar(m_hWnd);
}

// ---- Messages ----

HBRUSH TQorBrowserView::OnCtlColor(HDC dc, HWND control, UINT kind) {
  // The panel's edits are read-only, and read-only edits ask with the static kind.
  char controlClass[8] = "";
  // Eight characters hold "Edit" with its terminator; a longer class name is cut short and cannot
  // match. For other kinds the name stays empty.
  if (kind == CTLCOLOR_STATIC && control) ::GetClassNameA(control, controlClass, sizeof controlClass);
  if (kind == CTLCOLOR_EDIT || lstrcmpiA(controlClass, "Edit") == 0) {
    ::SetBkColor(dc, ::GetSysColor(COLOR_INACTIVEBORDER));
    // The system does not free a brush returned here; it stays the window's until the destructor
    // deletes it.
    return editBrush_;
  }
  return CDialog::OnCtlColor(dc, control, kind);
}

BOOL TQorBrowserView::OnPaint() {
  // Tested before BeginPaint, which would mark the area as painted and leave nothing for the base
  // class to draw.
  if (!::IsIconic(m_hWnd)) return FALSE;
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  ::DefWindowProcA(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  RECT client = {};
  ::GetClientRect(m_hWnd, &client);
  // The added 1 rounds an odd remainder up: a client width of 41 and an icon of 32 give (41 - 32 +
  // 1) / 2 = 5.
  const int x = (client.right - client.left - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (client.bottom - client.top - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
  if (HICON icon = Icon()) ::DrawIcon(dc, x, y, icon);
  ::EndPaint(m_hWnd, &paint);
  return TRUE;
}

// The message carries the address of the clicked grid. Clearing the other one keeps
// GetSingleSelection from finding a left selection that hides the row just clicked on the right.
void TQorBrowserView::OnGridClick(LPARAM grid) {
  TQorRegionGrid* other = reinterpret_cast<TQorRegionGrid*>(grid) == &left_ ? &right_ : &left_;
  other->ClearSelection();
}

LRESULT TQorBrowserView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (OnCommand(LOWORD(wParam), HIWORD(wParam))) return 0;
      break;
    case OXGRID_MSG_CLICK: OnGridClick(lParam); return 0;
    case OXGRID_MSG_SELCHANGE:
      UpdateSelectionInfo();
      UpdateMenu();
      return 0;
    case OXGRID_MSG_ACTIVATE: EditSharedRegion(); return 0;
    // The object no longer exists when OnOK returns, so a constant is returned and the base class
    // is not called.
    case WM_CLOSE: OnOK(); return 0;
    case WM_PAINT:
      if (OnPaint()) return 0;
      break;
    case WM_ERASEBKGND:
      // OnPaint erases the background of the minimized window itself, so erasing is reported as
      // done.
      if (::IsIconic(m_hWnd)) return TRUE;
      break;
    case WM_QUERYDRAGICON: return reinterpret_cast<LRESULT>(Icon());
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

BOOL TQorBrowserView::OnCommand(UINT id, UINT code) {
  // The box must be handled before the code test below: CBN_SELCHANGE is 1, the same value as an
  // accelerator. Its other notifications are swallowed.
  if (id == IDC_TQOR_DATABASE) {
    if (code == CBN_SELCHANGE) OnDatabaseChange();
    return TRUE;
  }
  // Other notification codes return FALSE, and WindowProc then passes them to the base class.
  if (code != 0 && code != 1) return FALSE;  // menu (0), accelerator (1) or button click (0)
  switch (id) {
    case IDC_TQOR_TO_SOURCE: OnGoTo(1); return TRUE;
    case IDC_TQOR_TO_TARGET: OnGoTo(0); return TRUE;
    case ID_TQOR_REFRESH: Refresh(); return TRUE;
    case ID_TQOR_SHOW_LINKED: OnTypeFilter(2); return TRUE;
    case ID_TQOR_SHOW_REPLICATED: OnTypeFilter(1); return TRUE;
    case ID_TQOR_SHOW_TRANSPARENT: OnTypeFilter(4); return TRUE;
    case ID_TQOR_NEW: OnNew(); return TRUE;
    case IDC_TQOR_EDIT:
    case ID_TQOR_EDIT: EditSharedRegion(); return TRUE;
    case ID_TQOR_DELETE: OnBrowserDeleteSelectionButton(); return TRUE;
    case ID_TQOR_INFO: OnBrowserSelectionInfoButton(); return TRUE;
    case ID_TQOR_LOCK: OnLock(); return TRUE;
    case ID_TQOR_UNLOCK: OnUnlock(); return TRUE;
    case ID_TQOR_OPEN_CLIENT: OpenLocal(); return TRUE;
    case ID_TQOR_SAVE_CLIENT: OnBringToLocal(); return TRUE;
    case ID_TQOR_CLOSE: OnOK(); return TRUE;
    case ID_TQOR_HELP: tqorConsole().showHelp(TQOR_HELP_PARTITION_MANAGER); return TRUE;
    case ID_TQOR_FRAMEWORK_HELP:
    case IDOK:
    case IDCANCEL: return TRUE;  // Enter and Escape leave the window as it is
  }
  return FALSE;
}

// The access check both sides of a definition pass before it is edited, saved, locked or
// unlocked: each database reachable and the user a designer or higher on it.
TQorRegionMap* TQorBrowserView::CheckedSelection(int& index, int& inSources) {
  // Null means no single selection, no definition at that index, or a refused check. index and
  // inSources count only when a definition is returned.
  if (!GetSingleSelection(index, inSources)) return nullptr;
  TQorRegionMap* map = SelectedMap(index, inSources);
  if (!map || !map->PreDeleteCheck()) return nullptr;
  return map;
}
