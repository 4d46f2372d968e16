// CKillProcessDlg: the sessions and requests dialog, and the console command that opens it.
#include "adm_sessions.h"

#include <string>
#include <vector>

#include "adm_connect.h"
#include "adm_editor.h"
#include "adm_entry.h"
#include "adm_platform.h"
#include "adm_server_shared.h"
#include "adm_sessions_ids.h"
#include "adm_sessions_text.h"

namespace {

const DWORD kGridStyle = 0x10810204;
// OnSize keeps these buttons at the right edge; a button missing from this list would stay put
// when the dialog is resized.
const int kButtons[] = {IDOK, IDC_SS_REFRESH, IDCANCEL, IDC_SS_HELP};
// The value a grid cell of the active row gives at most (bytes; a longer one counts as absent).
const int kValueLimit = 63;

// Fills a pointer only while it is null, so one that is already set survives later calls. A null
// library or an unknown ordinal leaves it null, which is why callers test the pointers before use.
template <typename Fn>
void bindOrdinal(HMODULE lib, Fn& fn, int ordinal) {
  if (!fn && lib) fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(lib, MAKEINTRESOURCEA(ordinal))));
}

// Runs for each dialog constructed. GetModuleHandleA does not load the grid library, so if it is
// not yet in the process the grid pointers stay null and the next dialog tries again.
void bindCalls() {
  AdmSessionsCalls& c = admSessionsCalls();
  HMODULE grid = GetModuleHandleA(GRID_LIBRARY_NAME);
  bindOrdinal(grid, c.getCellText, GRID_ORD_GETCELLTEXT);
  bindOrdinal(grid, c.getActiveCell, GRID_ORD_GETACTIVECELL);
  bindOrdinal(grid, c.setActiveCell, GRID_ORD_SETACTIVECELL);
  bindOrdinal(grid, c.setOperationMode, GRID_ORD_SETOPERATIONMODE);
  HMODULE lib = admClientLibrary();
  admBindCall(lib, c.QorListConnections, "QorListConnections");
}

std::string text(const CString& s) { return std::string(static_cast<const char*>(s)); }

// Callers use a string's position as its value, so the order of ids matters. CB_SETCURSEL sends no
// CBN_SELCHANGE, so whoever fills a box must also refresh the boxes that depend on it.
void fillCombo(HWND box, const std::vector<UINT>& ids) {
  SendMessageA(box, CB_RESETCONTENT, 0, 0);
  for (UINT id : ids) SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(admLoadString(id))));
  SendMessageA(box, CB_SETCURSEL, 0, 0);
}

// No selection (CB_ERR, -1) counts as the first entry.
int selection(HWND box) {
  const LRESULT at = SendMessageA(box, CB_GETCURSEL, 0, 0);
  return at < 0 ? 0 : static_cast<int>(at);
}

// The connections' session numbers; the block comes from the console's allocator and goes
// back to it, never through QorFree.
std::vector<uint32_t> connectionNumbers(QORHCTX context) {
  // Stays empty when the call is unbound or fails; Refresh then filters its rows without any
  // connection numbers.
  std::vector<uint32_t> numbers;
  AdmSessionsCalls& c = admSessionsCalls();
  uint16_t count = 0;
  QORCONNINFO* list = nullptr;
  if (!c.QorListConnections || c.QorListConnections(context, &count, &list) != 0) return numbers;
  for (uint16_t i = 0; list && i < count; ++i) numbers.push_back(list[i].session);
  if (list) memFree(list, __FILE__, __LINE__);
  return numbers;
}

}  // namespace

// One set of pointers shared by every dialog in the process.
AdmSessionsCalls& admSessionsCalls() {
  static AdmSessionsCalls calls;
  return calls;
}

CKillProcessDlg::CKillProcessDlg(QORHCTX ctx, const char* serverName, const char* userName, const char* pass,
                                 CWnd* parent)
    : CDialog(IDD_SESSIONS, parent, g_hInstance),
      grid(nullptr),
      session(TYarLSession::Create(ctx, serverName, userName, pass)),
      context(ctx),
      server(serverName ? serverName : ""),
      user(userName ? userName : ""),
      password(pass ? pass : ""),
      action(0),
      scope(0),
      qualifier(0),
      force(FALSE) {
  bindCalls();
}

