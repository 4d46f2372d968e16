// The database information dialog "ADM_TABDBINFO": what the server reports about one database
// on seven pages of the tab strip. It only reads. The information, state and file list are
// fetched once the dialog shows (and on every refresh); the run-time statistics at once for a
// database that is started, otherwise after the user agreed on switching to their pages. The
// records are read into texts by adm_dbinfo_text.cpp.
#include "adm_dbinfo.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "adm_dbinfo_ids.h"
#include "adm_dbinfo_text.h"
#include "adm_editor.h"
#include "adm_folder.h"
#include "adm_main.h"
#include "adm_tabstrip.h"
#include "adm_viewer.h"
#include "morvath_dbinfo_ids.h"
#include "ss32d25.h"
#include "tollrick_dbinfo_ids.h"

namespace {

// Runs the dialog as a chain of posted messages: initialization hides the pages and sets up the
// grids, ADM_INFO_LOAD fetches the basic records, and ADM_INFO_STATS fetches the run-time
// statistics. The AdmDbInfoBlock on admRunDatabaseInfo's stack is the shared state, with the
// browser, the last statistics record and the flag that lets the statistics pages open without a
// question. Records are read into views, and their texts go into controls and grids. The tab strip
// calls back into the dialog procedure for its setup, labels and page changes.
const uint32_t kStripKey = IDC_DBI_FRAME;
const int kPageCount = 7;
const int kListHeaderName = 2014, kValueHeader = 2036;
const int kVolumeHeaders[4] = {2039, 2040, 2041, 2042};

// One tab: the label's message id, the first and last control id of its page, both included, and
// the help topic. A control belongs to a page by its id alone, so a new control must get an id
// inside the right range.
struct Page {
  int label;
  int first, last;
  DWORD help;
};
// The position is the tab index. Code below relies on it: tab 2 gets its currency labels disabled
// again, and tabs 3 and 4 need the statistics, so moving a page means changing those numbers too.
const Page kPages[kPageCount] = {
    {IDS_INFO_TAB_GENERAL, 104, 124, 0xC0CD},    {IDS_INFO_TAB_STORAGE, 201, 251, 0xC135},
    {IDS_INFO_TAB_CURRENCY, 301, 315, 0xC0CE},   {IDS_INFO_TAB_STATISTICS, 401, 414, 0xC0CF},
    {IDS_INFO_TAB_RUNTIME, 501, 510, 0xC0D0},    {IDS_INFO_TAB_FILES, 601, 606, 0xC0D1},
    {IDS_INFO_TAB_OPERATIONS, 701, 707, 0xC0D2}};

AdmDbInfoBlock* blockOf(HWND dlg) { return reinterpret_cast<AdmDbInfoBlock*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

// The size bounds what the readers may take from a record; a null record counts as 0 bytes. _msize
// works only on the start of a block from the heap of the C runtime this module uses.
size_t blockSize(const void* block) { return block ? _msize(const_cast<void*>(block)) : 0; }

// Null is skipped, so callers may pass a record that was never fetched.
void freeRecord(void* record) {
  AdmInfoApi& api = admInfoApi();
  if (record && api.QorFree) api.QorFree(g_hApiInstance, record);
}

std::string messageText(int id) {
  // Starts zeroed, so a string that is not found gives an empty text; a longer one is cut at 255
  // characters.
  char text[256] = "";
  LoadStringA(g_hMessageLib, static_cast<UINT>(id), text, sizeof text);
  return text;
}

// A nonzero id wins over the literal text.
std::string textOf(const AdmInfoText& t) { return t.id ? messageText(t.id) : t.text; }

// A date of a record through the locale library, the empty-field text when it is no date.
std::string dateText(const AdmInfoDate& date, const char* format) {
  AdmInfoApi& api = admInfoApi();
  char text[128] = "";
  if (!date.valid || !api.GCTimeToString || api.GCTimeToString(nullptr, date.fields, text, sizeof text, format, -1, 8) < 0)
    return messageText(IDS_INFO_EMPTY);
  return text;
}

std::string elapsedText(uint32_t start) {
  AdmInfoApi& api = admInfoApi();
  QORTIMEELAPSED e = {};
  // A start of 0, a call that is not bound and a failed call all give the same empty-field text.
  if (!start || !api.QorGetTimeElapsed || api.QorGetTimeElapsed(start, &e) != 0) return messageText(IDS_INFO_EMPTY);
  return admInfoElapsed(e.days, e.hours, e.minutes, e.seconds);
}

// ----- The grids' calls, bound by ordinal from the library that owns the grid class -----

struct GridCalls {
  // Each pointer stays null when its ordinal is not exported, so callers test the ones they use.
  GridSetCountFn setRowCount = nullptr, setColumnCount = nullptr;
  GridGetCountFn getRowCount = nullptr, getColumnCount = nullptr;
  GridSetCellTextFn setCellText = nullptr;
  GridSetFontFn setFont = nullptr;
  GridSetCellTypeFn setCellType = nullptr;
  GridSetGridColorsFn setGridColors = nullptr;
  GridSetSizeFn setColumnWidth = nullptr;
  GridGetSizeFn getColumnWidth = nullptr;
  GridGetCellTextFn getCellText = nullptr;
};

// Takes the library from the window's class, so no global handle to it is needed. Nothing is
// cached: the pointers are looked up again on each use, and a null window gives a set of null
// pointers.
GridCalls gridCalls(HWND grid) {
  GridCalls c;
  HMODULE lib = grid ? reinterpret_cast<HMODULE>(GetClassLongPtrA(grid, GCLP_HMODULE)) : nullptr;
  if (!lib) return c;
  // The type of the member passed in decides the cast. MAKEINTRESOURCEA turns the ordinal into the
  // form that GetProcAddress accepts in place of a name.
  auto bind = [lib](auto& fn, int ordinal) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(
        reinterpret_cast<void*>(GetProcAddress(lib, MAKEINTRESOURCEA(ordinal))));
  };
  bind(c.setRowCount, GRID_ORD_SETROWCOUNT);
  bind(c.getRowCount, GRID_ORD_GETROWCOUNT);
  bind(c.setColumnCount, GRID_ORD_SETCOLUMNCOUNT);
  bind(c.getColumnCount, GRID_ORD_GETCOLUMNCOUNT);
  bind(c.setCellText, GRID_ORD_SETCELLTEXT);
  bind(c.setFont, GRID_ORD_SETFONT);
  bind(c.setCellType, GRID_ORD_SETCELLTYPE);
  bind(c.setGridColors, GRID_ORD_SETGRIDCOLORS);
  bind(c.setColumnWidth, GRID_ORD_SETCOLUMNWIDTH);
  bind(c.getColumnWidth, GRID_ORD_GETCOLUMNWIDTH);
  bind(c.getCellText, GRID_ORD_GETCELLTEXT);
  return c;
}

HFONT dialogFont(HWND dlg) { return reinterpret_cast<HFONT>(SendMessageA(dlg, WM_GETFONT, 0, 0)); }

void emptyGrid(HWND grid) {
  GridCalls c = gridCalls(grid);
  if (c.setRowCount) c.setRowCount(grid, 0);
}

// Rows of up to five texts with the same alignments; then the columns spread.
void fillGrid(HWND dlg, int gridId, const std::vector<std::vector<std::string>>& rows, const int* alignments) {
  HWND grid = GetDlgItem(dlg, gridId);
  emptyGrid(grid);
  // Keeps the grid from painting after each added row. It must be switched on again below, or the
  // new rows would not show.
  SendMessageA(grid, WM_SETREDRAW, FALSE, 0);
  for (const std::vector<std::string>& row : rows) {
    int n = admAddInfoGridRow(dlg, grid, alignments);
    // Points into the row's own strings, which outlive the call below. Places without a text stay
    // null and leave their cells alone.
    const char* texts[5] = {};
    for (size_t i = 0; i < row.size() && i < 5; ++i) texts[i] = row[i].c_str();
    admSetInfoGridRow(grid, n, texts);
  }
  SendMessageA(grid, WM_SETREDRAW, TRUE, 0);
  admSpreadGridColumns(grid);
}

// ----- Loading -----

struct Records {
  // Owns the records of one load and frees them on each way out of OnLoad, the early return
  // included. A copy would free them twice, so pass it by reference, as showGrids takes it.
  QORDBINFO* info = nullptr;
  QORDBSTATE* state = nullptr;
  QORDBFILE* files = nullptr;
  uint16_t fileCount = 0;
  ~Records() {
    freeRecord(info);
    freeRecord(state);
    freeRecord(files);
  }
};

// A currency database's fields that stay disabled whenever their page shows.
const char kDisabledProp[] = "AdmDbInfoCurrency";

// Showing a page enables all its controls, so this has to run after each show to disable the
// currency labels again. The property set by showFields tells whether it applies.
void disableForKind(HWND dlg) {
  if (!GetPropA(dlg, kDisabledProp)) return;
  for (int id : {IDC_DBI_LINKED_LABEL, IDC_DBI_CONVERSION_LABEL, IDC_DBI_TYPE_LABEL}) EnableWindow(GetDlgItem(dlg, id), FALSE);
}

void showFields(HWND dlg, const AdmDbInfoView& view) {
  for (const AdmInfoField& f : view.fields) SetDlgItemTextA(dlg, f.control, textOf(f.value).c_str());
  // The property is only a flag. Its value must not be 0, as GetPropA returns null for a property
  // that is absent. Removing it matters on a refresh, when the earlier load may have set it.
  if (view.currency) SetPropA(dlg, kDisabledProp, reinterpret_cast<HANDLE>(1));
  else RemovePropA(dlg, kDisabledProp);
  for (int id : view.disabled) EnableWindow(GetDlgItem(dlg, id), FALSE);
  SetDlgItemTextA(dlg, IDC_DBI_ELAPSED, elapsedText(view.startTime).c_str());
}

void showGrids(HWND dlg, const AdmDbInfoView& view, const Records& r) {
  std::vector<std::vector<std::string>> rows;
  for (const std::vector<AdmInfoText>& v : view.volumes) {
    std::vector<std::string> row;
    for (const AdmInfoText& t : v) row.push_back(textOf(t));
    rows.push_back(row);
  }
  const int volumeAlign[4] = {1, 3, 1, 3};
  fillGrid(dlg, IDC_DBI_VOLUMES, rows, volumeAlign);

  char timeFormat[ADM_TIME_FORMAT_SIZE] = "";
  admBuildTimeFormat(timeFormat, 4);
  // The date part comes first, then the time pattern that admBuildTimeFormat wrote; both the start
  // and end columns use the result.
  std::string format = std::string("%x ") + timeFormat;
  rows.clear();
  for (const AdmInfoOperation& op : view.operations)
    rows.push_back({textOf(op.kind), op.user, dateText(op.start, format.c_str()), dateText(op.end, format.c_str()),
                    textOf(op.note)});
  const int operationAlign[5] = {1, 1, 1, 1, 1};
  fillGrid(dlg, IDC_DBI_OPERATIONS, rows, operationAlign);

  rows.clear();
  for (const std::vector<AdmInfoText>& f : admDbReadFiles(r.files, r.fileCount, blockSize(r.files))) {
    std::vector<std::string> row;
    for (const AdmInfoText& t : f) row.push_back(textOf(t));
    rows.push_back(row);
  }
  const int fileAlign[4] = {1, 1, 1, 1};
  fillGrid(dlg, IDC_DBI_FILES, rows, fileAlign);
}

// Runs after initialization and again on each refresh. Each record is requested only if the one
// before came back with status 0. If one fails or cannot be read, the whole dialog closes with
// IDCANCEL, on a refresh as well.
void OnLoad(HWND dlg) {
  AdmDbInfoBlock* block = blockOf(dlg);
  AdmInfoApi& api = admInfoApi();
  AdmObjectRecord* rec = admGetRecord(block->browser);
  QORHCTX context = admFolderData(block->browser)->context;
  Records r;
  QORSTS st = admUnderWaitCursor([&]() -> QORSTS {
    // Tested together up front, so no record is fetched when one of the calls is not available.
    if (!api.QorGetDatabaseInfo || !api.QorGetDatabaseState || !api.QorListDbFiles) return QOR_STS_NOT_DONE;
    QORSTS s = api.QorGetDatabaseInfo(context, rec->application, rec->database, &r.info);
    if (s == 0) s = api.QorGetDatabaseState(context, rec->application, rec->database, &r.state);
    if (s == 0) s = api.QorListDbFiles(context, rec->application, rec->database, 3, &r.fileCount, &r.files);
    return s;
  });
  AdmDbInfoView view;
  if (st != 0 || !admDbReadInfo(r.info, blockSize(r.info), r.state, blockSize(r.state),
                                admGetServerVersionCode(context), view)) {
    EndDialog(dlg, IDCANCEL);
    return;
  }
  // Status 2 counts as the user's consent: the flag is set without a question and the statistics
  // follow as their own message, after this load is done. A refresh in that state fetches them
  // again; with another status it leaves them as they are.
  if (view.status == 2) {
    block->requested = 1;
    PostMessageA(dlg, ADM_INFO_STATS, 0, 0);
  }
  SetDlgItemTextA(dlg, IDC_DBI_APPLICATION, view.application.c_str());
  SetDlgItemTextA(dlg, IDC_DBI_DATABASE, view.database.c_str());
  SetDlgItemTextA(dlg, IDC_DBI_SERVER, rec->server);
  showFields(dlg, view);
  showGrids(dlg, view, r);
}

void OnLoadStats(HWND dlg) {
  AdmDbInfoBlock* block = blockOf(dlg);
  AdmInfoApi& api = admInfoApi();
  // The old record is freed and the pointer cleared before the new request, so a failed call
  // cannot leave a pointer to freed memory for OnEntrySelected or OnDestroy.
  freeRecord(block->stats);
  block->stats = nullptr;
  AdmObjectRecord* rec = admGetRecord(block->browser);
  QORHCTX context = admFolderData(block->browser)->context;
  QORSMSTATS storage = {};
  uint16_t count = 0;
  QORSMSTATSENTRY* list = nullptr;
  QORSTS st = admUnderWaitCursor([&]() -> QORSTS {
    if (!api.QorGetDatabaseStats || !api.QorGetSMStats) return QOR_STS_NOT_DONE;
    // This record goes into the block and not into a local variable, because OnEntrySelected reads
    // it again on each selection.
    QORSTS s = api.QorGetDatabaseStats(context, rec->application, rec->database, &block->stats);
    if (s == 0 && block->stats) s = api.QorGetSMStats(context, rec->application, rec->database, &storage, &count, &list);
    return s;
  });
  AdmDbStatsView stats;
  // The storage list has no owner object, so it is freed by hand here and again after its rows are
  // shown.
  if (st != 0 || !admDbReadStats(block->stats, blockSize(block->stats), stats)) {
    freeRecord(list);
    return;
  }
  SetDlgItemTextA(dlg, IDC_DBI_ENTRY_COUNT, stats.entryCount.c_str());
  std::vector<std::vector<std::string>> rows;
  for (const auto& row : stats.rows) rows.push_back({messageText(row.first), textOf(row.second)});
  const int align[2] = {1, 1};
  fillGrid(dlg, IDC_DBI_STATS, rows, align);

  SetDlgItemTextA(dlg, IDC_DBI_TAKEN, dateText(admInfoReadDate(storage.taken), "%#c").c_str());
  rows.clear();
  for (const auto& row : admDbReadStorage(list, count, blockSize(list))) rows.push_back({row.first, textOf(row.second)});
  fillGrid(dlg, IDC_DBI_STORAGE, rows, align);
  freeRecord(list);

  HWND entries = GetDlgItem(dlg, IDC_DBI_ENTRIES);
  SendMessageA(entries, LB_RESETCONTENT, 0, 0);
  HDC dc = GetDC(entries);
  // A fresh device context holds the system font, so the list box's own font is selected for
  // measuring. The old one goes back before the context is released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(entries, WM_GETFONT, 0, 0)));
  LONG widest = 0;
  for (size_t i = 0; i < stats.entries.size(); ++i) {
    const std::string& name = stats.entries[i].name;
    LRESULT at = SendMessageA(entries, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    // Stores the index into stats.entries, so the row still leads to its entry if the list box
    // orders its rows differently.
    SendMessageA(entries, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
    SIZE size = {};
    GetTextExtentPoint32A(dc, name.c_str(), static_cast<int>(name.size()), &size);
    if (size.cx > widest) widest = size.cx;
  }
  SelectObject(dc, old);
  ReleaseDC(entries, dc);
  // A list box does not work out its scroll width from its strings, so it gets the widest text in
  // pixels. Names wider than the box could otherwise not be scrolled into view.
  SendMessageA(entries, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest), 0);
  SendMessageA(entries, LB_SETCURSEL, 0, 0);
  // LB_SETCURSEL sends no notification; this one fills the detail fields for the first entry.
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_DBI_ENTRIES, LBN_SELCHANGE), reinterpret_cast<LPARAM>(entries));
}

