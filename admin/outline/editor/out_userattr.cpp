// The UDA page: the user-defined attributes of one member, or those all selected members
// share, edited in the context's working list and committed to the selection on OK.
#include "out_attrpages.h"

#include <string.h>

#include "adm_editor.h"
#include "adm_limtext.h"
#include "out_search.h"
#include "out_search_win.h"
#include "out_uda.h"
#include "out_udacommit.h"
#include "out_verify.h"
#include "resources/wembrick_ids.h"

namespace {

// Edits user-defined attribute names in two lists of the sheet's context: a read list, as the
// selection had them, and a working list that the buttons change. LoadLists fills both and the
// list box, whose rows carry the addresses of working-list entries as item data; SelectedEntry
// turns a row back into an entry. WindowProc routes control notifications to the handlers, and
// Add, Change and Delete first call EnsureLoaded so that they act on the current member's lists.
// The edits reach the selected members only when OnOK hands both lists to outCommitUdaLists.
const int kComboChars = 80;
const int kUdaOnOtherMember = 228;

UdaUsage *usageOf(const OutlineDocument *doc) { return doc ? static_cast<UdaUsage *>(doc->udaUsage) : nullptr; }

// Compares addresses and never reads through entry, so even a pointer whose entry is gone can be
// tested.
bool inList(const NameEntry *list, const NameEntry *entry) {
  for (; list; list = list->next)
    if (list == entry) return true;
  return false;
}

}  // namespace

IMPLEMENT_DYNCREATE(CUserAttributes, CPropertyPage)
CUserAttributes::CUserAttributes() : CMemberSheetPage(OUT_PAGE_USER_ATTRIBUTES) {}

BOOL CUserAttributes::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // ReadComboText checks against the same limit, so the two must keep sharing kComboChars.
  admLimitDlgTextChars(m_hWnd, OUT_UDA_UDA, kComboChars);
  SendDlgItemMessageA(m_hWnd, OUT_UDA_UDA, CB_RESETCONTENT, 0, 0);
  for (const UdaUsage *u = usageOf(m_pDoc); u; u = u->next)
    if (u->name) SendDlgItemMessageA(m_hWnd, OUT_UDA_UDA, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u->name));
  LoadLists();
  return TRUE;
}

bool CUserAttributes::ListsAreCurrent() const { return LoadedIsCurrent(); }

// Keeps pending edits when the page comes back for the same member: lists are freed only when they
// belong to another member, and read only when both are null.
void CUserAttributes::LoadLists() {
  if (!m_pContext) return;
  OutlineMember *m = CurrentMember();
  // Lists read for a member the sheet has left belong to nobody now.
  if ((m_pContext->udaWorkList || m_pContext->udaReadList) && LoadedMember() && LoadedMember() != m) {
    outFreeNameEntries(m_pContext->udaWorkList);
    outFreeNameEntries(m_pContext->udaReadList);
    m_pContext->udaWorkList = m_pContext->udaReadList = nullptr;
  }
  // Both must be null. If A and B were read and the user deleted both, the working list is empty
  // but the read list still holds two names, so the deletions are not undone by a fresh read.
  if (!m_pContext->udaWorkList && !m_pContext->udaReadList && m) {
    if (m_pContext->selectedCount > 1)
      outCommonUdas(m_pDoc, &m_pContext->udaWorkList, m_pContext->selection);
    else
      outCopyUdaList(&m_pContext->udaWorkList, m->udaList);
    // Copied from the working list, not from the member, so both start out equal for a single
    // member and for a shared selection alike.
    outCopyUdaList(&m_pContext->udaReadList, m_pContext->udaWorkList);
  }
  NoteLoaded();
  HWND list = GetDlgItem(OUT_UDA_LIST);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (NameEntry *e = m_pContext->udaWorkList; e; e = e->next) {
    const LRESULT row = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e->name ? e->name : ""));
    // The row comes from LB_ADDSTRING because a sorted list box may place the text anywhere; a
    // negative value means it was not added.
    if (row >= 0) SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(e));
  }
  UpdateButtons();
}

// A reload empties the list box and with it the selection, so Change and Delete then find no entry
// and return without touching the newly read lists.
void CUserAttributes::EnsureLoaded() {
  if (!ListsAreCurrent()) LoadLists();
}

BOOL CUserAttributes::OnSetActive() {
  SetDlgItemTextA(m_hWnd, OUT_UDA_NAME, SheetMemberName());
  LoadLists();
  return CPropertyPage::OnSetActive();
}