// The grid's window goes before the object that wraps it. When the connection failed, grid is
// still null and both steps do nothing.
CKillProcessDlg::~CKillProcessDlg() {
  if (grid && grid->m_hWnd) grid->DestroyWindow();
  delete grid;
  delete session;
  password.Empty();
}

// Connects before building anything: on failure the dialog ends with IDCANCEL and grid stays null,
// so code reachable by early messages has to check it.
BOOL CKillProcessDlg::OnInitDialog() {
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  if (!session || !session->Connect()) {
    SetCursor(old);
    EndDialog(IDCANCEL);
    return TRUE;
  }
  CDialog::OnInitDialog();
  grid = new TSpread;
  const RECT none = {0, 0, 0, 0};
  grid->Create(kGridStyle, none, this, IDC_SS_GRID);
  if (admSessionsCalls().setOperationMode) admSessionsCalls().setOperationMode(grid->m_hWnd, GRID_MODE_ROW);
  grid->SetRowCount(0);
  // The grid gets its own copy of the dialog's font, held in a member because Refresh hands it to
  // the grid again.
  LOGFONTA lf = {};
  HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
  if (dialogFont && GetObjectA(dialogFont, sizeof lf, &lf)) font.CreateFontIndirect(&lf);
  grid->SetFont(font.m_hObject ? &font : nullptr);
  fillCombo(GetDlgItem(IDC_SS_ACTION), {IDS_SS_ACTION_LOGOFF, IDS_SS_ACTION_KILL});
  OnActionChange();
  // A single blank column stands in until a query succeeds. Its count differs from 11, so the
  // first successful Refresh sets up the real columns.
  grid->SetColumnCount(1);
  grid->SetCellText(1, 0, " ", 1);
  Refresh();
  // Widths are fitted only after Refresh has put in the text, and OnSize is called by hand because
  // a WM_SIZE that came before the grid existed could not place it.
  grid->FitColumnsToText();
  OnSize();
  admCenterWindow(m_hWnd);
  SetCursor(old);
  return TRUE;
}

