// The server information sheet of command 32 and its four pages. Every page reads the server
// the sheet shows through the sheet's state; the OS resources record is read once per
// refresh and shared by the System and Drives pages. The records' bytes are read by
// adm_serverinfo_text, which never reads past a record.
#include "adm_serverinfo.h"

#include <malloc.h>

#include <cstdio>
#include <string>

#include "adm_editor.h"
#include "adm_entry.h"
#include "adm_main.h"
#include "adm_serverinfo_ids.h"
#include "adm_serverinfo_text.h"
#include "adm_services.h"
#include "morvath_serverinfo_ids.h"
#include "tollrick_serverinfo_ids.h"

namespace {

// Shows a property sheet about one server, with pages for its configuration, system, drives and
// applications. The sheet owns a state holding the chosen connection and one operating system
// record; the pages only point to it and query or decode when they fill. Choosing another server
// in a page's combo sends the connection up to the sheet, which replaces the record and then
// refreshes the pages. The connection and the record must therefore be in place before a page
// fills, and a page may keep no pointer into the record across a refresh.
const DWORD kHelpConfig = 0xC0C8, kHelpSystem = 0xC0C9, kHelpDrives = 0xC0CA, kHelpApplications = 0xC0CB;
const DWORD kAppGridStyle = 0x10810000, kConfigGridStyle = 0x10810200;

// Does nothing for a null block, so failure paths can pass an out pointer whether or not the call
// filled it.
void freeBlock(void* block) {
  AdmServerInfoApi& api = admServerInfoApi();
  if (block && api.QorFree) api.QorFree(g_hApiInstance, block);
}

// The size of a block the client library handed out: its blocks come from the console's
// allocation callback (memAlloc), which takes them from the C runtime's heap.
size_t blockSize(const void* block) { return block ? _msize(const_cast<void*>(block)) : 0; }

// The buffer starts empty, so an id without a string gives an empty text; a text longer than 255
// characters is cut.
std::string messageText(int id) {
  char text[256] = "";
  LoadStringA(g_hMessageLib, id, text, sizeof text);
  return text;
}

std::string consoleText(int id) {
  char text[256] = "";
  LoadStringA(g_hInstance, id, text, sizeof text);
  return text;
}

// Gives an empty text when the call is not bound or fails, which blanks the field instead of
// showing a wrong time.
std::string elapsedSince(uint32_t start) {
  AdmServerInfoApi& api = admServerInfoApi();
  QORTIMEELAPSED e = {};
  if (!api.QorGetTimeElapsed || api.QorGetTimeElapsed(start, &e) != 0) return std::string();
  return admSIElapsedText(e.days, e.hours, e.minutes, e.seconds);
}

void setText(HWND page, int id, const std::string& text) { SetDlgItemTextA(page, id, text.c_str()); }

// A grid with its columns' locked header texts and the page's font.
void setUpGrid(TSpread& grid, CWnd* page, UINT id, DWORD style, const int* headers, int columns, CFont& font) {
  // The grid is created with an empty rectangle; the page's layout method gives it its place once
  // the columns exist.
  const RECT none = {0, 0, 0, 0};
  grid.Create(style, none, page, id);
  grid.SetRowCount(0);
  grid.SetColumnCount(columns);
  grid.SetBoolOption(GRID_OPT_HEADERROW, TRUE);
  // Grid columns count from 1 and row 0 is the header, so headers[0] goes to column 1, row 0.
  for (int c = 0; c < columns; ++c) grid.SetCellText(c + 1, 0, consoleText(headers[c]).c_str(), 1);
  if (!font.m_hObject) font.Attach(reinterpret_cast<HFONT>(::SendMessageA(page->m_hWnd, WM_GETFONT, 0, 0)));
  grid.SetFont(&font);
}

// Rows of name and value, locked, from row 1.
void fillPairs(TSpread& grid, const AdmSIPairs& pairs, CFont& font) {
  // Going through zero rows drops what an earlier fill left, so a shorter list cannot keep old
  // cells.
  grid.SetRowCount(0);
  grid.SetRowCount(static_cast<int>(pairs.size()));
  grid.SetRowFont(&font, GRID_ALL);
  int row = 0;
  for (const auto& p : pairs) {
    ++row;
    grid.SetCellText(1, row, p.first.c_str(), 1);
    grid.SetCellText(2, row, p.second.c_str(), 1);
  }
}

// The rectangle of a control in its page's client coordinates.
RECT childRect(HWND page, int id) {
  RECT r = {0, 0, 0, 0};
  HWND control = GetDlgItem(page, id);
  if (!control) return r;
  GetWindowRect(control, &r);
  // A RECT is passed as two POINTs, so the count of 2 converts both corners from screen to page
  // coordinates.
  MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

// Binds the library calls on first use and hands out the one shared table by reference, so a
// changed entry is seen by every later caller. The table is static and starts out zeroed, which is
// why callers test an entry for null before calling it.
AdmServerInfoApi& admServerInfoApi() {
  static AdmServerInfoApi api;
  static bool bound = false;
  if (!bound) {
    // Set before the libraries are loaded, so a failed load is not tried again on later calls.
    bound = true;
    HMODULE lib = admClientLibrary();
    admBindCall(lib, api.QorGetOSResources, "QorGetOSResources");
    admBindCall(lib, api.QorGetSysCfg, "QorGetSysCfg");
    admBindCall(lib, api.QorGetConfigValues, "QorGetConfigValues");
    admBindCall(lib, api.QorGetDatabaseStatus, "QorGetDatabaseStatus");
    admBindCall(lib, api.QorGetTimeElapsed, "QorGetTimeElapsed");
    admBindCall(lib, api.QorFree, "QorFree");
    admBindCall(LoadLibraryA("globlc32.dll"), api.GCTimeToString, "GCTimeToString");
  }
  return api;
}

// Leaves an empty string for a status that has no index. The string ids must stay consecutive and
// in index order: index 2 loads the id two after IDS_SI_STATUS_NOT_LOADED.
void admSIStatusText(unsigned status, char* buffer, int size) {
  if (!buffer || size <= 0) return;
  buffer[0] = 0;
  const int index = admSIStatusIndex(status);
  if (index >= 0) LoadStringA(g_hMessageLib, IDS_SI_STATUS_NOT_LOADED + index, buffer, size);
}

// Each usable combo entry carries its AdmConnection pointer as item data, which the sheet casts
// back on arrival. No selection, a null pointer or CB_ERR sends nothing, so the sheet keeps its
// present server.
void admSINotifyServerChange(CWnd* page, HWND combo) {
  LRESULT at = SendMessageA(combo, CB_GETCURSEL, 0, 0);
  if (at == CB_ERR) return;
  LRESULT data = SendMessageA(combo, CB_GETITEMDATA, at, 0);
  if (data == 0 || data == CB_ERR) return;
  // SendMessage returns only after the sheet has refreshed its pages, so this combo has already
  // been emptied and refilled by then; its old index must not be used afterwards.
  SendMessageA(GetParent(page->m_hWnd), ADM_SI_SERVERCHANGED, 0, data);
}

// ----- Pages -----

IMPLEMENT_DYNAMIC(CAdmSIPage, CPropertyPage)

QORHCTX CAdmSIPage::context() const {
  // Falls back to 0 while no state or connection is set, so a fill can pass the result on without
  // testing the pointers itself.
  return sheetState && sheetState->connection ? sheetState->connection->context : 0;
}

const char* CAdmSIPage::serverName() const {
  return sheetState && sheetState->connection ? sheetState->connection->server : "";
}

// Runs inside the base class's OnInitDialog through MFC's data exchange, and is what gives
// serverCombo its window handle.
void CAdmSIPage::DoDataExchange(CDataExchange* dx) { serverCombo = dx->PrepareCtrl(IDC_SI_SERVER); }

// The order matters: the base call sets serverCombo, InitControls creates the grids, and only then
// can the combo and the page be filled.
BOOL CAdmSIPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  InitControls();
  admFillServerCombo(serverCombo, serverName());
  Fill();
  return TRUE;
}

// A page that has not been shown yet has no window and is skipped; its own OnInitDialog fills it
// later from the sheet's current state.
void CAdmSIPage::Refresh() {
  if (!m_hWnd) return;
  SendMessageA(serverCombo, CB_RESETCONTENT, 0, 0);
  admFillServerCombo(serverCombo, serverName());
  Fill();
}

// Handles the server combo for all pages, then offers other commands to the page through
// OnPageCommand; a non-zero answer there ends the processing, and zero passes the message to MFC.
LRESULT CAdmSIPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_SI_SERVER && HIWORD(wParam) == CBN_SELCHANGE) {
        admSINotifyServerChange(this, serverCombo);
        return 0;
      }
      if (OnPageCommand(LOWORD(wParam), HIWORD(wParam))) return 0;
      break;
    case WM_SIZE: {
      // The base class handles the new size first, so the page's own layout works on the finished
      // window.
      LRESULT result = CPropertyPage::WindowProc(message, wParam, lParam);
      OnSize(LOWORD(lParam), HIWORD(lParam));
      return result;
    }
  }
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