// Reads the kept record again instead of holding a parsed view between messages. The index from
// the item data is checked against this new reading before it is used.
void OnEntrySelected(HWND dlg) {
  AdmDbInfoBlock* block = blockOf(dlg);
  LRESULT sel = SendDlgItemMessageA(dlg, IDC_DBI_ENTRIES, LB_GETCURSEL, 0, 0);
  AdmDbStatsView stats;
  if (sel == LB_ERR || !admDbReadStats(block->stats, blockSize(block->stats), stats)) return;
  size_t i = static_cast<size_t>(SendDlgItemMessageA(dlg, IDC_DBI_ENTRIES, LB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
  if (i >= stats.entries.size()) return;
  SetDlgItemTextA(dlg, IDC_DBI_ENTRY_KIND, textOf(stats.entries[i].kind).c_str());
  SetDlgItemTextA(dlg, IDC_DBI_ENTRY_FIRST, stats.entries[i].first.c_str());
  SetDlgItemTextA(dlg, IDC_DBI_ENTRY_SECOND, stats.entries[i].second.c_str());
}

// ----- The tab strip -----

void admShowDbInfoPage(HWND dlg, uint32_t tab, int show) {
  if (tab >= static_cast<uint32_t>(kPageCount)) return;
  admShowControlRange(dlg, show, kPages[tab].first, kPages[tab].last);
  // Must come after the range is shown, which enables every control in it.
  if (tab == 2 && show == SW_SHOW) disableForKind(dlg);
}

// Returns 1 when a statistics page may open. A Yes sets the flag and posts the load, so the
// question does not come again in this dialog; a No leaves the flag at 0, and the next switch to
// such a page asks again.
int admConfirmRuntimeStats(HWND dlg) {
  AdmDbInfoBlock* block = blockOf(dlg);
  if (!block->requested &&
      admMessageBox(dlg, g_hMessageLib, IDS_INFO_STATS_QUESTION, IDS_INFO_STATS_CAPTION, MB_YESNO | MB_ICONQUESTION) == IDYES) {
    block->requested = 1;
    PostMessageA(dlg, ADM_INFO_STATS, 0, 0);
  }
  return block->requested ? 1 : 0;
}

void admDbInfoTabInit(TSWDESC* desc) {
  desc->rows = 1;
  desc->selected = 0;
  desc->style = 216;
  // The same key is later used to ask the strip for its selection and to switch tabs, so all of
  // these have to use kStripKey.
  desc->key = kStripKey;
}

// The strip calls the procedure directly: the answer is the return value.
INT_PTR admDbInfoTabText(TSWTEXTREQ* request) {
  if (request->index >= static_cast<uint32_t>(kPageCount)) return 0;
  char label[80] = "";
  int n = LoadStringA(g_hMessageLib, static_cast<UINT>(kPages[request->index].label), label, sizeof label);
  // The count includes the terminator. If the string cannot be loaded, n is 0 and only the zero
  // byte is moved, giving an empty label. The receiving buffer must hold up to 80 bytes.
  tswMoveBytes(request->text, label, static_cast<uint32_t>(n + 1));
  return 1;
}

void admDbInfoTabChange(HWND dlg, LPARAM lp) {
  // The low word is the tab being left, the high word the one being entered: 0x00040001 goes from
  // tab 1 to tab 4 and so needs consent to the statistics.
  uint32_t oldTab = LOWORD(lp), newTab = HIWORD(lp);
  admShowDbInfoPage(dlg, oldTab, SW_HIDE);
  if ((newTab == 3 || newTab == 4) && !admConfirmRuntimeStats(dlg)) {
    // After a refusal the strip is set back to the old tab and the new page is not shown.
    tswSelectTab(kStripKey, oldTab, 1);
    return;
  }
  admShowDbInfoPage(dlg, newTab, SW_SHOW);
}

// ----- Alt and a letter -----

// Under Wine, Alt and a letter with the focus on a control becomes menu tracking and the
// dialog never sees SC_KEYMENU; the modal loop's message filter catches the WM_SYSCHAR first.
HHOOK g_filterHook = nullptr;
// Counts the open dialogs that share the one hook: the first installs it and the last removes it.
int g_filterUsers = 0;
const char kDbInfoProp[] = "AdmDbInfoDialog";

// Called for messages the modal loop has fetched but not yet dispatched. Returning 1 makes the
// loop drop the message as handled. Only windows whose root carries kDbInfoProp are considered, so
// other dialogs on this thread keep their keys.
LRESULT CALLBACK mnemonicFilter(int code, WPARAM wp, LPARAM lp) {
  MSG* msg = reinterpret_cast<MSG*>(lp);
  if (code == MSGF_DIALOGBOX && msg && msg->message == WM_SYSCHAR) {
    HWND root = GetAncestor(msg->hwnd, GA_ROOT);
    if (root && GetPropA(root, kDbInfoProp) && tswSelectByMnemonic(root, static_cast<int>(msg->wParam))) return 1;
  }
  return CallNextHookEx(g_filterHook, code, wp, lp);
}

// The property also records that this dialog was counted, so switching off a dialog that was never
// switched on, or doing it twice, does not lower the count. With two dialogs open, closing one
// takes it from 2 to 1 and the hook stays.
void watchMnemonics(HWND dlg, bool on) {
  if (on) {
    SetPropA(dlg, kDbInfoProp, reinterpret_cast<HANDLE>(1));
    if (g_filterUsers++ == 0) g_filterHook = SetWindowsHookExA(WH_MSGFILTER, mnemonicFilter, nullptr, GetCurrentThreadId());
  } else if (GetPropA(dlg, kDbInfoProp)) {
    RemovePropA(dlg, kDbInfoProp);
    if (--g_filterUsers == 0 && g_filterHook) {
      UnhookWindowsHookEx(g_filterHook);
      g_filterHook = nullptr;
    }
  }
}

// For Alt and a letter, lp carries the character. Windows uses the low four bits of wp itself, so
// they are masked off: 0xF103 still counts as SC_KEYMENU, which is 0xF100.
INT_PTR OnSysCommand(HWND dlg, WPARAM wp, LPARAM lp) {
  // Every other system command (move, close) is the dialog manager's.
  if ((wp & 0xFFF0) != SC_KEYMENU || !tswSelectByMnemonic(dlg, LOWORD(lp))) return FALSE;
  // TRUE only says that the message was handled; its result has to be stored here for the dialog
  // manager to return.
  SetWindowLongPtrA(dlg, DWLP_MSGRESULT, 0);
  return TRUE;
}

// ----- The rest -----

BOOL OnInit(HWND dlg, AdmDbInfoBlock* block) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(block));
  SendDlgItemMessageA(dlg, IDC_DBI_TABS, TSWM_RESET, 0, 0);
  // Posted, so it is handled only after this function has returned, when the grids below have
  // their columns and headers.
  PostMessageA(dlg, ADM_INFO_LOAD, 0, 0);
  admCenterWindow(dlg);
  // All pages start hidden and disabled; from then on admDbInfoTabChange is the one place that
  // shows a page.
  for (uint32_t tab = 0; tab < static_cast<uint32_t>(kPageCount); ++tab) admShowDbInfoPage(dlg, tab, SW_HIDE);
  const int operations[5] = {IDS_DBI_COL_OPERATION, IDS_DBI_COL_USER, IDS_DBI_COL_START, IDS_DBI_COL_END,
                             IDS_DBI_COL_NOTE};
  const int files[4] = {IDS_DBI_COL_TYPE, IDS_DBI_COL_SIZE, IDS_DBI_COL_STATUS, kListHeaderName};
  const int parameters[2] = {IDS_DBI_COL_PARAMETER, kValueHeader};
  // The column count must match the header array here and the number of texts and alignments that
  // the rows get when the grid is filled.
  admSetupInfoGrid(dlg, IDC_DBI_VOLUMES, 4, kVolumeHeaders);
  admSetupInfoGrid(dlg, IDC_DBI_OPERATIONS, 5, operations);
  admSetupInfoGrid(dlg, IDC_DBI_FILES, 4, files);
  admSetupInfoGrid(dlg, IDC_DBI_STATS, 2, parameters);
  admSetupInfoGrid(dlg, IDC_DBI_STORAGE, 2, parameters);
  watchMnemonics(dlg, true);
  return TRUE;
}

