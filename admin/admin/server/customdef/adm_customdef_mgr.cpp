// The custom definition managers: the server and application combos, the grid of the chosen
// scope's definitions, and new, edit, delete and refresh through the dialog's session pool.
// The console commands that open them are at the end.
#include "adm_customdef.h"

#include <string.h>

#include <memory>

#include "adm_connect.h"
#include "adm_customdef_ids.h"
#include "adm_editor.h"
#include "adm_entry.h"
#include "adm_objects.h"
#include "adm_platform.h"
#include "adm_services.h"

namespace {

// One table for all managers in the process.
AdmCdGridCalls g_gridCalls;

// Fills a pointer only while it is null, so a call that a test has put in beforehand is kept. An
// ordinal the library does not export leaves null, which is why users of the table test a pointer
// before calling it.
template <typename Fn>
void bindOrdinal(HMODULE lib, Fn& fn, int ordinal) {
  if (!fn && lib) fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(lib, MAKEINTRESOURCEA(ordinal))));
}

void bindGridCalls(HMODULE lib) {
  AdmCdGridCalls& c = g_gridCalls;
  bindOrdinal(lib, c.getCellText, GRID_ORD_GETCELLTEXT);
  bindOrdinal(lib, c.getCellTextLength, GRID_ORD_GETCELLTEXTLENGTH);
  bindOrdinal(lib, c.getActiveCell, GRID_ORD_GETACTIVECELL);
  bindOrdinal(lib, c.setActiveCell, GRID_ORD_SETACTIVECELL);
  bindOrdinal(lib, c.setSelection, GRID_ORD_SETSELECTION);
  bindOrdinal(lib, c.getCellType, GRID_ORD_GETCELLTYPE);
  bindOrdinal(lib, c.setCellType, GRID_ORD_SETCELLTYPE);
}

// A private message that OnInitDialog posts to its own dialog to start the first load.
const UINT kOpened = WM_APP + 1;
const DWORD kGridStyle = 0x10810004;  // visible, border, tab stop and the grid's row lines
// These counts must equal the number of texts the matching RowTexts returns; the header arrays are
// sized by them.
const int kFunctionColumns = 8, kMacroColumns = 7;
// The order is shared with RowTexts, which fills the columns from left to right. Scope and name
// must stay columns 1 and 2 in both grids, because DropRow reads them back from there.
const UINT kFunctionHeaders[kFunctionColumns] = {IDS_CD_COL_SCOPE,   IDS_CD_COL_NAME, IDS_CD_COL_CLASS,
                                                 IDS_CD_COL_METHOD,  IDS_CD_COL_RUNTIME, IDS_CD_COL_SPEC,
                                                 IDS_CD_COL_COMMENT, IDS_CD_COL_STATUS};
const UINT kMacroHeaders[kMacroColumns] = {IDS_CD_COL_SCOPE, IDS_CD_COL_NAME,    IDS_CD_COL_SIGNATURE,
                                           IDS_CD_COL_EXPANSION, IDS_CD_COL_SPEC, IDS_CD_COL_COMMENT,
                                           IDS_CD_COL_STATUS};
// The buttons OnSize keeps at the right edge of the dialog.
const int kButtons[] = {IDC_CD_NEW, IDC_CD_EDIT, IDC_CD_DELETE, IDC_CD_REFRESH, IDC_CD_HELP, IDCANCEL};

std::string text(const CString& s) { return std::string(static_cast<const char*>(s)); }

// The drop question: the dialog's question, the scope and a point unless global, the name and
// the closing quote.
CString dropQuestion(UINT questionId, const CString& scope, const CString& name) {
  CString q = admLoadString(questionId);
  // For a scope "Sales" and a name "@Margin" the text is the question, "Sales", the point,
  // "@Margin" and the ending; for a global definition the scope and the point drop out.
  if (!admCdIsGlobal(text(scope))) q += scope + admLoadString(IDS_CD_POINT);
  return q + name + admLoadString(IDS_CD_ASK_END);
}

}  // namespace