// Applications page: one grid row per application and database.

IMPLEMENT_DYNCREATE(CAdmSIApplications, CAdmSIPage)

CAdmSIApplications::CAdmSIApplications() : CAdmSIPage(IDD_SI_APPLICATIONS) {}

void CAdmSIApplications::InitControls() {
  const int headers[4] = {IDS_SI_COL_APPLICATION, IDS_SI_COL_APP_STATUS, IDS_SI_COL_DATABASE, IDS_SI_COL_DB_STATUS};
  setUpGrid(grid, this, IDC_SI_APP_GRID, kAppGridStyle, headers, 4, dialogFont);
  LayoutGrid(-1, -1);
}

void CAdmSIApplications::LayoutGrid(int width, int height) {
  // A size message can arrive before InitControls has created the grid.
  if (!grid.m_hWnd) return;
  // A width of -1 asks for the present client size, as InitControls does when no size message
  // supplies one.
  if (width == -1) {
    RECT client;
    GetClientRect(m_hWnd, &client);
    width = client.right, height = client.bottom;
  }
  const int b = childRect(m_hWnd, IDC_SI_SERVER).bottom;
  const int cx = GetSystemMetrics(SM_CXHSCROLL), cy = GetSystemMetrics(SM_CYVSCROLL);
  // With both metrics 17, a 400 by 300 page and the combo ending at 40, the grid gets position (8,
  // 48) and size 383 by 243, which leaves 9 pixels at the right and bottom.
  MoveWindow(grid.m_hWnd, cx / 2, b + cy / 2, width - cx, height - b - cy, TRUE);
  grid.SpreadColumns();
}

