// The database settings sheet and its four pages (see adm_dbsettings.h). The record work
// without windows (sizes, volume entries) is adm_dbsettings_model.cpp.
#include "adm_dbsettings.h"

#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "adm_dbsettings_ids.h"
#include "adm_dbsettings_model.h"
#include "adm_editor.h"
#include "adm_entry.h"
#include "adm_limtext.h"
#include "adm_platform.h"
#include "adm_services.h"
#include "adm_text.h"

// Binds the library calls on first use and keeps them for the life of the process. Each call site
// in the sheet tests its pointer, so an absent entry turns into a failed or skipped step instead
// of a crash.
AdmDbSettingsApi& admDbSettingsApi() {
  static AdmDbSettingsApi api;
  static bool bound = false;
  if (!bound) {
    bound = true;
    HMODULE lib = admClientLibrary();
    admBindCall(lib, api.QorGetDatabaseState, "QorGetDatabaseState");
    admBindCall(lib, api.QorSetDatabaseState, "QorSetDatabaseState");
    admBindCall(lib, api.QorAlloc, "QorAlloc");
    admBindCall(lib, api.QorFree, "QorFree");
    admBindCall(lib, api.QorGetOSResources, "QorGetOSResources");
    admBindCall(lib, api.QorGetVersion, "QorGetVersion");
    admBindCall(lib, api.QorGetDatabaseInfo, "QorGetDatabaseInfo");
    admBindCall(lib, api.QorListCurrencyDatabases, "QorListCurrencyDatabases");
    // This comparison comes from a library of its own; sameVolume has a fallback for when it is
    // not bound.
    admBindCall(LoadLibraryA("globlc32.dll"), api.GCStrcmp, "GCStrcmp");
  }
  return api;
}

namespace {

// Indexed by the page's position in the sheet, so the order must follow the AddPage calls in the
// AdmDBSettingSheet constructor.
const DWORD kHelpContexts[4] = {0xC120, 0xC121, 0xC122, 0xC123};
const unsigned long kCaseless = 0x80000040UL;

// A missing string gives an empty text, and one longer than 511 bytes is cut to fit the buffer.
std::string consoleText(int id) {
  char text[512] = "";
  LoadStringA(g_hInstance, id, text, sizeof text);
  return text;
}

// Accepts null, so cleanup paths need not know whether a call handed anything out.
void freeBlock(void* block) {
  AdmDbSettingsApi& api = admDbSettingsApi();
  if (block && api.QorFree) api.QorFree(g_hApiInstance, block);
}

// The cast is unchecked: these pages may only ever be added to an AdmDBSettingSheet.
AdmDBSettingSheet* sheetOf(CPropertyPage* page) { return static_cast<AdmDBSettingSheet*>(page->GetSheet()); }

// Asks for the control's own enabled state, so controls on a page hidden behind another still
// count. That matters because OK saves all four pages, not just the visible one. A control that
// does not exist counts as disabled.
bool enabled(const CWnd* page, int id) {
  HWND control = ::GetDlgItem(page->m_hWnd, id);
  return control && IsWindowEnabled(control);
}

// Controls take part in an exchange when loading, and when saving only while enabled: a
// disabled control keeps the value the page loaded, which is then written back unchanged.
bool live(CDataExchange* dx, const CWnd* page, int id) { return !dx->m_bSaveAndValidate || enabled(page, id); }

// The range check has to follow the transfer of the same control, since MFC puts the focus back on
// the last control prepared. A failed check throws and ends the whole exchange.
void exchangeUInt(CDataExchange* dx, const CWnd* page, int id, UINT& value, UINT low, UINT high) {
  if (!live(dx, page, id)) return;
  DDX_Text(dx, id, value);
  DDV_MinMaxUInt(dx, value, low, high);
}

// The reported length can be larger than the text really copied, so the string is cut at its
// terminator afterwards. An empty or missing window gives an empty string.
std::string windowText(HWND control) {
  int length = GetWindowTextLengthA(control);
  std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
  GetWindowTextA(control, &text[0], length + 1);
  text.resize(strlen(text.c_str()));
  return text;
}

// Copies text whole into a field of size bytes, terminated and zero-filled; a text that does
// not fit whole or is not well formed leaves the field as it was.
bool copyField(char* field, size_t size, const std::string& text) {
  // Comparing the lengths catches a zero byte inside text, which would otherwise make the C-string
  // copy silently store only the first part.
  return text.size() == strlen(text.c_str()) && admTextCopyField(field, size, text.c_str()) == ADM_FIELD_FITS;
}

// Shows the page at index with the refusal of the text of its control id.
BOOL dbsRefuseText(CPropertyPage* page, int index, int id) {
  // The page is brought to the front first, because the refused field may be on a page the user is
  // not looking at. The FALSE goes straight out of Save and stops OnOK.
  sheetOf(page)->SetActivePage(index);
  admRefuseDlgText(page->m_hWnd, id);
  return FALSE;
}

int comboIndex(HWND page, int id) { return static_cast<int>(SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0)); }
// An index of -1 clears both the selection and the edit text, so a typed value must be set after
// this call, not before it.
void comboSelect(HWND page, int id, int index) { SendDlgItemMessageA(page, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0); }
void comboAdd(HWND page, int id, const std::string& text) {
  SendDlgItemMessageA(page, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
}
// The order of items matters: the pages store and compare positions, not texts, so reordering a
// list changes what gets saved.
void comboFill(HWND page, int id, std::initializer_list<std::string> items) {
  SendDlgItemMessageA(page, id, CB_RESETCONTENT, 0, 0);
  for (const std::string& item : items) comboAdd(page, id, item);
}

// The grid calls TSpread does not carry, bound from the grid's own library.
struct GridExtra {
  GridGetActiveCellFn getActiveCell = nullptr;
  GridSetPairFn setSelection = nullptr;
  GridSetGridColorsFn setGridColors = nullptr;
  GridSetValueFn setOperationMode = nullptr;
  GridGetCountFn getRowCount = nullptr;
};
// One table serves every grid. The calls are looked up by ordinal in the module that registered
// the grid's window class, so no library name is needed here. Until that succeeds the table stays
// empty, and users test each pointer.
const GridExtra& gridExtra(HWND grid) {
  static GridExtra g;
  if (g.getActiveCell || !grid) return g;
  HMODULE lib = reinterpret_cast<HMODULE>(GetClassLongPtrA(grid, GCLP_HMODULE));
  if (!lib) return g;
  auto proc = [lib](int ordinal) { return reinterpret_cast<void*>(GetProcAddress(lib, MAKEINTRESOURCEA(ordinal))); };
  g.setSelection = reinterpret_cast<GridSetPairFn>(proc(GRID_ORD_SETSELECTION));
  g.setGridColors = reinterpret_cast<GridSetGridColorsFn>(proc(GRID_ORD_SETGRIDCOLORS));
  g.setOperationMode = reinterpret_cast<GridSetValueFn>(proc(GRID_ORD_SETOPERATIONMODE));
  g.getRowCount = reinterpret_cast<GridGetCountFn>(proc(GRID_ORD_GETROWCOUNT));
  // Bound last because it doubles as the mark that the table is filled; the test at the top
  // returns early once it is set.
  g.getActiveCell = reinterpret_cast<GridGetActiveCellFn>(proc(GRID_ORD_GETACTIVECELL));
  return g;
}

// Returns 0 when the grid cannot tell. Row 0 is the header, so callers treat anything below 1 as
// no volume.
int activeRow(HWND grid) {
  const GridExtra& g = gridExtra(grid);
  int column = 0, row = 0;
  if (!g.getActiveCell || !g.getActiveCell(grid, &column, &row)) return 0;
  return row;
}

int rowCount(HWND grid) {
  const GridExtra& g = gridExtra(grid);
  return g.getRowCount ? g.getRowCount(grid) : 0;
}

// Decides whether an entered name replaces an existing volume or adds one. Without the library
// comparison it falls back to the system's comparison, which also ignores case.
bool sameVolume(const char* a, const char* b) {
  AdmDbSettingsApi& api = admDbSettingsApi();
  if (api.GCStrcmp) return api.GCStrcmp(a, b, kCaseless) == 0;
  return lstrcmpiA(a, b) == 0;
}

}  // namespace