AdmCdGridCalls& admCdGridCalls() { return g_gridCalls; }

// ----- The shared manager -----

CCustomDefManagerDlg::CCustomDefManagerDlg(UINT templateId, UINT topic, QORHCTX ctx, const char* serverName,
                                           const char* application, CWnd* parent)
    : CDialog(templateId, parent, g_hInstance),
      gridLibrary(LoadLibraryA(GRID_LIBRARY_NAME)),
      grid(nullptr),
      context(ctx),
      initialServer(serverName ? serverName : ""),
      initialApplication(application ? application : ""),
      pool(new TYarLSessionPool),
      helpTopic(topic) {
  // The initialiser list has loaded the library by now. If that failed, the handle is null and the
  // calls stay as they were.
  bindGridCalls(gridLibrary);
}

// The order is deliberate: clearing the items still uses the grid window, the window goes before
// its wrapper object, and the grid library is released last because the window's code lives in it.
CCustomDefManagerDlg::~CCustomDefManagerDlg() {
  ClearItems();
  if (grid && grid->m_hWnd) grid->DestroyWindow();
  delete grid;
  delete pool;
  // The password was only for the sessions' log-ins.
  password.Empty();
  if (gridLibrary) FreeLibrary(gridLibrary);
}

BOOL CCustomDefManagerDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  admFillServerCombo(GetDlgItem(IDC_CD_SERVER), initialServer);
  grid = new TSpread;
  const RECT none = {0, 0, 0, 0};
  // Created with an empty rectangle; OnSize below gives the grid its real place.
  grid->Create(kGridStyle, none, this, IDC_CD_GRID);
  SetupGrid();
  LOGFONTA lf = {};
  HFONT dialogFont = reinterpret_cast<HFONT>(SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
  // The grid gets its own copy of the dialog's font, held in a member so that it lives as long as
  // the dialog. Without a dialog font the grid is given null.
  if (dialogFont && GetObjectA(dialogFont, sizeof lf, &lf)) font.CreateFontIndirect(&lf);
  grid->SetFont(font.m_hObject ? &font : nullptr);
  OnSize();
  admCenterOnWindow(m_hWnd, ::GetWindow(m_hWnd, GW_OWNER));
  // The first server change runs once the dialog shows, so that its messages stand over it.
  PostMessageA(m_hWnd, kOpened, 0, 0);
  return TRUE;
}

LRESULT CCustomDefManagerDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: OnSize(); return 0;
    case kOpened: OnServerChange(); return 0;
    case GRID_MSG_DBLCLK: OnEdit(); return 0;
    case WM_COMMAND:
      // Commands of the grid window itself are not the dialog's.
      if (grid && reinterpret_cast<HWND>(lParam) == grid->m_hWnd && lParam) return 0;
      // Cancel goes to the base class and closes the dialog. IDOK, which the Enter key can send,
      // ends in OnCommand, where no case takes it, so Enter does not close the manager.
      if (LOWORD(wParam) != IDCANCEL) {
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
      }
      break;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CCustomDefManagerDlg::OnCommand(int id, int code) {
  switch (id) {
    case IDC_CD_SERVER:
    case IDC_CD_APPLICATION: OnComboCommand(id, code); return;
    case IDC_CD_NEW: OnNew(); return;
    case IDC_CD_EDIT: OnEdit(); return;
    case IDC_CD_DELETE: OnDelete(); return;
    case IDC_CD_REFRESH: OnRefresh(); return;
    case IDC_CD_HELP: admShowHelp(helpTopic); return;
  }
}

