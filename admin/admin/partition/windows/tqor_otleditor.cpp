// The outline synchronisation editor: a modeless window over the desktop listing every
// change of the pulled change sets with a check picture, where single changes are skipped
// before the sets are applied to the target database.
#include <string>

#include "adm_platform.h"
#include "tqor_console.h"
#include "tqor_cube.h"
#include "tqor_dialogs.h"
#include "tqor_error.h"
#include "tqor_ids.h"
#include "tqor_metachange.h"
#include "tqor_otlsync.h"
#include "tqor_regionmap.h"
#include "tqor_textdialog.h"

namespace {

const int kApplyPhase = 18;

HINSTANCE programModule() { return *tqorConsole().programModule; }

}  // namespace

const char* const TQorOtlSynEditor::className = "TQorOtlSynEditor";
TQorOtlSynEditor* TQorOtlSynEditor::current = nullptr;

// Destroying the window also deletes the editor, through PostNcDestroy, and the destructor clears
// current. The pointer must not be used after this call.
void tqorCloseSynEditor() {
  TQorOtlSynEditor* editor = TQorOtlSynEditor::current;
  if (!editor || !editor->m_hWnd) return;
  tqorConsole().removeModeless(editor->m_hWnd);
  ::DestroyWindow(editor->m_hWnd);
}

// Closes the editor only when its target database is on that server. A null name, no open editor
// or an editor without a target changes nothing.
void tqorCloseSynEditorOnServer(const char* server) {
  TQorOtlSynEditor* editor = TQorOtlSynEditor::current;
  if (!server || !editor || !editor->target || !editor->target->IsOnServer(server)) return;
  tqorCloseSynEditor();
}

// Takes over changes: the list and the sets in it are deleted with the editor. At most one editor
// is open, so an earlier one is closed first, and the sets it had not applied go with it.
void tqorOpenSynEditor(TQorCube* target, CPtrList* changes, CWnd*) {
  tqorCloseSynEditor();
  TQorOtlSynEditor* editor = new TQorOtlSynEditor(target, changes);
  // Over the desktop: the editor stays when the synchronisation dialog ends.
  if (!editor->Create(IDD_TQOR_OTL_EDITOR, nullptr)) {
    if (editor->m_hWnd) ::DestroyWindow(editor->m_hWnd);  // deletes the object
    else delete editor;
    return;
  }
  tqorConsole().addModeless(editor->m_hWnd);
}

TQorOtlSynEditor::TQorOtlSynEditor(TQorCube* target, CPtrList* changes)
    : CDialog(IDD_TQOR_OTL_EDITOR, nullptr, programModule()),
      target(target),
      changes(changes),
      grid(1, 3, 1, 1, OXGRID_MSG_CLICK, OXGRID_MSG_SELCHANGE, OXGRID_MSG_ACTIVATE) {
  // Keeps the target alive while the editor is open, since the window can outlast the dialog that
  // opened it; the destructor gives the reference back.
  if (target) target->AddRef();
  current = this;
}

TQorOtlSynEditor::~TQorOtlSynEditor() {
  if (changes) {
    // What is left here was not applied: OnOK takes each applied set off the list and deletes it
    // itself.
    for (POSITION pos = changes->GetHeadPosition(); pos;) delete static_cast<TQorMetaChange*>(changes->GetNext(pos));
    delete changes;
  }
  if (target) target->Release();
  if (current == this) current = nullptr;
}

// Last call for a destroyed window, so the object must come from new and no member may be touched
// after DestroyWindow.
void TQorOtlSynEditor::PostNcDestroy() { delete this; }