NameEntry *CUserAttributes::SelectedEntry(int *row) {
  const LRESULT at = SendDlgItemMessageA(m_hWnd, OUT_UDA_LIST, LB_GETCURSEL, 0, 0);
  // Set before the checks, so the caller gets LB_ERR here when nothing is selected.
  if (row) *row = static_cast<int>(at);
  if (at == LB_ERR || !m_pContext) return nullptr;
  auto *entry = reinterpret_cast<NameEntry *>(SendDlgItemMessageA(m_hWnd, OUT_UDA_LIST, LB_GETITEMDATA, static_cast<WPARAM>(at), 0));
  // Only an entry of the working list is ever touched.
  return inList(m_pContext->udaWorkList, entry) ? entry : nullptr;
}

// The combo's whole text; one over the field's 80 characters is no valid attribute name and
// is refused with that message, left selected, never cut.
bool CUserAttributes::ReadComboText(std::string *text) {
  HMODULE lib = m_pDoc ? static_cast<HMODULE>(m_pDoc->resourceLibrary) : nullptr;
  if (admReadLimitedChars(m_hWnd, OUT_UDA_UDA, kComboChars, lib, OUT_STR_UDA_INVALID, text)) return true;
  Refocus();
  return false;
}

void CUserAttributes::AddComboName(const char *name) {
  // The test is against the document's usage list, which also filled the combo, not against the
  // combo's own rows.
  if (!outFindUdaUsage(m_pDoc, usageOf(m_pDoc), name, nullptr))
    SendDlgItemMessageA(m_hWnd, OUT_UDA_UDA, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
}

void CUserAttributes::UpdateButtons() {
  const bool selected = SendDlgItemMessageA(m_hWnd, OUT_UDA_LIST, LB_GETCURSEL, 0, 0) != LB_ERR;
  ::EnableWindow(GetDlgItem(OUT_UDA_CHANGE), selected);
  ::EnableWindow(GetDlgItem(OUT_UDA_DELETE), selected);
  ::EnableWindow(GetDlgItem(OUT_UDA_ADD), GetWindowTextLengthA(GetDlgItem(OUT_UDA_UDA)) > 0);
}

// The combo's text selected and focused, and OK the default button again.
void CUserAttributes::Refocus() {
  HWND combo = GetDlgItem(OUT_UDA_UDA);
  // The range 0 to -1 selects the whole text, so the next keystroke replaces it.
  SendMessageA(combo, CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
  ::SetFocus(combo);
  SendDlgItemMessageA(m_hWnd, OUT_UDA_ADD, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  // The OK button belongs to the sheet, the page's parent, so the default id is set there.
  if (HWND sheet = ::GetParent(m_hWnd)) SendMessageA(sheet, DM_SETDEFID, IDOK, 0);
}

void CUserAttributes::OnListSelChange() {
  NameEntry *entry = SelectedEntry();
  // The text goes in before UpdateButtons, which derives the Add button's state from its length.
  SetDlgItemTextA(m_hWnd, OUT_UDA_UDA, entry && entry->name ? entry->name : "");
  UpdateButtons();
}

// When CBN_SELCHANGE arrives the edit field does not show the new choice yet, so the combo's
// selection is tested here, not its text length.
void CUserAttributes::OnComboSelChange() {
  ::EnableWindow(GetDlgItem(OUT_UDA_ADD), SendDlgItemMessageA(m_hWnd, OUT_UDA_UDA, CB_GETCURSEL, 0, 0) != CB_ERR);
  ::EnableWindow(GetDlgItem(OUT_UDA_CHANGE), SendDlgItemMessageA(m_hWnd, OUT_UDA_LIST, LB_GETCURSEL, 0, 0) != LB_ERR);
}

void CUserAttributes::OnComboEditChange() {
  const bool text = GetWindowTextLengthA(GetDlgItem(OUT_UDA_UDA)) > 0;
  ::EnableWindow(GetDlgItem(OUT_UDA_ADD), text);
  ::EnableWindow(GetDlgItem(OUT_UDA_CHANGE),
                 text && SendDlgItemMessageA(m_hWnd, OUT_UDA_LIST, LB_GETCURSEL, 0, 0) != LB_ERR);
}

void CUserAttributes::OnAdd() {
  EnsureLoaded();
  if (!m_pContext) return;
  std::string text;
  if (!ReadComboText(&text)) return;
  admTrimSpaces(&text[0]);
  // The trim works in place on the character buffer, so the string's own length is brought back to
  // the terminating null.
  text.resize(strlen(text.c_str()));
  // A nonzero result ends the addition before the working list or the list box is touched.
  if (outValidateUdaName(m_hWnd, m_pContext->drawWindow, m_pContext->udaWorkList, text.c_str())) return;
  NameEntry *entry = nullptr;
  if (outAppendNameEntry(&m_pContext->udaWorkList, text.c_str(), &entry) != 0 || !entry) return;
  HWND list = GetDlgItem(OUT_UDA_LIST);
  const LRESULT row = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry->name));
  if (row >= 0) SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(entry));
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the handler is called directly; with no row selected
  // it clears the combo text and disables all three buttons.
  OnListSelChange();
  AddComboName(entry->name);
  Refocus();
}