void CCustomDefManagerDlg::OnComboCommand(int id, int code) {
  HWND box = GetDlgItem(id);
  // A selection change while the list is open waits for the list to close.
  const bool change = code == CBN_CLOSEUP || (code == CBN_SELCHANGE && !SendMessageA(box, CB_GETDROPPEDSTATE, 0, 0));
  if (!change) return;
  if (id == IDC_CD_SERVER) {
    OnServerChange();
  } else {
    OnApplicationChange();
  }
}

// After false the dialog is already ending, so callers must return at once without touching the
// session or the list.
bool CCustomDefManagerDlg::ContextValid() {
  if (admCheckServerContext(context)) return true;
  EndDialog(IDCANCEL);
  return false;
}

// Switches the dialog to the chosen server: drops the old log-in and list, takes over the log-in
// of the server's connection, refills the applications and loads the list of the one selected.
void CCustomDefManagerDlg::OnServerChange() {
  if (!ContextValid()) return;
  HWND box = GetDlgItem(IDC_CD_SERVER);
  const LRESULT at = SendMessageA(box, CB_GETCURSEL, 0, 0);
  const std::string chosen = at >= 0 ? admBoxText(box, at) : std::string();
  // Choosing the same server again keeps the list. On the first run the member is still empty, so
  // a named server passes this test.
  if (at >= 0 && chosen == text(server)) return;
  // Everything of the previous server is emptied first. An entry without a connection record then
  // leaves no log-in at all, instead of the new server's name with the old user and password.
  user.Empty();
  password.Empty();
  server.Empty();
  context = 0;
  ClearItems();
  if (at >= 0) {
    server = chosen.c_str();
    if (auto* c = reinterpret_cast<AdmConnection*>(SendMessageA(box, CB_GETITEMDATA, at, 0))) {
      // The combo reports a failed lookup as CB_ERR, which is -1 and not null, so the pointer test
      // above does not catch it.
      if (reinterpret_cast<LRESULT>(c) != CB_ERR) {
        context = c->context;
        server = c->server;
        user = c->user;
        password = c->password;
      }
    }
  }
  admFillApplicationCombo(GetDlgItem(IDC_CD_APPLICATION), context, initialApplication);
  // Without this, an application of the same name on the new server would look unchanged to
  // OnApplicationChange and its list would not be loaded.
  currentApplication.Empty();
  // With no application to start from, nothing is selected and the grid stays empty until the user
  // picks one.
  if (initialApplication.IsEmpty()) {
    SendMessageA(GetDlgItem(IDC_CD_APPLICATION), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    fwMessageBox(admLoadString(IDS_CD_NO_APPLICATION), MB_OK | MB_ICONINFORMATION);
    return;
  }
  OnApplicationChange();
}

// Loads the list of the selected scope if it differs from the current one. No selection reads as
// an empty text, so an empty combo with no current application returns early.
void CCustomDefManagerDlg::OnApplicationChange() {
  if (!ContextValid()) return;
  HWND box = GetDlgItem(IDC_CD_APPLICATION);
  const LRESULT at = SendMessageA(box, CB_GETCURSEL, 0, 0);
  const std::string chosen = at >= 0 ? admBoxText(box, at) : std::string();
  if (chosen == text(currentApplication)) return;
  if (at < 0) {
    ClearItems();
    currentApplication.Empty();
    return;
  }
  currentApplication = chosen.c_str();
  ClearItems();
  // The refresh statement names an application, so there is nothing to refresh for the global
  // scope. OnRefresh tests the same condition itself.
  EnableWindow(GetDlgItem(IDC_CD_REFRESH), strcmp(currentApplication, kAdmGlobalScope) != 0);
  LoadList(currentApplication);
}

void CCustomDefManagerDlg::OnRefresh() {
  if (currentApplication.IsEmpty() || strcmp(currentApplication, kAdmGlobalScope) == 0) return;
  if (!ExecuteStatement(admCdRefreshStatement(text(currentApplication)).c_str())) return;
  // Emptying the current application makes the unchanged selection count as a change, so the next
  // call reads the list again.
  currentApplication.Empty();
  OnApplicationChange();
}

void CCustomDefManagerDlg::OnNew() {
  if (!ContextValid()) return;
  NewItem();
}

// Also reached by a double click in the grid. Rows count from 1, with row 0 holding the headers
// and -1 meaning no active cell, so only 1 to ItemCount() has a record behind it.
void CCustomDefManagerDlg::OnEdit() {
  const int row = ActiveRow();
  if (row < 1 || row > ItemCount()) return;
  if (!ContextValid()) return;
  EditItem(row);
}

void CCustomDefManagerDlg::OnDelete() {
  const int row = ActiveRow();
  if (row < 1 || row > ItemCount()) return;
  if (!ContextValid()) return;
  // The definition is dropped on the server first. If the user declines or the statement fails,
  // grid and records stay as they were.
  if (!DeleteItem(row)) return;
  // The grid row and its record go together, which keeps the rule that row n belongs to items[n -
  // 1].
  grid->DeleteRow(row);
  delete items[static_cast<size_t>(row - 1)];
  items.erase(items.begin() + (row - 1));
  // The row that moved up is selected, or the new last one. Of five rows, deleting row 2 selects
  // row 2, the former third; deleting row 5 selects row 4.
  if (!items.empty()) SelectRow(row <= ItemCount() ? row : ItemCount());
}

// Moves the buttons to the right edge, keeping their heights and vertical places, and gives the
// grid the space left of them below the application combo.
void CCustomDefManagerDlg::OnSize() {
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
    const int width = r.right - r.left;
    const int left = client.right - margin - width;
    ::SetWindowPos(button, nullptr, left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The widest button sets the limit for the grid. In a client area 600 wide with a margin of 8,
    // a button of 75 starts at 517, so the grid is 517 - 8 - 8 = 501 wide and ends at 509.
    if (left < buttonsLeft) buttonsLeft = left;
  }
  // A size message can arrive before OnInitDialog has created the grid; then only the buttons are
  // placed.
  if (!grid || !grid->m_hWnd) return;
  RECT combo;
  ::GetWindowRect(GetDlgItem(IDC_CD_APPLICATION), &combo);
  MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&combo), 2);
  const int top = combo.bottom + margin;
  const int width = buttonsLeft - margin - margin;
  const int height = client.bottom - margin - top;
  ::MoveWindow(grid->m_hWnd, margin, top, width > 0 ? width : 0, height > 0 ? height : 0, TRUE);
  grid->SpreadColumns();
}

