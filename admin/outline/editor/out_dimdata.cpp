// "OUT_DIMADDDELETE": the user picks, per added or deleted dimension, the member that keeps
// the dimension's data, in the member-list control of the outline's own tree.
#include "out_dimdata.h"

#include <stdio.h>

#include "adm_editor.h"
#include "out_memberlist_win.h"
#include "resources/wembrick_ids.h"

namespace {

// Lets the user choose one data member for each dimension in a request and writes each choice into
// its entry at once. The caller allocates the request with outNewDimAddDeleteRequest, fills the
// entries and passes it as the dialog's lParam; the request must outlive the dialog. WM_INITDIALOG
// sets the texts and posts kFillLists, which fills the dimension list and shows the first
// dimension's members. Later selections go through currentEntry to find the entry they concern,
// and OK checks every entry before it closes the dialog.
const UINT kFillLists = WM_USER + 513;
const DWORD kHelpTopic = 49325;
enum {
  kStrDeletedCaption = 207,
  kStrDeleted = 208,
  kStrAdded = 209,
  kStrDynamicCalc = 351
};

DimAddDeleteRequest *requestOf(HWND dlg) {
  return reinterpret_cast<DimAddDeleteRequest *>(GetWindowLongPtrA(dlg, DWLP_USER));
}

// The outline is reached through the owner's draw window, which holds the document pointer in slot
// 0.
OutlineDocument *documentOf(DimAddDeleteRequest *request) {
  return request ? reinterpret_cast<OutlineDocument *>(GetWindowLongPtrA(request->ownerView, 0)) : nullptr;
}

HINSTANCE libraryOf(DimAddDeleteRequest *request) {
  OutlineDocument *doc = documentOf(request);
  return doc ? static_cast<HINSTANCE>(doc->resourceLibrary) : nullptr;
}

HWND memberList(HWND dlg) { return GetDlgItem(dlg, OUT_DAD_MEMBERS); }

// The entry of the dimension selected in list 101; null when none.
DimAddDeleteEntry *currentEntry(HWND dlg) {
  DimAddDeleteRequest *request = requestOf(dlg);
  LRESULT row = SendDlgItemMessageA(dlg, OUT_DAD_DIMENSIONS, LB_GETCURSEL, 0, 0);
  if (!request || row == LB_ERR) return nullptr;
  auto *dim = reinterpret_cast<OutlineMember *>(SendDlgItemMessageA(dlg, OUT_DAD_DIMENSIONS, LB_GETITEMDATA, row, 0));
  // Entries are matched by the dimension pointer stored with the row, so row numbers need not
  // agree with entry indexes.
  for (uint32_t i = 0; i < request->count; i++)
    if (request->entries[i].dimension == dim) return &request->entries[i];
  return nullptr;
}

// Covers both dynamic share options. A null member gives false, so an entry without a choice
// passes the check in onOk.
bool isDynamicCalc(const OutlineMember *m) {
  return m && (m->shareOption == OUT_SHARE_DYNAMIC_STORE || m->shareOption == OUT_SHARE_DYNAMIC);
}

// Selects the row of the entry's chosen member when it is shown; returns whether it was.
bool selectChosen(HWND dlg, const DimAddDeleteEntry *entry) {
  HWND list = memberList(dlg);
  // The search value is the member pointer itself, not its name, and -1 starts the search at the
  // top.
  LRESULT row = SendMessageA(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(entry->dataMember));
  if (row == LB_ERR) return false;
  SendMessageA(list, LB_SETCURSEL, row, 0);
  return true;
}

void onDimensionSelection(HWND dlg) {
  DimAddDeleteEntry *entry = currentEntry(dlg);
  if (!entry) return;
  HWND list = memberList(dlg);
  outMemberListFill(list, entry->dimension, 0);
  // A chosen member can be missing from the list just filled, for example under a collapsed
  // parent. The first row is then highlighted, but entry->dataMember keeps the earlier choice.
  if (!selectChosen(dlg, entry)) SendMessageA(list, LB_SETCURSEL, 0, 0);
}

void onMemberSelection(HWND dlg) {
  DimAddDeleteEntry *entry = currentEntry(dlg);
  HWND list = memberList(dlg);
  LRESULT row = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (!entry || row == LB_ERR) return;
  LRESULT member = SendMessageA(list, MLB_GETMEMBER, row, 0);
  // -1 and 0 mean the row gave no member; the earlier choice is kept then.
  if (member != -1 && member != 0) entry->dataMember = reinterpret_cast<OutlineMember *>(member);
}

// Expanding or collapsing shifts the rows, so the chosen member is looked up again afterwards. If
// it is now hidden, the choice in the entry still stands.
void onExpandOrCollapse(HWND dlg, int code, int row) {
  HWND list = memberList(dlg);
  if (code == MLBN_EXPAND) outMemberListExpand(list, row);
  else outMemberListCollapse(list, row, 0);
  if (DimAddDeleteEntry *entry = currentEntry(dlg)) selectChosen(dlg, entry);
}

BOOL onInitDialog(HWND dlg, DimAddDeleteRequest *request) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(request));
  HINSTANCE lib = libraryOf(request);
  bool deleted = request && request->mode == OUT_DIMDATA_DELETED;
  char format[256] = "", word[64] = "", text[320] = "";
  // The text in the dialog template serves as the format and receives the word for "added" or
  // "deleted", so the resource must keep exactly one string placeholder.
  GetDlgItemTextA(dlg, OUT_DAD_TEXT, format, sizeof format);
  LoadStringA(lib, deleted ? kStrDeleted : kStrAdded, word, sizeof word);
  snprintf(text, sizeof text, format, word);
  SetDlgItemTextA(dlg, OUT_DAD_TEXT, text);
  if (deleted) {
    char caption[128] = "";
    LoadStringA(lib, kStrDeletedCaption, caption, sizeof caption);
    SetWindowTextA(dlg, caption);
  }
  // Posted so that the lists are filled after WM_INITDIALOG has returned.
  PostMessageA(dlg, kFillLists, 0, 0);
  admCenterWindow(dlg);
  return TRUE;
}