INT_PTR OnEraseBackground(HWND dlg, HDC dc) {
  RECT r = {};
  GetClipBox(dc, &r);
  // Paints just the part that needs it. The brush belongs to the system and must not be deleted.
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  SetWindowLongPtrA(dlg, DWLP_MSGRESULT, 1);
  return TRUE;
}

// The block itself is not freed here, since it lives on admRunDatabaseInfo's stack; only the
// statistics record it holds is. The properties are removed while the window still exists.
void OnDestroy(HWND dlg) {
  watchMnemonics(dlg, false);
  RemovePropA(dlg, kDisabledProp);
  AdmDbInfoBlock* block = blockOf(dlg);
  if (block) {
    freeRecord(block->stats);
    block->stats = nullptr;
  }
}

BOOL OnCommand(HWND dlg, int id, int code) {
  switch (id) {
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
    case IDC_DBI_REFRESH: PostMessageA(dlg, ADM_INFO_LOAD, 0, 0); return TRUE;
    // The remainder keeps the index inside the table: 6 stays 6, while 7 would become 0.
    case IDC_DBI_HELP: admShowHelp(kPages[tswGetCurSel(kStripKey) % kPageCount].help); return TRUE;
    case IDC_DBI_ENTRIES:
      if (code == LBN_SELCHANGE) OnEntrySelected(dlg);
      return TRUE;
  }
  return FALSE;
}

}  // namespace