// The pool is asked anew for each action with the current version code and log-in, so a session
// always fits the server chosen now. The pool keeps ownership; callers must not delete what they
// get.
TYarLSession* CCustomDefManagerDlg::Session() {
  if (!pool) return nullptr;
  return pool->GetSession(GetVersionCode(), server, user, password);
}

// False covers both a missing session and a refused statement; callers do not tell them apart.
bool CCustomDefManagerDlg::ExecuteStatement(const char* statement) {
  TYarLSession* session = Session();
  return session && session->Execute(statement);
}

WORD CCustomDefManagerDlg::GetVersionCode() { return TYarLSession::VersionCode(context); }

bool CCustomDefManagerDlg::QueryRows(const std::string& statement, std::vector<std::vector<std::string>>& rows) {
  TYarLSession* session = Session();
  if (!session || !session->Query(statement.c_str())) return false;
  const DWORD columns = session->GetColumnCount(), count = session->GetRowCount();
  // The table is sized in full beforehand, so a cell that cannot be read stays an empty text and
  // the later columns keep their positions.
  rows.assign(count, std::vector<std::string>(columns));
  CString cell;
  for (DWORD r = 0; r < count; ++r)
    for (DWORD c = 0; c < columns; ++c)
      if (session->GetCellText(c, r, cell)) rows[r][c] = text(cell);
  return true;
}

