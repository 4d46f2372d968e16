// The filter editor ("SEC_DEFFILTER"): a new filter (mode 9) or the rows of an existing one
// (mode 10). The rows are checked here, verified by the server, and stored in one row
// sequence that the server commits whole at its close. Every row of the grid is walked, so a
// filter read with more rows than the grid's usual forty keeps them all. Row texts are
// copied for the server before a sequence opens, so that a copy that cannot be made stops
// the verification or the store with the out-of-memory message and never half-sends a filter.
#include "sec_filter.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "adm_connect.h"
#include "adm_editor.h"
#include "adm_limtext.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "morvath_ids.h"
#include "out_memberlist_win.h"
#include "quillane_ids.h"
#include "sec_filter_grid.h"

namespace {
const DWORD kHelpFilterEditor = 49296;
const size_t kNameMax = 30;
const char* const kFunctions[] = {
    "@ANCESTORS()",  "@IANCESTORS()",  "@CHILDREN()", "@ICHILDREN()",    "@DESCENDANTS()", "@IDESCENDANTS()",
    "@LSIBLINGS()",  "@ILSIBLINGS()",  "@RSIBLINGS()", "@IRSIBLINGS()",  "@SIBLINGS()",    "@ISIBLINGS()",
    "@ALLANCESTORS()", "@IALLANCESTORS()", "@GENMBRS()", "@LEVMBRS()",   "@MATCH()",       "@RELATIVE()",
    "@UDA()",        "@ATTRIBUTE()",   "@WITHATTR()", "@TODATE()"};

SecDialogState* stateOf(HWND dlg) { return reinterpret_cast<SecDialogState*>(GetWindowLongPtrA(dlg, DWLP_USER)); }
HWND gridOf(HWND dlg) { return GetDlgItem(dlg, IDC_DF_GRID); }
QORHCTX contextOf(const SecDialogState* state) { return state->connection ? state->connection->context : 0; }

void notice(HWND dlg, int id) { admMessageBox(dlg, g_hSecurityLib, id, 0, MB_ICONEXCLAMATION); }

// A row's member-set text copied into a heap block for the client library, with the
// access its row grants.
struct RowCopy {
  char* text;
  uint16_t access;
};

// The copies of every row that has a member-set text, freed with the list.
class RowCopies {
 public:
  RowCopies() = default;
  RowCopies(const RowCopies&) = delete;
  RowCopies& operator=(const RowCopies&) = delete;
  ~RowCopies() {
    for (RowCopy& row : rows_) memFree(row.text, __FILE__, __LINE__);
  }
  // False when a block cannot be had; the copies made so far are freed with the list.
  bool take(HWND grid) {
    const int count = secFilterRowCount(grid);
    for (int row = 1; row <= count; ++row) {
      const std::string spec = secFilterCellText(grid, SEC_FILTER_SPEC_COLUMN, row);
      if (spec.empty()) continue;
      char* text = static_cast<char*>(memAlloc(spec.size() + 1, __FILE__, __LINE__));
      if (!text) return false;
      memcpy(text, spec.c_str(), spec.size() + 1);
      rows_.push_back({text, secFilterAccessValue(secFilterCellText(grid, SEC_FILTER_ACCESS_COLUMN, row))});
    }
    return true;
  }
  const std::vector<RowCopy>& rows() const { return rows_; }

 private:
  std::vector<RowCopy> rows_;
};

// Reads the filter's rows; none when the filter cannot be read.
std::vector<std::pair<uint16_t, std::string>> readRows(const SecDialogState* state) {
  std::vector<std::pair<uint16_t, std::string>> rows;
  SecFilterApi& api = secFilterApi();
  if (!api.QorGetFilter || !api.QorGetFilterRow) return rows;
  uint8_t active = 0;
  uint16_t count = 0;
  AdmWaitCursor wait;
  if (api.QorGetFilter(contextOf(state), state->application, state->database, state->filterName, &active, &count))
    return rows;
  char* text = nullptr;
  uint16_t access = 0;
  while (api.QorGetFilterRow(contextOf(state), &text, &access) == 0 && text) {
    rows.emplace_back(access, text);
    if (api.QorFree) api.QorFree(g_hApiInstance, text);
    text = nullptr;
  }
  return rows;
}

void fillRows(HWND grid, const std::vector<std::pair<uint16_t, std::string>>& rows, int count) {
  int row = 1;
  for (const auto& r : rows) {
    secFilterSetCell(grid, SEC_FILTER_ACCESS_COLUMN, row, secFilterAccessText(r.first).c_str());
    secFilterSetCell(grid, SEC_FILTER_SPEC_COLUMN, row, r.second.c_str());
    ++row;
  }
  for (; row <= count; ++row) {
    secFilterSetCell(grid, SEC_FILTER_SPEC_COLUMN, row, "x");
    secFilterSetCell(grid, SEC_FILTER_SPEC_COLUMN, row, "");
  }
}

void fillOutline(HWND dlg, SecDialogState* state) {
  if (!state->outlineRoot) return;
  outResetMemberListFlags(state->outlineRoot);
  HWND dimensions = GetDlgItem(dlg, IDC_DF_DIMENSIONS);
  outFillChildList(state->outline, dimensions, state->outlineRoot, 0);
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_DF_DIMENSIONS, CBN_SELCHANGE), reinterpret_cast<LPARAM>(dimensions));
}

