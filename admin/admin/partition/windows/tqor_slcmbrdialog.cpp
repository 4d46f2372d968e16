// The area-specific member mapping dialog (TQorSlcMbrDialog).
#include "tqor_slcmbrdialog.h"

#include "tqor_console.h"
#include "tqor_cube.h"
#include "tqor_dialogs.h"
#include "tqor_error.h"
#include "tqor_ids.h"
#include "tqor_memberselect.h"
#include "tqor_regionmapeditor.h"
#include "tqor_textdialog.h"

namespace {

// Shows one area of the partition at a time and edits the member mappings that hold for it. The
// mappings stay in the editing session: the grid is refilled from there after each change, and no
// second copy has to be kept in step. Stepping, editing and clearing end alike, with UpdateData
// refilling the grid and then DisplayData setting texts and buttons, since the buttons depend on
// the selection that the refill has cleared. A mapping's index is its grid row minus one.
const COLORREF kControlGrey = RGB(150, 150, 150);

}  // namespace

const char* const TQorSlcMbrDialog::className = "TQorSlcMbrDialog";

// The area is read from the dialog at the time of the call, so the grid follows a step to another
// area without being told. Without a session the answer is 0.
int TQorSlcMbrDialog::Grid::GetEntryText(int index, CString& text, int isSource) {
  TQorRegionMapEditor* session = dialog_->editor;
  return session ? session->GetAreaMemberMapName(dialog_->currentArea, index, text, isSource) : 0;
}

TQorSlcMbrDialog::TQorSlcMbrDialog(TQorRegionMapEditor* session, CWnd* owner)
    : CDialog(IDD_TQOR_SLC_MBR, owner, *tqorConsole().programModule),
      grid(this),
      editor(session),
      brush(::CreateSolidBrush(kControlGrey)) {}

TQorSlcMbrDialog::~TQorSlcMbrDialog() {
  // The dialog owns this brush for its whole life, because windows paint with it after OnCtlColor
  // has returned.
  if (brush) ::DeleteObject(brush);
}

BOOL TQorSlcMbrDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  sourceTitle = tqorLoadString(IDS_TQOR_13);
  targetTitle = tqorLoadString(IDS_TQOR_14);
  if (grid.Setup(IDC_TQOR_SLC_GRID, this, sourceTitle, targetTitle)) {
    grid.ClearBody();
    grid.SetBodyGridLines(TRUE, FALSE);
  }
  const HINSTANCE module = *tqorConsole().programModule;
  // Both buttons must load before either is sized; the first failure skips the second load and
  // leads to the error.
  if (previous.AutoLoad(IDC_TQOR_SLC_PREV, this, module) && next.AutoLoad(IDC_TQOR_SLC_NEXT, this, module)) {
    previous.SizeToContent();
    next.SizeToContent();
  } else {
    TQorError(1, this, className, "OnInitDialog", IDS_TQOR_BITMAP_BUTTONS);
  }
  tqorCentreOverParent(m_hWnd);
  // UpdateData has to run first: it moves currentArea from -1 to the first area, which DisplayData
  // then shows.
  UpdateData();
  DisplayData();
  if (grid.m_hWnd) grid.AutoSizeRows();
  return TRUE;
}

void TQorSlcMbrDialog::UpdateData() {
  if (!editor || !grid.m_hWnd) return;
  if (currentArea < 0 && editor->GetAreaCount() > 0) currentArea = 0;
  grid.ClearSelection();
  grid.ClearBodyCells();
  if (currentArea < 0) {
    grid.SetRowCount(1);
  } else {
    const int count = editor->GetAreaMemberMapCount(currentArea);
    // Two rows are added for the header and the new-entry row. Three mappings give five rows: 0 is
    // the header, 1 to 3 are the mappings and 4 takes a new one.
    grid.SetRowCount(count + 2);
    for (int index = 0; index < count; ++index) {
      CString source, target;
      int sourceSet = 0, targetSet = 0;
      editor->GetAreaMemberMapEntry(currentArea, index, source, target, &sourceSet, &targetSet);
      grid.ShowRow(index + 1, source, target, sourceSet, targetSet);
    }
    grid.ShowNewRow();
  }
  grid.RecalcScrollBars();
  grid.Invalidate();
}