// On success the record belongs to items and is deleted by ClearItems or OnDelete. On -1 it has
// not been stored, and the caller must delete it.
int CCustomDefManagerDlg::AddRow(CObject* record) {
  const TSpreadCalls& c = tspreadCalls();
  const int before = c.getRowCount ? c.getRowCount(grid->m_hWnd) : 0;
  const int row = grid->AddRow(1);
  // The row count before and after decides whether the grid really grew; the row number returned
  // is not trusted for that.
  if (!c.getRowCount || c.getRowCount(grid->m_hWnd) <= before) return -1;
  // Grows the vector so that the record can sit at row - 1; a place skipped on the way holds null,
  // which ClearItems can delete without harm.
  if (static_cast<int>(items.size()) < row) items.resize(static_cast<size_t>(row), nullptr);
  items[static_cast<size_t>(row - 1)] = record;
  SelectRow(row);
  AdmCdGridCalls& g = g_gridCalls;
  // The name column is set to end a long name with an ellipsis instead of wrapping. The type is
  // read first so that its other settings are written back unchanged, which takes both calls.
  if (g.getCellType && g.setCellType) {
    GRIDCELLTYPE type = {};
    g.getCellType(grid->m_hWnd, 2, row, &type);
    type.wrap = 0x00;
    type.ellipsis = 0x01;
    g.setCellType(grid->m_hWnd, 2, row, &type);
  }
  return row;
}

void CCustomDefManagerDlg::WriteRow(int row) {
  // The caller must have stored the record for this row already, as AddRow does.
  const std::vector<std::string> cells = RowTexts(items[static_cast<size_t>(row - 1)]);
  for (size_t i = 0; i < cells.size(); ++i) grid->SetCellText(static_cast<int>(i) + 1, row, cells[i].c_str(), 1);
}

// Deletes the records and empties the grid together, so no row is left without its record. The
// destructor may call this when no grid was ever created.
void CCustomDefManagerDlg::ClearItems() {
  for (CObject* record : items) delete record;
  items.clear();
  if (grid && grid->m_hWnd) grid->SetRowCount(0);
}

bool CCustomDefManagerDlg::ReadCell(int column, int row, CString& out, int limit) {
  AdmCdGridCalls& g = g_gridCalls;
  out.Empty();
  if (!grid || !g.getCellText) return false;
  // Without the length call, reading into a null buffer gives the length instead.
  const int length = g.getCellTextLength ? g.getCellTextLength(grid->m_hWnd, column, row)
                                         : g.getCellText(grid->m_hWnd, column, row, nullptr);
  // A longer text is refused rather than cut: a cut name would name another definition.
  if (length < 0 || length > limit) return false;
  // One byte more than the limit for the closing null: with the usual 255 the buffer holds 256.
  std::string buffer(static_cast<size_t>(limit) + 1, '\0');
  g.getCellText(grid->m_hWnd, column, row, &buffer[0]);
  buffer.resize(strnlen(buffer.c_str(), buffer.size()));
  out = buffer.c_str();
  return true;
}

// Answers -1 when there is no grid, no bound call or no active cell; OnEdit and OnDelete treat
// that like the header row and do nothing.
int CCustomDefManagerDlg::ActiveRow() {
  int column = -1, row = -1;
  if (!grid || !g_gridCalls.getActiveCell || !g_gridCalls.getActiveCell(grid->m_hWnd, &column, &row)) return -1;
  return row;
}

void CCustomDefManagerDlg::SelectRow(int row) {
  AdmCdGridCalls& g = g_gridCalls;
  if (g.setSelection) g.setSelection(grid->m_hWnd, row, row);
  // The row added or left after a delete is the one Edit and Delete act on next.
  if (g.setActiveCell) g.setActiveCell(grid->m_hWnd, 1, row);
}

