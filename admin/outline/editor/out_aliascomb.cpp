// The combination-alias page: the member's combination aliases of the current alias table,
// added, edited and deleted through the combination-alias dialog. The page keeps a copy of
// the list as it found it, which the sheet's Cancel puts back.
#include "out_attrpages.h"

#include "adm_editor.h"
#include "out_aliasdlg.h"
#include "out_aliastable.h"
#include "out_combrows.h"
#include "resources/wembrick_ids.h"

namespace {

const int kDeleteQuestion = 125, kConfirmCaption = 122;

// Callback for OutTextMeasure: the row builder measures text through it and handles the device
// context only as an untyped pointer.
int textWidth(void *dc, const char *text, size_t bytes) {
  SIZE size = {};
  GetTextExtentPoint32A(static_cast<HDC>(dc), text, static_cast<int>(bytes), &size);
  return size.cx;
}

}  // namespace

IMPLEMENT_DYNCREATE(CAliasCombination, CPropertyPage)
CAliasCombination::CAliasCombination() : CMemberSheetPage(OUT_PAGE_ALIAS_COMBINATIONS) {}

// Gives the address of the list's head pointer, not the first entry, so that OnDelete can change
// the list itself. Null means there is no member, document or alias slot.
CombinationAlias **CAliasCombination::CurrentList() const {
  OutlineMember *m = CurrentMember();
  if (!m || !m_pDoc) return nullptr;
  OutlineAliasSlot *slot = outOwnAliasSlot(m, m_pDoc->aliasTables.currentTable);
  return slot ? &slot->combinations : nullptr;
}

// Read-only counterpart of CurrentList, taken straight from the member's alias array. Null stands
// both for an empty list and for no member or document.
CombinationAlias *CAliasCombination::ShownList() const {
  OutlineMember *m = CurrentMember();
  return m && m_pDoc ? m->aliases[m_pDoc->aliasTables.currentTable].combinations : nullptr;
}

BOOL CAliasCombination::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  UpdateButtons();
  Load();
  return TRUE;
}

// Rows of the current member; with one member selected the page takes its copy for Cancel
// (an empty list is copied too, and the context says a copy exists).
void CAliasCombination::Load() {
  NoteLoaded();
  // The copy is taken once: while combinationsSaved is set, a later Load leaves it alone, so edits
  // made since then don't get into it.
  if (m_pContext && m_pContext->selectedCount == 1 && !m_pContext->combinationsSaved && LoadedMember()) {
    CombinationAlias *copy = nullptr;
    if (outCopyCombinationAliases(&copy, ShownList()) == 0) {
      m_pContext->savedCombinations = copy;
      m_pContext->combinationsSaved = 1;
    } else {
      // After a failed copy whatever was built is freed and the flag stays clear, so an incomplete
      // list is never recorded as the saved one.
      outFreeCombinationAliases(copy);
    }
  }
  FillList(ShownList());
  UpdateButtons();
}

void CAliasCombination::FillList(const CombinationAlias *list) {
  HWND box = GetDlgItem(OUT_AC_LIST);
  if (!box) return;
  HDC dc = ::GetDC(box);
  if (!dc) return;
  // A fresh device context carries the system font; the widths measured below are right only with
  // the list box's own font selected.
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(box, WM_GETFONT, 0, 0)));
  TEXTMETRICA metrics = {};
  GetTextMetricsA(dc, &metrics);
  SendMessageA(box, WM_SETREDRAW, FALSE, 0);
  SendMessageA(box, LB_RESETCONTENT, 0, 0);
  RECT client = {};
  ::GetClientRect(box, &client);
  const int width = client.right - client.left;
  const int quarterUnit = LOWORD(GetDialogBaseUnits()) / 4;
  // Tab stops are given in dialog units, four to a horizontal base unit. With a base unit of 8
  // pixels, quarterUnit is 2; a box 300 pixels wide is 150 units, and the stop falls at 75, the
  // middle.
  INT tabStop = quarterUnit > 0 ? (width / quarterUnit) / 2 : 0;
  SendMessageA(box, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&tabStop));
  int widest = 0;
  const OutTextMeasure measure = {textWidth, dc, static_cast<int>(metrics.tmAveCharWidth)};
  for (const OutCombinationRow &row : outCombinationRows(list, width, measure, &widest))
    SendMessageA(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.text.c_str()));
  // A list box doesn't work out its own scroll width, so the widest row found while building the
  // rows is set here.
  SendMessageA(box, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest), 0);
  // The old font goes back before the context is released.
  SelectObject(dc, oldFont);
  ::ReleaseDC(box, dc);
  SendMessageA(box, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(box, nullptr, TRUE);
}

