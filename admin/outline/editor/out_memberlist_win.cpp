// The member lists of other editors on the member-list control: each operation that changes
// many rows turns drawing off and shows the wait cursor while it runs.
#include "out_memberlist_win.h"

#include "adm_platform.h"
#include "out_walk.h"

namespace {

// Drives a list control whose rows stand for outline members, using window messages and the flags
// in each member's listFlags. The shown flag says which members have a row, so a fill can rebuild
// the open branches from the tree; the selected flag lets a row regain its selection when it is
// inserted again. Expand and collapse run under two scope objects, one holding back drawing and
// one bringing the selection back. Showing a deep member works by expanding its ancestors from the
// top down.
bool isMulti(HWND control) { return (GetWindowLongPtrA(control, GWL_STYLE) & LBS_MULTIPLESEL) != 0; }

// The control answers -1 for a row without a member, which becomes null; callers use this to
// detect a row out of range.
OutlineMember* rowMember(HWND control, int row) {
  const LRESULT r = SendMessageA(control, MLB_GETMEMBER, static_cast<WPARAM>(row), 0);
  return r == -1 ? nullptr : reinterpret_cast<OutlineMember*>(r);
}

// The control is given a member pointer where a list box would take text. Starting at -1 searches
// from the first row, and a negative result means the member has no row.
int findRow(HWND control, const OutlineMember* member) {
  return static_cast<int>(SendMessageA(control, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(member)));
}

int appendRow(HWND control, OutlineMember* member, int at = -1) {
  return static_cast<int>(SendMessageA(control, MLB_INSERTMEMBER, static_cast<WPARAM>(at),
                                       reinterpret_cast<LPARAM>(member)));
}

// A single-selection control has one current row and nothing to turn off, so on set to false does
// nothing there.
void selectRow(HWND control, int row, bool multi, bool on = true) {
  if (row < 0) return;
  if (multi) SendMessageA(control, LB_SETSEL, on, row);
  else if (on) SendMessageA(control, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

// Climbs to the ancestor of generation 2: from generation 5 that is three steps. A member at
// generation 2 or above it comes back unchanged.
OutlineMember* dimensionOf(OutlineMember* m) {
  while (m && m->parent && m->generation > 2) m = m->parent;
  return m;
}

// Drawing off and the wait cursor for the life of an operation on many rows.
class ManyRows {
 public:
  explicit ManyRows(HWND control) : control_(control) { SendMessageA(control, WM_SETREDRAW, FALSE, 0); }
  ~ManyRows() { SendMessageA(control_, WM_SETREDRAW, TRUE, 0); }

 private:
  HWND control_;
  AdmWaitCursor wait_;
};

// The selection around an expand or collapse: the operated row is selected while it runs,
// and afterwards the row's own state (multi) or the member that was current (single) comes
// back, wherever the rows in between moved it.
class KeptSelection {
 public:
  KeptSelection(HWND control, int row) : control_(control), multi_(isMulti(control)) {
    // Members are remembered, not row numbers, because rows inserted or deleted in between shift
    // the numbers.
    member_ = rowMember(control, row);
    if (multi_) {
      // LB_GETSEL answers a negative value on error, so only a positive one counts as selected.
      wasSelected_ = SendMessageA(control, LB_GETSEL, static_cast<WPARAM>(row), 0) > 0;
    } else {
      const int current = static_cast<int>(SendMessageA(control, LB_GETCURSEL, 0, 0));
      current_ = current >= 0 ? rowMember(control, current) : nullptr;
    }
    selectRow(control, row, multi_);
  }
  ~KeptSelection() {
    if (multi_) {
      selectRow(control_, findRow(control_, member_), true, wasSelected_);
    } else {
      // If the collapse removed the current member's row, the lookup gives -1, and LB_SETCURSEL
      // with -1 leaves no row current.
      const int row = current_ ? findRow(control_, current_) : -1;
      SendMessageA(control_, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    }
  }

 private:
  HWND control_;
  bool multi_;
  OutlineMember* member_ = nullptr;
  OutlineMember* current_ = nullptr;
  bool wasSelected_ = false;
};

}  // namespace

void outGetMemberListItem(OutlineDocument* doc, HWND, WPARAM row, MemberListItem* item) {
  if (!doc || !item) return;
  OutlineMember* m = rowMember(item->control, static_cast<int>(row));
  if (!m) return;
  // The text is lent, not copied; the cast only fits the field's type, and the receiver must not
  // write to it or free it.
  item->text = const_cast<char*>(outMemberListRowText(doc, m));
  item->indent = outMemberListRowIndent(m);
  item->state = outMemberListRowState(m);
}

void outFillChildList(OutlineDocument* doc, HWND list, OutlineMember* parent, int isListBox) {
  if (!list) return;
  const UINT reset = isListBox ? LB_RESETCONTENT : CB_RESETCONTENT;
  const UINT add = isListBox ? LB_ADDSTRING : CB_ADDSTRING;
  const UINT data = isListBox ? LB_SETITEMDATA : CB_SETITEMDATA;
  SendMessageA(list, reset, 0, 0);
  if (!parent) return;
  // Every list box is measured: one whose horizontal bar is hidden no longer shows WS_HSCROLL.
  HDC dc = isListBox ? GetDC(list) : nullptr;
  // Text is measured in the list's own font, because a fresh device context starts with the system
  // font.
  HGDIOBJ oldFont = dc ? SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0))) : nullptr;
  LONG widest = 0;
  for (OutlineMember* c = parent->firstChild; c && c->attributeRole != OUT_ROLE_ATTRIBUTE_CALC; c = c->nextSibling) {
    const char* text = doc ? outGetDisplayName(doc, c) : c->name;
    if (!text) text = "";
    const LRESULT at = SendMessageA(list, add, 0, reinterpret_cast<LPARAM>(text));
    if (at >= 0) SendMessageA(list, data, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(c));
    SIZE size;
    // Keeps the widest text in pixels: 40, 95 and 60 give a scroll extent of 95.
    if (dc && GetTextExtentPoint32A(dc, text, lstrlenA(text), &size) && size.cx > widest) widest = size.cx;
  }
  if (dc) {
    // The list's font belongs to the list, so it is taken out of the context before the release.
    SelectObject(dc, oldFont);
    ReleaseDC(list, dc);
    SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest), 0);
  }
  if (SendMessageA(list, isListBox ? LB_GETCOUNT : CB_GETCOUNT, 0, 0) > 0)
    SendMessageA(list, isListBox ? LB_SETCURSEL : CB_SETCURSEL, 0, 0);
}