// Row 0 is the header row. Emptying the rows first also gives a fresh grid its starting state.
void CCustomDefManagerDlg::SetHeaders(const UINT* ids, int count) {
  grid->SetRowCount(0);
  grid->SetColumnCount(count);
  for (int c = 0; c < count; ++c) grid->SetCellText(c + 1, 0, admLoadString(ids[c]), 1);
}

// A status without a text of its own is shown as the server sent it.
CString CCustomDefManagerDlg::StatusText(const std::string& status) {
  const unsigned id = admCdStatusStringId(status);
  return id ? admLoadString(id) : CString(status.c_str());
}

// Empty when nothing is selected. EditNew hands the text to the editor, which copies it in its
// constructor, so the temporary string lives long enough.
CString CCustomDefManagerDlg::ScopeText() {
  CString scope;
  HWND box = GetDlgItem(IDC_CD_APPLICATION);
  const LRESULT at = SendMessageA(box, CB_GETCURSEL, 0, 0);
  if (at >= 0) scope = admBoxText(box, at).c_str();
  return scope;
}

template <class Info, class Value>
void CCustomDefManagerDlg::StoreNew(const Value& value) {
  // The row of the same definition is rewritten: the same name in another scope is another
  // definition and keeps its row.
  for (size_t i = 0; i < items.size(); ++i) {
    // The cast is valid because each manager stores a single record type; Info must be that type
    // in every template call.
    Info* existing = static_cast<Info*>(items[i]);
    if (!admCdSameDefinition(existing->value.scope, existing->value.name, value.scope, value.name)) continue;
    // The editor's value carries no status, so the row's own one is saved across the assignment.
    const std::string status = existing->value.status;
    existing->value = value;
    existing->value.status = status;
    WriteRow(static_cast<int>(i) + 1);
    return;
  }
  // The new definition can be of another scope than the one listed, such as a global one made
  // while an application is shown. It still gets a row, which lasts until the list is next loaded.
  Info* record = new Info;
  record->value = value;
  // The server's status for it has not been read yet, so the row says unknown until then.
  record->value.status = text(admLoadString(IDS_CD_UNKNOWN));
  const int row = AddRow(record);
  if (row < 0) {
    delete record;
    return;
  }
  WriteRow(row);
}

// Queries the scope's definitions, turns the rows into values with the given reader and adds one
// grid row for each.
template <class Info, class Value>
bool CCustomDefManagerDlg::FillList(bool macros, const CString& application,
                                    std::vector<Value> (*read)(const std::vector<std::vector<std::string>>&, bool)) {
  // Cleared before the query, so a failed query leaves an empty grid and not the rows of the
  // previous scope.
  ClearItems();
  std::vector<std::vector<std::string>> rows;
  const bool global = strcmp(application, kAdmGlobalScope) == 0;
  if (!QueryRows(admCdListStatement(macros, text(application)), rows)) return false;
  for (Value& value : read(rows, global)) {
    auto* record = new Info;
    record->value = value;
    // From here on the record holds the text shown and not the server's status word; StoreNew and
    // EditRow carry it over as it is.
    record->value.status = text(StatusText(value.status));
    const int row = AddRow(record);
    // The first row the grid does not accept ends the filling. The rows before it stay, and the
    // result is still true.
    if (row < 0) {
      delete record;
      break;
    }
    WriteRow(row);
  }
  return true;
}

// The editor runs the statement itself, so after IDOK only the grid is left to update. True means
// the editor was opened, even if it was cancelled; false means no session could be had.
template <class Info, class Editor>
bool CCustomDefManagerDlg::EditNew() {
  TYarLSession* session = Session();
  if (!session) return false;
  Editor editor(context, server, ScopeText(), session, this);
  if (editor.DoModal() != IDOK) return true;
  StoreNew<Info>(editor.Value());
  return true;
}