// A position in the combo box is used as an index into changes, so the box has to keep the order
// in which the names are added and must not sort them.
void TQorOtlSynEditor::FillSetList() {
  HWND list = GetDlgItem(IDC_TQOR_EDITOR_SETS);
  ::SendMessageA(list, CB_RESETCONTENT, 0, 0);
  const CString targetPath = target ? target->GetPath() : CString();
  for (POSITION pos = changes ? changes->GetHeadPosition() : nullptr; pos;) {
    TQorMetaChange* set = static_cast<TQorMetaChange*>(changes->GetNext(pos));
    const CString name = set->GetCubeName();
    // A set is listed under its database's name. If that is the target itself the name would tell
    // nothing new, so the set's description is shown.
    const CString shown = strcmp(name, targetPath) == 0 ? set->GetDescription() : name;
    ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(shown)));
  }
  // Sets may have left the list since the last fill: with shown at 2 and two sets left, the first
  // one is chosen.
  if (changes && shown >= static_cast<int>(changes->GetCount())) shown = 0;
  ::SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(shown), 0);
}

BOOL TQorOtlSynEditor::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!grid.Attach(IDC_TQOR_EDITOR_GRID, this)) return FALSE;
  grid.SetBodyGridLines(TRUE, FALSE);
  grid.SetColumnWidth(numberColumn, 20);
  grid.SetColumnWidth(textColumn, 600);
  grid.SetColumnWidth(checkColumn, 20);
  if (!icon) icon = ::LoadIconA(programModule(), MAKEINTRESOURCEA(IDI_TQOR_OTL_EDITOR));
  ::SendMessageA(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
  ::SetDlgItemTextA(m_hWnd, IDC_TQOR_EDITOR_TARGET, target ? target->GetPath() : CString());
  FillSetList();
  ::EnableWindow(GetDlgItem(IDC_TQOR_EDITOR_DETAILS), FALSE);
  FillChangeGrid();
  HWND parent = ::GetParent(m_hWnd);
  RECT outer = {}, own = {};
  // Centres over the parent if there is one, otherwise in the work area of the screen. A window
  // 800 wide in a work area from 0 to 1920 gets its left edge at (1920 - 800) / 2 = 560.
  if (parent) ::GetWindowRect(parent, &outer);
  else ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &outer, 0);
  ::GetWindowRect(m_hWnd, &own);
  const int width = own.right - own.left, height = own.bottom - own.top;
  ::SetWindowPos(m_hWnd, HWND_TOP, outer.left + (outer.right - outer.left - width) / 2,
                 outer.top + (outer.bottom - outer.top - height) / 2, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  return TRUE;
}

// Redraws the rows of the set chosen by shown and clears the selection. Without such a set only
// the header row remains.
void TQorOtlSynEditor::FillChangeGrid() {
  POSITION pos = changes ? changes->FindIndex(shown) : nullptr;
  TQorMetaChange* set = pos ? static_cast<TQorMetaChange*>(changes->GetAt(pos)) : nullptr;
  grid.ClearSelection();
  const int count = set ? set->GetChangeRowCount() : 0;
  grid.SetRowCount(count + 1);
  // The pictures are loaded on the first fill and reused: index 0 is the skipped picture, index 1
  // the applied one.
  for (int i = 0; i < 2; ++i)
    if (!pictures_[i].m_hObject)
      pictures_[i].LoadBitmap(programModule(), i ? IDB_TQOR_CHANGE_APPLIED : IDB_TQOR_CHANGE_SKIPPED);
  for (int row = 1; row <= count; ++row) {
    CString number, text;
    number.Format("%d", row);
    int apply = 0;
    // Grid rows count from 1 because of the header, the changes of a set from 0.
    set->GetChangeText(row - 1, text, &apply, 0);
    grid.SetCellText(row, numberColumn, number, TRUE);
    grid.SetCellText(row, textColumn, text, TRUE);
    grid.SetCell(row, checkColumn, new COXBitmapCell(pictures_[apply ? 1 : 0], OXCELL_ALIGN_CENTER), TRUE);
  }
  grid.AutoSizeRows();
  grid.Invalidate();
}

// Returns the grid row of a selected cell in the text column, or 0 for none, which works because
// row 0 is the header. With single set, a selection of more than one cell gives 0; otherwise the
// first fitting cell wins.
int TQorOtlSynEditor::SelectedTextRow(bool single) const {
  CUIntArray columns, rows;
  if (!grid.m_hWnd || !const_cast<COXNotifyGrid&>(grid).GetSelectedCells(&columns, &rows)) return 0;
  if (single && rows.GetSize() != 1) return 0;
  for (int i = 0; i < rows.GetSize() && i < columns.GetSize(); ++i)
    if (static_cast<int>(columns[i]) == textColumn && rows[i] >= 1 && static_cast<int>(rows[i]) < grid.GetRowCount())
      return static_cast<int>(rows[i]);
  return 0;
}