BOOL OnInit(HWND dlg, SecDialogState* state) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  if (!state || !state->connection) {
    EndDialog(dlg, 2);
    return TRUE;
  }
  HWND grid = gridOf(dlg);
  const bool editing = state->mode == SEC_MODE_EDIT_FILTER;
  std::vector<std::pair<uint16_t, std::string>> rows;
  if (editing) rows = readRows(state);
  const int count = std::max<int>(SEC_FILTER_MIN_ROWS, static_cast<int>(rows.size()) + SEC_FILTER_SPARE_ROWS);
  secFilterSetUpGrid(grid, count);
  state->gridProc = secFilterGridProc;
  state->previousGridProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(grid, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(secFilterGridProc)));
  SetDlgItemTextA(dlg, IDC_DF_SERVER, state->connection->server);
  SetDlgItemTextA(dlg, IDC_DF_APPLICATION, state->application);
  SetDlgItemTextA(dlg, IDC_DF_DATABASE, state->database);
  SetDlgItemTextA(dlg, IDC_DF_NAME, state->filterName);
  if (editing)
    EnableWindow(GetDlgItem(dlg, IDC_DF_NAME), FALSE);
  else
    admLimitDlgText(dlg, IDC_DF_NAME, kNameMax);
  fillRows(grid, rows, count);
  fillOutline(dlg, state);
  HWND functions = GetDlgItem(dlg, IDC_DF_FUNCTIONS);
  for (const char* f : kFunctions) SendMessageA(functions, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f));
  admCenterWindow(dlg);
  SetFocus(grid);
  return FALSE;
}

// The text of an edited cell reaches the cell when the grid loses the focus, as it does when
// a button is clicked; a button pressed by its key gets the focus here for the same reason.
void takeFocusFromGrid(HWND dlg, int button) {
  if (GetFocus() == gridOf(dlg)) SetFocus(GetDlgItem(dlg, button));
}

void showCell(HWND dlg, int column, int row) {
  HWND grid = gridOf(dlg);
  SetFocus(grid);
  if (secFilterGrid().setActiveCell) secFilterGrid().setActiveCell(grid, column, row);
}

// The editor's own checks: a well-formed name, no half-filled row, at least one whole row.
bool checkRows(HWND dlg) {
  const std::string name = admGetDlgText(dlg, IDC_DF_NAME);
  if (name.empty()) {
    notice(dlg, IDS_SEC_FILTER_NO_NAME);
    SetFocus(GetDlgItem(dlg, IDC_DF_NAME));
    return false;
  }
  if (!admReadLimitedText(dlg, IDC_DF_NAME, kNameMax, g_hSecurityLib, IDS_SEC_BAD_NAME, nullptr)) return false;
  HWND grid = gridOf(dlg);
  const int count = secFilterRowCount(grid);
  int complete = 0;
  for (int row = 1; row <= count; ++row) {
    const bool access = !secFilterCellText(grid, SEC_FILTER_ACCESS_COLUMN, row).empty();
    const bool spec = !secFilterCellText(grid, SEC_FILTER_SPEC_COLUMN, row).empty();
    if (!access && spec) {
      notice(dlg, IDS_SEC_FILTER_NO_ACCESS);
      showCell(dlg, SEC_FILTER_ACCESS_COLUMN, row);
      return false;
    }
    if (access && !spec) {
      notice(dlg, IDS_SEC_FILTER_NO_MEMBERS);
      showCell(dlg, SEC_FILTER_SPEC_COLUMN, row);
      return false;
    }
    complete += access && spec;
  }
  if (!complete) {
    notice(dlg, IDS_SEC_FILTER_NO_ROWS);
    showCell(dlg, SEC_FILTER_ACCESS_COLUMN, 1);
    return false;
  }
  return true;
}