template <class Info, class Editor>
bool CCustomDefManagerDlg::EditRow(int row) {
  TYarLSession* session = Session();
  if (!session) return false;
  auto* record = static_cast<Info*>(items[static_cast<size_t>(row - 1)]);
  // The session in second place selects the edit-mode constructor, which copies the values, so the
  // record stays untouched until the editor ends with OK.
  Editor editor(context, session, server, record->value, this);
  if (editor.DoModal() != IDOK) return true;
  // The status is not among the editor's values and would be lost with the assignment.
  const std::string status = record->value.status;
  record->value = editor.Value();
  record->value.status = status;
  WriteRow(row);
  return true;
}

// Takes scope and name from the grid cells and asks before dropping. True means the statement has
// run, which is what lets OnDelete remove the row.
bool CCustomDefManagerDlg::DropRow(int row, bool macros, UINT question) {
  CString scope, name;
  if (!ReadCell(1, row, scope) || !ReadCell(2, row, name)) {
    // A cell that cannot be read whole ends the attempt with a beep, before any question is asked.
    MessageBeep(MB_ICONEXCLAMATION);
    return false;
  }
  if (fwMessageBox(dropQuestion(question, scope, name), MB_OKCANCEL | MB_ICONQUESTION) != IDOK) return false;
  return ExecuteStatement(admCdDropStatement(macros, text(scope), text(name)).c_str());
}

// ----- Functions -----

CCustomFunctionManagerDlg::CCustomFunctionManagerDlg(QORHCTX ctx, const char* serverName, const char* application,
                                                     CWnd* parent)
    : CCustomDefManagerDlg(IDD_CUSTOM_FUNCTION_MANAGER, ADM_HELP_FUNCTION_MANAGER, ctx, serverName, application,
                           parent) {}

void CCustomFunctionManagerDlg::SetupGrid() { SetHeaders(kFunctionHeaders, kFunctionColumns); }

// Gives the texts in the order of kFunctionHeaders. Specification and comment pass through a
// display form, so the cells are not the source for editing; the editor works from the record.
std::vector<std::string> CCustomFunctionManagerDlg::RowTexts(const CObject* record) const {
  const AdmCustomFunction& f = static_cast<const CCustomFunctionInfo*>(record)->value;
  return {f.scope,
          f.name,
          f.className,
          f.method,
          text(admLoadString(f.runtime ? IDS_CD_YES : IDS_CD_NO)),
          admCdDisplayText(f.spec),
          admCdDisplayText(f.comment),
          f.status};
}

// The false here and in DeleteItem selects the function statements; the macro manager passes true
// in both places.
bool CCustomFunctionManagerDlg::LoadList(const CString& application) {
  return FillList<CCustomFunctionInfo>(false, application, admCdReadFunctions);
}

bool CCustomFunctionManagerDlg::NewItem() { return EditNew<CCustomFunctionInfo, CCustomFunctionEditorDlg>(); }

bool CCustomFunctionManagerDlg::EditItem(int row) {
  return EditRow<CCustomFunctionInfo, CCustomFunctionEditorDlg>(row);
}

bool CCustomFunctionManagerDlg::DeleteItem(int row) { return DropRow(row, false, IDS_CD_ASK_DROP_FUNCTION); }

// ----- Macros -----

CCustomMacroManagerDlg::CCustomMacroManagerDlg(QORHCTX ctx, const char* serverName, const char* application,
                                               CWnd* parent)
    : CCustomDefManagerDlg(IDD_CUSTOM_MACRO_MANAGER, ADM_HELP_MACRO_MANAGER, ctx, serverName, application, parent) {}

void CCustomMacroManagerDlg::SetupGrid() {
  SetHeaders(kMacroHeaders, kMacroColumns);
  grid->SetBoolOption(GRID_OPT_HEADERROW, TRUE);
}