void outMemberListInsertShown(HWND control, OutlineMember* dimension) {
  const bool multi = isMulti(control);
  if (!(dimension->listFlags & OUT_LIST_SHOWN)) return;
  for (OutlineMember* m = dimension; m;) {
    const int row = appendRow(control, m);
    if (m->listFlags & OUT_LIST_SELECTED) selectRow(control, row, multi);
    // The first child speaks for its siblings, which are shown and hidden together. A closed
    // member gets its row, but the walk does not go below it.
    const bool open = m->firstChild && (m->firstChild->listFlags & OUT_LIST_SHOWN);
    m = outWalkSubtree(m, dimension, open);
  }
}

void outMemberListInsertAll(HWND control, OutlineMember* dimension) {
  const bool multi = isMulti(control);
  for (OutlineMember* m = dimension; m; m = outWalkSubtree(m, dimension)) {
    // Sets the flag along with the row, so a later fill shows the same rows.
    m->listFlags |= OUT_LIST_SHOWN;
    const int row = appendRow(control, m);
    if (m->listFlags & OUT_LIST_SELECTED) selectRow(control, row, multi);
  }
}

// The count must be the number of rows shown below the member; a larger one would go on into the
// rows that follow it.
void outMemberListHideChain(HWND control, int row, uint32_t count) {
  for (uint32_t i = 0; i < count; i++) {
    // Always the row just below: each deletion moves the next one up, so hiding three rows under
    // row 4 deletes row 5 three times.
    OutlineMember* m = rowMember(control, row + 1);
    if (!m) break;
    m->listFlags &= ~static_cast<uint32_t>(OUT_LIST_SHOWN);
    SendMessageA(control, MLB_DELETEROW, static_cast<WPARAM>(row + 1), 0);
  }
}

void outMemberListFill(HWND control, OutlineMember* dimension, int) {
  if (!control) return;
  ManyRows many(control);
  SendMessageA(control, LB_RESETCONTENT, 0, 0);
  if (dimension) outMemberListInsertShown(control, dimension);
}

