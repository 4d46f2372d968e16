// The calc editor's member pane: the dimensions and members of an outline, pasted at the caret
// quoted as the calc language needs; the member search; a script editor's outline loading.
#include <windows.h>
#include <commdlg.h>

#include <cstring>
#include <string>

#include "adm_editor.h"
#include "clb_editor.h"
#include "clb_paste.h"
#include "out_lookup.h"
#include "out_memberlist_win.h"
#include "out_model.h"
#include "out_open.h"
#include "out_presave.h"
#include "out_search.h"
#include "qormbrn.h"
#include "tormaveld_ids.h"

namespace {

// Control ids inside the pane. They overlap the editor's child ids (101 is also CLB_ID_EDIT), so a
// lookup must start from the right parent.
enum {
  ID_DIMENSIONS = 101,
  ID_MEMBERS = 102,
  ID_FIND = 103,
  ID_EXPAND = 104,
  ID_ALIASES = 105,
  ID_TABLES = 106,
  ID_TABLE_LABEL = 107,
};

// The pane keeps no data of its own: it must be a direct child of the editor window, whose state
// holds everything it uses.
HWND editorOf(HWND pane) { return GetParent(pane); }
ClbEditorState* stateOf(HWND pane) { return clbEditorState(editorOf(pane)); }
HINSTANCE messages(const ClbEditorState* state) { return static_cast<HINSTANCE>(state->resourceModule); }

// Formula mode asks the outline editor each time: its document may change under the pane.
OutlineDocument* documentOf(const ClbEditorState* state) {
  if (state->formulaMode) return outGetEditorDocument(static_cast<HWND>(state->ownerWindow));
  return state->outlineDocument;
}

void focusEdit(HWND pane) { SetFocus(clbEditControl(editorOf(pane))); }

// Queues a command as if the control had sent it. Posting lets the current handler finish first,
// so the command sees the lists and the check box in their final state.
void postCommand(HWND pane, int id, int code) {
  PostMessageA(pane, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(pane, id)));
}

// One row of the control table: position and size are in pixels of the pane's client area, and
// WS_CHILD and WS_VISIBLE are added at creation.
struct PaneControl {
  int id;
  const char* cls;
  DWORD style;
  DWORD exStyle;
  int x, y, w, h;
  unsigned text;  // tormaveld string, 0 for none
};

// The row order is the creation order and so the tab order. The list box and the combo have no
// sort style, so entries stay in the order they are added.
const PaneControl kControls[] = {
    {ID_DIMENSIONS, "listbox",
     WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | WS_GROUP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
         LBS_DISABLENOSCROLL,
     0, 10, 30, 138, 94, 0},
    {ID_MEMBERS, MLB_WINDOW_CLASS, WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | WS_GROUP | LBS_NOTIFY, 0, 170,
     30, 226, 128, 0},
    {ID_FIND, "button", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, 410, 10, 125, 28, CLB_IDS_MEMBERFIND},
    {ID_EXPAND, "button", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, 410, 47, 125, 28, CLB_IDS_EXPANDALL},
    {ID_ALIASES, "button", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 0, 410, 77, 125, 24, CLB_IDS_SHOWALIASES},
    {ID_TABLE_LABEL, "static", SS_LEFT, 0, 410, 102, 125, 16, CLB_IDS_ALIASTABLE},
    {ID_TABLES, "combobox", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 410, 122, 195, 80, 0},
};

// ---- creation and destruction -------------------------------------------------------------

void onCreate(HWND pane) {
  ClbEditorState* state = stateOf(pane);
  // The state must already be attached to the editor when the pane is created; without it the pane
  // stays empty.
  if (!state) return;
  state->memberPaneFont = clbCreatePaneFont(state);
  HINSTANCE instance = admGetInstance();
  for (const PaneControl& c : kControls) {
    char text[101] = "";
    if (c.text) clbLoadString(state, c.text, text, sizeof text);
    CreateWindowExA(c.exStyle, c.cls, text, WS_CHILD | WS_VISIBLE | c.style, c.x, c.y, c.w, c.h, pane,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), instance, nullptr);
  }
  dlgAddModeless(pane);
  if (state->memberPaneFont)
    for (const PaneControl& c : kControls)
      SendDlgItemMessageA(pane, c.id, WM_SETFONT, reinterpret_cast<WPARAM>(state->memberPaneFont), FALSE);
  // In formula mode the outline is already open in the outline editor, so the pane can fill at
  // once. A script editor's pane stays empty until clbLoadMemberOutline posts the fill.
  if (state->formulaMode) {
    state->outlineRoot = outGetEditorRoot(static_cast<HWND>(state->ownerWindow));
    if (!state->outlineRoot) return;
    PostMessageA(pane, CLB_MSG_FILL_MEMBERS, 0, reinterpret_cast<LPARAM>(state->outlineRoot));
  }
  // Sets the combo and its label to match the check box. In formula mode the fill is ahead of it
  // in the queue, so the box already shows the document's choice.
  postCommand(pane, ID_ALIASES, BN_CLICKED);
}