// ----- General -----

IMPLEMENT_DYNAMIC(AdmDBGeneralPage, CPropertyPage)

AdmDBGeneralPage::AdmDBGeneralPage() : CPropertyPage(IDD_DBS_GENERAL, g_hInstance) { m_psp.dwFlags |= PSP_HASHELP; }

// Runs in both directions: members to controls when the page opens, controls to members when it is
// left or OK is pressed. The record itself is touched only by OnInitDialog and Save.
void AdmDBGeneralPage::DoDataExchange(CDataExchange* dx) {
  exchangeUInt(dx, this, IDC_DBS_RETRIEVAL_BUFFER, retrievalKb, 2, 100000);
  exchangeUInt(dx, this, IDC_DBS_SORT_BUFFER, sortKb, 10, 100000);
  DDX_Text(dx, IDC_DBS_DESCRIPTION, description);
  DDX_Check(dx, IDC_DBS_MAY_START, mayStart);
  DDX_Check(dx, IDC_DBS_START_WITH_APP, startWithApplication);
  DDX_Check(dx, IDC_DBS_AGGREGATE_MISSING, aggregateMissing);
  DDX_Check(dx, IDC_DBS_TWO_PASS, twoPass);
  DDX_Check(dx, IDC_DBS_CREATE_BLOCKS, createBlocks);
  // The radio value is the button's position counted from IDC_DBS_ACCESS_NONE, the same 0 to 4
  // that OnInitDialog derives and Save looks up.
  DDX_Radio(dx, IDC_DBS_ACCESS_NONE, access);
}

// The members are filled before the base call, because that call runs the exchange which puts them
// into the controls.
BOOL AdmDBGeneralPage::OnInitDialog() {
  const QORDBSTATE* s = sheetOf(this)->state;
  if (s) {
    mayStart = s->mayStart ? 1 : 0;
    startWithApplication = s->startWithApplication ? 1 : 0;
    twoPass = s->twoPassCalculation ? 1 : 0;
    createBlocks = s->createBlocksOnEquations ? 1 : 0;
    // The record stores the opposite sense of the check box, so the value is flipped here and
    // flipped back in Save.
    aggregateMissing = s->noMissingAggregation ? 0 : 1;
    const uint16_t a = s->minimumAccess;
    // Tested from the highest right down, because a higher level carries the lower bits too. For
    // 0x0117 bit 0x20 is clear and bit 4 is set, giving 3; Save turns 3 back into 0x0117.
    access = (a & 0x20) ? 4 : (a & 4) ? 3 : (a & 2) ? 2 : (a & 1) ? 1 : 0;
    // The record holds bytes and the page shows kilobytes: 10240 becomes 10, and any remainder
    // below 1024 is dropped.
    retrievalKb = s->retrievalBufferSize >> 10;
    sortKb = s->retrievalSortBufferSize >> 10;
    // The extra zero byte terminates the text even if the stored field fills all its bytes.
    char text[sizeof s->description + 1] = "";
    memcpy(text, s->description, sizeof s->description);
    description = text;
  }
  CPropertyPage::OnInitDialog();
  admLimitDlgText(m_hWnd, IDC_DBS_DESCRIPTION, sizeof s->description - 1);
  // The stored description whole, even one the limit or a cut character would refuse: OK
  // refuses it with the field's message rather than storing another text.
  admSetStoredDlgText(m_hWnd, IDC_DBS_DESCRIPTION, static_cast<const char*>(description));
  return TRUE;
}

// A page the user never opened has no window, and its part of the record stays as it was read.
BOOL AdmDBGeneralPage::Save() {
  QORDBSTATE* s = sheetOf(this)->state;
  if (!m_hWnd || !s) return TRUE;
  // Checked ahead of the other assignments, so a refused description leaves the remaining fields
  // of this page unstored.
  if (admStoredTextAltered(GetDlgItem(IDC_DBS_DESCRIPTION)) ||
      !copyField(s->description, sizeof s->description, static_cast<const char*>(description)))
    return dbsRefuseText(this, 0, IDC_DBS_DESCRIPTION);
  s->mayStart = mayStart ? 1 : 0;
  s->startWithApplication = startWithApplication ? 1 : 0;
  s->twoPassCalculation = twoPass ? 1 : 0;
  s->createBlocksOnEquations = createBlocks ? 1 : 0;
  s->noMissingAggregation = aggregateMissing ? 0 : 1;
  // Indexed by the radio position; each level keeps the bits of the one below and adds its own. A
  // position outside the table stores 0.
  static const uint16_t kAccess[5] = {0, 0x0111, 0x0113, 0x0117, 0x0137};
  s->minimumAccess = access >= 0 && access < 5 ? kAccess[access] : 0;
  s->retrievalBufferSize = retrievalKb << 10;
  s->retrievalSortBufferSize = sortKb << 10;
  return TRUE;
}