// The grid is emptied before the query, so a failed call leaves no rows of the server shown
// before.
void CAdmSIApplications::Fill() {
  grid.SetRowCount(0);
  AdmServerInfoApi& api = admServerInfoApi();
  uint16_t count = 0;
  QORDBSTATUSENTRY* list = nullptr;
  QORSTS st = api.QorGetDatabaseStatus ? api.QorGetDatabaseStatus(context(), nullptr, nullptr, &count, &list)
                                       : QOR_STS_NOT_DONE;
  if (st != 0) {
    freeBlock(list);
    return;
  }
  // The status texts are loaded once, not once per row.
  char statusTexts[5][80];
  for (unsigned s = 0; s < 5; ++s) admSIStatusText(s, statusTexts[s], sizeof statusTexts[s]);
  // A status without an index uses slot 4. Any other indexes the table by its own value, so a new
  // status that gets an index must be below 5 or the table must grow.
  auto statusText = [&](unsigned status) { return statusTexts[admSIStatusIndex(status) < 0 ? 4 : status]; };
  const std::vector<AdmSIStatusRow> rows = admSIReadDatabaseStatus(list, count);
  SendMessageA(grid.m_hWnd, WM_SETREDRAW, FALSE, 0);
  // All rows at once with the page's font, each font call covering every row: a font
  // call per row costs the grid a row-height fit each time.
  grid.SetRowCount(static_cast<int>(rows.size()));
  grid.SetRowFont(&dialogFont, GRID_ALL);
  int row = 0;
  for (const AdmSIStatusRow& r : rows) {
    ++row;
    grid.SetCellText(1, row, r.application.c_str(), 1);
    grid.SetCellText(2, row, statusText(r.applicationStatus), 1);
    grid.SetCellText(3, row, r.database.c_str(), 1);
    grid.SetCellText(4, row, statusText(r.databaseStatus), 1);
  }
  // Drawing was off while the cells were set, so the grid has to be invalidated to show them.
  SendMessageA(grid.m_hWnd, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(grid.m_hWnd, nullptr, TRUE);
  freeBlock(list);
}

// Configuration page: the server's name, version and running time, its configuration values
// and its system configuration items.

IMPLEMENT_DYNCREATE(CAdmSIConfig, CAdmSIPage)

CAdmSIConfig::CAdmSIConfig() : CAdmSIPage(IDD_SI_CONFIG) {}

void CAdmSIConfig::InitControls() {
  const int headers[2] = {IDS_SI_COL_VARIABLE, IDS_SI_COL_VALUE};
  setUpGrid(valuesGrid, this, IDC_SI_CFG_VALUES, kConfigGridStyle, headers, 2, dialogFont);
  setUpGrid(itemsGrid, this, IDC_SI_CFG_GRIDAREA2, kConfigGridStyle, headers, 2, dialogFont);
  LayoutGrids(-1, -1);
}

// Ignores the size it is given and places each grid by its frame control, so the frames decide the
// layout.
void CAdmSIConfig::LayoutGrids(int, int) {
  if (!valuesGrid.m_hWnd) return;
  const int cx = GetSystemMetrics(SM_CXVSCROLL), cy = GetSystemMetrics(SM_CYHSCROLL);
  const struct { TSpread* grid; int frame; } places[2] = {{&valuesGrid, IDC_SI_CFG_VALUESFRAME},
                                                           {&itemsGrid, IDC_SI_CFG_ITEMSFRAME}};
  for (const auto& p : places) {
    if (!p.grid->m_hWnd) continue;
    const RECT r = childRect(m_hWnd, p.frame);
    // With both metrics 17, the grid starts 8 pixels in and 17 down from its frame's corner and is
    // 17 narrower and 25 lower than the frame, which leaves 8 pixels below it.
    MoveWindow(p.grid->m_hWnd, r.left + cx / 2, r.top + cy, (r.right - r.left) - cx, r.bottom - 3 * cy / 2 - r.top,
               TRUE);
    p.grid->SpreadColumns();
  }
}

// Both calls must succeed before anything on the page changes, so the two grids are not filled
// from a half answered query. Each way out after the first call frees the blocks obtained so far.
void CAdmSIConfig::Fill() {
  if (!sheetState || !sheetState->osResources) return;
  AdmServerInfoApi& api = admServerInfoApi();
  QORCONFIGVALUES* values = nullptr;
  QORSYSCFG* cfg = nullptr;
  if (!api.QorGetConfigValues || api.QorGetConfigValues(context(), &values) != 0) {
    freeBlock(values);
    return;
  }
  if (!api.QorGetSysCfg || api.QorGetSysCfg(context(), &cfg) != 0) {
    freeBlock(cfg);
    freeBlock(values);
    return;
  }
  AdmSISysCfgView view;
  AdmSIPairs pairs;
  // Each record is decoded on its own, so one that cannot be read does not keep the other from
  // being shown.
  if (admSIReadSysCfg(cfg, blockSize(cfg), view)) {
    setText(m_hWnd, IDC_SI_CFG_SERVER, view.server);
    setText(m_hWnd, IDC_SI_ELAPSED, elapsedSince(view.startTime));
    setText(m_hWnd, IDC_SI_CFG_VERSION, view.version);
    fillPairs(itemsGrid, view.items, dialogFont);
  }
  if (admSIReadConfigValues(values, blockSize(values), pairs)) fillPairs(valuesGrid, pairs, dialogFont);
  freeBlock(cfg);
  freeBlock(values);
}

// Drives page: the list of drives, and the details of the one selected.

IMPLEMENT_DYNCREATE(CAdmSIDrives, CAdmSIPage)

CAdmSIDrives::CAdmSIDrives() : CAdmSIPage(IDD_SI_DRIVES) {}

// Empties the list before reading the record, because the old entries hold offsets into a record
// that a refresh has already freed.
void CAdmSIDrives::Fill() {
  AdmWaitCursor wait;
  HWND list = GetDlgItem(IDC_SI_DRV_LIST);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  AdmSIOsView view;
  if (!sheetState || !sheetState->osResources ||
      !admSIReadOSResources(sheetState->osResources, sheetState->osResourcesSize, view))
    return;
  char count[16];
  snprintf(count, sizeof count, "%lu", (unsigned long)view.drives.size());
  setText(m_hWnd, IDC_SI_DRV_COUNT, count);
  HDC dc = GetDC(list);
  // A fresh DC does not carry the list's font, so it is selected here to make the measured widths
  // match the drawn text.
  HGDIOBJ old = dc ? SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0))) : nullptr;
  LONG widest = 0;
  for (const AdmSIDrive& d : view.drives) {
    LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(d.name.c_str()));
    // An entry that could not be added has no index to attach data to, so it is left out of the
    // width as well.
    if (at == LB_ERR || at == LB_ERRSPACE) continue;
    // The item holds the entry's offset in the sheet's record, which is re-read (and the list
    // refilled) on every refresh.
    SendMessageA(list, LB_SETITEMDATA, at, static_cast<LPARAM>(d.offset));
    SIZE size = {0, 0};
    if (dc && GetTextExtentPoint32A(dc, d.name.c_str(), static_cast<int>(d.name.size()), &size) && size.cx > widest)
      widest = size.cx;
  }
  if (dc) {
    SelectObject(dc, old);
    ReleaseDC(list, dc);
  }
  // A list box does not work out its own scroll width. Names 40, 75 and 60 pixels wide give an
  // extent of 75.
  SendMessageA(list, LB_SETHORIZONTALEXTENT, widest, 0);
  if (SendMessageA(list, LB_GETCOUNT, 0, 0) > 0) {
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the details of the first drive have to be filled by
    // a direct call.
    OnDriveSelected();
  }
}

