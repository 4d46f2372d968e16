// The filters of one database ("SEC_FILTERS"): the list, New and Edit through the filter
// editor, and the small dialogs it starts: copy ("SEC_COPYFILTER"), rename
// ("SEC_RENAMEFILTER") and the users and groups the filter is assigned to
// ("SEC_FILTERUSERS"). The server keeps the assignment in the database access records, so a
// rename carries it and a delete clears it there.
#include "sec_filters.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>

#include "adm_connect.h"
#include "adm_editor.h"
#include "adm_limtext.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "gc_chars.h"
#include "morvath_ids.h"
#include "quillane_ids.h"
#include "sec_filter.h"
#include "sec_lists.h"

namespace {
const DWORD kHelpFilters = 49294;
const DWORD kHelpFilterUsers = 49295;
const DWORD kHelpCopyFilter = 49297;
const DWORD kHelpRenameFilter = 49304;
const size_t kNameMax = 30;

SecDialogState* stateOf(HWND dlg) { return reinterpret_cast<SecDialogState*>(GetWindowLongPtrA(dlg, DWLP_USER)); }
// Accepts a null state and a state without connection, so it may be called before the state has
// been tested, as OnUsersFill does.
QORHCTX contextOf(const SecDialogState* state) {
  return state && state->connection ? state->connection->context : 0;
}

// For reply blocks that came from the client library; blocks from memAlloc go to memFree instead.
// Null is accepted, so callers can release without regard to whether the list call succeeded.
void release(void* block) {
  SecFiltersApi& api = secFiltersApi();
  if (block && api.QorFree) api.QorFree(g_hApiInstance, block);
}

// Setting a selection by message makes a list or combo send no notification, so the fill routines
// issue it themselves. Posting delays the handler until the current one has returned and the
// control is completely filled.
void postCommand(HWND dlg, int id, int code) {
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}
bool hasSelection(HWND dlg, int id) { return SendDlgItemMessageA(dlg, id, LB_GETCURSEL, 0, 0) != LB_ERR; }

// A name of a fixed-width reply field.
std::string fieldName(const char* field, size_t width) {
  char name[32];
  secCopyName(name, sizeof name, field, width);
  return name;
}

// The selected entry of a list box into the state's filter name; false without one.
bool takeSelected(HWND dlg, int listId, SecDialogState* state) {
  HWND list = GetDlgItem(dlg, listId);
  const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  // A null state counts as no selection, which lets runOnSelected and deleteSelected pass on the
  // result of stateOf untested. The state's filter name is overwritten only once a nonempty name
  // is in hand.
  if (at == LB_ERR || !state) return false;
  const std::string name = admListText(list, at);
  if (name.empty()) return false;
  secCopyName(state->filterName, sizeof state->filterName, name.c_str(), name.size());
  return true;
}

// Needs a state; only its connection may be null, in which case the server field is left blank.
void showPlace(HWND dlg, const SecDialogState* state, int server, int application, int database) {
  SetDlgItemTextA(dlg, server, state->connection ? state->connection->server : "");
  SetDlgItemTextA(dlg, application, state->application);
  SetDlgItemTextA(dlg, database, state->database);
}

// ----- The filters dialog -----

BOOL OnFiltersInit(HWND dlg, SecDialogState* state) {
  // Stored before anything else, because the later handlers find the state through stateOf.
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  if (!state) {
    // Ends like Cancel, so the caller sees no change to act on.
    EndDialog(dlg, 2);
    return TRUE;
  }
  showPlace(dlg, state, IDC_FL_SERVER, IDC_FL_APPLICATION, IDC_FL_DATABASE);
  // Posted, so the server is not asked before WM_INITDIALOG has been completed.
  PostMessageA(dlg, SEC_WM_FILL, 0, 0);
  admCenterWindow(dlg);
  return TRUE;
}

// Refills the list from the server, wide enough to scroll to the longest name.
void OnFiltersFill(HWND dlg) {
  SecDialogState* state = stateOf(dlg);
  HWND list = GetDlgItem(dlg, IDC_FL_LIST);
  // Drawing stays off until the end, which avoids a repaint for each added name. Each path through
  // the function must reach the matching TRUE below, or the list stays frozen.
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  SecFiltersApi& api = secFiltersApi();
  uint16_t count = 0;
  QORFILTERNAME* names = nullptr;
  // A missing state or an unbound call counts as status 1, a failure, and no names are added.
  const QORSTS st = api.QorListFilters && state ? admUnderWaitCursor([&] {
    return api.QorListFilters(contextOf(state), state->application, state->database, &count, &names);
  })
                                                : 1;
  HDC dc = GetDC(list);
  // Text is measured in the list's own font; with the device context's default font the scroll
  // width would not match what is drawn. The old font goes back before the context is released.
  HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0)));
  LONG widest = 0;
  if (st == 0 && names) {
    for (uint16_t i = 0; i < count; ++i) {
      const std::string name = fieldName(names[i].name, sizeof names[i].name);
      SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
      SIZE size = {0, 0};
      GetTextExtentPoint32A(dc, name.c_str(), static_cast<int>(name.size()), &size);
      if (size.cx > widest) widest = size.cx;
    }
  }
  release(names);
  // On an empty list this selects nothing. The notification posted next then finds no selection
  // and disables the buttons that need one.
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  postCommand(dlg, IDC_FL_LIST, LBN_SELCHANGE);
  // Widest name plus 4 pixels, so 180 gives 184. It is also set for an empty list, where 4 removes
  // a scroll range left by earlier, longer names.
  SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + 4), 0);
  SelectObject(dc, oldFont);
  ReleaseDC(list, dc);
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