// ----- Storage -----

IMPLEMENT_DYNAMIC(AdmDBStoragePage, CPropertyPage)

AdmDBStoragePage::AdmDBStoragePage() : CPropertyPage(IDD_DBS_STORAGE, g_hInstance) { m_psp.dwFlags |= PSP_HASHELP; }

// The limits are in kilobytes, like the members. The index page size and the I/O mode are
// transferred on saving only if their controls are enabled, and the server version enables just
// one of the two.
void AdmDBStoragePage::DoDataExchange(CDataExchange* dx) {
  exchangeUInt(dx, this, IDC_DBS_INDEX_PAGE, indexPageKb, 1, 8);
  exchangeUInt(dx, this, IDC_DBS_INDEX_CACHE, indexCacheKb, 1024, kAdmDbUnlimitedKb);
  exchangeUInt(dx, this, IDC_DBS_DATA_CACHE, dataCacheKb, 3072, kAdmDbUnlimitedKb);
  exchangeUInt(dx, this, IDC_DBS_FILE_CACHE, fileCacheKb, 8192, kAdmDbUnlimitedKb);
  DDX_CBIndex(dx, IDC_DBS_COMPRESSION, compression);
  if (live(dx, this, IDC_DBS_IO_MODE)) DDX_CBIndex(dx, IDC_DBS_IO_MODE, ioMode);
  DDX_Text(dx, IDC_DBS_FILE_SIZE, fileSizeText);
  DDX_Text(dx, IDC_DBS_PARTITION_SIZE, partitionSizeText);
  DDX_Check(dx, IDC_DBS_LOCK_CACHE, lockCache);
}

// Turns record values into list positions and kilobytes, without touching a control, so it must
// run before the exchange in the base OnInitDialog.
void AdmDBStoragePage::Load() {
  AdmDBSettingSheet* sheet = sheetOf(this);
  const QORDBSTATE* s = sheet->state;
  if (!s) return;
  dataCacheKb = admDbCacheKb(s->dataCacheSize);
  fileCacheKb = admDbCacheKb(s->dataFileCacheSize);
  indexCacheKb = admDbCacheKb(s->indexCacheSize);
  indexPageKb = s->indexPageSize >> 10;
  lockCache = s->lockCache ? 1 : 0;
  // A mode other than 1 or 2 becomes -1, which shows as no selection.
  ioMode = s->ioAccessMode == 1 ? 0 : s->ioAccessMode == 2 ? 1 : -1;
  // The positions follow the list filled in OnInitDialog: 0 bitmap, 1 run-length, 2 none. The kind
  // counts only while compression is on.
  compression = !s->compression ? 2 : s->compressionKind == 1 ? 1 : 0;
  admDbReadVolumes(s, sheet->stateSize(), volumes);
}

// The order matters: fill the lists, load the members, let the base class exchange them, then set
// up the grid and write its rows.
BOOL AdmDBStoragePage::OnInitDialog() {
  AdmDbSettingsApi& api = admDbSettingsApi();
  AdmDBSettingSheet* sheet = sheetOf(this);
  // The lists the exchange selects in come first.
  comboFill(m_hWnd, IDC_DBS_IO_MODE, {"Buffered I/O", "Direct I/O"});
  comboFill(m_hWnd, IDC_DBS_COMPRESSION, {consoleText(IDS_DBS_BITMAP), consoleText(IDS_DBS_RUN_LENGTH),
                                          consoleText(IDS_DBS_NO_COMPRESSION)});
  comboFill(m_hWnd, IDC_DBS_PARTITION_UNIT, {"K", "M", "G"});
  comboFill(m_hWnd, IDC_DBS_FILE_UNIT, {"K", "M", "G"});
  comboFill(m_hWnd, IDC_DBS_FILE_TYPE, {consoleText(IDS_DBS_TYPE_INDEX), consoleText(IDS_DBS_TYPE_DATA),
                                        consoleText(IDS_DBS_TYPE_BOTH)});
  comboFill(m_hWnd, IDC_DBS_PARTITION_SIZE, {consoleText(IDS_DBS_UNLIMITED)});
  comboFill(m_hWnd, IDC_DBS_FILE_SIZE, {consoleText(IDS_DBS_DEFAULT_SIZE)});
  Load();
  // The version decides which of two controls the server still honours.
  uint16_t major = 0, minor = 0, patch = 0;
  // Version 6.5 gives (6 * 10 + 5) * 10 = 650, the point where the index page size is switched off
  // and the I/O mode on. The patch number plays no part. If the call fails, versionCode keeps the
  // value it had.
  if (api.QorGetVersion && admUnderWaitCursor([&] { return api.QorGetVersion(sheet->context(), &major, &minor, &patch); }) == 0)
    versionCode = static_cast<uint16_t>((major * 10 + minor) * 10);
  ::EnableWindow(GetDlgItem(IDC_DBS_IO_MODE), versionCode >= 650);
  ::EnableWindow(GetDlgItem(IDC_DBS_INDEX_PAGE), versionCode < 650);
  CPropertyPage::OnInitDialog();

  grid.SubclassDlgItem(IDC_DBS_GRID, this);
  // Starts without data rows; WriteRow adds them as the volumes are written.
  grid.SetRowCount(0);
  grid.SetColumnCount(4);
  const GridExtra& g = gridExtra(grid.m_hWnd);
  if (g.setGridColors) g.setGridColors(grid.m_hWnd, RGB(255, 255, 255), RGB(0, 0, 0));
  if (g.setOperationMode) g.setOperationMode(grid.m_hWnd, GRID_MODE_ROW);
  const int headers[4] = {IDS_DBS_COL_VOLUME, IDS_DBS_COL_PARTITION, IDS_DBS_COL_FILE_TYPE, IDS_DBS_COL_FILE_SIZE};
  // Row 0 is the header and columns count from 1, hence the c + 1.
  for (int c = 0; c < 4; ++c) grid.SetCellText(c + 1, 0, consoleText(headers[c]).c_str(), 1);
  dialogFont.Attach(reinterpret_cast<HFONT>(SendMessageA(m_hWnd, WM_GETFONT, 0, 0)));
  grid.SetFont(&dialogFont);
  for (size_t i = 0; i < volumes.size(); ++i) WriteRow(static_cast<int>(i));

  // The server's drives; a failed read keeps the list the field has.
  QOROSRESOURCES* os = nullptr;
  if (api.QorGetOSResources &&
      admUnderWaitCursor([&] { return api.QorGetOSResources(sheet->context(), &os); }) == 0 && os) {
    SendDlgItemMessageA(m_hWnd, IDC_DBS_VOLUME, CB_RESETCONTENT, 0, 0);
    // The block's real size limits the loop, so a drive count larger than the data cannot cause a
    // read past its end.
    const size_t size = _msize(os);
    uint32_t count = os->driveCount;
    for (uint32_t i = 0; i < count; ++i) {
      // The first name starts at byte 513 and needs 634 bytes in the block; the second starts at
      // 897 and needs 1018. A block of 1000 bytes therefore yields only the first drive.
      const size_t at = 513 + static_cast<size_t>(i) * 384;
      if (at + 121 > size) break;
      // One byte longer than the copied field, so the name is terminated even when all 121 bytes
      // are used.
      char name[122] = "";
      memcpy(name, reinterpret_cast<const char*>(os) + at, 121);
      if (name[0]) comboAdd(m_hWnd, IDC_DBS_VOLUME, name);
    }
  }
  freeBlock(os);
  ResetFields();
  grid.SpreadColumns();
  return TRUE;
}