// Decodes the selected drive afresh from the sheet's record, using the offset kept as item data.
// Without a selection the six fields get the values of a default AdmSIDrive.
void CAdmSIDrives::OnDriveSelected() {
  HWND list = GetDlgItem(IDC_SI_DRV_LIST);
  const int ids[6] = {IDC_SI_DRV_FILESYSTEM, IDC_SI_DRV_LABEL, IDC_SI_DRV_TYPE,
                      IDC_SI_DRV_TOTAL,      IDC_SI_DRV_FREE,  IDC_SI_DRV_SERIAL};
  LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  AdmSIDrive d;
  const bool valid = at != LB_ERR && sheetState && sheetState->osResources &&
                     admSIReadDrive(sheetState->osResources, sheetState->osResourcesSize,
                                    static_cast<size_t>(SendMessageA(list, LB_GETITEMDATA, at, 0)), d);
  // A selected entry whose offset cannot be read leaves the fields as they are.
  if (at != LB_ERR && !valid) return;
  // The order must match ids above, since the loop pairs the two arrays by position.
  const std::string texts[6] = {d.fileSystem, d.label, d.type, d.totalMB, d.freeMB, d.serial};
  for (int i = 0; i < 6; ++i) setText(m_hWnd, ids[i], texts[i]);
}

