// The member-attribute page: the attribute members of the attribute dimensions associated
// with the member's dimension in a tree, and the member's own, one per attribute dimension.
#include "out_attrpages.h"

#include <string>

#include "out_attr.h"
#include "out_presave.h"
#include "resources/wembrick_ids.h"

namespace {

// The full name of an attribute member as the naming settings form it.
std::string attrMemberName(OutlineMember *member, OutlineDocument *doc) {
  // A nonzero result together with a text means the formatter succeeded. In every other case the
  // member's own name is used, or an empty string when it has none, so the callers get a string
  // they can show.
  char *name = nullptr;
  std::string text;
  if (outFormatAttrMemberName(nullptr, member, doc, &name) && name)
    text = name;
  else
    text = member->name ? member->name : "";
  // The text was copied into the string above, so releasing the buffer here leaves the result
  // intact.
  outFree(name);
  return text;
}

// Numeric and date leaves are told apart by their full names; others by their own.
std::string rowText(OutlineMember *attrMember, OutlineDocument *doc) {
  // A row reads dimension, colon, member: a leaf Small of the dimension Size gives "Size:Small". A
  // missing name leaves its side of the colon empty.
  const OutlineMember *dimension = outGetDimension(attrMember);
  std::string text = dimension && dimension->name ? dimension->name : "";
  text += ':';
  const auto *value = static_cast<const AttributeValue *>(attrMember->attributeValue);
  // The childless test matters because a parent inside a numeric or date dimension is a grouping
  // level and keeps its plain name.
  if (!attrMember->firstChild && value && (value->type == OUT_ATTR_NUMERIC || value->type == OUT_ATTR_DATE))
    text += attrMemberName(attrMember, doc);
  else
    text += attrMember->name ? attrMember->name : "";
  return text;
}

// Adds the siblings from first on, each followed by its own subtree, in outline order through
// TVI_LAST. Each item carries its member pointer as item data, which the selection and
// double-click handlers read back.
void insertBelow(COutTreeCtrl &tree, OutlineMember *first, HTREEITEM parent) {
  for (OutlineMember *m = first; m; m = m->nextSibling) {
    HTREEITEM item = tree.InsertItem(TVIF_TEXT | TVIF_PARAM, m->name ? m->name : "", 0, 0, 0, 0,
                                     reinterpret_cast<LPARAM>(m), parent, TVI_LAST);
    // Without an item the subtree is skipped: a null parent would make the tree control place the
    // children at the root level.
    if (item && m->firstChild) insertBelow(tree, m->firstChild, item);
  }
}

}  // namespace

IMPLEMENT_DYNCREATE(COutMemMap, CPropertyPage)
COutMemMap::COutMemMap() : CMemberSheetPage(OUT_PAGE_MEMBER_ATTRIBUTES) {}

BOOL COutMemMap::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  // The control must be attached before BuildTree, which works through m_tree. Remove then starts
  // disabled because no row is selected yet.
  m_tree.SubclassDlgItem(OUT_MA_AVAILABLE, this);
  BuildTree();
  ::EnableWindow(GetDlgItem(OUT_MA_REMOVE), FALSE);
  return result;
}

void COutMemMap::BuildTree() {
  m_tree.DeleteAllItems();
  OutlineMember *m = CurrentMember();
  // Remembered so that OnSetActive can tell whether the tree still fits the current member. It is
  // set before the early return, so a missing member is recorded as null and compares equal next
  // time.
  m_pTreeDimension = m ? outGetDimension(m) : nullptr;
  if (!m) return;
  MemberRef *list = nullptr;
  if (outGetAttrAssociations(m, &list, m_pDoc) == 0)
    for (MemberRef *r = list; r; r = r->next) {
      if (!r->member) continue;
      HTREEITEM root = m_tree.InsertItem(TVIF_TEXT | TVIF_PARAM, r->member->name ? r->member->name : "", 0, 0, 0, 0,
                                         reinterpret_cast<LPARAM>(r->member), TVI_ROOT, TVI_LAST);
      if (root) insertBelow(m_tree, r->member->firstChild, root);
    }
  // The tree items hold pointers to the members, not to these list nodes, so the list can go as
  // soon as the tree is filled.
  outFreeMemberRefList(list);
}

BOOL COutMemMap::OnSetActive() {
  // After a move to a member of another dimension the tree offers that dimension's
  // attribute members, not the first member's.
  OutlineMember *m = CurrentMember();
  if ((m ? outGetDimension(m) : nullptr) != m_pTreeDimension) BuildTree();
  Fill();
  SetDlgItemTextA(m_hWnd, OUT_MA_NAME, SheetMemberName());
  return CPropertyPage::OnSetActive();
}

void COutMemMap::Fill() {
  OutlineMember *m = CurrentMember();
  // Ties the rows to the member they are loaded for. OnOK checks LoadedIsCurrent before it writes,
  // so a refill has to pass through here.
  NoteLoaded();
  m_bChanged = FALSE;
  SendDlgItemMessageA(m_hWnd, OUT_MA_ASSOCIATED, LB_RESETCONTENT, 0, 0);
  if (m) {
    MemberRef *list = nullptr;
    if (outGetMemberAttrMembers(m, &list, m_pDoc) == 0)
      for (MemberRef *r = list; r; r = r->next)
        if (r->member) AddRow(r->member);
    outFreeMemberRefList(list);
  }
  UpdateButtons();
}