// Returns the entry fields to their starting choices: no volume, unlimited partition, default file
// size, both file types, and units of K. Run after each set or delete so that old values do not
// leak into the next entry.
void AdmDBStoragePage::ResetFields() {
  comboSelect(m_hWnd, IDC_DBS_VOLUME, -1);
  SetDlgItemTextA(m_hWnd, IDC_DBS_VOLUME, "");
  comboSelect(m_hWnd, IDC_DBS_PARTITION_SIZE, 0);
  comboSelect(m_hWnd, IDC_DBS_PARTITION_UNIT, 0);
  comboSelect(m_hWnd, IDC_DBS_FILE_SIZE, 0);
  comboSelect(m_hWnd, IDC_DBS_FILE_UNIT, 0);
  comboSelect(m_hWnd, IDC_DBS_FILE_TYPE, 2);
}

// Grid rows and volumes run in parallel, with volume i in row i + 1. The grid grows when the row
// lies beyond its end, so the same call serves new and changed volumes.
void AdmDBStoragePage::WriteRow(int index) {
  if (index < 0 || static_cast<size_t>(index) >= volumes.size()) return;
  const QORDBVOLUME& v = volumes[static_cast<size_t>(index)];
  const int row = index + 1;
  if (rowCount(grid.m_hWnd) < row) grid.SetRowCount(row);
  grid.SetRowFont(&dialogFont, row);
  grid.SetCellText(1, row, v.name, 1);
  // A partition size of 0 stands for no limit and is shown as a word rather than as a number.
  const std::string partition =
      v.partitionSize == 0 ? consoleText(IDS_DBS_UNLIMITED) : admDbSizeText(v.partitionSize, true) + " K";
  grid.SetCellText(2, row, partition.c_str(), 1);
  const int typeIds[3] = {IDS_DBS_TYPE_INDEX, IDS_DBS_TYPE_DATA, IDS_DBS_TYPE_BOTH};
  // 1 is index and 2 is data; any other value is shown as both.
  grid.SetCellText(3, row, consoleText(typeIds[v.fileType == 1 ? 0 : v.fileType == 2 ? 1 : 2]).c_str(), 1);
  grid.SetCellText(4, row, (std::to_string(v.fileSize) + " K").c_str(), 1);
}

// Copies the grid's active row into the entry fields. The header or a row without a volume leaves
// the fields alone.
void AdmDBStoragePage::ShowActiveVolume() {
  const int row = activeRow(grid.m_hWnd);
  if (row < 1 || static_cast<size_t>(row) > volumes.size()) return;
  const QORDBVOLUME& v = volumes[static_cast<size_t>(row - 1)];
  // The stored sizes are in kilobytes, so the units go back to K; a unit left at M would make the
  // same number mean 1024 times as much.
  comboSelect(m_hWnd, IDC_DBS_PARTITION_UNIT, 0);
  comboSelect(m_hWnd, IDC_DBS_FILE_UNIT, 0);
  if (SendDlgItemMessageA(m_hWnd, IDC_DBS_VOLUME, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>(v.name)) < 0) {
    // A volume may be missing from the drive list, for instance when reading the drives failed, so
    // its name is added before it is selected.
    LRESULT at = SendDlgItemMessageA(m_hWnd, IDC_DBS_VOLUME, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(v.name));
    comboSelect(m_hWnd, IDC_DBS_VOLUME, static_cast<int>(at));
  }
  if (v.partitionSize == 0) {
    comboSelect(m_hWnd, IDC_DBS_PARTITION_SIZE, 0);
  } else {
    // The selection is cleared first because that also empties the edit text; the number is
    // written afterwards.
    comboSelect(m_hWnd, IDC_DBS_PARTITION_SIZE, -1);
    SetDlgItemTextA(m_hWnd, IDC_DBS_PARTITION_SIZE, admDbSizeText(v.partitionSize, false).c_str());
  }
  comboSelect(m_hWnd, IDC_DBS_FILE_TYPE, v.fileType == 1 ? 0 : v.fileType == 2 ? 1 : 2);
  // 2097152 K is 2 GB, the size ValidateEntry uses for the first list item, so it is shown as that
  // item instead of as a number.
  if (v.fileSize == 2097152) {
    comboSelect(m_hWnd, IDC_DBS_FILE_SIZE, 0);
  } else {
    comboSelect(m_hWnd, IDC_DBS_FILE_SIZE, -1);
    SetDlgItemTextA(m_hWnd, IDC_DBS_FILE_SIZE, std::to_string(v.fileSize).c_str());
  }
}

// Once a volume is named, an emptied size box falls back to its first item. Setting the selection
// by message sends no change notice, so this does not call itself.
void AdmDBStoragePage::OnEntryChanged() {
  if (GetWindowTextLengthA(GetDlgItem(IDC_DBS_VOLUME)) == 0) return;
  if (GetWindowTextLengthA(GetDlgItem(IDC_DBS_PARTITION_SIZE)) == 0) comboSelect(m_hWnd, IDC_DBS_PARTITION_SIZE, 0);
  if (GetWindowTextLengthA(GetDlgItem(IDC_DBS_FILE_SIZE)) == 0) comboSelect(m_hWnd, IDC_DBS_FILE_SIZE, 0);
}