// ----- The grid helpers -----

void admSetupInfoGrid(HWND dlg, int gridId, int columns, const int* headerIds) {
  HWND grid = GetDlgItem(dlg, gridId);
  GridCalls c = gridCalls(grid);
  // Without these calls the grid is left untouched; font and colors are optional and tested one by
  // one below.
  if (!c.setRowCount || !c.setColumnCount || !c.setCellText) return;
  c.setRowCount(grid, 0);
  c.setColumnCount(grid, columns);
  // The grid counts its columns from 1, hence i + 1. Headers beyond the fifth column are not set.
  for (int i = 0; i < columns && i < 5; ++i) {
    char text[80] = "";
    LoadStringA(g_hInstance, static_cast<UINT>(headerIds[i]), text, sizeof text);
    c.setCellText(grid, i + 1, GRID_HEADER, text);
  }
  if (c.setFont) c.setFont(grid, GRID_ALL, GRID_HEADER, dialogFont(dlg), FALSE);
  if (c.setGridColors) c.setGridColors(grid, 0xFFFFFF, 0);
  admSpreadGridColumns(grid);
}

// Appends a row by raising the row count and returns its number, counted from 1: a grid with 3
// rows gives 4. It returns 0 when the needed calls are not bound.
int admAddInfoGridRow(HWND dlg, HWND grid, const int* alignments) {
  GridCalls c = gridCalls(grid);
  if (!c.getRowCount || !c.setRowCount) return 0;
  int row = c.getRowCount(grid) + 1;
  c.setRowCount(grid, row);
  if (c.setFont) c.setFont(grid, GRID_ALL, row, dialogFont(dlg), FALSE);
  int columns = c.getColumnCount ? c.getColumnCount(grid) : 0;
  for (int i = 0; i < columns && i < 5 && c.setCellType; ++i) {
    // 0 leaves the cell with the type it already has.
    if (alignments[i] == 0) continue;
    GRIDCELLTYPE type = {};
    type.kind = 6;
    type.version = 1;
    // 1 and 2 pass through and other values become 4, so alignment 1 gives 0x41 and alignment 3
    // gives 0x44.
    type.style = 0x40 | (alignments[i] == 1 ? 1 : alignments[i] == 2 ? 2 : 4);
    c.setCellType(grid, i + 1, row, &type);
  }
  return row;
}