void TQorOtlSynEditor::UpdateDetailsButton() {
  ::EnableWindow(GetDlgItem(IDC_TQOR_EDITOR_DETAILS), SelectedTextRow(true) != 0);
}

// Runs on every change of selection, but toggles only when exactly one cell is selected and it is
// a check cell below the header. Any other selection just updates the Details button.
void TQorOtlSynEditor::OnToggleChange() {
  CUIntArray columns, rows;
  if (grid.GetSelectedCells(&columns, &rows) && rows.GetSize() == 1 && columns.GetSize() == 1 &&
      static_cast<int>(columns[0]) == checkColumn && rows[0] >= 1 && static_cast<int>(rows[0]) < grid.GetRowCount()) {
    POSITION pos = changes ? changes->FindIndex(shown) : nullptr;
    if (pos) {
      static_cast<TQorMetaChange*>(changes->GetAt(pos))->ToggleChange(static_cast<int>(rows[0]) - 1);
      const int row = static_cast<int>(rows[0]);
      FillChangeGrid();
      // The toggled cell stays the one selected, so the next click toggles it back.
      grid.SetCurrentCell(row, checkColumn);
    }
  }
  UpdateDetailsButton();
}

void TQorOtlSynEditor::OnDetails() {
  // Less strict than the button: on activation, several cells may be selected and the first text
  // cell is used.
  const int row = SelectedTextRow(false);
  POSITION pos = changes ? changes->FindIndex(shown) : nullptr;
  if (!row || !pos) return;
  CString text;
  int apply = 0;
  static_cast<TQorMetaChange*>(changes->GetAt(pos))->GetChangeText(row - 1, text, &apply, 1);
  TQorTextDialog dialog(text, this, 0);
  dialog.caption = tqorLoadString(IDS_TQOR_1120);
  dialog.readOnly = 1;
  dialog.DoModal();
}

// Apply: each set in turn under the target outline's lock; a set applied and waited for
// leaves the list at once, so a second Apply after a failure never applies it twice. The
// first failure stops, keeps that set and the ones after it, and says so.
void TQorOtlSynEditor::OnOK() {
  static const char kMethod[] = "OnOK";
  if (!target || !changes) return;
  // LockOutline reports here whether this call took the lock. A lock that was held before must
  // survive, so the unlock below depends on it.
  uint32_t lockTaken = 0;
  if (!target->LockOutline(&lockTaken)) return;
  bool failed = false;
  while (!changes->IsEmpty()) {
    TQorMetaChange* set = static_cast<TQorMetaChange*>(changes->GetHead());
    int applied;
    {
      AdmWaitCursor wait;
      applied = set->ApplyChanges();
    }
    // The wait is tried only after a successful apply. If either fails, the set is still at the
    // head of the list and its file name can be reported.
    if (!applied || !target->WaitForServer(kApplyPhase)) {
      TQorError(40, className, kMethod, set->GetFileName());
      failed = true;
      break;
    }
    // Off the list before it is deleted, so that the list never holds a dead pointer. TakeOver
    // still reads the set, so the deletion comes last.
    changes->RemoveHead();
    TakeOver(set);
    delete set;
  }
  if (lockTaken) target->UnlockOutline();
  // The synchronisation dialog may have been closed in the meantime; if it is still there, its
  // times and buttons have to follow what was applied.
  if (TQorOtlSyncDialog* dialog = TQorOtlSyncDialog::current) {
    if (dialog->m_hWnd) {
      dialog->UpdateTiming();
      dialog->UpdateButtons();
    }
  }
  if (failed) {
    // The failed set is now the head of the list, so index 0 shows it. If the second of three sets
    // fails, the list holds the second and the third.
    shown = 0;
    FillSetList();
    FillChangeGrid();
    UpdateDetailsButton();
    return;
  }
  // Deletes this object, so nothing may follow that uses a member.
  tqorCloseSynEditor();
}