void AdmDBStoragePage::OnVolumeSelected() {
  // Looks at the selection, not the text: when CBN_SELCHANGE arrives, the edit part may still show
  // the previous text.
  if (comboIndex(m_hWnd, IDC_DBS_VOLUME) < 0) return;
  if (GetWindowTextLengthA(GetDlgItem(IDC_DBS_PARTITION_SIZE)) == 0) comboSelect(m_hWnd, IDC_DBS_PARTITION_SIZE, 0);
  if (GetWindowTextLengthA(GetDlgItem(IDC_DBS_FILE_SIZE)) == 0) comboSelect(m_hWnd, IDC_DBS_FILE_SIZE, 0);
}

// Returns both sizes in kilobytes, whatever units were chosen. The first list item means a fixed
// value; any other selection, or typed text, is checked as a number. After FALSE the results must
// not be used, since one may already be set.
BOOL AdmDBStoragePage::ValidateEntry(double& partitionKb, uint32_t& fileKb) {
  // Shows the allowed range and puts the focus on the refused field. The formats carry the spaces
  // and the full stop, because the limits are placed between pieces of message text.
  auto refuse = [this](int field, const AdmDbSizeCheck& r, const char* lowFormat, const char* highFormat) {
    char low[64], high[64];
    snprintf(low, sizeof low, lowFormat, r.low);
    snprintf(high, sizeof high, highFormat, r.high);
    const std::string text = consoleText(IDS_DBS_RANGE_FIRST) + low + consoleText(IDS_DBS_RANGE_AND) + high;
    ::MessageBoxA(m_hWnd, text.c_str(), consoleText(IDS_APP_TITLE).c_str(), MB_ICONEXCLAMATION | MB_OK);
    ::SetFocus(GetDlgItem(field));
    return FALSE;
  };
  partitionKb = 0;
  if (comboIndex(m_hWnd, IDC_DBS_PARTITION_SIZE) != 0) {
    AdmDbSizeCheck r = admDbCheckPartitionSize(windowText(GetDlgItem(IDC_DBS_PARTITION_SIZE)).c_str(),
                                               comboIndex(m_hWnd, IDC_DBS_PARTITION_UNIT));
    if (!r.ok) return refuse(IDC_DBS_PARTITION_SIZE, r, " %.f ", " %.f.\n");
    partitionKb = r.kb;
  }
  fileKb = 2097152;
  if (comboIndex(m_hWnd, IDC_DBS_FILE_SIZE) != 0) {
    AdmDbSizeCheck r = admDbCheckFileSize(windowText(GetDlgItem(IDC_DBS_FILE_SIZE)).c_str(),
                                          comboIndex(m_hWnd, IDC_DBS_FILE_UNIT));
    if (!r.ok) return refuse(IDC_DBS_FILE_SIZE, r, " %.0f ", " %.0f.\n");
    fileKb = static_cast<uint32_t>(r.kb);
  }
  // An empty volume name is answered only by moving the focus there, with no message.
  if (GetWindowTextLengthA(GetDlgItem(IDC_DBS_VOLUME)) == 0) {
    ::SetFocus(GetDlgItem(IDC_DBS_VOLUME));
    return FALSE;
  }
  return TRUE;
}

// Adds a volume or replaces the sizes and type of the one with the same name. Nothing changes
// until sizes and name have passed their checks, and the record itself is not touched before Save.
void AdmDBStoragePage::OnSetVolume() {
  double partitionKb = 0;
  uint32_t fileKb = 0;
  if (!ValidateEntry(partitionKb, fileKb)) return;
  const int typeIndex = comboIndex(m_hWnd, IDC_DBS_FILE_TYPE);
  // List positions 0 and 1 become types 1 and 2; anything else, including no selection, becomes 3.
  const uint16_t type = typeIndex == 0 ? 1 : typeIndex == 1 ? 2 : 3;
  const std::string name = windowText(GetDlgItem(IDC_DBS_VOLUME));
  // The limit is one byte less than the field, leaving room for the terminator.
  if (admTextCheckField(name.data(), name.size(), sizeof(QORDBVOLUME::name) - 1) != ADM_FIELD_FITS) {
    admRefuseDlgText(m_hWnd, IDC_DBS_VOLUME);
    return;
  }
  // The search stops at the first match; reaching the end means the name is new.
  size_t at = 0;
  while (at < volumes.size() && !sameVolume(volumes[at].name, name.c_str())) ++at;
  if (at == volumes.size()) {
    QORDBVOLUME v;
    // Zeroes the whole entry, so no leftover stack bytes can reach the record sent to the server.
    memset(&v, 0, sizeof v);
    copyField(v.name, sizeof v.name, name);
    volumes.push_back(v);
  }
  volumes[at].partitionSize = partitionKb;
  volumes[at].fileSize = fileKb;
  volumes[at].fileType = type;
  WriteRow(static_cast<int>(at));
  ResetFields();
  const GridExtra& g = gridExtra(grid.m_hWnd);
  if (g.setSelection) g.setSelection(grid.m_hWnd, GRID_HEADER, GRID_HEADER);
}

// Removes the entry and its row together, because a mismatch would make later clicks act on the
// wrong volume.
void AdmDBStoragePage::OnDeleteVolume() {
  const int row = activeRow(grid.m_hWnd);
  if (row < 1 || static_cast<size_t>(row) > volumes.size()) return;
  volumes.erase(volumes.begin() + (row - 1));
  // Read before the row is deleted, so that count - 1 is right however DeleteRow affects the
  // grid's own count.
  const int count = rowCount(grid.m_hWnd);
  grid.DeleteRow(row);
  grid.SetRowCount(count - 1);
  ResetFields();
}

LRESULT AdmDBStoragePage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case GRID_MSG_SELCHANGE:
    case GRID_MSG_CLICK:
    case GRID_MSG_ROWCHANGE:
    case ADM_SPREAD_ARROWMOVED:
      // Such messages can arrive before OnInitDialog has attached the grid; they then pass through
      // untouched.
      if (grid.m_hWnd) ShowActiveVolume();
      break;
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      // Handled commands return at once, while grid messages still go on to the base class.
      if (id == IDC_DBS_SET_VOLUME && code == BN_CLICKED) { OnSetVolume(); return 0; }
      if (id == IDC_DBS_DELETE_VOLUME && code == BN_CLICKED) { OnDeleteVolume(); return 0; }
      if (id == IDC_DBS_VOLUME && code == CBN_SELCHANGE) { OnVolumeSelected(); return 0; }
      const bool edit = code == CBN_EDITCHANGE &&
                        (id == IDC_DBS_VOLUME || id == IDC_DBS_FILE_SIZE || id == IDC_DBS_PARTITION_SIZE);
      const bool pick = code == CBN_SELCHANGE && (id == IDC_DBS_PARTITION_SIZE || id == IDC_DBS_FILE_SIZE ||
                                                  id == IDC_DBS_FILE_TYPE || id == IDC_DBS_PARTITION_UNIT ||
                                                  id == IDC_DBS_FILE_UNIT);
      if (edit || pick) { OnEntryChanged(); return 0; }
      break;
    }
  }
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