// Must match kMacroHeaders in order and number; the expansion is put in display form as well, like
// specification and comment.
std::vector<std::string> CCustomMacroManagerDlg::RowTexts(const CObject* record) const {
  const AdmCustomMacro& m = static_cast<const CCustomMacroInfo*>(record)->value;
  return {m.scope, m.name, m.signature, admCdDisplayText(m.expansion), admCdDisplayText(m.spec),
          admCdDisplayText(m.comment), m.status};
}

// The flag and the reader must name the same kind, since the reader interprets the columns of the
// statement the flag selects.
bool CCustomMacroManagerDlg::LoadList(const CString& application) {
  return FillList<CCustomMacroInfo>(true, application, admCdReadMacros);
}

bool CCustomMacroManagerDlg::NewItem() { return EditNew<CCustomMacroInfo, CCustomMacroEditorDlg>(); }

bool CCustomMacroManagerDlg::EditItem(int row) { return EditRow<CCustomMacroInfo, CCustomMacroEditorDlg>(row); }

bool CCustomMacroManagerDlg::DeleteItem(int row) { return DropRow(row, true, IDS_CD_ASK_DROP_MACRO); }

// ----- The console commands -----

namespace {

// Opens a manager on the server and application of the active server browser. Without a connection
// or an active browser record it does nothing.
template <class Manager>
void runManager(HWND frame) {
  if (!g_connectionList) return;
  AdmObjectRecord* record = admGetActiveServerBrowserRecord();
  if (!record) return;
  AdmConnection* connection = admFindConnectionByServer(record->server);
  // If the record's server has no connection, the first in the list supplies the context, while
  // the record's own server name is still passed on.
  if (!connection) connection = g_connectionList;
  Manager dialog(connection->context, record->server, record->application, CWnd::FromHandle(frame));
  dialog.DoModal();
}

}  // namespace

void admFunctionManager(HWND frame) { runManager<CCustomFunctionManagerDlg>(frame); }
void admMacroManager(HWND frame) { runManager<CCustomMacroManagerDlg>(frame); }

// Commands 32772 and 32773: the server reloads the custom definitions (functions and macros
// alike) of the active server browser's application. The status line and the trace say what
// was done; a session that cannot be opened or a statement the server refuses is said in a
// message with the server's own words.
void admRefreshCustomDefinitions(HWND frame) {
  AdmObjectRecord* record = admGetActiveServerBrowserRecord();
  if (!record || !record->application[0]) return;
  AdmConnection* connection = admFindConnectionByServer(record->server);
  if (!connection) return;
  const std::string application = record->application;
  // No manager dialog and thus no pool exists here, so the command logs in with a session of its
  // own, which the pointer deletes on return.
  std::unique_ptr<TYarLSession> session(
      TYarLSession::Create(connection->context, connection->server, connection->user, connection->password));
  bool done = false;
  CString serverWords;
  if (session && session->Connect()) {
    // The session's own messages are turned off because a refusal is reported once below, together
    // with the server's words.
    session->SetShowMessages(FALSE);
    {
      // The block ends the wait cursor as soon as the statement is done, before any message box
      // appears.
      AdmWaitCursor wait;
      done = session->Execute(admCdRefreshStatement(application).c_str()) != FALSE;
    }
    // Copied while the session is still connected; a failed connect skips this and leaves the text
    // empty.
    if (!done) serverWords = session->messages;
    session->Disconnect();
  }
  char said[400] = "";
  admFormatOne(said, sizeof said, admLoadString(done ? IDS_CD_REFRESHED : IDS_CD_REFRESH_FAILED), application.c_str());
  admSetStatusLine(said);
  admTraceCall("%s", said);
  if (done) return;
  std::string shown = said;
  // The server's words go on a line of their own under the failure text. When the session could
  // not be opened there are none, and the failure text stands alone.
  if (!serverWords.IsEmpty()) shown += "\n" + text(serverWords);
  MessageBoxA(frame, shown.c_str(), admLoadString(IDS_CD_ERROR_CAPTION), MB_OK | MB_ICONEXCLAMATION);
}