// Every command except IDCANCEL ends here. IDOK in particular must not reach CDialog, whose
// default handling would close the dialog instead of leaving it open after an action.
LRESULT CKillProcessDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: OnSize(); return 0;
    case GRID_MSG_SELCHANGE:
    case GRID_MSG_CLICK: UpdateApply(); return 0;
    case WM_COMMAND:
      // The grid's own notifications carry its handle in lParam and are dropped here, before their
      // id could be taken for a command.
      if (grid && lParam && reinterpret_cast<HWND>(lParam) == grid->m_hWnd) return 0;
      if (LOWORD(wParam) != IDCANCEL) {
        OnCommand(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
      }
      break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CKillProcessDlg::OnCommand(int id, int code, HWND) {
  switch (id) {
    case IDC_SS_ACTION: if (code == CBN_SELCHANGE) OnActionChange(); return;
    case IDC_SS_SCOPE: if (code == CBN_SELCHANGE) OnScopeChange(); return;
    case IDOK: OnApply(); return;
    case IDC_SS_REFRESH: Refresh(); return;
    case IDC_SS_HELP: admShowHelp(ADM_HELP_SESSIONS); return;
  }
}

// Every selection change, by mouse or by keyboard, fills the lists that depend on it.
void CKillProcessDlg::OnActionChange() {
  // Refilling the scope box puts it back to its first entry. For example, switching action with
  // scope 2 chosen gives scope 0, and OnScopeChange then leaves a single qualifier.
  action = selection(GetDlgItem(IDC_SS_ACTION));
  if (action == ADM_SESSION_LOGOFF)
    fillCombo(GetDlgItem(IDC_SS_SCOPE), {IDS_SS_SCOPE_USER, IDS_SS_SCOPE_ALL_USERS, IDS_SS_SCOPE_USER_ALL});
  else
    fillCombo(GetDlgItem(IDC_SS_SCOPE), {IDS_SS_SCOPE_REQUEST, IDS_SS_SCOPE_ALL_REQUESTS, IDS_SS_SCOPE_USER_REQUESTS});
  ::EnableWindow(GetDlgItem(IDC_SS_FORCE), action == ADM_SESSION_LOGOFF);
  // Called directly, since filling the scope box raises no notification.
  OnScopeChange();
}

void CKillProcessDlg::OnScopeChange() {
  scope = selection(GetDlgItem(IDC_SS_SCOPE));
  // The same qualifier index means different things by scope: 0 is IDS_SS_ONLY under scope 0 but
  // IDS_SS_ON_SERVER under scopes 1 and 2.
  if (scope == 0)
    fillCombo(GetDlgItem(IDC_SS_QUALIFIER), {IDS_SS_ONLY});
  else
    fillCombo(GetDlgItem(IDC_SS_QUALIFIER), {IDS_SS_ON_SERVER, IDS_SS_ON_APPLICATION, IDS_SS_ON_DATABASE});
}

DWORD CKillProcessDlg::OwnSessionNumber() { return session ? session->GetSessionNumber() : 0; }

void CKillProcessDlg::Refresh() {
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  // A failed query empties the grid and so disables the apply button, rather than leaving old rows
  // to act on.
  if (!session || !session->Query(IDS_YARL_DISPLAY_SESSION)) {
    grid->SetRowCount(0);
    UpdateApply();
    SetCursor(old);
    return;
  }
  const DWORD rows = session->GetRowCount();
  // One entry per result row, left empty where the cell can't be read, so that the indexes in
  // shown still match the session's rows.
  std::vector<std::string> numbers(rows);
  CString cell;
  for (DWORD r = 0; r < rows; ++r)
    if (session->GetCellText(1, r, cell)) numbers[r] = text(cell);
  const std::vector<size_t> shown =
      admSessionRowsShown(numbers, OwnSessionNumber(), connectionNumbers(context));
  grid->SetRowCount(0);
  const TSpreadCalls& c = tspreadCalls();
  // Normally true only on the first successful refresh; later ones find 11 columns and keep them.
  if (!c.getColumnCount || c.getColumnCount(grid->m_hWnd) != 11) {
    grid->SetColumnCount(11);
    grid->SetFont(font.m_hObject ? &font : nullptr);
  }
  // Grid columns count from 1 and row 0 holds the headers, so grid column col + 1 shows query
  // output kAdmSessionColumns[col].
  for (int col = 0; col < 11; ++col) {
    // The console's own header for each column it knows, the server's name otherwise.
    CString name = admLoadString(IDS_SS_HEADER_FIRST + kAdmSessionColumns[col]);
    if (name.IsEmpty()) session->GetColumnName(kAdmSessionColumns[col], name);
    grid->SetCellText(col + 1, 0, name, 1);
  }
  int row = 0;
  for (size_t r : shown) {
    ++row;
    for (int col = 0; col < 11; ++col) {
      const int output = kAdmSessionColumns[col];
      session->GetCellText(output, static_cast<DWORD>(r), cell);
      std::string value = text(cell);
      // ActiveRow later reads this converted text back from the grid, so statements are built from
      // it and not from the server's raw value.
      if (output == 1) value = admSessionNumberText(value);
      else if (admSessionIsDuration(output)) value = admSessionDuration(value);
      grid->SetCellText(col + 1, row, value.c_str(), 1);
    }
  }
  if (row && admSessionsCalls().setActiveCell) admSessionsCalls().setActiveCell(grid->m_hWnd, 1, 1);
  UpdateApply();
  SetCursor(old);
}

// The active row can lie beyond the last row: with 0 rows and active row 1, 1 > 0 turns row into 0
// and the button is disabled.
void CKillProcessDlg::UpdateApply() {
  int column = 0, row = 0;
  AdmSessionsCalls& c = admSessionsCalls();
  const int rows = tspreadCalls().getRowCount && grid ? tspreadCalls().getRowCount(grid->m_hWnd) : 0;
  if (!grid || !c.getActiveCell || !c.getActiveCell(grid->m_hWnd, &column, &row) || row > rows) row = 0;
  ::EnableWindow(GetDlgItem(IDOK), row >= 1);
}

// Gives the values an action needs from the active row. On FALSE all four are empty; on TRUE
// single ones may still be.
BOOL CKillProcessDlg::ActiveRow(CString& rowUser, CString& rowSession, CString& application, CString& database) {
  rowUser.Empty();
  rowSession.Empty();
  application.Empty();
  database.Empty();
  AdmSessionsCalls& c = admSessionsCalls();
  int column = 0, row = 0;
  const int rows = tspreadCalls().getRowCount ? tspreadCalls().getRowCount(grid->m_hWnd) : 0;
  if (!grid || !c.getActiveCell || !c.getCellText || !c.getActiveCell(grid->m_hWnd, &column, &row) || row < 1 ||
      row > rows)
    return FALSE;
  CString* values[] = {&rowUser, &rowSession, &application, &database};
  // These are grid positions, not query outputs, so reordering kAdmSessionColumns means changing
  // them too.
  const int columns[] = {1, 3, 5, 6};
  for (int i = 0; i < 4; ++i) {
    // The first call, without a buffer, asks for the length. It has to be checked beforehand
    // because the second call is not told the buffer's size: 63 bytes plus the terminator just
    // fit.
    const int length = c.getCellText(grid->m_hWnd, columns[i], row, nullptr);
    if (length <= 0 || length > kValueLimit) continue;
    char buffer[kValueLimit + 1] = "";
    c.getCellText(grid->m_hWnd, columns[i], row, buffer);
    *values[i] = buffer;
  }
  return TRUE;
}

// Nothing is sent until the plan reports no missing value and the user answers Yes. The grid is
// re-read only after success; a failed statement leaves it as it was.
void CKillProcessDlg::OnApply() {
  action = selection(GetDlgItem(IDC_SS_ACTION));
  scope = selection(GetDlgItem(IDC_SS_SCOPE));
  qualifier = selection(GetDlgItem(IDC_SS_QUALIFIER));
  force = IsDlgButtonChecked(m_hWnd, IDC_SS_FORCE) == BST_CHECKED;
  CString rowUser, rowSession, application, database;
  // The result can be ignored: without an active row the values are empty, and admSessionPlan
  // decides whether one it needs is missing.
  ActiveRow(rowUser, rowSession, application, database);
  const AdmSessionRow row = {text(rowUser), text(rowSession), text(application), text(database)};
  const AdmSessionPlan plan = admSessionPlan(action, scope, qualifier, row, force != FALSE);
  if (plan.missingId) {
    MessageBoxA(m_hWnd, admLoadString(plan.missingId), "", MB_OK);
    return;
  }
  const std::string question = admSessionFormat(text(admLoadString(plan.questionId)), plan.questionValues);
  if (MessageBoxA(m_hWnd, question.c_str(), "", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  std::string statement = admSessionFormat(text(admLoadString(plan.statementId)), plan.statementValues);
  // Follows the plan and not the check box, which keeps its check while disabled for the other
  // action.
  if (plan.force) statement += " force";
  HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  const BOOL done = session->Execute(statement.c_str());
  SetCursor(old);
  if (done) Refresh();
}

// With a client area of 600 by 400, a margin of 8, buttons 75 wide and the combo ending at 40, the
// buttons start at 517. The grid starts at 8, 48 and is 517 - 16 = 501 wide and 400 - 48 - 8 = 344
// high, which leaves one margin before the buttons.
void CKillProcessDlg::OnSize() {
  if (!m_hWnd) return;
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  const int margin = GetSystemMetrics(SM_CYHSCROLL) / 2;
  int buttonsLeft = client.right - margin;
  for (int id : kButtons) {
    HWND button = GetDlgItem(id);
    if (!button) continue;
    RECT r;
    ::GetWindowRect(button, &r);
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    const int left = client.right - margin - (r.right - r.left);
    ::SetWindowPos(button, nullptr, left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Keeps the left edge of the widest button, so the grid clears them all.
    if (left < buttonsLeft) buttonsLeft = left;
  }
  if (!grid || !grid->m_hWnd) return;
  RECT combo;
  ::GetWindowRect(GetDlgItem(IDC_SS_ACTION), &combo);
  MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&combo), 2);
  const int top = combo.bottom + margin;
  ::SetWindowPos(grid->m_hWnd, nullptr, margin, top, buttonsLeft - 2 * margin, client.bottom - top - margin,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// ----- The console command -----

void admSessions(HWND frame) {
  // Does nothing without a connection or an active server browser.
  if (!g_connectionList) return;
  AdmObjectRecord* record = admGetActiveServerBrowserRecord();
  if (!record) return;
  AdmConnection* connection = admFindConnectionByServer(record->server);
  // If no connection matches the browser's server, the first in the list is used, and the dialog
  // then shows that connection's server.
  if (!connection) connection = g_connectionList;
  if (!admCheckServerContext(connection->context)) return;
  CKillProcessDlg dialog(connection->context, connection->server, connection->user, connection->password,
                         CWnd::FromHandle(frame));
  dialog.DoModal();
}