// Reads five pointers whatever the grid's column count, so the array must have five places, with
// null where a cell is to stay as it is.
void admSetInfoGridRow(HWND grid, int row, const char* const* texts) {
  GridCalls c = gridCalls(grid);
  if (!c.setCellText) return;
  for (int i = 0; i < 5; ++i)
    if (texts[i]) c.setCellText(grid, i + 1, row, texts[i]);
}

// The widest text of each column, header included, in the grid's font, with a margin.
static std::vector<int> columnTextWidths(HWND grid, const GridCalls& c, int columns) {
  std::vector<int> wanted(static_cast<size_t>(columns), 0);
  int rows = c.getRowCount ? c.getRowCount(grid) : 0;
  // On this way out and the next, the caller still gets one width for each column, all 0.
  if (!c.getCellText) return wanted;
  HDC dc = GetDC(grid);
  if (!dc) return wanted;
  // The rows were given the dialog's font, so the font is asked from the grid's parent, not from
  // the grid.
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(GetParent(grid), WM_GETFONT, 0, 0));
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  std::string text;
  for (int column = 1; column <= columns; ++column) {
    for (int row = 0; row <= rows; ++row) {
      // Turn 0 stands for the header row, which has its own constant; the data rows keep their
      // numbers from 1 up.
      int cellRow = row == 0 ? GRID_HEADER : row;
      // The first call, without a buffer, asks only for the length; the second fills a buffer with
      // one more byte for the terminator.
      int length = c.getCellText(grid, column, cellRow, nullptr);
      if (length <= 0) continue;
      text.assign(static_cast<size_t>(length) + 1, '\0');
      length = c.getCellText(grid, column, cellRow, &text[0]);
      SIZE size = {};
      // The 12 pixels are the margin: a text 50 pixels wide asks for 62, and the column keeps the
      // largest such value.
      if (length > 0 && GetTextExtentPoint32A(dc, text.c_str(), length, &size))
        wanted[static_cast<size_t>(column - 1)] = std::max(wanted[static_cast<size_t>(column - 1)], static_cast<int>(size.cx) + 12);
    }
  }
  if (old) SelectObject(dc, old);
  ReleaseDC(grid, dc);
  return wanted;
}