void onFillLists(HWND dlg) {
  DimAddDeleteRequest *request = requestOf(dlg);
  if (!request) return;
  for (uint32_t i = 0; i < request->count; i++) {
    OutlineMember *dim = request->entries[i].dimension;
    // Starts at the first sibling when the dimension has a parent, otherwise at the dimension
    // itself. This loop runs to its end before the first member list is filled below.
    outResetMemberListFlags(dim->parent ? dim->parent->firstChild : dim);
  }
  for (uint32_t i = 0; i < request->count; i++) {
    OutlineMember *dim = request->entries[i].dimension;
    // The row comes from LB_ADDSTRING and not from i, because a sorted list box may insert the
    // name anywhere.
    LRESULT row = SendDlgItemMessageA(dlg, OUT_DAD_DIMENSIONS, LB_ADDSTRING, 0,
                                      reinterpret_cast<LPARAM>(dim->name ? dim->name : ""));
    SendDlgItemMessageA(dlg, OUT_DAD_DIMENSIONS, LB_SETITEMDATA, row, reinterpret_cast<LPARAM>(dim));
  }
  SendDlgItemMessageA(dlg, OUT_DAD_DIMENSIONS, LB_SETCURSEL, 0, 0);
  // Setting the selection by message sends no LBN_SELCHANGE, so the handler is called directly.
  onDimensionSelection(dlg);
}

// Every dimension's choice is checked, not only the one shown: a dynamic-calc member chosen
// earlier for another dimension is shown again with the message.
void onOk(HWND dlg) {
  DimAddDeleteRequest *request = requestOf(dlg);
  for (uint32_t i = 0; request && i < request->count; i++) {
    // The first offending entry stops the loop, so each press of OK reports one dimension at a
    // time.
    if (!isDynamicCalc(request->entries[i].dataMember)) continue;
    LRESULT rows = SendDlgItemMessageA(dlg, OUT_DAD_DIMENSIONS, LB_GETCOUNT, 0, 0);
    for (LRESULT r = 0; r < rows; r++)
      if (SendDlgItemMessageA(dlg, OUT_DAD_DIMENSIONS, LB_GETITEMDATA, r, 0) ==
          reinterpret_cast<LRESULT>(request->entries[i].dimension)) {
        // When the dimension is already shown the member list is not refilled, which keeps the
        // branches the user has expanded.
        if (SendDlgItemMessageA(dlg, OUT_DAD_DIMENSIONS, LB_GETCURSEL, 0, 0) != r) {
          SendDlgItemMessageA(dlg, OUT_DAD_DIMENSIONS, LB_SETCURSEL, r, 0);
          onDimensionSelection(dlg);
        }
        break;
      }
    admMessageBox(dlg, libraryOf(request), kStrDynamicCalc, 0, MB_ICONEXCLAMATION);
    return;
  }
  EndDialog(dlg, IDOK);
}

void onCommand(HWND dlg, int id, int code, LPARAM lParam) {
  switch (id) {
    case OUT_DAD_DIMENSIONS:
      if (code == LBN_SELCHANGE) onDimensionSelection(dlg);
      break;
    case OUT_DAD_MEMBERS:
      if (code == MLBN_SELCHANGE) onMemberSelection(dlg);
      else if (code == MLBN_EXPAND || code == MLBN_COLLAPSE) onExpandOrCollapse(dlg, code, static_cast<int>(lParam));
      break;
    case IDOK: onOk(dlg); break;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); break;
    case OUT_IDC_HELP: admShowHelp(kHelpTopic); break;
  }
}

}  // namespace

DimAddDeleteRequest *outNewDimAddDeleteRequest(HWND ownerView, uint32_t mode, uint32_t count) {
  // The struct already contains one entry, so only count - 1 are added: a count of 3 adds two, and
  // a count of 0 or 1 adds none. The test for 0 keeps the unsigned subtraction from wrapping.
  size_t size = sizeof(DimAddDeleteRequest) + (count ? count - 1 : 0) * sizeof(DimAddDeleteEntry);
  auto *request = static_cast<DimAddDeleteRequest *>(outAlloc(size));
  if (!request) return nullptr;
  request->ownerView = ownerView;
  request->mode = mode;
  request->count = count;
  return request;
}

INT_PTR CALLBACK outDimAddDeleteDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  // The number of a registered message is known only at run time, so it cannot be a case label and
  // is compared before the switch.
  static const UINT selectMessage = RegisterWindowMessageA(MLB_SELECT_MESSAGE);
  if (message == selectMessage) {
    outGetMemberListItem(documentOf(requestOf(dlg)), dlg, wParam, reinterpret_cast<MemberListItem *>(lParam));
    return TRUE;
  }
  switch (message) {
    case WM_INITDIALOG: return onInitDialog(dlg, reinterpret_cast<DimAddDeleteRequest *>(lParam));
    case kFillLists: onFillLists(dlg); return TRUE;
    case WM_COMMAND: onCommand(dlg, LOWORD(wParam), HIWORD(wParam), lParam); return TRUE;
  }
  return FALSE;
}
