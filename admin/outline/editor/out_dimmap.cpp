// The attribute-dimension page: which attribute dimensions a base dimension is associated
// with, moved between the available and the associated list and committed on OK.
#include "out_attrpages.h"

#include <string>

#include "out_attr.h"
#include "out_presave.h"
#include "resources/wembrick_ids.h"

namespace {

// Shown or hidden as one group by ShowMessageState. OUT_AD_NAME is not among them, so the member's
// name stays visible beside the message.
const int kListControls[] = {OUT_AD_AVAILABLE_LABEL, OUT_AD_AVAILABLE, OUT_AD_ADD, OUT_AD_REMOVE,
                             OUT_AD_ASSOCIATED_LABEL, OUT_AD_ASSOCIATED};
const int kDenseMessage = 409;

// The text is only for display; the row's item data carries the member pointer, which MoveRow and
// outListBoxMembers read back. The index comes from LB_ADDSTRING, so the data lands on the right
// row wherever the list box placed it. A negative result means no row was added.
void addRow(HWND list, const OutlineMember *dimension) {
  const LRESULT row = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(dimension->name ? dimension->name : ""));
  if (row >= 0) SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(dimension));
}

}  // namespace

// Builds one ref per row, in row order, by appending through tail. An empty list box gives null
// with *complete true. If memory runs out, the refs made so far are still returned with *complete
// false, and the caller frees them in either case.
MemberRef *outListBoxMembers(HWND list, bool *complete) {
  MemberRef *head = nullptr, **tail = &head;
  *complete = true;
  const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; i++) {
    auto *ref = static_cast<MemberRef *>(outAlloc(sizeof(MemberRef)));
    if (!ref) {
      *complete = false;
      break;
    }
    ref->member = reinterpret_cast<OutlineMember *>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    ref->next = nullptr;
    *tail = ref;
    tail = &ref->next;
  }
  return head;
}

IMPLEMENT_DYNCREATE(COutDimMap, CPropertyPage)
COutDimMap::COutDimMap() : CMemberSheetPage(OUT_PAGE_ATTRIBUTE_DIMENSIONS) {}

BOOL COutDimMap::OnInitDialog() { return CPropertyPage::OnInitDialog(); }

// Runs at each activation, so the name, the message and the lists follow the sheet's current
// member.
BOOL COutDimMap::OnSetActive() {
  SetDlgItemTextA(m_hWnd, OUT_AD_NAME, SheetMemberName());
  ShowMessageState();
  if (m_messageState == 0) Fill();
  return CPropertyPage::OnSetActive();
}

void COutDimMap::ShowMessageState() {
  const bool message = m_messageState == 1;
  HWND text = GetDlgItem(OUT_AD_MESSAGE);
  if (message) {
    char line[256] = "";
    LoadStringA(static_cast<HINSTANCE>(m_pDoc ? m_pDoc->resourceLibrary : nullptr), kDenseMessage, line, sizeof line);
    SetWindowTextA(text, line);
    // Nothing of another member is left to commit.
    ForgetLoaded();
    m_bChanged = FALSE;
  }
  ::ShowWindow(text, message ? SW_SHOW : SW_HIDE);
  for (int id : kListControls) ::ShowWindow(GetDlgItem(id), message ? SW_HIDE : SW_SHOW);
}