void admSpreadGridColumns(HWND grid) {
  GridCalls c = gridCalls(grid);
  int columns = c.getColumnCount ? c.getColumnCount(grid) : 0;
  if (columns <= 0 || !c.setColumnWidth) return;
  RECT client = {};
  GetClientRect(grid, &client);
  int header = 0;
  if (c.getColumnWidth) c.getColumnWidth(grid, 0, &header);
  // The room for the vertical scroll bar is always taken off, so the last column is not covered
  // when the bar appears. A client width of 400, a header of 30 and a bar of 17 leave 353 pixels
  // to share out.
  std::vector<int> widths = admInfoFitColumns(client.right - header - GetSystemMetrics(SM_CXVSCROLL),
                                              columnTextWidths(grid, c, columns));
  for (int i = 0; i < columns; ++i) c.setColumnWidth(grid, i + 1, widths[static_cast<size_t>(i)]);
}

unsigned admGetServerVersionCode(QORHCTX context) {
  AdmInfoApi& api = admInfoApi();
  uint16_t major = 0, minor = 0, patch = 0;
  // 0 stands for an unknown version; OnLoad passes it on to the record reader like a real code.
  if (!api.QorGetVersion || api.QorGetVersion(context, &major, &minor, &patch) != 0) return 0;
  return admInfoVersionCode(major, minor);
}