// Writes the page into the sheet's record. A changed number of volumes needs a block of another
// size, so this may replace the record that the other pages also write to.
BOOL AdmDBStoragePage::Save() {
  AdmDBSettingSheet* sheet = sheetOf(this);
  if (!m_hWnd || !sheet->state) return TRUE;
  AdmDbSettingsApi& api = admDbSettingsApi();
  // The block size is compared as well as the count, so a block whose length does not match its
  // volumes is also replaced.
  if (volumes.size() != sheet->state->volumeCount || sheet->stateSize() != QOR_DBSTATE_SIZE(volumes.size())) {
    // A record of the new size; the old one stays the sheet's when there is no memory.
    void* block = nullptr;
    if (volumes.size() > 0xFFFF || !api.QorAlloc ||
        api.QorAlloc(g_hApiInstance, QOR_DBSTATE_SIZE(volumes.size()), &block) != 0 || !block) {
      ::MessageBoxA(m_hWnd, consoleText(IDS_DBS_NO_MEMORY).c_str(), consoleText(IDS_APP_TITLE).c_str(),
                  MB_ICONEXCLAMATION | MB_OK);
      return FALSE;
    }
    // Carries over the record as it now stands, including what the General page has just stored,
    // before the old block is freed.
    memcpy(block, sheet->state, sizeof(QORDBSTATE));
    freeBlock(sheet->state);
    sheet->state = static_cast<QORDBSTATE*>(block);
  }
  // Fetched only now, as the block may have been replaced above; a pointer taken earlier could
  // point to freed memory.
  QORDBSTATE* s = sheet->state;
  s->dataCacheSize = admDbCacheBytes(dataCacheKb);
  s->dataFileCacheSize = admDbCacheBytes(fileCacheKb);
  s->indexCacheSize = admDbCacheBytes(indexCacheKb);
  // While the control is disabled the record keeps the server's own value; the same holds for the
  // I/O mode below.
  if (enabled(this, IDC_DBS_INDEX_PAGE)) s->indexPageSize = indexPageKb << 10;
  s->lockCache = lockCache ? 1 : 0;
  // Both copies of the mode must agree, so they are set together. Position 1 stores 2, and any
  // other position stores 1.
  if (enabled(this, IDC_DBS_IO_MODE)) s->ioAccessMode = s->ioAccessModeCopy = ioMode == 1 ? 2 : 1;
  if (compression == 0) {
    s->compressionKind = 2;
    s->compression = 1;
  } else if (compression == 1) {
    s->compressionKind = 1;
    s->compression = 1;
  } else if (compression == 2) {
    // Only the switch is cleared; the kind stays as it was. With no selection neither field
    // changes.
    s->compression = 0;
  }
  admDbWriteRecord(*s, volumes, s);
  return TRUE;
}

// ----- Transaction -----

IMPLEMENT_DYNAMIC(AdmDBTransactionPage, CPropertyPage)

AdmDBTransactionPage::AdmDBTransactionPage() : CPropertyPage(IDD_DBS_TRANSACTION, g_hInstance) {
  m_psp.dwFlags |= PSP_HASHELP;
}

void AdmDBTransactionPage::DoDataExchange(CDataExchange* dx) {
  // The wait box mixes two fixed items with free numbers, so it is checked by hand when saving.
  // The fixed items and an empty text pass. A typed 30 has to be a number from 1 to 2147483.
  if (dx->m_bSaveAndValidate && enabled(this, IDC_DBS_WAIT) && !dx->m_bFailed) {
    // Tells the exchange which control is being checked, so that Fail puts the focus back on the
    // wait box.
    HWND box = dx->PrepareCtrl(IDC_DBS_WAIT);
    const int index = comboIndex(m_hWnd, IDC_DBS_WAIT);
    const std::string text = windowText(box);
    if (index != 0 && index != 1 && !text.empty()) {
      uint32_t seconds = 0;
      // The limit check of the console, then digits only: text that is no number is no wait.
      if (!admCheckNumberLimit(box, "2147483") || admDbCheckWait(text.c_str(), &seconds) != 0) {
        fwRangeMessage(1, 2147483);
        dx->Fail();
        return;
      }
    }
  }
  if (live(dx, this, IDC_DBS_COMMIT_BLOCKS)) DDX_Text(dx, IDC_DBS_COMMIT_BLOCKS, commitBlocks);
  if (live(dx, this, IDC_DBS_COMMIT_ROWS)) DDX_Text(dx, IDC_DBS_COMMIT_ROWS, commitRows);
  DDX_Radio(dx, IDC_DBS_COMMITTED, mode);
  if (live(dx, this, IDC_DBS_PRE_IMAGE)) DDX_Check(dx, IDC_DBS_PRE_IMAGE, preImage);
}

// The two modes use separate sets of controls. The enabled state also decides what is saved, so
// the values of the mode not chosen keep what was loaded.
void AdmDBTransactionPage::EnableForMode(bool committed) {
  ::EnableWindow(GetDlgItem(IDC_DBS_WAIT), committed);
  ::EnableWindow(GetDlgItem(IDC_DBS_PRE_IMAGE), committed);
  ::EnableWindow(GetDlgItem(IDC_DBS_COMMIT_BLOCKS), !committed);
  ::EnableWindow(GetDlgItem(IDC_DBS_COMMIT_ROWS), !committed);
}