void OnFiltersSelection(HWND dlg) {
  const bool on = hasSelection(dlg, IDC_FL_LIST);
  // Switches each control whose id lies in this range. The ids of the buttons that need a selected
  // filter must therefore stay consecutive, and no control that should work without one may be
  // numbered between them.
  for (int id = IDC_FL_EDIT; id <= IDC_FL_USERS; ++id) EnableWindow(GetDlgItem(dlg, id), on);
}

// New (mode 9, no name) or Edit (mode 10, the selected filter) in the editor, after the
// outline was offered; a new filter stored refills the list.
void runEditor(HWND dlg, bool edit) {
  SecDialogState* state = stateOf(dlg);
  if (!state) return;
  if (edit) {
    if (!takeSelected(dlg, IDC_FL_LIST, state)) return;
  } else {
    // The editor shows the state's name in its name box; without this a new filter would start
    // with the name of the one used last.
    state->filterName[0] = 0;
  }
  state->mode = edit ? SEC_MODE_EDIT_FILTER : SEC_MODE_NEW_FILTER;
  secLoadStateOutline(dlg, state);  // without an outline the editor still works
  const INT_PTR result = secRunFilterEditor(dlg, state);
  // Editing cannot change a name, as the editor disables the name box in that mode, so the list is
  // still right. Cancel gives 2 and a dialog that cannot be created gives -1; neither refills.
  if (!edit && result == 1) SendMessageA(dlg, SEC_WM_FILL, 0, 0);
}

// The dialogs started here get the filter through the state's name. They end with 1 only after the
// server accepted the change; refill is for those that can change the set of names, which the
// users dialog cannot.
void runOnSelected(HWND dlg, const char* templateName, DLGPROC proc, bool refill) {
  SecDialogState* state = stateOf(dlg);
  if (!takeSelected(dlg, IDC_FL_LIST, state)) return;
  const INT_PTR result = secRunFiltersDialog(dlg, templateName, proc, state);
  if (refill && result == 1) SendMessageA(dlg, SEC_WM_FILL, 0, 0);
}