// Ids without a control are skipped, so the ranges may have gaps. Hidden controls are disabled as
// well, because the mnemonic of a control that is only hidden still works in a dialog.
void admShowControlRange(HWND dlg, int show, int first, int last) {
  for (int id = first; id <= last; ++id) {
    HWND control = GetDlgItem(dlg, id);
    if (!control) continue;
    if (show == SW_SHOW) {
      EnableWindow(control, TRUE);
      ShowWindow(control, SW_SHOW);
    } else {
      ShowWindow(control, SW_HIDE);
      EnableWindow(control, FALSE);
    }
  }
}

// Binds the calls on first use and hands out the same object afterwards. The flag is set before
// the lookups, so a library or call that was not found is not tried again; callers test each
// pointer before using it.
AdmInfoApi& admInfoApi() {
  static AdmInfoApi api;
  static bool bound = false;
  if (!bound) {
    bound = true;
    HMODULE lib = admClientLibrary();
    admBindCall(lib, api.QorGetDatabaseInfo, "QorGetDatabaseInfo");
    admBindCall(lib, api.QorGetDatabaseState, "QorGetDatabaseState");
    admBindCall(lib, api.QorListDbFiles, "QorListDbFiles");
    admBindCall(lib, api.QorGetDatabaseStats, "QorGetDatabaseStats");
    admBindCall(lib, api.QorGetSMStats, "QorGetSMStats");
    admBindCall(lib, api.QorGetVersion, "QorGetVersion");
    admBindCall(lib, api.QorGetTimeElapsed, "QorGetTimeElapsed");
    admBindCall(lib, api.QorGetApplicationInfo, "QorGetApplicationInfo");
    admBindCall(lib, api.QorGetApplicationState, "QorGetApplicationState");
    admBindCall(lib, api.QorSetApplicationState, "QorSetApplicationState");
    admBindCall(lib, api.QorFree, "QorFree");
    // The module handle is not kept and the library is never released, so the pointer stays valid
    // until the program ends.
    admBindCall(LoadLibraryA("globlc32.dll"), api.GCTimeToString, "GCTimeToString");
  }
  return api;
}