BOOL AdmDBTransactionPage::OnInitDialog() {
  const QORDBSTATE* s = sheetOf(this)->state;
  if (s) {
    // Only an isolation of 1 selects the committed button; every other value shows as uncommitted.
    // Save writes 1 and 2.
    mode = s->isolation == 1 ? 0 : 1;
    commitBlocks = s->commitBlocks;
    commitRows = s->commitRows;
    preImage = s->preImageAccess ? 1 : 0;
    wait = s->lockWait;
  }
  comboFill(m_hWnd, IDC_DBS_WAIT, {consoleText(IDS_DBS_WAIT_FOREVER), "0"});
  CPropertyPage::OnInitDialog();
  // Comes after the base call, when the controls already show the loaded values.
  EnableForMode(mode == 0);
  // All bits set means waiting forever and selects item 0, while 0 selects item 1. Another value,
  // such as 30, is added as item 2 and selected, so it is not lost.
  if (wait == 0xFFFFFFFFu) {
    comboSelect(m_hWnd, IDC_DBS_WAIT, 0);
  } else if (wait == 0) {
    comboSelect(m_hWnd, IDC_DBS_WAIT, 1);
  } else {
    comboAdd(m_hWnd, IDC_DBS_WAIT, std::to_string(wait));
    comboSelect(m_hWnd, IDC_DBS_WAIT, 2);
  }
  return TRUE;
}

// Switches the dependent controls as soon as a mode button is clicked, without waiting for the
// next exchange.
LRESULT AdmDBTransactionPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    if (LOWORD(wParam) == IDC_DBS_COMMITTED) EnableForMode(true);
    if (LOWORD(wParam) == IDC_DBS_UNCOMMITTED) EnableForMode(false);
  }
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

BOOL AdmDBTransactionPage::Save() {
  QORDBSTATE* s = sheetOf(this)->state;
  if (!m_hWnd || !s) return TRUE;
  s->isolation = mode == 1 ? 2 : 1;
  // Copied in either mode: the exchange skipped the controls that were disabled, so these members
  // still hold the last values taken.
  s->commitBlocks = commitBlocks;
  s->commitRows = commitRows;
  s->preImageAccess = preImage ? 1 : 0;
  if (enabled(this, IDC_DBS_WAIT)) {
    const std::string text = windowText(GetDlgItem(IDC_DBS_WAIT));
    const int index = comboIndex(m_hWnd, IDC_DBS_WAIT);
    uint32_t seconds = 0;
    if (index == 0) {
      s->lockWait = 0xFFFFFFFFu;
    } else if (index == 1) {
      s->lockWait = 0;
    } else if (!text.empty() && admDbCheckWait(text.c_str(), &seconds) == 0) {
      s->lockWait = seconds;
    }
  }
  return TRUE;
}

// ----- Currency -----

IMPLEMENT_DYNAMIC(AdmDBCurrencyPage, CPropertyPage)

AdmDBCurrencyPage::AdmDBCurrencyPage() : CPropertyPage(IDD_DBS_CURRENCY, g_hInstance) { m_psp.dwFlags |= PSP_HASHELP; }

// Fills the page straight from the record and the server, without exchange members; Save likewise
// reads the controls directly.
BOOL AdmDBCurrencyPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  admLimitDlgText(m_hWnd, IDC_DBS_TYPE_MEMBER, sizeof(QORDBSTATE::currencyTypeMember) - 1);
  AdmDbSettingsApi& api = admDbSettingsApi();
  AdmDBSettingSheet* sheet = sheetOf(this);
  const QORDBSTATE* s = sheet->state;
  QORDBINFO* info = nullptr;
  QORSTS st = api.QorGetDatabaseInfo && sheet->record
                  ? admUnderWaitCursor([&] {
                      return api.QorGetDatabaseInfo(sheet->context(), sheet->record->application,
                                                    sheet->record->database, &info);
                    })
                  : QOR_STS_NOT_DONE;
  // A currency database links to none; without the information the link is left alone.
  if (st != 0 || !info || info->kind == 1 || !s) {
    // Disabling does more than block input: Save checks the database list and leaves all the
    // currency fields alone when it is disabled.
    for (int id : {IDC_DBS_CURRENCY_DB, IDC_DBS_MULTIPLY, IDC_DBS_DIVIDE, IDC_DBS_TYPE_LABEL, IDC_DBS_TYPE_MEMBER})
      ::EnableWindow(GetDlgItem(id), FALSE);
    freeBlock(info);
    return TRUE;
  }
  freeBlock(info);
  SendDlgItemMessageA(m_hWnd, IDC_DBS_CURRENCY_DB, CB_RESETCONTENT, 0, 0);
  comboAdd(m_hWnd, IDC_DBS_CURRENCY_DB, consoleText(IDS_DBS_NO_CURRENCY_DB));
  uint16_t count = 0;
  QORDBNAME* list = nullptr;
  if (api.QorListCurrencyDatabases &&
      admUnderWaitCursor([&] { return api.QorListCurrencyDatabases(sheet->context(), sheet->record->application, &count, &list); }) == 0) {
    for (uint16_t i = 0; list && i < count; ++i) {
      // One byte more than the field, so a name filling it completely is still terminated.
      char name[sizeof list[i].database + 1] = "";
      memcpy(name, list[i].database, sizeof list[i].database);
      comboAdd(m_hWnd, IDC_DBS_CURRENCY_DB, name);
    }
  }
  freeBlock(list);
  char linked[sizeof s->currencyDatabase + 1] = "";
  memcpy(linked, s->currencyDatabase, sizeof s->currencyDatabase);
  LRESULT at = linked[0] ? SendDlgItemMessageA(m_hWnd, IDC_DBS_CURRENCY_DB, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                               reinterpret_cast<LPARAM>(linked))
                         : CB_ERR;
  // The "no currency database" item is found by its position, never by its text.
  const std::string none = consoleText(IDS_DBS_NO_CURRENCY_DB);
  LRESULT noneAt = SendDlgItemMessageA(m_hWnd, IDC_DBS_CURRENCY_DB, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(none.c_str()));
  if (at == noneAt) at = CB_ERR;
  comboSelect(m_hWnd, IDC_DBS_CURRENCY_DB, static_cast<int>(at >= 0 ? at : noneAt));
  ::CheckRadioButton(m_hWnd, IDC_DBS_MULTIPLY, IDC_DBS_DIVIDE, s->currencyConversion ? IDC_DBS_MULTIPLY : IDC_DBS_DIVIDE);
  char member[sizeof s->currencyTypeMember + 1] = "";
  memcpy(member, s->currencyTypeMember, sizeof s->currencyTypeMember);
  admSetStoredDlgText(m_hWnd, IDC_DBS_TYPE_MEMBER, member);
  return TRUE;
}