void TQorSlcMbrDialog::DisplayData() {
  // An index outside the session's areas counts as no area, which empties both texts and disables
  // the arrows and editing controls.
  const bool hasArea = editor && currentArea >= 0 && currentArea < editor->GetAreaCount();
  CString source, target;
  if (hasArea) {
    editor->GetAreaSpec(currentArea, source, 1);
    editor->GetAreaSpec(currentArea, target, 0);
  }
  ::SetDlgItemTextA(m_hWnd, IDC_TQOR_SLC_SOURCE, source);
  ::SetDlgItemTextA(m_hWnd, IDC_TQOR_SLC_TARGET, target);
  ::EnableWindow(GetDlgItem(IDC_TQOR_SLC_PREV), hasArea && currentArea > 0);
  ::EnableWindow(GetDlgItem(IDC_TQOR_SLC_NEXT), hasArea && currentArea < editor->GetAreaCount() - 1);
  // These stay 0 when the area cannot be edited, so the clear, edit and member tool controls are
  // then disabled without asking the grid.
  int canDelete = 0, single = 0, canSelectMember = 0;
  const bool editable = hasArea && editor->IsAreaComplete(currentArea);
  if (editable) grid.GetSelectionState(editor, &canDelete, &single, &canSelectMember);
  ::EnableWindow(grid.m_hWnd, editable);
  ::EnableWindow(GetDlgItem(IDC_TQOR_SLC_CLEAR), canDelete);
  ::EnableWindow(GetDlgItem(IDC_TQOR_SLC_EDIT), single);
  ::EnableWindow(GetDlgItem(IDC_TQOR_SLC_MEMBER_TOOL), canSelectMember);
  KeepFocusUsable();
}

// Windows leaves the focus on a control that gets disabled, and the keyboard then stops working in
// the dialog. Stepping to the last area, for example, disables the very button that was pressed.
void TQorSlcMbrDialog::KeepFocusUsable() {
  HWND focus = ::GetFocus();
  if (focus && ::IsChild(m_hWnd, focus) && !::IsWindowEnabled(focus))
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, FALSE);
}

void TQorSlcMbrDialog::OnStep(int delta) {
  if (!editor) return;
  const int area = currentArea + delta;
  // A step past either end is ignored: from area 0 a delta of -1 gives -1 and changes nothing.
  if (currentArea < 0 || area < 0 || area >= editor->GetAreaCount()) return;
  currentArea = area;
  UpdateData();
  DisplayData();
}

void TQorSlcMbrDialog::OnEdit() {
  // A double click in the grid gets here without the Edit button, so the button's disabled state
  // is not enough and the area is checked again.
  if (!editor || currentArea < 0 || !editor->IsAreaComplete(currentArea)) return;
  int row = 0, isSource = 0;
  CString text;
  const BOOL memberTool = ::IsDlgButtonChecked(m_hWnd, IDC_TQOR_SLC_MEMBER_TOOL) == BST_CHECKED;
  if (!grid.AskSelectedName(this, editor, memberTool, &row, &isSource, text)) return;
  // Taken before the refill, which can add a row. With three mappings row 4 is the new-entry row;
  // once filled it is an ordinary mapping, and the next new-entry row is 5.
  const int lastRow = grid.GetRowCount() - 1;
  editor->SetAreaMemberMapEntry(currentArea, row - 1, text, isSource);
  UpdateData();
  DisplayData();
  if (row == lastRow) grid.RevealLastRow();
}

void TQorSlcMbrDialog::OnClear() {
  if (!editor || currentArea < 0) return;
  CDWordArray indices, sides;
  // The two arrays run in parallel, one index and one side for an entry. They go to the session in
  // a single call, so the indices are not applied to a list already changed in between.
  grid.GetSelectedEntries(indices, sides);
  if (indices.GetSize() == 0) return;
  editor->ClearAreaMemberMapEntries(currentArea, indices, sides);
  UpdateData();
  DisplayData();
}

LRESULT TQorSlcMbrDialog::OnCtlColor(HDC dc) {
  ::SetTextColor(dc, RGB(0, 0, 0));
  ::SetBkColor(dc, kControlGrey);
  return reinterpret_cast<LRESULT>(brush);
}

LRESULT TQorSlcMbrDialog::OnCommand(int id) {
  switch (id) {
    case IDC_TQOR_SLC_PREV: OnStep(-1); return 0;
    case IDC_TQOR_SLC_NEXT: OnStep(1); return 0;
    case IDC_TQOR_SLC_EDIT: OnEdit(); return 0;
    case IDC_TQOR_SLC_CLEAR: OnClear(); return 0;
    case IDC_TQOR_SLC_HELP: tqorConsole().showHelp(TQOR_HELP_SLC_MBR); return 0;
  }
  // A value other than 0 tells WindowProc that the command was not handled, and it goes on to
  // CDialog.
  return -1;
}

LRESULT TQorSlcMbrDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case OXGRID_MSG_CLICK:
    case OXGRID_MSG_SELCHANGE: DisplayData(); return 0;
    case OXGRID_MSG_ACTIVATE: OnEdit(); return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORMSGBOX:
      // If the brush could not be created, the default colours are used instead.
      if (brush) return OnCtlColor(reinterpret_cast<HDC>(wParam));
      break;
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED && OnCommand(LOWORD(wParam)) == 0) return 0;
      break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