// Undoes what openSearch did to the windows but does not destroy the dialog: one that reports its
// end does that itself, and onDestroy does it explicitly.
void closeSearch(HWND pane, ClbEditorState* state) {
  HWND dialog = static_cast<HWND>(state->memberFindDialog);
  if (!dialog) return;
  dlgRemoveModeless(dialog);
  state->memberFindDialog = nullptr;
  if (g_hwndFrame) EnableWindow(g_hwndFrame, TRUE);
  EnableWindow(pane, TRUE);
}

void onDestroy(HWND pane) {
  // The pane gets WM_DESTROY before its children do, so the two lists holding member rows are
  // taken down here first, while the pane can still answer them.
  for (int id : {ID_DIMENSIONS, ID_MEMBERS})
    if (HWND child = GetDlgItem(pane, id)) DestroyWindow(child);
  dlgRemoveModeless(pane);
  ClbEditorState* state = stateOf(pane);
  if (!state) return;
  // A search dialog left open would hold the console disabled and post to a dead pane.
  if (HWND dialog = static_cast<HWND>(state->memberFindDialog)) {
    // closeSearch clears the state's handle, so the local copy is what remains to destroy the
    // window with.
    closeSearch(pane, state);
    DestroyWindow(dialog);
  }
  // The record goes after the dialog that works on it. The next pane starts with a fresh one.
  memFree(state->memberFindRecord, "clbmember", __LINE__);
  state->memberFindRecord = nullptr;
  if (state->memberPaneFont) DeleteObject(static_cast<HFONT>(state->memberPaneFont));
  state->memberPaneFont = nullptr;
}

void onPaint(HWND pane) {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint run even without a state; otherwise the area would stay invalid and
  // WM_PAINT would keep coming.
  HDC dc = BeginPaint(pane, &ps);
  ClbEditorState* state = stateOf(pane);
  if (state) {
    // The two captions are drawn, not made as controls; their x positions, 10 and 170, are the
    // left edges of the lists in kControls.
    HGDIOBJ font = state->memberPaneFont ? state->memberPaneFont : GetStockObject(SYSTEM_FONT);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    char text[101] = "";
    clbLoadString(state, CLB_IDS_DIMENSIONSLABEL, text, sizeof text);
    TextOutA(dc, 10, 10, text, static_cast<int>(strlen(text)));
    clbLoadString(state, CLB_IDS_MEMBERSLABEL, text, sizeof text);
    TextOutA(dc, 170, 10, text, static_cast<int>(strlen(text)));
    // The old font goes back into the DC, so the pane's font is not left selected when onDestroy
    // deletes it.
    SelectObject(dc, old);
  }
  EndPaint(pane, &ps);
}

// ---- filling ------------------------------------------------------------------------------

void onFill(HWND pane, OutlineMember* root) {
  // Both modes start from empty lists, so a fill can be repeated for a new outline without leaving
  // rows that point into the old one.
  ClbEditorState* state = stateOf(pane);
  if (!state) return;
  HWND combo = GetDlgItem(pane, ID_TABLES);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  SendDlgItemMessageA(pane, ID_DIMENSIONS, LB_RESETCONTENT, 0, 0);
  SendDlgItemMessageA(pane, ID_MEMBERS, LB_RESETCONTENT, 0, 0);
  OutlineDocument* doc = documentOf(state);
  if (state->formulaMode) {
    outFillAliasTableCombo(doc, combo);
    // A selected table after the fill turns the check box on, and the posted command then applies
    // that table.
    if (SendMessageA(combo, CB_GETCURSEL, 0, 0) != CB_ERR) {
      CheckDlgButton(pane, ID_ALIASES, BST_CHECKED);
      postCommand(pane, ID_ALIASES, BN_CLICKED);
    }
  } else {
    // The names lie end to end in one block, each with its null, and the count comes separately.
    // For "Default" then "Long", the step is 7 + 1, so the second name starts at offset 8. No row
    // is selected here, so no alias table applies until the user picks one.
    if (const char* name = state->aliasNames)
      for (uint32_t i = 0; i < state->aliasTableCount; ++i, name += strlen(name) + 1)
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    // The new document shows names as the check box says, not as its file last did.
    postCommand(pane, ID_ALIASES, BN_CLICKED);
  }
  // A null root is valid and leaves both lists empty.
  if (!root) return;
  outResetMemberListFlags(root);
  outFillChildList(doc, GetDlgItem(pane, ID_DIMENSIONS), root, 1);
  // Fills the member list for the dimension selected by then; without a selection the command just
  // moves the focus to the EDIT control.
  postCommand(pane, ID_DIMENSIONS, LBN_SELCHANGE);
}