void noMemory(HWND dlg) { admMessageBox(dlg, g_hMessageLib, IDS_OUT_OF_MEMORY, 0, MB_ICONHAND); }

// The server's verification of every row; true when the closing call succeeds. The server
// reports faulty rows itself through the library's message callback.
bool verifyRows(HWND dlg, SecDialogState* state) {
  SecFilterApi& api = secFilterApi();
  RowCopies copies;
  if (!copies.take(gridOf(dlg))) {
    noMemory(dlg);
    return false;
  }
  if (!api.QorVerifyFilter || !api.QorVerifyFilterRow) return false;
  const QORHCTX context = contextOf(state);
  if (api.QorVerifyFilter(context, state->application, state->database) != 0) return false;
  for (const RowCopy& row : copies.rows())
    if (api.QorVerifyFilterRow(context, row.text) != 0) break;
  return admUnderWaitCursor([&] { return api.QorVerifyFilterRow(context, nullptr); }) == 0;
}

void OnVerify(HWND dlg) {
  takeFocusFromGrid(dlg, IDC_DF_VERIFY);
  SecDialogState* state = stateOf(dlg);
  if (!state || !checkRows(dlg) || !verifyRows(dlg, state)) return;
  admMessageBox(dlg, g_hSecurityLib, IDS_SEC_FILTER_VERIFIED, IDS_SEC_FILTER_VERIFIED_CAPTION, MB_ICONINFORMATION);
}

// Creates the filter (mode 9) or replaces its rows (mode 10); the dialog ends only when the
// server committed the filter with every row.
void OnOk(HWND dlg) {
  takeFocusFromGrid(dlg, IDOK);
  SecDialogState* state = stateOf(dlg);
  if (!state || !checkRows(dlg) || !verifyRows(dlg, state)) return;
  std::string name;
  if (!admReadLimitedText(dlg, IDC_DF_NAME, kNameMax, g_hSecurityLib, IDS_SEC_BAD_NAME, &name)) return;
  RowCopies copies;
  if (!copies.take(gridOf(dlg))) {
    noMemory(dlg);
    return;
  }
  SecFilterApi& api = secFilterApi();
  auto open = state->mode == SEC_MODE_NEW_FILTER ? api.QorCreateFilter : api.QorSetFilter;
  if (!open || !api.QorSetFilterRow) return;
  const QORHCTX context = contextOf(state);
  if (open(context, state->application, state->database, name.c_str(), 1, 0) != 0) return;
  for (const RowCopy& row : copies.rows()) {
    if (api.QorSetFilterRow(context, row.text, row.access) != 0) {
      api.QorSetFilterRow(context, nullptr, 0);
      return;
    }
  }
  if (api.QorSetFilterRow(context, nullptr, 0) != 0) return;
  strncpy(state->filterName, name.c_str(), sizeof state->filterName - 1);
  EndDialog(dlg, 1);
}

void OnDeleteRow(HWND dlg) {
  const SecFilterGridCalls& g = secFilterGrid();
  HWND grid = gridOf(dlg);
  int column = -1, row = -1;
  if (g.getActiveCell && g.getActiveCell(grid, &column, &row) && row >= 1 && g.deleteRow) g.deleteRow(grid, row);
}

void OnFunction(HWND dlg) {
  HWND functions = GetDlgItem(dlg, IDC_DF_FUNCTIONS);
  const LRESULT at = SendMessageA(functions, CB_GETCURSEL, 0, 0);
  if (at == CB_ERR) return;
  secFilterInsertText(dlg, stateOf(dlg), admBoxText(functions, at));
}

// The picked member in double quotes; the list's selection is cleared so that the same
// member can be picked again.
void OnMember(HWND dlg) {
  HWND list = GetDlgItem(dlg, IDC_DF_MEMBERS);
  const LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (at == LB_ERR) return;
  const LRESULT data = SendMessageA(list, MLB_GETMEMBER, static_cast<WPARAM>(at), 0);
  const OutlineMember* member = data == -1 ? nullptr : reinterpret_cast<const OutlineMember*>(data);
  const std::string text = member && member->name && member->name[0] ? "\"" + std::string(member->name) + "\"" : "";
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  secFilterInsertText(dlg, stateOf(dlg), text);
}