void outMemberListExpand(HWND control, int row) {
  OutlineMember* member = rowMember(control, row);
  // An open member is left alone, since expanding it again would insert its children twice.
  if (!member || !member->firstChild || (member->firstChild->listFlags & OUT_LIST_SHOWN)) return;
  const bool multi = isMulti(control);
  ManyRows many(control);
  // Declared after the drawing guard and so destroyed before it: the selection is back before
  // drawing is turned on.
  KeptSelection kept(control, row);
  int at = row;
  for (OutlineMember* c = member->firstChild; c; c = c->nextSibling) {
    c->listFlags |= OUT_LIST_SHOWN;
    // Children go in directly below their parent and each other: under row 4 they become rows 5, 6
    // and 7.
    at = appendRow(control, c, at + 1);
    if (at < 0) break;
    if (c->listFlags & OUT_LIST_SELECTED) selectRow(control, at, multi);
  }
}

void outMemberListCollapse(HWND control, int row, int multiSelect) {
  OutlineMember* member = rowMember(control, row);
  if (!member) return;
  ManyRows many(control);
  KeptSelection kept(control, row);
  // Counted while the shown flags still describe the rows in the control.
  const uint32_t rows = outCountShown(member);
  const LRESULT count = SendMessageA(control, LB_GETCOUNT, 0, 0);
  // Both counts must reach 101: hiding 120 of 500 rows rebuilds the list, hiding 100 of 500
  // deletes them one by one.
  if (count >= OUT_LIST_REBUILD_ROWS && rows >= OUT_LIST_REBUILD_ROWS) {
    // Must come before the fill, which reads these flags to decide which rows to insert.
    outClearShownFlags(member);
    outMemberListFill(control, dimensionOf(member), multiSelect);
    selectRow(control, findRow(control, member), isMulti(control));
  } else {
    outMemberListHideChain(control, row, rows);
  }
}

void outMemberListExpandAll(HWND control) {
  OutlineMember* first = rowMember(control, 0);
  if (!first) return;
  OutlineMember* dimension = dimensionOf(first);
  ManyRows many(control);
  outClearShownFlags(dimension);
  SendMessageA(control, LB_RESETCONTENT, 0, 0);
  outMemberListInsertAll(control, dimension);
}

void outMemberListShowMember(HWND control, OutlineMember* member) {
  if (!control || !member) return;
  // Each pass opens the nearest shown ancestor. With generation 2 shown and the member at
  // generation 5, three passes open generations 2, 3 and 4.
  while (!(member->listFlags & OUT_LIST_SHOWN)) {
    OutlineMember* shown = member->parent;
    while (shown && !(shown->listFlags & OUT_LIST_SHOWN)) shown = shown->parent;
    const int row = shown ? findRow(control, shown) : -1;
    if (row < 0) return;
    outMemberListExpand(control, row);
    // If the expansion showed nothing, another pass would find the same ancestor and the loop
    // would not end.
    if (!shown->firstChild || !(shown->firstChild->listFlags & OUT_LIST_SHOWN)) return;
  }
  const int row = findRow(control, member);
  if (row < 0) return;
  member->listFlags |= OUT_LIST_SELECTED;
  selectRow(control, row, isMulti(control));
  SendMessageA(control, LB_SETTOPINDEX, static_cast<WPARAM>(row), 0);
}

void outMemberListSyncSelection(HWND control, int) {
  if (!control) return;
  if (!isMulti(control)) {
    const int current = static_cast<int>(SendMessageA(control, LB_GETCURSEL, 0, 0));
    if (OutlineMember* m = current >= 0 ? rowMember(control, current) : nullptr) m->listFlags |= OUT_LIST_SELECTED;
    return;
  }
  const int count = static_cast<int>(SendMessageA(control, LB_GETCOUNT, 0, 0));
  // Only members with a row are updated. One hidden in a closed branch keeps its selected flag and
  // is selected again when the branch opens.
  for (int row = 0; row < count; row++) {
    OutlineMember* m = rowMember(control, row);
    if (!m) continue;
    if (SendMessageA(control, LB_GETSEL, static_cast<WPARAM>(row), 0) > 0) m->listFlags |= OUT_LIST_SELECTED;
    else m->listFlags &= ~static_cast<uint32_t>(OUT_LIST_SELECTED);
  }
}