// The row's item data is the member pointer itself, so it is good only while the outline that
// filled the list is alive. Null means no row is selected.
OutlineMember* selectedDimension(HWND pane) {
  HWND list = GetDlgItem(pane, ID_DIMENSIONS);
  LRESULT row = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (row == LB_ERR) return nullptr;
  LRESULT data = SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(row), 0);
  return data == LB_ERR ? nullptr : reinterpret_cast<OutlineMember*>(data);
}

// ---- commands -----------------------------------------------------------------------------

void pasteMember(HWND pane, ClbEditorState* state) {
  HWND list = GetDlgItem(pane, ID_MEMBERS);
  // The row is read from the list, not from the notification, and no selection means nothing to
  // paste.
  LRESULT row = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (row == LB_ERR) return;
  LRESULT data = SendMessageA(list, MLB_GETMEMBER, static_cast<WPARAM>(row), 0);
  if (data == -1 || data == 0) return;
  // The name comes from the document's current display choice, so with an alias table in use the
  // alias can be what gets pasted.
  const char* name = outGetDisplayName(documentOf(state), reinterpret_cast<OutlineMember*>(data));
  if (!name || !name[0]) return;
  std::string text = clbPasteMemberText(name);
  // With the selection cleared no row stays marked as picked, and a further notification without a
  // row ends at the LB_ERR test above.
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  HWND edit = clbEditControl(editorOf(pane));
  // Replaces any selected text, or inserts at the caret. The paste cannot be undone, and emptying
  // the buffer drops earlier undo steps as well.
  SendMessageA(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageA(edit, EM_EMPTYUNDOBUFFER, 0, 0);
  SetFocus(edit);
}

// Brings the document in line with the check box and combo. A null name is passed when the box is
// off, no row is selected or the name does not fit.
void applyAliasChoice(HWND pane, ClbEditorState* state) {
  HWND combo = GetDlgItem(pane, ID_TABLES), label = GetDlgItem(pane, ID_TABLE_LABEL);
  bool checked = IsDlgButtonChecked(pane, ID_ALIASES) == BST_CHECKED;
  char table[OUT_ALIAS_TABLE_NAME_SIZE + 1] = "";
  const char* name = nullptr;
  if (checked) {
    if (!IsWindowEnabled(combo)) EnableWindow(combo, TRUE);
    if (!IsWindowEnabled(label)) EnableWindow(label, TRUE);
    LRESULT row = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    // The length excludes the terminating null, so it must be below the buffer size:
    // OUT_ALIAS_TABLE_NAME_SIZE characters still fit, one more does not.
    if (row != CB_ERR && SendMessageA(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0) < (LRESULT)sizeof table) {
      SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(table));
      name = table;
    }
  } else {
    EnableWindow(label, FALSE);
    EnableWindow(combo, FALSE);
  }
  outSelectAliasTable(documentOf(state), name);
  HWND list = GetDlgItem(pane, ID_MEMBERS);
  // The rows stay as they are: the list gets its items from the pane through g_uMemberSelectMsg,
  // so repainting is enough to show the new names.
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
  // In formula mode the outline editor shows the same document: it follows the choice.
  if (state->formulaMode && state->ownerWindow)
    RedrawWindow(static_cast<HWND>(state->ownerWindow), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void openSearch(HWND pane, ClbEditorState* state) {
  if (HWND open = static_cast<HWND>(state->memberFindDialog)) {
    if (IsIconic(open)) ShowWindow(open, SW_RESTORE);
    SetFocus(open);
    return;
  }
  if (!state->memberFindRecord) {
    auto* fresh = static_cast<FINDREPLACEA*>(memAlloc(sizeof(FINDREPLACEA), "clbmember", __LINE__));
    if (!fresh) return;
    memset(fresh, 0, sizeof *fresh);
    state->memberFindRecord = fresh;
  }
  auto* record = static_cast<FINDREPLACEA*>(state->memberFindRecord);
  // Case and whole-word choices survive from the last opening. Direction does not: the member
  // search runs down only, and the dialog hides that choice.
  DWORD kept = record->Flags & (FR_MATCHCASE | FR_WHOLEWORD);
  memset(record, 0, sizeof *record);
  record->lStructSize = sizeof *record;
  record->hwndOwner = pane;
  record->Flags = kept | FR_DOWN | FR_HIDEUPDOWN;
  record->lpstrFindWhat = state->memberFindText;
  record->wFindWhatLen = sizeof state->memberFindText;
  // A newly opened dialog searches from the top of the dimension, not from the last match of an
  // earlier one.
  state->lastFoundMember = nullptr;
  clbFindMessage();
  HWND dialog = FindTextA(record);
  if (!dialog) return;
  state->memberFindDialog = dialog;
  dlgAddModeless(dialog);
  if (g_hwndFrame) EnableWindow(g_hwndFrame, FALSE);
  // With the pane disabled the user cannot pick another dimension, so lastFoundMember stays inside
  // the one being searched. closeSearch enables both windows again.
  EnableWindow(pane, FALSE);
}

void onCommand(HWND pane, WPARAM wp, LPARAM lp) {
  ClbEditorState* state = stateOf(pane);
  if (!state) return;
  int id = LOWORD(wp), code = HIWORD(wp);
  HWND members = GetDlgItem(pane, ID_MEMBERS);
  switch (id) {
    case ID_DIMENSIONS:
      if (code != LBN_SELCHANGE) return;
      if (OutlineMember* dimension = selectedDimension(pane)) outMemberListFill(members, dimension, 0);
      // Focus returns to the EDIT control after most pane commands, so the user can go on typing.
      focusEdit(pane);
      return;
    case ID_MEMBERS:
      // For these two notifications lp carries the row to open or close, not the control's handle.
      if (code == MLBN_EXPAND || code == MLBN_COLLAPSE) {
        if (code == MLBN_EXPAND)
          outMemberListExpand(members, static_cast<int>(lp));
        else
          outMemberListCollapse(members, static_cast<int>(lp), 0);
        focusEdit(pane);
      } else if (code == MLBN_SELCHANGE) {
        pasteMember(pane, state);
      }
      return;
    case ID_FIND: openSearch(pane, state); return;
    case ID_EXPAND:
      outMemberListExpandAll(members);
      focusEdit(pane);
      return;
    // Reached by a real click and by the commands posted from onCreate, onFill and the table
    // combo.
    case ID_ALIASES: applyAliasChoice(pane, state); return;
    case ID_TABLES:
      // A new table takes the same path as the check box, so applyAliasChoice is the one place
      // that applies it.
      if (code == CBN_SELCHANGE) postCommand(pane, ID_ALIASES, BN_CLICKED);
      return;
  }
}

void onFindMessage(HWND pane, LPARAM lp) {
  ClbEditorState* state = stateOf(pane);
  auto* record = reinterpret_cast<FINDREPLACEA*>(lp);
  if (!state || !record) return;
  // The closing dialog destroys itself; its record stays in the state so the next search keeps the
  // options.
  if (record->Flags & FR_DIALOGTERM)
    closeSearch(pane, state);
  else if (record->Flags & FR_FINDNEXT)
    clbFindMember(pane, record);
}

}  // namespace

LRESULT CALLBACK clbMemberPaneWndProc(HWND pane, UINT msg, WPARAM wp, LPARAM lp) {
  // Registered message numbers are known only at run time, so they are tested here and cannot be
  // case labels below.
  if (msg == clbFindMessage()) {
    onFindMessage(pane, lp);
    return 0;
  }
  // The variable is 0 until the message is registered, and 0 is also WM_NULL; the second test
  // keeps a WM_NULL from being taken for an item request.
  if (msg == g_uMemberSelectMsg && msg != 0) {
    if (ClbEditorState* state = stateOf(pane))
      outGetMemberListItem(documentOf(state), GetDlgItem(pane, ID_MEMBERS), wp, reinterpret_cast<MemberListItem*>(lp));
    return 0;
  }
  switch (msg) {
    case WM_CREATE: onCreate(pane); return 0;
    case WM_PAINT: onPaint(pane); return 0;
    case CLB_MSG_FILL_MEMBERS: onFill(pane, reinterpret_cast<OutlineMember*>(lp)); return 0;
    case WM_COMMAND: onCommand(pane, wp, lp); return 0;
    case WM_DESTROY: onDestroy(pane); break;
  }
  return DefWindowProcA(pane, msg, wp, lp);
}

void clbFindMember(HWND pane, FINDREPLACEA* record) {
  ClbEditorState* state = stateOf(pane);
  if (!state || !record || !state->outlineRoot) return;
  OutlineMember* dimension = selectedDimension(pane);
  if (!dimension) return;
  HWND members = GetDlgItem(pane, ID_MEMBERS);
  HWND dialog = static_cast<HWND>(state->memberFindDialog);
  // The first search starts at the dimension itself; a later one goes on from the last match. The
  // flag after the options tells the two apart: 1 for a fresh start, 0 for going on.
  OutlineMember* start = state->lastFoundMember;
  OutlineMember* found = outSearchMembers(dimension, state->memberFindText, start ? start : dimension, record->Flags,
                                          start ? 0 : 1, 1, nullptr);
  if (!found) {
    int answer = admMessageBox(dialog, messages(state), CLB_IDS_MEMBERNOTFOUND, CLB_IDS_FINDCAPTION,
                               MB_YESNO | MB_ICONQUESTION);
    if (dialog) SetFocus(dialog);
    if (answer != IDYES) return;
    // Cleared before the second try, so if that fails too, the next search starts again from the
    // dimension.
    state->lastFoundMember = nullptr;
    found = outSearchMembers(dimension, state->memberFindText, dimension, record->Flags, 1, 1, nullptr);
    if (!found) {
      admMessageBox(dialog, messages(state), CLB_IDS_MEMBERNONE, CLB_IDS_FINDCAPTION, MB_ICONINFORMATION);
      return;
    }
  }
  state->lastFoundMember = found;
  outMemberListShowMember(members, found);
}

// Returns 0 on success, 1 without a state or in formula mode, otherwise the loader's status.
int clbLoadMemberOutline(HWND editor) {
  ClbEditorState* state = clbEditorState(editor);
  if (!state || state->formulaMode) return 1;
  OutlineDocument *doc = nullptr, *currencyDoc = nullptr;
  OutlineMember *root = nullptr, *currencyRoot = nullptr;
  uint32_t caseFlag = 0, currencyCase = 0, tables = 0, currencyTables = 0;
  char* names = nullptr;
  // The new outline arrives in locals, so a failed load leaves the old one and the pane's rows
  // untouched.
  int status = outLoadDatabaseOutline(editor, editor, &doc, &currencyDoc, &root, &currencyRoot, &caseFlag,
                                      &currencyCase, &tables, &currencyTables, &names, nullptr, nullptr);
  if (status != 0) return status;
  // The pane's rows point into the outline being freed: they go first.
  HWND pane = GetDlgItem(editor, CLB_ID_MEMBERS);
  SendDlgItemMessageA(pane, ID_DIMENSIONS, LB_RESETCONTENT, 0, 0);
  SendDlgItemMessageA(pane, ID_MEMBERS, LB_RESETCONTENT, 0, 0);
  clbFreeMemberOutline(state);
  // From here the state owns both outlines and the alias names; clbFreeMemberOutline releases
  // them.
  state->outlineRoot = root;
  state->outlineDocument = doc;
  state->aliasNames = names;
  state->caseSensitive = caseFlag;
  state->aliasTableCount = tables;
  state->currencyRoot = currencyRoot;
  state->currencyDocument = currencyDoc;
  state->currencyCaseSensitive = currencyCase;
  state->currencyAliasTableCount = currencyTables;
  state->lastFoundMember = nullptr;
  // The pane fills after this function has returned, when the state already describes the new
  // outline.
  PostMessageA(pane, CLB_MSG_FILL_MEMBERS, 0, reinterpret_cast<LPARAM>(root));
  return 0;
}

void clbFreeMemberOutline(ClbEditorState* state) {
  // In formula mode the outline belongs to the outline editor, which still shows it, so it must
  // not be freed here.
  if (!state || state->formulaMode) return;
  outFreeMemberTree(state->outlineRoot, state->aliasTableCount);
  outFreeOutlineDocument(state->outlineDocument);
  outFreeAliasNameBlock(state->aliasNames);
  outFreeMemberTree(state->currencyRoot, state->currencyAliasTableCount);
  outFreeOutlineDocument(state->currencyDocument);
  // Cleared so that clbFindMember and documentOf find no outline instead of freed memory until the
  // next load.
  state->outlineRoot = state->currencyRoot = nullptr;
  state->outlineDocument = state->currencyDocument = nullptr;
  state->aliasNames = nullptr;
  state->lastFoundMember = nullptr;
}