// Asks with the filter's name (bounded to a filter name's length) in the question.
void deleteSelected(HWND dlg) {
  SecDialogState* state = stateOf(dlg);
  if (!takeSelected(dlg, IDC_FL_LIST, state)) return;
  // The format keeps at most 100 characters of the resource string, and snprintf cuts the finished
  // question to 255.
  char format[101] = "", caption[31] = "", text[256] = "";
  LoadStringA(g_hSecurityLib, IDS_SEC_FILTER_DELETE, format, sizeof format);
  LoadStringA(g_hSecurityLib, IDS_SEC_FILTER_DELETE_CAPTION, caption, sizeof caption);
  // The resource string is itself the format, so every translation must contain exactly one string
  // placeholder, for the name.
  snprintf(text, sizeof text, format, state->filterName);
  // Any answer but Yes, including a message box that could not be shown, leaves the filter in
  // place.
  if (MessageBoxA(dlg, text, caption, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  SecFiltersApi& api = secFiltersApi();
  const QORSTS st = api.QorDeleteFilter
                        ? api.QorDeleteFilter(contextOf(state), state->application, state->database, state->filterName)
                        : 1;
  // Refilled only after a successful delete; otherwise the list and its selection remain, and the
  // command can be tried again.
  if (st == 0) SendMessageA(dlg, SEC_WM_FILL, 0, 0);
}

BOOL OnFiltersCommand(HWND dlg, int id, int code) {
  switch (id) {
    case IDC_FL_LIST:
      if (code == LBN_SELCHANGE) OnFiltersSelection(dlg);
      return TRUE;
    case IDC_FL_NEW: runEditor(dlg, false); return TRUE;
    case IDC_FL_EDIT: runEditor(dlg, true); return TRUE;
    case IDC_FL_COPY: runOnSelected(dlg, QUILLANE_DLG_COPYFILTER, secCopyFilterDlgProc, true); return TRUE;
    case IDC_FL_RENAME: runOnSelected(dlg, QUILLANE_DLG_RENAMEFILTER, secRenameFilterDlgProc, true); return TRUE;
    case IDC_FL_DELETE: deleteSelected(dlg); return TRUE;
    case IDC_FL_USERS: runOnSelected(dlg, QUILLANE_DLG_FILTERUSERS, secFilterUsersDlgProc, false); return TRUE;
    case IDCANCEL: EndDialog(dlg, 2); return TRUE;
    case IDC_SEC_HELP: admShowHelp(kHelpFilters); return TRUE;
  }
  return FALSE;
}

// ----- Rename -----

BOOL OnRenameInit(HWND dlg, SecDialogState* state) {
  // A null state does not close this dialog: it opens with an empty current name, and OnRenameOk
  // then does nothing.
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  admLimitDlgText(dlg, IDC_RF_NEW, kNameMax);
  SetDlgItemTextA(dlg, IDC_RF_CURRENT, state ? state->filterName : "");
  admCenterWindow(dlg);
  return TRUE;
}

void OnRenameOk(HWND dlg) {
  SecDialogState* state = stateOf(dlg);
  if (!state) return;
  std::string name = admGetDlgText(dlg, IDC_RF_NEW);
  // Tested separately, so that a missing name gets its own message and the focus returns to the
  // box. The limited read after it deals with the length and reports a bad name.
  if (name.empty()) {
    admMessageBox(dlg, g_hSecurityLib, IDS_SEC_FILTER_NO_NAME, 0, MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(dlg, IDC_RF_NEW));
    return;
  }
  if (!admReadLimitedText(dlg, IDC_RF_NEW, kNameMax, g_hSecurityLib, IDS_SEC_BAD_NAME, &name)) return;
  SecFiltersApi& api = secFiltersApi();
  // No check is made here for a filter that already has the new name; the server's status alone
  // decides.
  const QORSTS st = api.QorRenameFilter ? api.QorRenameFilter(contextOf(state), state->application, state->database,
                                                              state->filterName, name.c_str())
                                        : 1;
  // A refused rename keeps the dialog open with the typed name, ready to be corrected.
  if (st != 0) return;
  // The state still holds the old name. That does no harm, because the result 1 refills the list
  // and each later command takes the name from the list again.
  EndDialog(dlg, 1);
}

BOOL OnRenameCommand(HWND dlg, int id) {
  switch (id) {
    case IDOK: OnRenameOk(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, 2); return TRUE;
    case IDC_SEC_HELP: admShowHelp(kHelpRenameFilter); return TRUE;
  }
  return FALSE;
}

// ----- Copy -----

std::string comboSelection(HWND dlg, int id) {
  HWND combo = GetDlgItem(dlg, id);
  const LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  return at == CB_ERR ? std::string() : admBoxText(combo, at);
}

// Selects the entry equal to the name (letter case ignored), else the first.
void selectOrFirst(HWND combo, const char* name) {
  const LRESULT at = SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name));
  // In an empty combo this selects nothing, and comboSelection then yields an empty string.
  SendMessageA(combo, CB_SETCURSEL, at == CB_ERR ? 0 : at, 0);
}