BOOL CAdmSIDrives::OnPageCommand(int id, int code) {
  if (id != IDC_SI_DRV_LIST || code != LBN_SELCHANGE) return FALSE;
  OnDriveSelected();
  return TRUE;
}

// System page: the machine's figures.

IMPLEMENT_DYNCREATE(CAdmSISystem, CAdmSIPage)

CAdmSISystem::CAdmSISystem() : CAdmSIPage(IDD_SI_SYSTEM) {}

// Decodes the shared record into a local view and fills the fields from it; without a readable
// record the fields are not touched.
void CAdmSISystem::Fill() {
  AdmWaitCursor wait;
  AdmSIOsView view;
  if (!sheetState || !sheetState->osResources ||
      !admSIReadOSResources(sheetState->osResources, sheetState->osResourcesSize, view))
    return;
  setText(m_hWnd, IDC_SI_SYS_PLATFORM, view.system);
  setText(m_hWnd, IDC_SI_ELAPSED, elapsedSince(view.startTime));
  char date[400] = "";
  AdmServerInfoApi& api = admServerInfoApi();
  // A missing call or a negative result clears the buffer, so no partly written date is shown.
  if (!api.GCTimeToString || api.GCTimeToString(nullptr, view.dateFields, date, sizeof date, "%#c", -1, 8) < 0)
    date[0] = 0;
  setText(m_hWnd, IDC_SI_SYS_DATE, date);
  setText(m_hWnd, IDC_SI_SYS_PROCESSORS, view.processors);
  setText(m_hWnd, IDC_SI_SYS_PROCTYPE, view.processorType);
  const int memoryIds[3] = {IDC_SI_SYS_MEMORY, IDC_SI_SYS_MEMFREE, IDC_SI_SYS_MEMLOAD};
  const int pageIds[3] = {IDC_SI_SYS_PAGEFILE, IDC_SI_SYS_PAGEFREE, IDC_SI_SYS_VIRTFREE};
  // Entry i of each value array goes to entry i of the matching id array, so the ids must keep the
  // order in which the view stores its figures.
  for (int i = 0; i < 3; ++i) {
    setText(m_hWnd, memoryIds[i], view.memory[i]);
    setText(m_hWnd, pageIds[i], view.pageFile[i]);
  }
  const std::string flagNames[4] = {messageText(IDS_SI_FLAG_MULTIPROCESSOR), messageText(IDS_SI_FLAG_NETWORK),
                                    messageText(IDS_SI_FLAG_MOUSE), messageText(IDS_SI_FLAG_REMOTE)};
  setText(m_hWnd, IDC_SI_SYS_FLAGS, admSIFlagText(view.flags, flagNames));
  setText(m_hWnd, IDC_SI_SYS_NAMES, view.names);
}