void COutMemMap::AddRow(OutlineMember *attrMember) {
  const std::string text = rowText(attrMember, m_pDoc);
  // The returned index is where the row really went, which need not be the end in a sorted list
  // box. LB_ERR and LB_ERRSPACE are negative, so a failed insertion gets no item data.
  const LRESULT row = SendDlgItemMessageA(m_hWnd, OUT_MA_ASSOCIATED, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (row >= 0)
    SendDlgItemMessageA(m_hWnd, OUT_MA_ASSOCIATED, LB_SETITEMDATA, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(attrMember));
}

void COutMemMap::UpdateButtons() {
  ::EnableWindow(GetDlgItem(OUT_MA_REMOVE),
                 SendDlgItemMessageA(m_hWnd, OUT_MA_ASSOCIATED, LB_GETCURSEL, 0, 0) != LB_ERR);
}

void COutMemMap::OnTreeSelChanged() {
  HTREEITEM item = m_tree.GetSelectedItem();
  if (!item) return;
  const CString text = m_tree.GetItemText(item);
  if (text.IsEmpty()) return;
  auto *member = reinterpret_cast<OutlineMember *>(m_tree.GetItemData(item));
  // A leaf is shown under its full formatted name, while an item with children keeps the text it
  // has in the tree.
  const std::string shown = !m_tree.ItemHasChildren(item) && member ? attrMemberName(member, m_pDoc)
                                                                     : std::string(static_cast<const char *>(text));
  SetDlgItemTextA(m_hWnd, OUT_MA_ATTR_NAME, shown.c_str());
}

void COutMemMap::OnTreeLeafDoubleClick(HTREEITEM item) {
  auto *a = reinterpret_cast<OutlineMember *>(m_tree.GetItemData(item));
  // An attribute dimension without members is no attribute member to give.
  if (!a || a->generation <= 2) return;
  // The row of the same attribute dimension is the one whose member lies in it: a prefix of
  // the row texts would ignore case and could take another dimension's row.
  const OutlineMember *dimension = outGetDimension(a);
  HWND list = GetDlgItem(OUT_MA_ASSOCIATED);
  const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; i++) {
    auto *row = reinterpret_cast<OutlineMember *>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
    if (row && outGetDimension(row) == dimension) {
      // A member holds one attribute member per attribute dimension, so the new choice replaces
      // the old row. The loop stops at once because the deletion shifts the later indexes.
      SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(i), 0);
      break;
    }
  }
  AddRow(a);
  UpdateButtons();
  m_bChanged = TRUE;
}

void COutMemMap::OnRemove() {
  HWND list = GetDlgItem(OUT_MA_ASSOCIATED);
  const LRESULT row = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (row != LB_ERR) {
    SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    // The selection stays at the same index, or moves to the new last row. With three rows,
    // removing row 0 selects row 0 again, and removing row 2 leaves a count of 2 and selects row
    // 1. LB_SETCURSEL sends no LBN_SELCHANGE, hence the explicit UpdateButtons below.
    if (count > 0) SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row < count ? row : count - 1), 0);
  }
  UpdateButtons();
  m_bChanged = TRUE;
}

LRESULT COutMemMap::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == OUT_MA_ASSOCIATED && code == LBN_SELCHANGE) {
      UpdateButtons();
      return 0;
    }
    if (id == OUT_MA_REMOVE && code == BN_CLICKED) {
      OnRemove();
      return 0;
    }
  } else if (message == WM_NOTIFY) {
    const auto *header = reinterpret_cast<const NMHDR *>(lParam);
    // A tree control notifies in ANSI or Unicode form, depending on the format agreed with its
    // parent, so both codes are accepted.
    if (header && header->idFrom == OUT_MA_AVAILABLE && (header->code == TVN_SELCHANGEDA || header->code == TVN_SELCHANGEDW)) {
      OnTreeSelChanged();
      return 0;
    }
  }
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

void COutMemMap::OnOK() {
  CPropertyPage::OnOK();
  HWND list = GetDlgItem(OUT_MA_ASSOCIATED);
  // Writes when something was edited and the rows still belong to the current member; rows loaded
  // for another member would otherwise overwrite the wrong associations.
  if (m_bChanged && list && LoadedIsCurrent()) {
    bool complete = true;
    MemberRef *head = outListBoxMembers(list, &complete);
    // An incomplete list would drop associations the user did not remove, so nothing is stored and
    // the outline is not marked as modified. The list is released below in both cases.
    if (complete) {
      outSetMemberAttrAssociations(head, LoadedMember(), m_pDoc);
      outSetModified(OutlineWindow(), OUT_ATTRPAGE_MODIFIED);
    }
    outFreeMemberRefList(head);
  }
  m_bChanged = FALSE;
}
