// The member-selection dialog: the database's dimensions, a member tree of the chosen one read
// through the outline library as branches open, the relation to take a member with, and the
// list of what is chosen. OK hands the list back; the keep button, Cancel and closing leave
// the caller's text as it was.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>

#include "msl_state.h"

namespace {

// Runs a modal dialog over one DialogState, which lives on the stack of mslRunDialog and is
// reached through the window's DWLP_USER slot. onInit fills the dimension box and the dims vector
// in step, so an index in one is an index in the other. Opening a branch raises a notification
// that reads its children, and adding or removing changes the items vector, from which the list
// box is rebuilt. Only onOk writes to the caller's vector, so the other ways out leave it alone.
struct DimensionEntry {
  std::string name;
  uint32_t number;
};

// Both boxes are addressed by position: dims must match the rows of the dimension box and items
// those of the list box. An item's first value is thus an index into dims, not the dimension's
// number.
struct DialogState {
  MslSelection *s = nullptr;
  std::vector<DimensionEntry> dims;
  std::vector<std::pair<size_t, MslItem>> items;  // dimension entry, item; in the order chosen
  // Tree items whose children have been requested. Emptied together with the tree, since the
  // handles mean nothing once their items are deleted.
  std::set<HTREEITEM> loaded;
  std::vector<MslDimension> *chosen = nullptr;
};

// Relation names as the relation box lists them (MSL_REL_* order).
const char *const kRelations[] = {
    "\xd2\xdd\xca\xde",                                  // ﾒﾝﾊﾞ
    "\x8e\x71",                                          // 子
    "\x8e\x71 (\xd2\xdd\xca\xde\x82\xf0\x8a\xdc\x82\xde)",  // 子 (ﾒﾝﾊﾞを含む)
    "\x8e\x71\x91\xb7",                                  // 子孫
    "\x8e\x71\x91\xb7 (\xd2\xdd\xca\xde\x82\xf0\x8a\xdc\x82\xde)",  // 子孫 (ﾒﾝﾊﾞを含む)
    "\x93\xaf\x82\xb6\x90\xa2\x91\xe3",                  // 同じ世代
    "\x93\xaf\x82\xb6\xda\xcd\xde\xd9",                  // 同じﾚﾍﾞﾙ
};

// Copies the record and frees the library's block at once, so callers have nothing to release.
// False means that out was not filled.
bool memberInfo(const MslSelection &s, QORMBRHANDLE member, QORMBRINFO &out) {
  QORMBRINFO *info = nullptr;
  if (QorOtlGetMemberInfo(s.outline, member, &info) != 0 || !info) return false;
  out = *info;
  QorFree(s.instance, info);
  // Forces a terminator, as the callers use the name as a C string.
  out.name[sizeof out.name - 1] = 0;
  return true;
}

// Adds the member as the last child, which keeps the order of the query, and stores its handle in
// the item for itemMember. Returns null if the member can't be read.
HTREEITEM insertMember(HWND tree, HTREEITEM parent, const MslSelection &s, QORMBRHANDLE member) {
  QORMBRINFO info;
  if (!memberInfo(s, member, info)) return nullptr;
  TVINSERTSTRUCTA ins = {};
  ins.hParent = parent;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
  ins.item.pszText = info.name;
  ins.item.lParam = (LPARAM)member;
  // Claims children before any are inserted. The tree then shows the expand button, and pressing
  // it raises the notification that leads to loadChildren.
  ins.item.cChildren = info.childCount ? 1 : 0;
  return (HTREEITEM)SendMessageA(tree, TVM_INSERTITEMA, 0, (LPARAM)&ins);
}

QORMBRHANDLE itemMember(HWND tree, HTREEITEM item) {
  TVITEMA tv = {};
  tv.mask = TVIF_PARAM;
  tv.hItem = item;
  if (!SendMessageA(tree, TVM_GETITEMA, 0, (LPARAM)&tv)) return 0;
  return (QORMBRHANDLE)tv.lParam;
}

// Children are read when a branch first opens.
void loadChildren(DialogState &d, HWND tree, HTREEITEM item) {
  // insert reports false for an item already in the set, so closing and reopening a branch doesn't
  // add its children twice.
  if (!d.loaded.insert(item).second) return;
  QORMBRQUERY query = {QOR_MBRQ_CHILDREN, 0, nullptr, nullptr, nullptr};
  QORMBRCOUNTS counts = {0, 0, 0, 0};
  QORMBRHANDLE *members = nullptr;
  if (QorOtlQueryMembers(d.s->outline, itemMember(tree, item), &query, &counts, &members) != 0) return;
  for (uint32_t i = 0; i < counts.returned; ++i) insertMember(tree, item, *d.s, members[i]);
  // The array can go now because the tree items hold the member handles themselves, not pointers
  // into it.
  if (members) QorOtlFreeMembers(d.s->outline, counts.returned, members);
}

// Rebuilds the tree for the dimension chosen in the box. With no choice, or if the query fails,
// the tree stays empty.
void fillTree(DialogState &d, HWND dlg) {
  HWND tree = GetDlgItem(dlg, MSL_IDC_TREE);
  SendMessageA(tree, TVM_DELETEITEM, 0, (LPARAM)TVI_ROOT);
  d.loaded.clear();
  LRESULT at = SendDlgItemMessageA(dlg, MSL_IDC_DIMENSION, CB_GETCURSEL, 0, 0);
  if (at < 0 || (size_t)at >= d.dims.size()) return;
  QORMBRQUERY query = {QOR_MBRQ_DIMENSION, 0, nullptr, nullptr, nullptr};
  QORMBRCOUNTS counts = {0, 0, 0, 0};
  QORMBRHANDLE *members = nullptr;
  if (QorOtlQueryMembersByName(d.s->outline, d.dims[at].name.c_str(), &query, &counts, &members) != 0) return;
  if (counts.returned) {
    HTREEITEM root = insertMember(tree, TVI_ROOT, *d.s, members[0]);
    if (root) {
      // The first expansion sends TVN_ITEMEXPANDING to the dialog, so the root's children are
      // loaded through onNotify during this call.
      SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, (LPARAM)root);
      SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)root);
    }
  }
  if (members) QorOtlFreeMembers(d.s->outline, counts.returned, members);
}