// ----- Sheet -----

IMPLEMENT_DYNAMIC(CAdmSISheet, CPropertySheet)

CAdmSISheet::CAdmSISheet(const char* caption, HWND parent, UINT firstPage) : CPropertySheet(caption, nullptr, firstPage) {
  // The pages are members of the sheet, so they live as long as it does. The order of the AddPage
  // calls is the order of the tabs, which makes firstPage 0 the configuration page.
  m_psh.hwndParent = parent;
  m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_HASHELP;
  AddPage(&configPage);
  AddPage(&systemPage);
  AddPage(&drivesPage);
  AddPage(&applicationsPage);
}

// The sheet owns the record but only borrows the connection, so just the record is released.
CAdmSISheet::~CAdmSISheet() { freeBlock(state.osResources); }

// Has to run before DoModal, which creates the pages from these fields; they decide the module in
// which the dialog templates are looked up.
void CAdmSISheet::SetTemplateModule(HINSTANCE module) {
  for (int i = 0; i < GetPageCount(); ++i) {
    GetPage(i)->m_hTemplateModule = module;
    GetPage(i)->m_psp.hInstance = module;
  }
}

// Must be called before DoModal, because the pages fill themselves from this state as they are
// created. They are given the state even when the read fails, and the caller gets the status.
QORSTS CAdmSISheet::SetConnection(AdmConnection* connection) {
  state.connection = connection;
  QORSTS st = ReadOSResources();
  for (CAdmSIPage* page : {static_cast<CAdmSIPage*>(&configPage), static_cast<CAdmSIPage*>(&systemPage),
                           static_cast<CAdmSIPage*>(&drivesPage), static_cast<CAdmSIPage*>(&applicationsPage)})
    page->sheetState = &state;
  return st;
}