// Renames the selected entry in place: the entry keeps its address and its position in the working
// list, and only its text and its list box row are replaced.
void CUserAttributes::OnChange() {
  EnsureLoaded();
  int row = LB_ERR;
  NameEntry *entry = SelectedEntry(&row);
  if (!entry || !m_pContext) return;
  std::string text;
  if (!ReadComboText(&text)) return;
  uint32_t id = 0;
  outCheckUdaName(m_pContext->udaWorkList, nullptr, text.c_str(), m_pDoc ? static_cast<int>(m_pDoc->caseSensitive) : 0, &id);
  // With several members selected the lists hold only shared names. If one member has X and Y and
  // another only X, the list shows X; renaming X to Y is refused because Y is not in the read list
  // yet one selected member has it.
  if (!id && m_pContext->selectedCount > 1 && !outFindUda(m_pDoc, m_pContext->udaReadList, text.c_str(), nullptr) &&
      outSelectionHasUda(m_pDoc, m_pContext->selection, text.c_str()))
    id = kUdaOnOtherMember;
  if (id) {
    admMessageBox(m_hWnd, static_cast<HINSTANCE>(m_pDoc->resourceLibrary), static_cast<int>(id), 0, MB_OK | MB_ICONEXCLAMATION);
    Refocus();
    return;
  }
  // On failure the list box is still untouched and keeps showing the old row.
  if (outSetText(&entry->name, text.c_str()) != 0) return;
  HWND list = GetDlgItem(OUT_UDA_LIST);
  // A list box cannot change a row's text, so the row is deleted and added again, perhaps at
  // another index, and needs its item data set anew.
  SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
  const LRESULT added = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry->name));
  if (added >= 0) SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(added), reinterpret_cast<LPARAM>(entry));
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  UpdateButtons();
  AddComboName(entry->name);
}

void CUserAttributes::OnDelete() {
  EnsureLoaded();
  int row = LB_ERR;
  NameEntry *entry = SelectedEntry(&row);
  if (!entry || !m_pContext) return;
  HWND list = GetDlgItem(OUT_UDA_LIST);
  // The row goes first, so no row is left carrying the address of an entry that has been removed.
  SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
  outRemoveUda(&m_pContext->udaWorkList, entry);
  const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  // Selects the row that moved up, or the new last one: of three rows, deleting row 0 selects row
  // 0, and deleting row 2 leaves a count of 2 and selects row 1.
  if (count > 0) SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row < count ? row : count - 1), 0);
  OnListSelChange();
}

LRESULT CUserAttributes::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    // Id and code are tested together because LBN_SELCHANGE and CBN_SELCHANGE have the same value.
    if (id == OUT_UDA_LIST && code == LBN_SELCHANGE) {
      OnListSelChange();
      return 0;
    }
    if (id == OUT_UDA_UDA && code == CBN_SELCHANGE) {
      OnComboSelChange();
      return 0;
    }
    if (id == OUT_UDA_UDA && code == CBN_EDITCHANGE) {
      OnComboEditChange();
      return 0;
    }
    if (code == BN_CLICKED && id == OUT_UDA_ADD) {
      OnAdd();
      return 0;
    }
    if (code == BN_CLICKED && id == OUT_UDA_CHANGE) {
      OnChange();
      return 0;
    }
    if (code == BN_CLICKED && id == OUT_UDA_DELETE) {
      OnDelete();
      return 0;
    }
  }
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

// Commits to the selection the lists were read from, then empties them: after a move the
// next activation reads the new member instead of writing these lists into it.
void CUserAttributes::OnOK() {
  if (m_hWnd && m_pContext) {
    // Lists that are no longer current are freed below without being committed.
    if (ListsAreCurrent())
      outCommitUdaLists(m_pDoc, m_pContext->selection, m_pContext->selectedCount, &m_pContext->udaWorkList,
                        &m_pContext->udaReadList);
    outFreeNameEntries(m_pContext->udaWorkList);
    outFreeNameEntries(m_pContext->udaReadList);
    // LoadLists takes null in both as the sign to read again, so the freed pointers must not stay
    // here.
    m_pContext->udaWorkList = m_pContext->udaReadList = nullptr;
    ForgetLoaded();
    // The rows still carry addresses of the freed entries, so the box is emptied along with the
    // lists.
    SendDlgItemMessageA(m_hWnd, OUT_UDA_LIST, LB_RESETCONTENT, 0, 0);
    UpdateButtons();
  }
  CPropertyPage::OnOK();
}