// Fills only the application combo. The rest follows as a chain of posted selection changes: the
// application loads its databases, and the database loads its filter names.
BOOL OnCopyInit(HWND dlg, SecDialogState* state) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  if (!state) {
    EndDialog(dlg, 2);
    return TRUE;
  }
  showPlace(dlg, state, IDC_CF_SERVER, IDC_CF_APPLICATION, IDC_CF_DATABASE);
  SetDlgItemTextA(dlg, IDC_CF_SOURCE, state->filterName);
  admLimitDlgText(dlg, IDC_CF_TARGET_NAME, kNameMax);
  SecFiltersApi& api = secFiltersApi();
  uint16_t count = 0;
  QORAPPNAME* apps = nullptr;
  const QORSTS st = api.QorListApplications ? admUnderWaitCursor([&] {
    return api.QorListApplications(contextOf(state), &count, &apps);
  })
                                            : 1;
  HWND combo = GetDlgItem(dlg, IDC_CF_TARGET_APPLICATION);
  if (st == 0 && apps)
    for (uint16_t i = 0; i < count; ++i) {
      const std::string name = fieldName(apps[i].name, sizeof apps[i].name);
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
  // The combo has its own copies of the names by now, and the block is released after a failed
  // call too.
  release(apps);
  // Starts on the source filter's own application, so copying within one database needs only a new
  // name.
  selectOrFirst(combo, state->application);
  postCommand(dlg, IDC_CF_TARGET_APPLICATION, CBN_SELCHANGE);
  admCenterWindow(dlg);
  return TRUE;
}

void OnCopyApplication(HWND dlg) {
  SecDialogState* state = stateOf(dlg);
  HWND combo = GetDlgItem(dlg, IDC_CF_TARGET_DATABASE);
  // Emptied before the checks, so an application whose databases cannot be listed does not keep
  // those of the previous one. OnCopyOk then finds no database and stops.
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  const std::string app = comboSelection(dlg, IDC_CF_TARGET_APPLICATION);
  SecFiltersApi& api = secFiltersApi();
  if (state && !app.empty() && api.QorListDatabases) {
    uint16_t count = 0;
    QORDBNAME* dbs = nullptr;
    const QORSTS st =
        admUnderWaitCursor([&] { return api.QorListDatabases(contextOf(state), app.c_str(), &count, &dbs); });
    if (st == 0 && dbs)
      for (uint16_t i = 0; i < count; ++i) {
        const std::string name = fieldName(dbs[i].database, sizeof dbs[i].database);
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
      }
    release(dbs);
  }
  // Prefers a database named like the source's, also under another application; otherwise takes
  // the first.
  selectOrFirst(combo, state ? state->database : "");
  // Posted even when no database was found, so that filter names from the former target are
  // cleared as well.
  postCommand(dlg, IDC_CF_TARGET_DATABASE, CBN_SELCHANGE);
}