// Redraws the whole list from items, which keeps row n equal to items[n]; onRemove relies on that.
// A row reads like "Market: @CHILDREN(East)" in multiple mode and "Market: East" in single mode.
void fillList(DialogState &d, HWND dlg) {
  HWND list = GetDlgItem(dlg, MSL_IDC_LIST);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  for (const auto &entry : d.items) {
    const std::string &dim = d.dims[entry.first].name;
    std::string text = dim + ": " + (d.s->multiple ? mslItemText(dim, entry.second) : entry.second.member);
    SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)text.c_str());
  }
  EnableWindow(GetDlgItem(dlg, MSL_IDC_REMOVE), !d.items.empty());
}

// Takes the selected tree member with the chosen relation. In single mode it replaces the earlier
// choice, but only after the member has been read, so a failed read changes nothing.
void onAdd(DialogState &d, HWND dlg) {
  HWND tree = GetDlgItem(dlg, MSL_IDC_TREE);
  HTREEITEM item = (HTREEITEM)SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0);
  LRESULT dim = SendDlgItemMessageA(dlg, MSL_IDC_DIMENSION, CB_GETCURSEL, 0, 0);
  QORMBRINFO info;
  if (!item || dim < 0 || !memberInfo(*d.s, itemMember(tree, item), info)) return;
  MslItem chosen;
  chosen.member = info.name;
  chosen.generation = info.generation;
  chosen.level = info.level;
  LRESULT relation = SendDlgItemMessageA(dlg, MSL_IDC_RELATION, CB_GETCURSEL, 0, 0);
  // The box gives -1 when nothing is selected, which also falls back to the plain member.
  chosen.relation = d.s->multiple && relation > 0 ? (int)relation : MSL_REL_MEMBER;
  if (!d.s->multiple) d.items.clear();
  // Compares the generated texts, not the members. East and West of generation 2, both taken by
  // generation, give the same @GENMBRS text, so the second isn't added; East alone and East with
  // its children differ and both stay.
  for (const auto &entry : d.items)
    if (entry.first == (size_t)dim && mslItemText(d.dims[dim].name, entry.second) == mslItemText(d.dims[dim].name, chosen))
      return;  // chosen already
  d.items.push_back(std::make_pair((size_t)dim, chosen));
  fillList(d, dlg);
}

void onRemove(DialogState &d, HWND dlg) {
  LRESULT at = SendDlgItemMessageA(dlg, MSL_IDC_LIST, LB_GETCURSEL, 0, 0);
  if (at < 0 || (size_t)at >= d.items.size()) return;
  d.items.erase(d.items.begin() + at);
  fillList(d, dlg);
}

// Regroups the items by dimension, in the order of dims, keeping the order of choice within each.
// Choosing Year Jan, Market East, Year Feb with Market listed first gives Market: East, then Year:
// Jan, Feb. Dimensions without items are left out.
void onOk(DialogState &d, HWND dlg) {
  std::vector<MslDimension> out;
  for (size_t k = 0; k < d.dims.size(); ++k) {
    MslDimension m;
    m.name = d.dims[k].name;
    m.number = d.dims[k].number;
    for (const auto &entry : d.items)
      if (entry.first == k) m.items.push_back(entry.second);
    if (!m.items.empty()) out.push_back(m);
  }
  *d.chosen = out;
  EndDialog(dlg, IDOK);
}