void OnDimension(HWND dlg) {
  HWND dimensions = GetDlgItem(dlg, IDC_DF_DIMENSIONS);
  const LRESULT at = SendMessageA(dimensions, CB_GETCURSEL, 0, 0);
  if (at == CB_ERR) return;
  const LRESULT data = SendMessageA(dimensions, CB_GETITEMDATA, static_cast<WPARAM>(at), 0);
  if (data == CB_ERR || !data) return;
  outMemberListFill(GetDlgItem(dlg, IDC_DF_MEMBERS), reinterpret_cast<OutlineMember*>(data), 0);
}

BOOL OnMemberList(HWND dlg, int code, LPARAM lp) {
  HWND list = GetDlgItem(dlg, IDC_DF_MEMBERS);
  switch (code) {
    case MLBN_SELCHANGE: OnMember(dlg); return TRUE;
    case MLBN_EXPAND: outMemberListExpand(list, static_cast<int>(lp)); return TRUE;
    case MLBN_COLLAPSE: outMemberListCollapse(list, static_cast<int>(lp), 0); return TRUE;
  }
  return FALSE;
}

BOOL OnCommand(HWND dlg, int id, int code, LPARAM lp) {
  switch (id) {
    case IDC_DF_FUNCTIONS:
      if (code == CBN_SELCHANGE) OnFunction(dlg);
      return TRUE;
    case IDC_DF_DIMENSIONS:
      if (code == CBN_SELCHANGE) OnDimension(dlg);
      return TRUE;
    case IDC_DF_MEMBERS: return OnMemberList(dlg, code, lp);
    case IDC_DF_DELETEROW: OnDeleteRow(dlg); return TRUE;
    case IDC_DF_VERIFY: OnVerify(dlg); return TRUE;
    case IDOK: OnOk(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, 2); return TRUE;
    case IDC_SEC_HELP: admShowHelp(kHelpFilterEditor); return TRUE;
  }
  return FALSE;
}

BOOL OnMemberRequest(HWND dlg, WPARAM row, LPARAM item) {
  SecDialogState* state = stateOf(dlg);
  if (state) outGetMemberListItem(state->outline, GetDlgItem(dlg, IDC_DF_MEMBERS), row, reinterpret_cast<MemberListItem*>(item));
  return TRUE;
}
}  // namespace

SecFilterApi& secFilterApi() {
  static SecFilterApi api;
  static bool bound = false;
  if (!bound) {
    bound = true;
    HMODULE lib = admClientLibrary();
    admBindCall(lib, api.QorGetFilter, "QorGetFilter");
    admBindCall(lib, api.QorGetFilterRow, "QorGetFilterRow");
    admBindCall(lib, api.QorCreateFilter, "QorCreateFilter");
    admBindCall(lib, api.QorSetFilter, "QorSetFilter");
    admBindCall(lib, api.QorSetFilterRow, "QorSetFilterRow");
    admBindCall(lib, api.QorVerifyFilter, "QorVerifyFilter");
    admBindCall(lib, api.QorVerifyFilterRow, "QorVerifyFilterRow");
    admBindCall(lib, api.QorFree, "QorFree");
  }
  return api;
}

INT_PTR CALLBACK secFilterEditorDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == g_uMemberSelectMsg && msg != 0) return OnMemberRequest(dlg, wp, lp);
  switch (msg) {
    case WM_INITDIALOG: return OnInit(dlg, reinterpret_cast<SecDialogState*>(lp));
    case WM_COMMAND: return OnCommand(dlg, LOWORD(wp), HIWORD(wp), lp);
  }
  return FALSE;
}

INT_PTR secRunFilterEditor(HWND owner, SecDialogState* state) {
  if (admPlatform().mlbInitialize) admPlatform().mlbInitialize();
  if (!g_uMemberSelectMsg) g_uMemberSelectMsg = RegisterWindowMessageA(MLB_SELECT_MESSAGE);
  secFilterGrid();
  return DialogBoxParamA(g_hSecurityLib, QUILLANE_DLG_DEFFILTER, owner, secFilterEditorDlgProc,
                         reinterpret_cast<LPARAM>(state));
}