// The filters of the selected target database, as names; false when they cannot be listed.
bool targetFilters(HWND dlg, std::vector<std::string>& out) {
  SecDialogState* state = stateOf(dlg);
  const std::string app = comboSelection(dlg, IDC_CF_TARGET_APPLICATION);
  const std::string db = comboSelection(dlg, IDC_CF_TARGET_DATABASE);
  SecFiltersApi& api = secFiltersApi();
  if (!state || app.empty() || db.empty() || !api.QorListFilters) return false;
  uint16_t count = 0;
  QORFILTERNAME* names = nullptr;
  const QORSTS st = admUnderWaitCursor(
      [&] { return api.QorListFilters(contextOf(state), app.c_str(), db.c_str(), &count, &names); });
  if (st == 0 && names)
    for (uint16_t i = 0; i < count; ++i) out.push_back(fieldName(names[i].name, sizeof names[i].name));
  release(names);
  return st == 0;
}

void OnCopyDatabase(HWND dlg) {
  HWND combo = GetDlgItem(dlg, IDC_CF_TARGET_NAME);
  // Saved first, because resetting a combo also clears its edit box. The name the user typed thus
  // survives a change of target database.
  const std::string typed = admGetText(combo);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  std::vector<std::string> names;
  // The result is ignored on purpose: when the filters cannot be listed there are merely no names
  // to pick, and one can still be typed.
  targetFilters(dlg, names);
  for (const std::string& n : names) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(n.c_str()));
  SetWindowTextA(combo, typed.c_str());
}