// Centres over the owner, or over the desktop if there is none. An owner from 0 to 800 and a
// dialog 300 wide give a left edge of (800 - 300) / 2 = 250.
void centre(HWND dlg) {
  RECT owner, self;
  HWND parent = GetWindow(dlg, GW_OWNER);
  if (!parent) parent = GetDesktopWindow();
  if (GetWindowRect(parent, &owner) && GetWindowRect(dlg, &self))
    SetWindowPos(dlg, nullptr, owner.left + ((owner.right - owner.left) - (self.right - self.left)) / 2,
                 owner.top + ((owner.bottom - owner.top) - (self.bottom - self.top)) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
}

BOOL onInit(HWND dlg, DialogState *d) {
  // Must come first: filling and expanding the tree below sends notifications, and selectDlgProc
  // ignores them until this pointer is set.
  SetWindowLongPtrA(dlg, DWLP_USER, (LONG_PTR)d);
  SetDlgItemTextA(dlg, MSL_IDC_DATABASE, d->s->place.c_str());
  uint32_t count = 0;
  QORDIMINFO *dims = nullptr;
  if (QorGetDimensionInfo(d->s->context, nullptr, &count, &dims) == 0) {
    for (uint32_t i = 0; i < count; ++i) {
      // Skips before both the vector and the box are filled, so their indexes stay equal.
      if (dims[i].type == 6) continue;  // attribute dimensions hold no cells
      dims[i].name[sizeof dims[i].name - 1] = 0;
      d->dims.push_back(DimensionEntry{dims[i].name, dims[i].number});
      SendDlgItemMessageA(dlg, MSL_IDC_DIMENSION, CB_ADDSTRING, 0, (LPARAM)dims[i].name);
    }
  }
  if (dims) QorFree(d->s->instance, dims);
  for (const char *r : kRelations) SendDlgItemMessageA(dlg, MSL_IDC_RELATION, CB_ADDSTRING, 0, (LPARAM)r);
  SendDlgItemMessageA(dlg, MSL_IDC_RELATION, CB_SETCURSEL, MSL_REL_MEMBER, 0);
  // A relation can be chosen only in multiple mode; onAdd ignores the box otherwise.
  EnableWindow(GetDlgItem(dlg, MSL_IDC_RELATION), d->s->multiple);
  // What the selection already holds is shown and kept unless removed.
  for (const MslDimension &held : d->s->dimensions)
    for (size_t k = 0; k < d->dims.size(); ++k)
      if (d->dims[k].number == held.number)
        for (const MslItem &item : held.items) d->items.push_back(std::make_pair(k, item));
  SendDlgItemMessageA(dlg, MSL_IDC_DIMENSION, CB_SETCURSEL, 0, 0);
  // Called directly because CB_SETCURSEL sends no CBN_SELCHANGE.
  fillTree(*d, dlg);
  fillList(*d, dlg);
  centre(dlg);
  return TRUE;
}

INT_PTR onNotify(HWND dlg, DialogState &d, const NMHDR *h) {
  if (h->idFrom == MSL_IDC_TREE && h->code == TVN_ITEMEXPANDINGA) {
    const NMTREEVIEWA *tv = (const NMTREEVIEWA *)h;
    // The children are inserted before the branch opens, and the 0 returned below lets the
    // expansion go on.
    if (tv->action & TVE_EXPAND) loadChildren(d, h->hwndFrom, tv->itemNew.hItem);
  } else if (h->idFrom == MSL_IDC_TREE && h->code == NM_DBLCLK) {
    onAdd(d, dlg);
  }
  return 0;
}

INT_PTR onCommand(HWND dlg, DialogState &d, int id, int notify) {
  switch (id) {
    case MSL_IDC_DIMENSION:
      // Other notifications of the box, such as dropping it down, must not rebuild the tree. Items
      // already chosen from other dimensions stay in the list.
      if (notify == CBN_SELCHANGE) fillTree(d, dlg);
      return TRUE;
    case MSL_IDC_ADD: onAdd(d, dlg); return TRUE;
    case MSL_IDC_REMOVE: onRemove(d, dlg); return TRUE;
    case IDOK: onOk(d, dlg); return TRUE;
    case MSL_IDC_KEEP:
    // Ends without touching chosen. Closing the window arrives here too, since the dialog manager
    // turns it into IDCANCEL.
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK selectDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  DialogState *d = (DialogState *)GetWindowLongPtrA(dlg, DWLP_USER);
  switch (msg) {
    case WM_INITDIALOG: return onInit(dlg, (DialogState *)lp);
    // Some messages arrive before WM_INITDIALOG, when the pointer is still null.
    case WM_NOTIFY: return d ? onNotify(dlg, *d, (const NMHDR *)lp) : 0;
    case WM_COMMAND: return d ? onCommand(dlg, *d, LOWORD(wp), HIWORD(wp)) : FALSE;
  }
  return FALSE;
}

}  // namespace

// Returns true only for OK. shown is separate, so that the caller can tell a cancelled dialog from
// one that never opened.
bool mslRunDialog(MslSelection &s, HWND owner, std::vector<MslDimension> &chosen, bool &shown) {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TREEVIEW_CLASSES};
  // Registers the tree view class, which must exist before a dialog template using it can be
  // created.
  InitCommonControlsEx(&controls);
  DialogState d;
  d.s = &s;
  d.chosen = &chosen;
  INT_PTR r = DialogBoxParamA(g_mslModule, "MSL_DIALOG", owner, selectDlgProc, (LPARAM)&d);
  // DialogBoxParamA gives -1 when it fails and 0 for an invalid owner window; the dialog itself
  // ends with IDOK or IDCANCEL, neither of which is 0.
  shown = r != -1 && r != 0;
  return r == IDOK;
}