BOOL CAliasCombination::OnSetActive() {
  SetDlgItemTextA(m_hWnd, OUT_AC_NAME, SheetMemberName());
  // After a move the rows, and the copy Cancel restores, are the new member's.
  if (LoadedMember() != CurrentMember()) Load();
  return CPropertyPage::OnSetActive();
}

void CAliasCombination::UpdateButtons() {
  const bool selected = SendDlgItemMessageA(m_hWnd, OUT_AC_LIST, LB_GETCURSEL, 0, 0) != LB_ERR;
  ::EnableWindow(GetDlgItem(OUT_AC_EDIT), selected);
  ::EnableWindow(GetDlgItem(OUT_AC_DELETE), selected);
}

// A null entry asks for a new alias. The dialog's result isn't looked at, so both callers refill
// the list afterwards, cancelled or not.
void CAliasCombination::RunEditDialog(CombinationAlias *entry) {
  if (!m_pContext) return;
  m_pContext->editedCombination = entry;
  OutAliasEditRequest request = {m_pContext->drawWindow, CurrentMember(), entry};
  outEditCombinationAlias(m_hWnd, &request);
}

void CAliasCombination::OnAdd() {
  RunEditDialog(nullptr);
  FillList(ShownList());
  // Refilling cleared the selection, so it is set again before the buttons are updated. On an
  // empty list this fails and Edit and Delete stay disabled.
  SendDlgItemMessageA(m_hWnd, OUT_AC_LIST, LB_SETCURSEL, 0, 0);
  UpdateButtons();
}

void CAliasCombination::OnEdit() {
  const LRESULT row = SendDlgItemMessageA(m_hWnd, OUT_AC_LIST, LB_GETCURSEL, 0, 0);
  if (row == LB_ERR) return;
  CombinationAlias *entry = ShownList();
  // The row number is used as the position in the list: row 2 is two steps from the head. This
  // holds only while the box shows one row for each entry, in list order.
  for (LRESULT i = 0; entry && i < row; i++) entry = entry->next;
  if (!entry) return;
  RunEditDialog(entry);
  // The head is read anew, because the dialog may have changed the list.
  FillList(ShownList());
  SendDlgItemMessageA(m_hWnd, OUT_AC_LIST, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  UpdateButtons();
}

void CAliasCombination::OnDelete() {
  const LRESULT row = SendDlgItemMessageA(m_hWnd, OUT_AC_LIST, LB_GETCURSEL, 0, 0);
  if (row == LB_ERR || !ShownList()) return;
  if (admMessageBox(m_hWnd, static_cast<HINSTANCE>(m_pDoc->resourceLibrary), kDeleteQuestion, kConfirmCaption,
                    MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
    return;
  CombinationAlias **list = CurrentList();
  if (!list) return;
  // Walks the links, not the entries, so the first row needs no special case: for row 0 the link
  // is the head pointer itself, and for row 2 it is the next field of the second entry.
  CombinationAlias **link = list;
  for (LRESULT i = 0; *link && i < row; i++) link = &(*link)->next;
  if (CombinationAlias *entry = *link) {
    *link = entry->next;
    // The entry is cut off from the rest before it is freed, so it no longer leads to entries
    // still in use.
    entry->next = nullptr;
    outFreeCombinationAlias(entry);
  }
  FillList(*list);
  SendDlgItemMessageA(m_hWnd, OUT_AC_LIST, LB_SETCURSEL, 0, 0);
  UpdateButtons();
}

LRESULT CAliasCombination::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == BN_CLICKED && (id == OUT_AC_ADD || id == OUT_AC_EDIT || id == OUT_AC_DELETE)) {
      // Rows shown for an earlier member are never edited by position in this one's list.
      if (LoadedMember() != CurrentMember()) Load();
      if (id == OUT_AC_ADD)
        OnAdd();
      else if (id == OUT_AC_EDIT)
        OnEdit();
      else
        OnDelete();
      return 0;
    }
    if (id == OUT_AC_LIST && code == LBN_SELCHANGE) {
      UpdateButtons();
      return 0;
    }
  }
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

// The edits made through the dialog stay; the copy for Cancel is no longer needed.
void CAliasCombination::OnOK() {
  if (m_hWnd && m_pContext && m_pContext->selectedCount == 1) {
    outFreeCombinationAliases(m_pContext->savedCombinations);
    // Pointer and flag are cleared together, so the freed list can't be reached again and a later
    // Load may take a new copy.
    m_pContext->savedCombinations = nullptr;
    m_pContext->combinationsSaved = 0;
  }
  CPropertyPage::OnOK();
}