// The order matters: target and name are checked first, then the server's current filters are
// read, then the overwrite question is asked, and only then is anything copied.
void OnCopyOk(HWND dlg) {
  SecDialogState* state = stateOf(dlg);
  const std::string app = comboSelection(dlg, IDC_CF_TARGET_APPLICATION);
  const std::string db = comboSelection(dlg, IDC_CF_TARGET_DATABASE);
  if (!state || app.empty() || db.empty()) return;
  std::string target = admGetDlgText(dlg, IDC_CF_TARGET_NAME);
  if (target.empty()) {
    admMessageBox(dlg, g_hSecurityLib, IDS_SEC_FILTER_NO_NAME, 0, MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(dlg, IDC_CF_TARGET_NAME));
    return;
  }
  if (!admReadLimitedText(dlg, IDC_CF_TARGET_NAME, kNameMax, g_hSecurityLib, IDS_SEC_BAD_NAME, &target)) return;
  std::vector<std::string> existing;
  // Asks the server again instead of using the names in the combo, which may be older. If they
  // cannot be listed the copy stops, since an existing filter could otherwise be replaced without
  // a question.
  if (!targetFilters(dlg, existing)) return;
  for (const std::string& name : existing) {
    if (gcCompareText(name.c_str(), target.c_str(), true) != 0) continue;
    if (admMessageBox(dlg, g_hSecurityLib, IDS_SEC_FILTER_OVERWRITE, IDS_SEC_FILTER_OVERWRITE_CAPTION,
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
    // One agreed match is enough; the question is not repeated for further names.
    break;
  }
  SecFiltersApi& api = secFiltersApi();
  const QORHCTX ctx = contextOf(state);
  const QORSTS st = api.QorCopyFilter ? admUnderWaitCursor([&] {
    // The same context is passed for source and target, so a copy can cross applications and
    // databases but stays within one server connection.
    return api.QorCopyFilter(ctx, ctx, state->application, app.c_str(), state->database, db.c_str(),
                             state->filterName, target.c_str());
  })
                                      : 1;
  if (st == 0) EndDialog(dlg, 1);
}

BOOL OnCopyCommand(HWND dlg, int id, int code) {
  switch (id) {
    case IDC_CF_TARGET_APPLICATION:
      // Other notifications of the combo, such as opening its list, are taken as handled without
      // doing anything.
      if (code == CBN_SELCHANGE) OnCopyApplication(dlg);
      return TRUE;
    case IDC_CF_TARGET_DATABASE:
      if (code == CBN_SELCHANGE) OnCopyDatabase(dlg);
      return TRUE;
    case IDOK: OnCopyOk(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, 2); return TRUE;
    case IDC_SEC_HELP: admShowHelp(kHelpCopyFilter); return TRUE;
  }
  return FALSE;
}

// ----- The users and groups of a filter -----

BOOL OnUsersInit(HWND dlg, SecDialogState* state) {
  // The state is kept for OnUsersFill and OnUsersOk, which both run after this handler has
  // returned.
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  if (!state) {
    EndDialog(dlg, 2);
    return TRUE;
  }
  showPlace(dlg, state, IDC_FU_SERVER, IDC_FU_APPLICATION, IDC_FU_DATABASE);
  SetDlgItemTextA(dlg, IDC_FU_FILTER, state->filterName);
  EnableWindow(GetDlgItem(dlg, IDOK), FALSE);  // until the lists are read
  PostMessageA(dlg, SEC_WM_FILL, 0, 0);
  admCenterWindow(dlg);
  return TRUE;
}

// Reads the users, the groups and the filter's principals, stopping at the first failure.
// Only when all three were read are the lists filled and OK enabled: a store after a failed
// read would replace the filter's assignment with nothing.
void OnUsersFill(HWND dlg) {
  SecDialogState* state = stateOf(dlg);
  HWND assigned = GetDlgItem(dlg, IDC_FU_ASSIGNED), others = GetDlgItem(dlg, IDC_FU_OTHERS);
  SendMessageA(assigned, LB_RESETCONTENT, 0, 0);
  SendMessageA(others, LB_RESETCONTENT, 0, 0);
  SecFiltersApi& api = secFiltersApi();
  uint16_t userCount = 0, groupCount = 0, nameCount = 0;
  QORUSERINFO *users = nullptr, *groups = nullptr;
  QORFILTERNAME* names = nullptr;
  const QORHCTX ctx = contextOf(state);
  bool read = false;
  if (state && api.QorListUsers && api.QorListGroups && api.QorGetFilterList) {
    // The calls are joined by &&, so after a failure the later ones are not made and their
    // pointers stay null, which release accepts.
    read = admUnderWaitCursor([&] {
      return api.QorListUsers(ctx, state->application, state->database, &userCount, &users) == 0 &&
             api.QorListGroups(ctx, state->application, state->database, &groupCount, &groups) == 0 &&
             api.QorGetFilterList(ctx, state->application, state->database, state->filterName, &nameCount,
                                  &names) == 0;
    });
  }
  if (read) {
    // Names already assigned are left out of the other list. With users u1 and u2, group g1 and a
    // filter assigned to u2, the left-out name is u2: it appears under assigned, u1 and g1 under
    // others. The match is exact, including letter case.
    std::unordered_set<std::string> taken;
    // The pointer is tested with the index, so a reply with a count but no block adds nothing.
    for (uint16_t i = 0; names && i < nameCount; ++i) {
      const std::string name = fieldName(names[i].name, sizeof names[i].name);
      if (name.empty()) continue;
      SendMessageA(assigned, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
      taken.insert(name);
    }
    // Users and groups share one record type and go through the same loop; the dialog does not
    // mark which of the two an entry is.
    for (const auto& list : {std::make_pair(users, userCount), std::make_pair(groups, groupCount)})
      for (uint16_t i = 0; list.first && i < list.second; ++i) {
        const std::string name = fieldName(list.first[i].name, sizeof list.first[i].name);
        if (name.empty() || taken.count(name)) continue;
        SendMessageA(others, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
      }
  }
  // Released on each path, including a partial read where only the users arrived.
  release(users);
  release(groups);
  release(names);
  // Set from the result either way, so it also disables OK again should a later fill fail.
  EnableWindow(GetDlgItem(dlg, IDOK), read);
  SendMessageA(assigned, LB_SETCURSEL, 0, 0);
  SendMessageA(others, LB_SETCURSEL, 0, 0);
  // Posted for both lists, so Assign and Unassign are each enabled only if their list has a
  // selected entry.
  postCommand(dlg, IDC_FU_ASSIGNED, LBN_SELCHANGE);
  postCommand(dlg, IDC_FU_OTHERS, LBN_SELCHANGE);
}

// The assigned principals in list order replace the filter's; the dialog closes only when
// the server took them.
void OnUsersOk(HWND dlg) {
  SecDialogState* state = stateOf(dlg);
  // The disabled button is the only record that the lists were not, or not yet, read completely.
  // It is tested here too, so that an OK command arriving by another way than a click cannot store
  // them.
  if (!state || !IsWindowEnabled(GetDlgItem(dlg, IDOK))) return;
  HWND assigned = GetDlgItem(dlg, IDC_FU_ASSIGNED);
  const LRESULT count = SendMessageA(assigned, LB_GETCOUNT, 0, 0);
  QORFILTERNAME* block = nullptr;
  // With no assigned names the block stays null and a count of 0 is sent, which asks for an empty
  // assignment.
  if (count > 0) {
    block = static_cast<QORFILTERNAME*>(memAlloc(sizeof(QORFILTERNAME) * static_cast<size_t>(count), __FILE__, __LINE__));
    if (!block) {
      admMessageBox(dlg, g_hMessageLib, IDS_OUT_OF_MEMORY, 0, MB_ICONHAND);
      return;
    }
    for (LRESULT i = 0; i < count; ++i) {
      const std::string name = admListText(assigned, i);
      // Writes each name into the fixed-width field of its record; the records lie side by side in
      // the order of the list.
      secCopyName(block[i].name, sizeof block[i].name, name.c_str(), name.size());
    }
  }
  SecFiltersApi& api = secFiltersApi();
  const QORSTS st = api.QorSetFilterList ? admUnderWaitCursor([&] {
    return api.QorSetFilterList(contextOf(state), state->application, state->database, state->filterName,
                                static_cast<uint16_t>(count > 0 ? count : 0), block);
  })
                                         : 1;
  // Freed as soon as the call is over, whatever its status. It came from memAlloc and so does not
  // go through release.
  if (block) memFree(block, __FILE__, __LINE__);
  if (st == 0) EndDialog(dlg, 1);
}

BOOL OnUsersCommand(HWND dlg, int id, int code) {
  switch (id) {
    case IDC_FU_ASSIGNED:
      // A double click on a selected entry is turned into the matching button's command. It is
      // posted, so the list finishes its own mouse handling before the entry is moved out of it.
      if (code == LBN_SELCHANGE) admEnableDlgItem(dlg, IDC_FU_UNASSIGN, hasSelection(dlg, id));
      else if (code == LBN_DBLCLK && hasSelection(dlg, id)) PostMessageA(dlg, WM_COMMAND, IDC_FU_UNASSIGN, 0);
      return TRUE;
    case IDC_FU_OTHERS:
      if (code == LBN_SELCHANGE) admEnableDlgItem(dlg, IDC_FU_ASSIGN, hasSelection(dlg, id));
      else if (code == LBN_DBLCLK && hasSelection(dlg, id)) PostMessageA(dlg, WM_COMMAND, IDC_FU_ASSIGN, 0);
      return TRUE;
    // Moves touch only the two list boxes. The server hears of them when OK sends the whole
    // assigned list, so Cancel drops them all.
    case IDC_FU_ASSIGN: secMoveListEntry(dlg, IDC_FU_OTHERS, IDC_FU_ASSIGNED); return TRUE;
    case IDC_FU_UNASSIGN: secMoveListEntry(dlg, IDC_FU_ASSIGNED, IDC_FU_OTHERS); return TRUE;
    case IDOK: OnUsersOk(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, 2); return TRUE;
    case IDC_SEC_HELP: admShowHelp(kHelpFilterUsers); return TRUE;
  }
  return FALSE;
}
}  // namespace

// Returns the same table on each call, so a pointer replaced after the first call stays replaced.
// The callers test a pointer before using it and treat a null one like a failed call.
SecFiltersApi& secFiltersApi() {
  static SecFiltersApi api;
  static bool bound = false;
  if (!bound) {
    bound = true;
    HMODULE lib = admClientLibrary();
    admBindCall(lib, api.QorListFilters, "QorListFilters");
    admBindCall(lib, api.QorDeleteFilter, "QorDeleteFilter");
    admBindCall(lib, api.QorRenameFilter, "QorRenameFilter");
    admBindCall(lib, api.QorCopyFilter, "QorCopyFilter");
    admBindCall(lib, api.QorListApplications, "QorListApplications");
    admBindCall(lib, api.QorListDatabases, "QorListDatabases");
    admBindCall(lib, api.QorListUsers, "QorListUsers");
    admBindCall(lib, api.QorListGroups, "QorListGroups");
    admBindCall(lib, api.QorGetFilterList, "QorGetFilterList");
    admBindCall(lib, api.QorSetFilterList, "QorSetFilterList");
    admBindCall(lib, api.QorListObjects, "QorListObjects");
    admBindCall(lib, api.QorFree, "QorFree");
  }
  return api;
}

// Hands the state to the dialog's WM_INITDIALOG. The call returns only when the dialog has ended,
// so the state needs to live just that long. Callers compare the result with 1, which also covers
// the -1 of a dialog that could not be created.
INT_PTR secRunFiltersDialog(HWND owner, const char* templateName, DLGPROC proc, SecDialogState* state) {
  return DialogBoxParamA(g_hSecurityLib, templateName, owner, proc, reinterpret_cast<LPARAM>(state));
}

// Ends only with 2, as each change was already sent to the server by the command that made it.
INT_PTR CALLBACK secFiltersDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return OnFiltersInit(dlg, reinterpret_cast<SecDialogState*>(lp));
    case SEC_WM_FILL: OnFiltersFill(dlg); return TRUE;
    case WM_COMMAND: return OnFiltersCommand(dlg, LOWORD(wp), HIWORD(wp));
  }
  return FALSE;
}

// Has no fill message, because the current name comes from the state and nothing is read from the
// server at opening.
INT_PTR CALLBACK secRenameFilterDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return OnRenameInit(dlg, reinterpret_cast<SecDialogState*>(lp));
    case WM_COMMAND: return OnRenameCommand(dlg, LOWORD(wp));
  }
  return FALSE;
}

// Also without a fill message: the applications are read during initialization, and the posted
// selection changes load the rest through WM_COMMAND.
INT_PTR CALLBACK secCopyFilterDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return OnCopyInit(dlg, reinterpret_cast<SecDialogState*>(lp));
    case WM_COMMAND: return OnCopyCommand(dlg, LOWORD(wp), HIWORD(wp));
  }
  return FALSE;
}

// The fill message comes once, posted by OnUsersInit; until it has been handled OK remains
// disabled.
INT_PTR CALLBACK secFilterUsersDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return OnUsersInit(dlg, reinterpret_cast<SecDialogState*>(lp));
    case SEC_WM_FILL: OnUsersFill(dlg); return TRUE;
    case WM_COMMAND: return OnUsersCommand(dlg, LOWORD(wp), HIWORD(wp));
  }
  return FALSE;
}