// A set applied is taken over on both sides, the changes skipped in it included, so that
// the next synchronisation does not offer its changes again.
void TQorOtlSynEditor::TakeOver(TQorMetaChange* set) {
  TQorCubeBase* source = set->GetSourceSide();
  TQorCubeBase* side = set->GetTargetSide();
  if (!source || !side) return;
  TQorRegionMap* map = nullptr;
  switch (set->GetKind()) {
    case TQOR_KIND_REPLICATED: map = new TQorReplicatedMap(source, side); break;
    case TQOR_KIND_LINKED: map = new TQorLinkedMap(source, side); break;
    case TQOR_KIND_TRANSPARENT: map = new TQorTransparentMap(source, side); break;
    default: return;
  }
  // The list carries the map for this one call and does not own it, hence the separate delete at
  // the end.
  CPtrList maps;
  maps.AddTail(map);
  int reset;
  {
    AdmWaitCursor wait;
    reset = target->ResetMetaTime(&maps);
  }
  if (!reset) TQorError(1, this, className, "OnOK", IDS_TQOR_RESET_OTL_TIME);
  delete map;
}

// The editor is modeless, so its window is destroyed here instead of ended like a modal dialog.
// Sets not yet applied are deleted with it.
void TQorOtlSynEditor::OnCancel() { tqorCloseSynEditor(); }

// Draws the icon while the window is minimised. BeginPaint and EndPaint are needed even so: they
// validate the window, and without them WM_PAINT would keep coming.
LRESULT TQorOtlSynEditor::OnPaintIcon() {
  PAINTSTRUCT paint;
  HDC dc = ::BeginPaint(m_hWnd, &paint);
  ::SendMessageA(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  // Centres the icon, rounding half a pixel up: a client width of 35 and an icon of 32 give (35 -
  // 32 + 1) / 2 = 2.
  const int x = (client.right - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (client.bottom - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
  ::DrawIcon(dc, x, y, icon);
  ::EndPaint(m_hWnd, &paint);
  return 0;
}

LRESULT TQorOtlSynEditor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case OXGRID_MSG_SELCHANGE:
      // Toggling hangs on the change of selection alone; the grid's click message has no case
      // here, so one click cannot toggle twice through this procedure.
      OnToggleChange();
      return 0;
    case OXGRID_MSG_ACTIVATE:
      OnDetails();
      return 0;
    case WM_PAINT:
      if (::IsIconic(m_hWnd)) return OnPaintIcon();
      break;
    case WM_ERASEBKGND:
      // Reports the background as erased, because OnPaintIcon has it drawn itself through
      // WM_ICONERASEBKGND.
      if (::IsIconic(m_hWnd)) return 1;
      break;
    case WM_QUERYDRAGICON:
      return reinterpret_cast<LRESULT>(icon);
    case WM_DESTROY:
      // Covers a window destroyed by some way other than tqorCloseSynEditor, so that the console
      // does not keep a dead handle.
      tqorConsole().removeModeless(m_hWnd);
      break;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDC_TQOR_EDITOR_SETS:
          if (HIWORD(wParam) == CBN_SELCHANGE) {
            const LRESULT chosen = ::SendMessageA(GetDlgItem(IDC_TQOR_EDITOR_SETS), CB_GETCURSEL, 0, 0);
            // CB_GETCURSEL gives a negative value when nothing is selected; the set shown so far
            // then stays.
            if (chosen >= 0) shown = static_cast<int>(chosen);
            FillChangeGrid();
            UpdateDetailsButton();
          }
          return 0;
        case IDC_TQOR_EDITOR_DETAILS:
          if (HIWORD(wParam) == BN_CLICKED) OnDetails();
          return 0;
        case IDC_TQOR_EDITOR_HELP:
          if (HIWORD(wParam) == BN_CLICKED) tqorConsole().showHelp(TQOR_HELP_OTL_EDITOR);
          return 0;
      }
      break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