// Does nothing when the page was never opened, the list is disabled or no item is selected, so an
// existing link is not cleared by accident.
BOOL AdmDBCurrencyPage::Save() {
  QORDBSTATE* s = sheetOf(this)->state;
  if (!m_hWnd || !s || !enabled(this, IDC_DBS_CURRENCY_DB)) return TRUE;
  HWND box = GetDlgItem(IDC_DBS_CURRENCY_DB);
  const LRESULT at = SendMessageA(box, CB_GETCURSEL, 0, 0);
  if (at < 0) return TRUE;
  const std::string none = consoleText(IDS_DBS_NO_CURRENCY_DB);
  const LRESULT noneAt = SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(none.c_str()));
  std::string name;
  // Choosing the "no currency database" item leaves the name empty, and the empty name clears the
  // field in the record.
  if (at != noneAt) {
    const LRESULT length = SendMessageA(box, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0);
    if (length > 0) {
      // The reported length leaves out the terminator that CB_GETLBTEXT writes, hence the extra
      // byte, which is trimmed again afterwards.
      name.assign(static_cast<size_t>(length) + 1, '\0');
      SendMessageA(box, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&name[0]));
      name.resize(strlen(name.c_str()));
    }
  }
  if (!copyField(s->currencyDatabase, sizeof s->currencyDatabase, name)) return dbsRefuseText(this, 3, IDC_DBS_CURRENCY_DB);
  if (admStoredTextAltered(GetDlgItem(IDC_DBS_TYPE_MEMBER)) ||
      !copyField(s->currencyTypeMember, sizeof s->currencyTypeMember, windowText(GetDlgItem(IDC_DBS_TYPE_MEMBER))))
    return dbsRefuseText(this, 3, IDC_DBS_TYPE_MEMBER);
  s->currencyConversion = ::IsDlgButtonChecked(m_hWnd, IDC_DBS_MULTIPLY) == BST_CHECKED ? 1 : 0;
  return TRUE;
}

// ----- Sheet -----

IMPLEMENT_DYNAMIC(AdmDBSettingSheet, CPropertySheet)

AdmDBSettingSheet::AdmDBSettingSheet(const char* caption, CWnd* parent, UINT firstPage)
    : CPropertySheet(caption, parent, firstPage) {
  // The order fixes the page numbers used elsewhere: dbsRefuseText is called with 0 for General
  // and 3 for Currency, and the help contexts are indexed the same way.
  AddPage(&generalPage);
  AddPage(&storagePage);
  AddPage(&transactionPage);
  AddPage(&currencyPage);
  m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_HASHELP;
}

// The sheet owns the record from a successful read until here, including a larger or smaller block
// put in its place by the Storage page.
AdmDBSettingSheet::~AdmDBSettingSheet() { freeBlock(state); }

// Measures the block itself, not what its volume count claims. The block has to come from the C
// run-time heap this module uses, as _msize requires.
size_t AdmDBSettingSheet::stateSize() const { return state ? _msize(state) : 0; }

// Needs record and folder to be set beforehand. The settings are read before any window appears,
// so the pages always find a record; a failed read returns the library's status and shows no
// sheet.
INT_PTR AdmDBSettingSheet::DoModal() {
  AdmDbSettingsApi& api = admDbSettingsApi();
  if (!record || !folder || !api.QorGetDatabaseState) return IDCANCEL;
  QORDBSTATE* read = nullptr;
  QORSTS st = admUnderWaitCursor(
      [&] { return api.QorGetDatabaseState(context(), record->application, record->database, &read); });
  if (st != 0) {
    freeBlock(read);
    return st;
  }
  // An earlier record is released only after the new read has succeeded, so state never points to
  // a freed block.
  freeBlock(state);
  state = read;
  return CPropertySheet::DoModal();
}

BOOL AdmDBSettingSheet::OnInitDialog() {
  const BOOL result = CPropertySheet::OnInitDialog();
  admCenterOnWindow(m_hWnd, g_hwndFrame);
  return result;
}

// Collects all four pages into one record and sends it in a single call. The sheet closes only if
// the server accepts it; otherwise the input stays for another try.
void AdmDBSettingSheet::OnOK() {
  if (!state) {
    EndDialog(IDCANCEL);
    return;
  }
  CPropertyPage* active = GetActivePage();
  // Only the visible page can hold input not yet transferred, since MFC runs the exchange whenever
  // a page is left.
  if (active && !active->UpdateData(TRUE)) return;
  // Stops at the first page that refuses. Each Save asks the sheet for the record again, which
  // matters because the Storage page may have replaced it before the last two run.
  if (!generalPage.Save() || !storagePage.Save() || !transactionPage.Save() || !currencyPage.Save()) return;
  AdmDbSettingsApi& api = admDbSettingsApi();
  QORSTS st = api.QorSetDatabaseState
                  ? admUnderWaitCursor([&] { return api.QorSetDatabaseState(context(), record->application, record->database, state); })
                  : QOR_STS_NOT_DONE;
  if (st == 0) {
    EndDialog(IDOK);
    return;
  }
  ::MessageBoxA(m_hWnd, consoleText(IDS_DBS_REFUSED).c_str(), consoleText(IDS_APP_TITLE).c_str(), MB_ICONEXCLAMATION | MB_OK);
}

void AdmDBSettingSheet::OnHelp() {
  const int index = GetActiveIndex();
  if (index >= 0 && index < 4) admShowHelp(kHelpContexts[index]);
}

BOOL AdmDBSettingSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  // OK is taken here, before the base class can act on it, so that a refused value or a failed
  // call keeps the sheet open.
  if (LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED) {
    OnOK();
    return TRUE;
  }
  return CPropertySheet::OnCommand(wParam, lParam);
}

// Does nothing unless a database is selected. The caption ends in server:application:database. The
// sheet only borrows record and folder, which must stay valid until DoModal returns; deleting the
// sheet frees the settings record.
void admDatabaseSettingsSheet(HWND frame) {
  HWND browser = admSelectedBrowser(true, 2);
  if (!browser) return;
  AdmObjectRecord* record = admGetRecord(browser);
  AdmFolderData* folder = admFolderData(browser);
  if (!record || !folder) return;
  const std::string caption = consoleText(IDS_DBS_CAPTION) + record->server + ":" + record->application + ":" +
                              record->database;
  CWnd* parent = CWnd::FromHandle(frame);
  AdmDBSettingSheet* sheet = new AdmDBSettingSheet(caption.c_str(), parent, 0);
  if (!parent) sheet->m_psh.hwndParent = frame;
  sheet->record = record;
  sheet->folder = folder;
  sheet->DoModal();
  delete sheet;
}