INT_PTR admRunDatabaseInfo(HWND owner, HWND browser) {
  // The grid library registers the grids' class; it stays loaded while the dialog runs.
  HMODULE grids = LoadLibraryA(GRID_LIBRARY_NAME);
  // The tab strip's classes are the program's own; the template lives in the dialog library,
  // whose controls are looked up under its module.
  tswRegisterClasses(g_hDialogLib);
  // May live on the stack because DialogBoxParamA returns only after the dialog has been
  // destroyed.
  AdmDbInfoBlock block = {browser, nullptr, 0};
  INT_PTR result = DialogBoxParamA(g_hDialogLib, "ADM_TABDBINFO", owner, admDbInfoDlgProc, reinterpret_cast<LPARAM>(&block));
  // Released only now, as the grids' window procedures run from this library until the dialog is
  // gone.
  if (grids) FreeLibrary(grids);
  return result;
}

// TSWM_GETTABTEXT gives its answer as the return value, while the system command and background
// messages store theirs in DWLP_MSGRESULT and return TRUE.
INT_PTR CALLBACK admDbInfoDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return OnInit(dlg, reinterpret_cast<AdmDbInfoBlock*>(lp));
    case ADM_INFO_LOAD: OnLoad(dlg); return TRUE;
    case ADM_INFO_STATS: OnLoadStats(dlg); return TRUE;
    case TSWM_INIT: admDbInfoTabInit(reinterpret_cast<TSWDESC*>(lp)); return TRUE;
    case TSWM_GETTABTEXT: return admDbInfoTabText(reinterpret_cast<TSWTEXTREQ*>(lp));
    case TSWM_SELCHANGE: admDbInfoTabChange(dlg, lp); return TRUE;
    case WM_SYSCOMMAND: return OnSysCommand(dlg, wp, lp);
    case WM_ERASEBKGND: return OnEraseBackground(dlg, reinterpret_cast<HDC>(wp));
    case WM_COMMAND: return OnCommand(dlg, LOWORD(wp), HIWORD(wp));
    case WM_DESTROY: OnDestroy(dlg); return FALSE;
  }
  return FALSE;
}