void COutDimMap::Fill() {
  OutlineMember *m = CurrentMember();
  // Records whose associations the lists show; OnOK compares that member with the sheet's before
  // it writes.
  NoteLoaded();
  m_bChanged = FALSE;
  HWND associated = GetDlgItem(OUT_AD_ASSOCIATED), available = GetDlgItem(OUT_AD_AVAILABLE);
  SendMessageA(associated, LB_RESETCONTENT, 0, 0);
  SendMessageA(available, LB_RESETCONTENT, 0, 0);
  // With 2 associations of which 2 are pending the read is skipped and the list stays empty; with
  // 3 and 2 it is read.
  if (m && m->associationCount != 0 && static_cast<int32_t>(m->associationCount) > m->pendingAssociations) {
    MemberRef *list = nullptr;
    if (outGetAttrAssociations(m, &list, m_pDoc) == 0)
      for (MemberRef *r = list; r; r = r->next)
        if (r->member) addRow(associated, r->member);
    // The rows hold member pointers, not refs, so the list can go once they are filled.
    outFreeMemberRefList(list);
  }
  if (m) {
    MemberRef *list = nullptr;
    if (outGetFreeAttrDimensions(m, &list, m_pDoc) == 0)
      for (MemberRef *r = list; r; r = r->next)
        if (r->member) addRow(available, r->member);
    outFreeMemberRefList(list);
  }
  ::EnableWindow(GetDlgItem(OUT_AD_ADD), FALSE);
  ::EnableWindow(GetDlgItem(OUT_AD_REMOVE), FALSE);
}

void COutDimMap::UpdateButtons() {
  ::EnableWindow(GetDlgItem(OUT_AD_REMOVE), SendDlgItemMessageA(m_hWnd, OUT_AD_ASSOCIATED, LB_GETCURSEL, 0, 0) != LB_ERR);
  ::EnableWindow(GetDlgItem(OUT_AD_ADD), SendDlgItemMessageA(m_hWnd, OUT_AD_AVAILABLE, LB_GETCURSEL, 0, 0) != LB_ERR);
}

// Moves the selected row and its member pointer, which must be read before the row is deleted.
void COutDimMap::MoveRow(int from, int to) {
  HWND source = GetDlgItem(from), target = GetDlgItem(to);
  const LRESULT row = SendMessageA(source, LB_GETCURSEL, 0, 0);
  if (row == LB_ERR) return;
  const LPARAM data = SendMessageA(source, LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
  SendMessageA(source, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
  const LRESULT count = SendMessageA(source, LB_GETCOUNT, 0, 0);
  // The selection stays at the same index, or moves to the new last row: deleting row 2 of 3
  // leaves 2 rows, so row 1 is selected. An emptied list has none.
  if (count > 0) SendMessageA(source, LB_SETCURSEL, static_cast<WPARAM>(row < count ? row : count - 1), 0);
  addRow(target, reinterpret_cast<const OutlineMember *>(data));
  SendMessageA(target, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  // LB_SETCURSEL sends no LBN_SELCHANGE, so the buttons are updated here. With the target's
  // selection cleared, only the button for the same direction can stay enabled.
  UpdateButtons();
  m_bChanged = TRUE;
}

LRESULT COutDimMap::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == BN_CLICKED && id == OUT_AD_ADD) {
      MoveRow(OUT_AD_AVAILABLE, OUT_AD_ASSOCIATED);
      return 0;
    }
    if (code == BN_CLICKED && id == OUT_AD_REMOVE) {
      MoveRow(OUT_AD_ASSOCIATED, OUT_AD_AVAILABLE);
      return 0;
    }
    if (code == LBN_SELCHANGE && (id == OUT_AD_ASSOCIATED || id == OUT_AD_AVAILABLE)) {
      UpdateButtons();
      return 0;
    }
  }
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

void COutDimMap::OnOK() {
  CPropertyPage::OnOK();
  HWND associated = GetDlgItem(OUT_AD_ASSOCIATED);
  // Only the member the lists were read for, and only while it is still the sheet's.
  if (m_bChanged && associated && LoadedIsCurrent()) {
    bool complete = true;
    MemberRef *head = outListBoxMembers(associated, &complete);
    // A list cut short by memory would drop associations: nothing is changed then.
    if (complete) {
      // Passes the full associated list, not the differences, so moving a row there and back still
      // counts as a change.
      outSetDimAttrAssociations(head, LoadedMember(), m_pDoc);
      outSetModified(OutlineWindow(), OUT_ATTRPAGE_MODIFIED);
    }
    outFreeMemberRefList(head);
  }
  // A second OnOK writes nothing until another row is moved.
  m_bChanged = FALSE;
}