// Releases the old record and clears pointer and size before asking for a new one. After a failure
// the pages find null instead of the previous server's record, and the destructor cannot free the
// same block twice.
QORSTS CAdmSISheet::ReadOSResources() {
  freeBlock(state.osResources);
  state.osResources = nullptr;
  state.osResourcesSize = 0;
  AdmServerInfoApi& api = admServerInfoApi();
  if (!api.QorGetOSResources || !state.connection) return QOR_STS_NOT_DONE;
  QOROSRESOURCES* record = nullptr;
  QORSTS st = api.QorGetOSResources(state.connection->context, &record);
  if (st != 0) {
    // A failed call may still have set the pointer, so it goes to freeBlock, which ignores null.
    freeBlock(record);
    return st;
  }
  state.osResources = record;
  state.osResourcesSize = blockSize(record);
  return 0;
}

void CAdmSISheet::RefreshAll() {
  AdmWaitCursor wait;
  // Comes first because the pages decode the new record while they refresh.
  ReadOSResources();
  configPage.Refresh();
  systemPage.Refresh();
  drivesPage.Refresh();
  applicationsPage.Refresh();
}

void CAdmSISheet::ShowPageHelp() {
  const CPropertyPage* page = GetActivePage();
  if (page == &configPage) admShowHelp(kHelpConfig);
  else if (page == &systemPage) admShowHelp(kHelpSystem);
  else if (page == &drivesPage) admShowHelp(kHelpDrives);
  else if (page == &applicationsPage) admShowHelp(kHelpApplications);
  else MessageBeep(0);
}

// Relabels the two standard buttons: IDOK becomes the closing one and IDCANCEL the refreshing one,
// which is the meaning OnCommand gives them.
BOOL CAdmSISheet::OnInitDialog() {
  const struct { int button, text; } buttons[2] = {{IDOK, IDS_SI_CLOSE}, {IDCANCEL, IDS_SI_REFRESH}};
  for (const auto& b : buttons) {
    HWND button = ::GetDlgItem(m_hWnd, b.button);
    if (!button) continue;
    char text[81] = "";
    LoadStringA(g_hMessageLib, b.text, text, sizeof text);
    SetWindowTextA(button, text);
  }
  const BOOL result = CPropertySheet::OnInitDialog();
  admCenterOnWindow(m_hWnd, g_hwndFrame);
  return result;
}

BOOL CAdmSISheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    // Returning TRUE without calling the base class keeps the sheet open, where IDCANCEL would
    // otherwise end it.
    case IDCANCEL: RefreshAll(); return TRUE;
    case IDHELP: ShowPageHelp(); return TRUE;
  }
  return CPropertySheet::OnCommand(wParam, lParam);
}

LRESULT CAdmSISheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == ADM_SI_SERVERCHANGED) {
    // The new connection is stored before the refresh, since both the record and the pages' own
    // queries use it.
    state.connection = reinterpret_cast<AdmConnection*>(lParam);
    RefreshAll();
    return 0;
  }
  // Button 2 refreshes, so the window's Close must not turn into it.
  if ((message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) || message == WM_CLOSE) {
    EndDialog(IDCANCEL);
    return 0;
  }
  return CPropertySheet::WindowProc(message, wParam, lParam);
}

// Command 32.
void admServerInfo(HWND frame) {
  admTraceCall("admServerInfo");
  AdmConnection* connection = admChooseConnection(frame);
  // Without a connection there is nothing to show, so the command ends before a sheet is made.
  if (!connection) return;
  const std::string caption = messageText(IDS_SI_CAPTION);
  CAdmSISheet* sheet = new CAdmSISheet(caption.c_str(), frame, 0);
  sheet->SetTemplateModule(g_hDialogLib);
  // The sheet opens also when the OS resources cannot be read.
  sheet->SetConnection(connection);
  sheet->DoModal();
  // DoModal has returned and the windows are gone, so deleting the sheet here also frees the last
  // record through its destructor.
  delete sheet;
}
