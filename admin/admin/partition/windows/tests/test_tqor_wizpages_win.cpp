// The partition wizard's areas, mappings and validate pages and the area-specific mapping
// dialog in the console, on two servers of the embedded store, driven through their real
// windows: editing areas by text and by member selection, cell counts, mappings edited and
// imported, the buttons a selection allows, validation records that point at rows, both
// servers' messages and where each leads, and areas stepped through with their own mappings;
// the member-selection procedure against a recording library.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "adm_limtext.h"
#include "adm_entry.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "adm_text.h"
#include "gui_test.h"
#include "morvath_transfer_ids.h"
#include "tqor_api.h"
#include "tqor_browserview.h"
#include "tqor_cube.h"
#include "tqor_env.h"
#include "tqor_ids.h"
#include "tqor_mbrmapimport.h"
#include "tqor_memberselect.h"
#include "tqor_regionmapeditor.h"
#include "tqor_slcmbrdialog.h"
#include "tqor_two_servers.h"
#include "tqor_validate.h"
#include "tqor_wizard.h"
#include "tqor_wizpages.h"

using objtest::settle;
using tqortest::Boxes;
using tqortest::Cp932;

namespace {

// ---- a recording member-selection library ----

struct MslScript {
  QORSTS create = 0;
  QORSTS display = 0;
  uint16_t result = 1;
  std::vector<std::string> dimensions;
  std::vector<std::string> calls;
  int frees = 0;
  std::set<void*> texts;  // handed out by the fake, not yet freed
};
MslScript* g_msl = nullptr;
// The client library's own QorFree, for its blocks the code frees while the fake is in place.
QORSTS(QORAPI* g_libraryFree)(QORHINST, void*) = nullptr;

QORSTS QORAPI FakeCreate(QORHINST, QORHCTX, uint32_t* handle) {
  g_msl->calls.push_back("create");
  *handle = 77;
  return g_msl->create;
}
QORSTS QORAPI FakeSavePrompt(uint32_t, uint16_t on) {
  g_msl->calls.push_back("savePrompt " + std::to_string(on));
  return 0;
}
QORSTS QORAPI FakeNot(uint32_t, uint16_t on) {
  g_msl->calls.push_back("not " + std::to_string(on));
  return 0;
}
QORSTS QORAPI FakeMultiple(uint32_t, uint16_t on) {
  g_msl->calls.push_back("multiple " + std::to_string(on));
  return 0;
}
QORSTS QORAPI FakeDisplay(uint32_t, HWND, uint16_t mode, uint16_t* result) {
  g_msl->calls.push_back("display " + std::to_string(mode));
  *result = g_msl->result;
  return g_msl->display;
}
QORSTS QORAPI FakeCount(uint32_t, uint16_t* count) {
  *count = static_cast<uint16_t>(g_msl->dimensions.size());
  return 0;
}
QORSTS QORAPI FakeDimension(uint32_t, uint16_t index, void* record) {
  std::memset(record, 0, 84);
  static_cast<unsigned char*>(record)[83] = static_cast<unsigned char>(index);
  return 0;
}
QORSTS QORAPI FakeScript(uint32_t, const void* record, char** text) {
  const std::string& s = g_msl->dimensions[static_cast<const unsigned char*>(record)[83]];
  *text = static_cast<char*>(std::malloc(s.size() + 1));
  std::memcpy(*text, s.c_str(), s.size() + 1);
  g_msl->texts.insert(*text);
  return 0;
}
QORSTS QORAPI FakeDestroy(uint32_t handle) {
  g_msl->calls.push_back("destroy " + std::to_string(handle));
  return 0;
}
// Frees the fake's texts; any other block is the client library's (the names of an active
// database read meanwhile) and goes back to it, or it would stay on the library's count and
// a later block at its address would replace it there.
QORSTS QORAPI FakeFree(QORHINST instance, void* block) {
  if (!g_msl->texts.erase(block)) return g_libraryFree ? g_libraryFree(instance, block) : QOR_STS_ARGUMENT;
  ++g_msl->frees;
  std::free(block);
  return 0;
}

// Puts the recording library in place of the real one for the scope.
class FakeMsl {
 public:
  explicit FakeMsl(MslScript& script) : saved_(admPlatform()), savedFree_(tqorApi().QorFree) {
    g_msl = &script;
    AdmPlatform& p = admPlatform();
    p.mslCreate = FakeCreate;
    p.mslSetSavePrompt = FakeSavePrompt;
    p.mslSetNot = FakeNot;
    p.mslSetMultipleSelect = FakeMultiple;
    p.mslDisplayDialog = FakeDisplay;
    p.mslGetNumDimensions = FakeCount;
    p.mslGetDimension = FakeDimension;
    p.mslGetCalcScriptFromDim = FakeScript;
    p.mslDestroy = FakeDestroy;
    g_libraryFree = savedFree_;
    tqorApi().QorFree = FakeFree;
  }
  ~FakeMsl() {
    admPlatform() = saved_;
    tqorApi().QorFree = savedFree_;
    g_libraryFree = nullptr;
    g_msl = nullptr;
  }
  FakeMsl(const FakeMsl&) = delete;
  FakeMsl& operator=(const FakeMsl&) = delete;

 private:
  AdmPlatform saved_;
  QORSTS(QORAPI* savedFree_)(QORHINST, void*);
};

// The servers' cell counts, by side: every area counts its text's length times the side's
// factor; "Refused" is refused and "Huge" counts more cells than any number of digits shows.
int g_cellCounts = 0;
QORHCTX g_sourceContext = 0;
QORSTS(QORAPI* g_realCellCount)(QORHCTX, const char*, double*) = nullptr;
QORSTS QORAPI CountedCellCount(QORHCTX context, const char* area, double* cells) {
  ++g_cellCounts;
  const std::string text = area;
  if (text == "Refused") return 1;
  *cells = text == "Huge" ? 1e300 : static_cast<double>(text.size()) * (context == g_sourceContext ? 1000 : 7);
  return 0;
}

std::string g_browseExt, g_browseFilter;
BOOL WINAPI AnswerBrowse(OPENFILENAMEA* ofn) {
  g_browseExt = ofn->lpstrDefExt ? ofn->lpstrDefExt : "(none)";
  g_browseFilter = ofn->lpstrFilter ? ofn->lpstrFilter : "";
  lstrcpynA(ofn->lpstrFile, "C:\\maps\\typed.txt", static_cast<int>(ofn->nMaxFile));
  return TRUE;
}

void press(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

std::string cell(COXCellGrid& grid, int row, int column) { return static_cast<const char*>(grid.GetCellText(row, column)); }

// A click on a cell (grid scrolled to its top); with shift, the selection grows.
void clickCell(COXBaseGrid& grid, int row, int column, bool add = false) {
  int x = 0, y = 0;
  for (int c = 0; c < column; ++c) x += static_cast<int>(grid.GetColumnWidth(c));
  for (int r = 0; r < row; ++r) y += static_cast<int>(grid.GetRowHeight(r));
  x += static_cast<int>(grid.GetColumnWidth(column)) / 2;
  y += static_cast<int>(grid.GetRowHeight(row)) / 2;
  const WPARAM keys = MK_LBUTTON | (add ? MK_CONTROL : 0);
  SendMessageA(grid.m_hWnd, WM_LBUTTONDOWN, keys, MAKELPARAM(x, y));
  SendMessageA(grid.m_hWnd, WM_LBUTTONUP, add ? MK_CONTROL : 0, MAKELPARAM(x, y));
  settle();
}

// The mouse on a body cell: the grid scrolled so the row shows, the pointer moved there, then
// a click and, when asked, a double-click.
void pointAtRow(COXBaseGrid& grid, int row, int column, bool doubleClick) {
  SendMessageA(grid.m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, row - 1), 0);
  settle();
  int x = 0, y = static_cast<int>(grid.GetRowHeight(0));
  for (int c = 0; c < column; ++c) x += static_cast<int>(grid.GetColumnWidth(c));
  for (int r = std::max(1, grid.GetVisibleRange().top); r < row; ++r) y += static_cast<int>(grid.GetRowHeight(r));
  const LPARAM at = MAKELPARAM(x + static_cast<int>(grid.GetColumnWidth(column)) / 2,
                               y + std::min(8, static_cast<int>(grid.GetRowHeight(row)) / 2));
  SendMessageA(grid.m_hWnd, WM_MOUSEMOVE, 0, at);
  SendMessageA(grid.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageA(grid.m_hWnd, WM_LBUTTONUP, 0, at);
  if (doubleClick) {
    SendMessageA(grid.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageA(grid.m_hWnd, WM_LBUTTONUP, 0, at);
  }
  settle();
}

// The distinct selected rows of a grid, in order.
std::vector<int> selectedRows(COXBaseGrid& grid) {
  CUIntArray rows;
  grid.GetSelectedRows(&rows);
  std::vector<int> out;
  for (int i = 0; i < rows.GetSize(); ++i)
    if (std::find(out.begin(), out.end(), static_cast<int>(rows[i])) == out.end()) out.push_back(static_cast<int>(rows[i]));
  std::sort(out.begin(), out.end());
  return out;
}

// A validation library that hands each side the records asked for.
struct ScriptedRecord {
  uint16_t category;
  uint32_t row, secondRow;
  std::string text;
};
std::vector<ScriptedRecord> g_validateRecords[2];  // 0 target, 1 source
QORSTS g_validateStatus = 0;
QORSTS QORAPI ScriptedValidate(QORHCTX, const PartitionValidateRequest* request, uint32_t* count, void** messages,
                               const char*) {
  const std::vector<ScriptedRecord>& records = g_validateRecords[request->role == 2 ? 0 : 1];
  *count = 0;
  *messages = nullptr;
  if (g_validateStatus || records.empty()) return g_validateStatus;
  void* block = nullptr;
  g_real.QorAlloc(g_hApiInstance, static_cast<uint32_t>(records.size() * sizeof(PartitionValidateMessage)), &block);
  auto* out = static_cast<PartitionValidateMessage*>(block);
  memset(out, 0, records.size() * sizeof(PartitionValidateMessage));
  for (size_t i = 0; i < records.size(); ++i) {
    out[i].category = records[i].category;
    out[i].row = records[i].row;
    out[i].secondRow = records[i].secondRow;
    memcpy(out[i].text, records[i].text.data(), std::min(records[i].text.size(), sizeof out[i].text));
  }
  *count = static_cast<uint32_t>(records.size());
  *messages = block;
  return 0;
}

// The wizard grids' font on a memory context, as the grids measure and draw their texts.
class GridFont {
 public:
  GridFont() {
    LOGFONTA logfont = *g_qorEnv.GetFont();
    logfont.lfHeight = -11;
    font_ = CreateFontIndirectA(&logfont);
    dc_.m_hDC = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_.m_hDC, font_);
  }
  ~GridFont() {
    SelectObject(dc_.m_hDC, old_);
    DeleteDC(dc_.m_hDC);
    dc_.m_hDC = nullptr;
    DeleteObject(font_);
  }
  GridFont(const GridFont&) = delete;
  GridFont& operator=(const GridFont&) = delete;
  int width(const std::string& text) {
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc_.m_hDC, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
  }
  int lineHeight() {
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc_.m_hDC, &tm);
    return tm.tmHeight;
  }
  CDC* dc() { return &dc_; }

 private:
  HFONT font_;
  HGDIOBJ old_;
  CDC dc_;
};

// The client area of a grid painted into a bitmap of its own.
class GridPicture {
 public:
  explicit GridPicture(COXBaseGrid& grid) {
    GetClientRect(grid.m_hWnd, &client);
    HDC screen = GetDC(nullptr);
    dc_ = CreateCompatibleDC(screen);
    bitmap_ = CreateCompatibleBitmap(screen, client.right, client.bottom);
    ReleaseDC(nullptr, screen);
    old_ = SelectObject(dc_, bitmap_);
    SendMessageA(grid.m_hWnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc_), PRF_CLIENT);
  }
  ~GridPicture() {
    SelectObject(dc_, old_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  GridPicture(const GridPicture&) = delete;
  GridPicture& operator=(const GridPicture&) = delete;
  // Pixels of text (dark on the white cells) in the rectangle.
  int inkIn(int left, int top, int right, int bottom) const {
    int ink = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        const COLORREF c = GetPixel(dc_, x, y);
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128) ++ink;
      }
    return ink;
  }
  RECT client = {};

 private:
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ old_;
};

// The height of a grid row that holds one line: the desktop font's line and two margins.
int defaultRowHeight() {
  HDC dc = GetDC(nullptr);
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  ReleaseDC(nullptr, dc);
  return tm.tmHeight + 4;
}

class WizardPagesOnTwoServers : public DocumentOnTwoServers {
 protected:
  void TearDown() override {
    if (wizard()) {
      Boxes boxes;
      qortest::DialogWatcher close;
      close.Then([](const qortest::SeenDialog& seen) {
        CheckRadioButton(seen.hwnd, IDC_TQOR_CLOSE_SERVER, IDC_TQOR_CLOSE_DISCARD, IDC_TQOR_CLOSE_DISCARD);
        qortest::ClickButton(seen.hwnd, IDOK);
      });
      wizard()->OnClose();
      settle();
    }
    if (g_partitionManager) SendMessageA(g_partitionManager->m_hWnd, WM_CLOSE, 0, 0);
    settle();
    DocumentOnTwoServers::TearDown();
  }

  static TQorMCubeWizard* wizard() { return static_cast<TQorMCubeWizard*>(g_partitionWizard); }

  // The wizard on Brews's partition to Target, at the page given.
  CPropertyPage* openAt(int page) {
    HWND browser = findBrowser("ALPHA");
    EXPECT_NE(nullptr, browser);
    activate(browser);
    browse(browser, "Retail", "Brews");
    admShowPartitionManager();
    settle();
    if (!g_partitionManager) return nullptr;
    TQorRegionGrid& grid = g_partitionManager->RightGrid();
    const int y = static_cast<int>(grid.GetRowHeight(0) + grid.GetRowHeight(1) / 2);
    const int x = static_cast<int>(grid.GetColumnWidth(0) + grid.GetColumnWidth(1)) + 20;
    SendMessageA(grid.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(grid.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    settle();
    SendMessageA(g_partitionManager->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_TQOR_EDIT, 0), 0);
    settle();
    if (!wizard()) return nullptr;
    wizard()->SetActivePage(page);
    settle();
    return wizard()->GetPage(page);
  }
  TQorSliceMapPage* areas() { return static_cast<TQorSliceMapPage*>(openAt(2)); }
  TQorMemberMapPage* mappings() { return static_cast<TQorMemberMapPage*>(openAt(3)); }
  TQorValidatePage* validation() { return static_cast<TQorValidatePage*>(openAt(4)); }
  static TQorRegionMapEditor* session() { return wizard()->Editor(); }

  static std::vector<std::string> areaRows(TQorSliceMapPage* page) {
    std::vector<std::string> rows;
    for (int r = 1; r < page->grid.GetRowCount(); ++r)
      rows.push_back(cell(page->grid, r, page->numberColumn) + " " + cell(page->grid, r, page->sourceColumn) + " | " +
                     cell(page->grid, r, page->targetColumn));
    return rows;
  }

  // Edit on the chosen cell through the text dialog, typing text and pressing button.
  static void typeInto(HWND page, int editButton, const std::string& text, int button = IDOK) {
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog& seen) {
      SetDlgItemTextA(seen.hwnd, IDC_TQOR_TEXT_EDIT, text.c_str());
      press(seen.hwnd, button);
    });
    press(page, editButton);
    settle();
  }

  std::string writeFile(const char* name, const std::string& content) {
    const std::string file = root_ + name;
    FILE* f = std::fopen(file.c_str(), "wb");
    if (f) {
      std::fputs(content.c_str(), f);
      std::fclose(f);
    }
    return file;
  }
};

// The same two servers with outlines, so the servers check mappings and areas for real:
// Brews gives to Target on the first quarter.
const char kOutlineFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
app Retail
db Retail Brews
outline Retail Brews Brews
  dim Year time dense
  .Qtr1
  ..Jan
  ..Feb
  .Qtr2
  ..Apr
  dim Scenario standard dense
  .Actual
  .Budget
end
partition Retail Brews 1 1 BETA Sales Target
  login admin beta-pw
  area Qtr1
end
server BETA
user admin 0xFFFF beta-pw
app Sales
db Sales Target
outline Sales Target Target
  dim Year time dense
  .Qtr1
  ..Jan
  ..Feb
  .Qtr2
  ..Apr
  dim Scenario standard dense
  .Actual
  .Budget
end
partition Sales Target 1 2 ALPHA Retail Brews
  login admin sup3r-secret
  area Qtr1
end
)";

class WizardOnOutlines : public WizardPagesOnTwoServers {
 protected:
  const char* fixture() const override { return kOutlineFixture; }
};

// BETA holds a second database, Small, whose outline has fewer cells than Target's.
const std::string kTwoTargetsFixture = std::string(kOutlineFixture) + R"(
db Sales Small
outline Sales Small Small
  dim Year time dense
  .Qtr1
  ..Jan
  dim Scenario standard dense
  .Actual
end
)";

class WizardOnTwoTargets : public WizardPagesOnTwoServers {
 protected:
  const char* fixture() const override { return kTwoTargetsFixture.c_str(); }
};

// The servers' own counts, counted; the outline's stored time moved on by g_outlineShift.
int g_realCounts = 0;
QORSTS QORAPI CountingRealCellCount(QORHCTX context, const char* area, double* cells) {
  ++g_realCounts;
  return g_realCellCount(context, area, cells);
}
uint32_t g_outlineShift = 0;
QORSTS(QORAPI* g_realObjectInfo)(QORHCTX, uint32_t, const char*, const char*, const char*, QOROBJINFO**) = nullptr;
QORSTS QORAPI ShiftedObjectInfo(QORHCTX context, uint32_t type, const char* application, const char* database,
                                const char* name, QOROBJINFO** info) {
  const QORSTS st = g_realObjectInfo(context, type, application, database, name, info);
  if (st == 0 && *info && type == QOR_OBJ_OUTLINE) (*info)->timeStamp += g_outlineShift;
  return st;
}

}  // namespace

TEST(WizardCellCounts, EveryValueGivesAShortText) {
  struct Case {
    double value;
    const char* text;
  } const cases[] = {
      {0, "0"},
      {1234567, "1234567"},
      {999999999999.0, "999999999999"},
      {1e12, "1.00e+12"},
      {1e300, "1.00e+300"},
      {-1e300, "-1.00e+300"},
      {std::numeric_limits<double>::infinity(), "?"},
      {std::numeric_limits<double>::quiet_NaN(), "?"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, std::string(tqorCellCountText(c.value))) << c.value;
}

TEST(MemberSelect, CallsTheLibraryInOrderAndAlwaysEndsTheSelection) {
  // Three dimensions of long texts: the joined text grows to hold them all.
  const std::vector<std::string> dims = {std::string(3000, 'a'), "@IDESCENDANTS(Year)", std::string(5000, 'z')};
  struct Case {
    const char* name;
    QORSTS create, display;
    uint16_t result;
    TQorMemberSelectForm form;
    int used;
    std::string text;
    std::vector<std::string> calls;
    size_t boxes;
  } const cases[] = {
      {"chosen area", 0, 0, 1, kTQorSelectArea, 1, dims[0] + dims[1] + dims[2],
       {"create", "savePrompt 0", "not 0", "display 5", "destroy 77"}, 0},
      {"chosen member", 0, 0, 1, kTQorSelectMember, 1, dims[0] + dims[1] + dims[2],
       {"create", "multiple 0", "savePrompt 0", "display 5", "destroy 77"}, 0},
      {"kept", 0, 0, 2, kTQorSelectArea, 1, "before", {"create", "savePrompt 0", "not 0", "display 5", "destroy 77"}, 0},
      {"not shown", 0, 9, 1, kTQorSelectArea, 0, "untouched",
       {"create", "savePrompt 0", "not 0", "display 5", "destroy 77"}, 1},
      {"not created", 5, 0, 1, kTQorSelectMember, 0, "untouched", {"create"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Boxes boxes;
    MslScript script;
    script.create = c.create;
    script.display = c.display;
    script.result = c.result;
    script.dimensions = dims;
    FakeMsl fake(script);
    CString text = "untouched";
    EXPECT_EQ(c.used, DoMemberSelect("before", text, 0, c.form));
    EXPECT_EQ(c.text, std::string(text));
    EXPECT_EQ(c.calls, script.calls);
    EXPECT_EQ(c.used && c.result != 2 ? 3 : 0, script.frees);
    ASSERT_EQ(c.boxes, boxes.shown.size());
    if (c.boxes) {
      EXPECT_EQ(Cp932(c.create ? "ﾒﾝﾊﾞ選択を作成できません｡" : "ﾒﾝﾊﾞ選択ﾀﾞｲｱﾛｸﾞを表示できません｡"), boxes.shown[0].text);
    }
  }
}

TEST_F(WizardPagesOnTwoServers, AreasEditedByTextAndByMemberSelection) {
  TQorSliceMapPage* page = areas();
  ASSERT_NE(nullptr, page);
  HWND w = page->m_hWnd;
  EXPECT_EQ((std::vector<std::string>{"1 \"Qtr1\" | \"Qtr1\"", "+ " + Cp932("<新規>") + " | " + Cp932("<新規>")}),
            areaRows(page));

  // The new row with an empty text adds nothing; with a text, an area whose target is empty.
  clickCell(page->grid, 2, page->sourceColumn);
  typeInto(w, IDC_TQOR_AREAS_EDIT, "");
  EXPECT_EQ(1, session()->GetAreaCount());
  clickCell(page->grid, 2, page->sourceColumn);
  typeInto(w, IDC_TQOR_AREAS_EDIT, "Qtr2");
  ASSERT_EQ(2, session()->GetAreaCount());
  EXPECT_EQ("2 Qtr2 | " + std::string(TQorRegionMapEditor::nonMemberText), areaRows(page)[1]);

  // With the tool on, an empty area text goes to the member selection: a chosen set, a
  // kept text, a failed creation; an area text already there still goes to the text dialog.
  CheckDlgButton(w, IDC_TQOR_AREAS_MEMBER_TOOL, BST_CHECKED);
  {
    Boxes boxes;
    MslScript script;
    script.dimensions = {"Qtr3", "Sales"};
    FakeMsl fake(script);
    clickCell(page->grid, 2, page->targetColumn);
    press(w, IDC_TQOR_AREAS_EDIT);
    settle();
    CString text;
    session()->GetAreaSpec(1, text, 0);
    EXPECT_EQ("Qtr3Sales", std::string(text));

    script.result = 2;
    clickCell(page->grid, 3, page->targetColumn);
    press(w, IDC_TQOR_AREAS_EDIT);
    settle();
    EXPECT_EQ(2, session()->GetAreaCount());

    script.create = 7;
    clickCell(page->grid, 3, page->sourceColumn);
    press(w, IDC_TQOR_AREAS_EDIT);
    settle();
    EXPECT_EQ(2, session()->GetAreaCount());
    ASSERT_EQ(1u, boxes.shown.size());
    EXPECT_EQ(Cp932("ﾒﾝﾊﾞ選択を作成できません｡"), boxes.shown[0].text);
    EXPECT_EQ(3, static_cast<int>(std::count(script.calls.begin(), script.calls.end(), "create")));
    EXPECT_EQ(2, static_cast<int>(std::count(script.calls.begin(), script.calls.end(), "destroy 77")));
  }
  clickCell(page->grid, 1, page->sourceColumn);
  typeInto(w, IDC_TQOR_AREAS_EDIT, "Jan");
  EXPECT_EQ("1 Jan | \"Qtr1\"", areaRows(page)[0]);

  // Emptying both sides of the first area removes it; the second becomes row 1.
  clickCell(page->grid, 1, page->sourceColumn);
  clickCell(page->grid, 1, page->targetColumn, true);
  press(w, IDC_TQOR_AREAS_CLEAR);
  settle();
  ASSERT_EQ(1, session()->GetAreaCount());
  EXPECT_EQ("1 Qtr2 | Qtr3Sales", areaRows(page)[0]);
}

TEST_F(WizardPagesOnTwoServers, CellCountsAreEachServersCountsAndOnlyTheEditedAreaIsCountedAgain) {
  TQorSliceMapPage* page = areas();
  ASSERT_NE(nullptr, page);
  HWND w = page->m_hWnd;
  g_realCellCount = tqorApi().QorPartitionGetAreaCellCount;
  tqorApi().QorPartitionGetAreaCellCount = CountedCellCount;
  g_cellCounts = 0;
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, IDC_TQOR_AREAS_CELL_COUNTS)));
  g_sourceContext = session()->GetSideCube(1)->GetContext();
  press(w, IDC_TQOR_AREAS_CELL_COUNTS);
  settle();
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(w, IDC_TQOR_AREAS_CELL_COUNTS));
  EXPECT_EQ(6, page->grid.GetColumnCount());
  EXPECT_EQ("#Cell", cell(page->grid, 0, page->sourceCountColumn));
  EXPECT_EQ("#Cell", cell(page->grid, 0, page->targetCountColumn));
  // "Qtr1" with its quotes: six bytes on each side.
  EXPECT_EQ("6000", cell(page->grid, 1, page->sourceCountColumn));
  EXPECT_EQ("42", cell(page->grid, 1, page->targetCountColumn));
  EXPECT_EQ(2, g_cellCounts);

  // An edit of one area asks the servers for that area only: the new area's source. A
  // refused count leaves its cell empty; a huge one fits its cell.
  struct Edit {
    int row, column;
    const char* text;
    int calls;
    std::string source, target;
  } const edits[] = {
      {2, page->sourceColumn, "Qtr2", 3, "4000", ""},
      {2, page->targetColumn, "Refused", 4, "4000", ""},
      {2, page->targetColumn, "Huge", 5, "4000", "1.00e+300"},
  };
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.text);
    clickCell(page->grid, e.row, e.column);
    typeInto(w, IDC_TQOR_AREAS_EDIT, e.text);
    EXPECT_EQ(e.calls, g_cellCounts);
    EXPECT_EQ(e.source, cell(page->grid, e.row, page->sourceCountColumn));
    EXPECT_EQ(e.target, cell(page->grid, e.row, page->targetCountColumn));
    EXPECT_EQ("6000", cell(page->grid, 1, page->sourceCountColumn));
  }

  press(w, IDC_TQOR_AREAS_CELL_COUNTS);
  settle();
  EXPECT_EQ(4, page->grid.GetColumnCount());
  EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(w, IDC_TQOR_AREAS_CELL_COUNTS));

  // With the target not connected the counts go off and neither box can be used.
  press(w, IDC_TQOR_AREAS_CELL_COUNTS);
  settle();
  ASSERT_EQ(6, page->grid.GetColumnCount());
  CheckDlgButton(w, IDC_TQOR_AREAS_MEMBER_TOOL, BST_CHECKED);
  TQorCube* target = session()->GetSideCube(0);
  const QORHCTX context = target->GetContext();
  const CString user = target->GetLogin()->GetUser(), password = target->GetLogin()->GetPassword();
  target->SetLogin(0, "", "");
  page->DisplayData();
  EXPECT_EQ(4, page->grid.GetColumnCount());
  EXPECT_EQ(0u, page->showCellCounts);
  EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(w, IDC_TQOR_AREAS_CELL_COUNTS));
  EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(w, IDC_TQOR_AREAS_MEMBER_TOOL));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, IDC_TQOR_AREAS_CELL_COUNTS)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, IDC_TQOR_AREAS_MEMBER_TOOL)));
  target->SetLogin(context, user, password);
  tqorApi().QorPartitionGetAreaCellCount = g_realCellCount;
}

// Counts belong to the database and outline they were counted on: another target database
// chosen on the connection page, or a restructure of a side, has the servers count again.
TEST_F(WizardOnTwoTargets, CountsAreAskedAgainWhenASidesDatabaseOrOutlineChanges) {
  TQorSliceMapPage* page = areas();
  ASSERT_NE(nullptr, page);
  g_realCellCount = tqorApi().QorPartitionGetAreaCellCount;
  g_realObjectInfo = tqorApi().QorGetObjectInfo;
  tqorApi().QorPartitionGetAreaCellCount = CountingRealCellCount;
  tqorApi().QorGetObjectInfo = ShiftedObjectInfo;
  g_realCounts = 0;
  g_outlineShift = 0;
  press(page->m_hWnd, IDC_TQOR_AREAS_CELL_COUNTS);
  settle();
  ASSERT_EQ(6, page->grid.GetColumnCount());
  const std::string source = cell(page->grid, 1, page->sourceCountColumn);
  const std::string onTarget = cell(page->grid, 1, page->targetCountColumn);
  EXPECT_EQ("3", source);
  EXPECT_EQ("3", onTarget);
  EXPECT_EQ(2, g_realCounts);

  // Back to the connection page, Small as target, forward to the areas.
  wizard()->SetActivePage(0);
  settle();
  HWND connect = wizard()->GetPage(0)->m_hWnd;
  HWND box = GetDlgItem(connect, IDC_TQOR_CONN_TARGET_DATABASE);
  const LRESULT index = SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Small"));
  ASSERT_NE(CB_ERR, index);
  SendMessageA(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageA(connect, WM_COMMAND, MAKEWPARAM(IDC_TQOR_CONN_TARGET_DATABASE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
  settle();
  for (int step = 0; step < 2; ++step) {
    qortest::ClickButton(wizard()->m_hWnd, ID_TQOR_WIZ_NEXT);
    settle();
  }
  ASSERT_EQ(page, wizard()->GetActivePage());
  CString server, application, database;
  session()->GetSideNames(server, application, database, 0);
  ASSERT_EQ("Small", std::string(database));
  ASSERT_EQ(6, page->grid.GetColumnCount());
  EXPECT_EQ(source, cell(page->grid, 1, page->sourceCountColumn));
  EXPECT_EQ("2", cell(page->grid, 1, page->targetCountColumn));
  EXPECT_EQ(3, g_realCounts) << "only the target's count is asked again";

  // The same database after a restructure of its outline: counted again; unchanged: not.
  page->UpdateData();
  EXPECT_EQ(3, g_realCounts);
  g_outlineShift = 5;
  page->UpdateData();
  EXPECT_EQ(5, g_realCounts);
  EXPECT_EQ(source, cell(page->grid, 1, page->sourceCountColumn));
  EXPECT_EQ("2", cell(page->grid, 1, page->targetCountColumn));

  tqorApi().QorPartitionGetAreaCellCount = g_realCellCount;
  tqorApi().QorGetObjectInfo = g_realObjectInfo;
}

TEST_F(WizardPagesOnTwoServers, SelectionDecidesTheMappingButtons) {
  TQorMemberMapPage* page = mappings();
  ASSERT_NE(nullptr, page);
  HWND w = page->m_hWnd;
  // Two mappings, so there are several rows to choose from.
  session()->SetMemberMapEntry(0, "East", 1);
  session()->SetMemberMapEntry(0, "Eastern", 0);
  session()->SetMemberMapEntry(1, "West", 1);
  page->UpdateData();
  page->DisplayData();
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> cells;  // row, column
    bool edit, clear, tool;
  } const cases[] = {
      {"nothing", {}, false, false, true},
      {"one name", {{1, 1}}, true, true, true},
      {"several", {{1, 1}, {2, 2}}, false, true, false},
      {"a row by its number", {{1, 0}}, false, true, false},
      {"last row", {{3, 2}}, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    page->grid.ClearSelection();
    for (size_t i = 0; i < c.cells.size(); ++i) clickCell(page->grid, c.cells[i].first, c.cells[i].second, i > 0);
    page->DisplayData();
    EXPECT_EQ(c.edit, IsWindowEnabled(GetDlgItem(w, IDC_TQOR_MAPS_EDIT)) != FALSE);
    EXPECT_EQ(c.clear, IsWindowEnabled(GetDlgItem(w, IDC_TQOR_MAPS_CLEAR)) != FALSE);
    EXPECT_EQ(c.tool, IsWindowEnabled(GetDlgItem(w, IDC_TQOR_MAPS_MEMBER_TOOL)) != FALSE);
  }
}

TEST_F(WizardPagesOnTwoServers, MappingsEditedEmptiedAndImported) {
  TQorMemberMapPage* page = mappings();
  ASSERT_NE(nullptr, page);
  HWND w = page->m_hWnd;
  clickCell(page->grid, 1, TQorMbrMapGrid::kSourceColumn);
  typeInto(w, IDC_TQOR_MAPS_EDIT, "East");
  ASSERT_EQ(1, session()->GetMemberMapCount());
  EXPECT_EQ("East", cell(page->grid, 1, 1));
  EXPECT_EQ(std::string(TQorRegionMapEditor::nonMemberText), cell(page->grid, 1, 2));
  clickCell(page->grid, 1, TQorMbrMapGrid::kSourceColumn);
  press(w, IDC_TQOR_MAPS_CLEAR);
  settle();
  EXPECT_EQ(0, session()->GetMemberMapCount());

  const char* separators = session()->separators;
  const std::string sep(1, separators[0] ? separators[0] : '\t');
  const std::string good = writeFile("good.txt", "A" + sep + "B\nC" + sep + "D\n");
  const std::string bad = writeFile("bad.txt", "E" + sep + "F\nonly\nG" + sep + "H\nI" + sep + "J\nalone\n");
  auto import = [&](const std::string& file, Boxes& boxes) {
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog& seen) {
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(seen.hwnd, IDOK)));
      SetDlgItemTextA(seen.hwnd, IDC_TQOR_IMPORT_PATH, file.c_str());
      press(seen.hwnd, IDOK);
    });
    press(w, IDC_TQOR_MAPS_IMPORT);
    settle();
    (void)boxes;
  };
  {
    Boxes boxes;
    import(good, boxes);
    EXPECT_TRUE(boxes.shown.empty());
    import(good, boxes);
    EXPECT_EQ(4, session()->GetMemberMapCount());
    EXPECT_EQ("C", cell(page->grid, 4, 1));
    import(bad, boxes);
    EXPECT_EQ(7, session()->GetMemberMapCount());
    ASSERT_EQ(1u, boxes.shown.size());
    EXPECT_NE(std::string::npos, boxes.shown[0].text.find("2, 5, ")) << boxes.shown[0].text;
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((bad + ".err").c_str())) << "a short list needs no file";
  }
  {
    // Many rejected lines: the box names the first ten and the total; the file beside the
    // import file lists them all.
    std::string content = "K" + sep + "L\n";
    for (int i = 0; i < 5000; ++i) content += "lonely\n";
    const std::string many = writeFile("many.txt", content);
    Boxes boxes;
    import(many, boxes);
    EXPECT_EQ(8, session()->GetMemberMapCount());
    ASSERT_EQ(1u, boxes.shown.size());
    const std::string& text = boxes.shown[0].text;
    EXPECT_EQ(0u, text.find("2, 3, 4, 5, 6, 7, 8, 9, 10, 11, ... ")) << text;
    EXPECT_EQ(std::string::npos, text.find("12, ")) << text;
    EXPECT_NE(std::string::npos, text.find(Cp932("全 5000 行"))) << text;
    EXPECT_NE(std::string::npos, text.find(many + ".err")) << text;
    EXPECT_LT(text.size(), 400u + many.size());
    FILE* f = std::fopen((many + ".err").c_str(), "rb");
    ASSERT_NE(nullptr, f);
    std::vector<unsigned long> listed;
    unsigned long n = 0;
    while (std::fscanf(f, "%lu", &n) == 1) listed.push_back(n);
    std::fclose(f);
    ASSERT_EQ(5000u, listed.size());
    EXPECT_EQ(2u, listed.front());
    EXPECT_EQ(5001u, listed.back());
  }
  {
    // A path that cannot be read: code 31, then the dialog again, where Cancel ends it.
    Boxes boxes;
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog& seen) {
      SetDlgItemTextA(seen.hwnd, IDC_TQOR_IMPORT_PATH, (root_ + "missing\\none.txt").c_str());
      press(seen.hwnd, IDOK);
    });
    watcher.ThenPress(IDCANCEL);
    press(w, IDC_TQOR_MAPS_IMPORT);
    settle();
    const std::vector<qortest::SeenDialog> seen = watcher.Seen();
    EXPECT_EQ(2, std::count_if(seen.begin(), seen.end(), [](const qortest::SeenDialog& d) {
                return d.caption == Cp932("ﾒﾝﾊﾞ ﾏｯﾋﾟﾝｸﾞのｲﾝﾎﾟｰﾄ");
              }));
    EXPECT_EQ(1u, boxes.shown.size());
    EXPECT_EQ(8, session()->GetMemberMapCount());
  }
}

// A member name of the text dialog goes whole into the session up to the 255 bytes of a
// mapping's name, in double-byte characters too; one byte more is refused with the console's
// message and the dialog stays. An import path of 259 bytes (the client-path limit) is taken
// whole, one byte more refused with the message naming that limit and the import dialog kept.
TEST_F(WizardPagesOnTwoServers, MemberNamesAndImportPathsAreTakenWholeOrRefused) {
  TQorMemberMapPage* page = mappings();
  ASSERT_NE(nullptr, page);
  HWND w = page->m_hWnd;
  const std::string notFitting = Cp932("入力した文字列が長すぎるか､正しくない文字を含んでいます｡");
  std::string kanji127;
  for (int i = 0; i < 127; ++i) kanji127 += "\x8a\xbf";
  // Answers the dialog with text and OK; a refusal's box is answered and the dialog, which
  // stays, cancelled. Gives the texts of the console's boxes seen and whether it stayed.
  auto answer = [&](int editId, int button, const std::string& text, bool* stayed) {
    qortest::DialogWatcher watcher;
    watcher.Then([=](const qortest::SeenDialog& seen) {
      admSetStoredDlgText(seen.hwnd, editId, text.c_str());
      press(seen.hwnd, IDOK);
      *stayed = IsWindow(seen.hwnd) && IsWindowVisible(seen.hwnd);
      if (*stayed) press(seen.hwnd, IDCANCEL);
    });
    // After it: a box is answered with OK, the import dialog shown again cancelled, and the
    // wizard becoming active again left alone.
    const std::string importCaption = Cp932("ﾒﾝﾊﾞ ﾏｯﾋﾟﾝｸﾞのｲﾝﾎﾟｰﾄ");
    for (int i = 0; i < 3; ++i)
      watcher.Then([importCaption](const qortest::SeenDialog& seen) {
        if (seen.messageBox) qortest::ClickButton(seen.hwnd, IDOK);
        else if (seen.caption == importCaption) qortest::ClickButton(seen.hwnd, IDCANCEL);
      });
    press(w, button);
    settle();
    std::vector<std::string> boxes;
    for (const qortest::SeenDialog& d : watcher.Seen())
      if (d.messageBox) boxes.push_back(d.text);
    return boxes;
  };
  // Always row 1: the new row while nothing is mapped, then the mapping the first whole name
  // made (a row of a long name is too high for a second one to be in view).
  const struct {
    std::string name;
    bool taken;
  } names[] = {{kanji127 + "\x8a\xbf", false}, {"WW" + kanji127, false}, {kanji127 + "W", true}, {"W" + kanji127, true}};
  for (const auto& r : names) {
    SCOPED_TRACE(r.name.size());
    clickCell(page->grid, 1, TQorMbrMapGrid::kSourceColumn);
    bool stayed = false;
    const std::vector<std::string> boxes = answer(IDC_TQOR_TEXT_EDIT, IDC_TQOR_MAPS_EDIT, r.name, &stayed);
    EXPECT_EQ(r.taken ? 1 : 0, session()->GetMemberMapCount());
    EXPECT_EQ(!r.taken, stayed);
    EXPECT_EQ(r.taken ? std::vector<std::string>{} : std::vector<std::string>{notFitting}, boxes);
    CString stored;
    if (r.taken) {
      ASSERT_EQ(1, session()->GetMemberMapName(0, stored, 1));
      EXPECT_EQ(r.name, std::string(stored));
    }
  }
  {
    Boxes moduleBoxes;
    const int before = session()->GetMemberMapCount();
    // 259 bytes in a folder that does not exist, so the module says it cannot read the file.
    std::string whole = "C:\\" + kanji127.substr(0, 250) + "\\";
    whole += std::string(ADM_CLIENT_PATH_MAX - whole.size(), 'x');
    char format[200] = "", limitSaid[300] = "";
    LoadStringA(g_hMessageLib, IDS_CLIENT_PATH_TOO_LONG, format, sizeof format);
    snprintf(limitSaid, sizeof limitSaid, format, static_cast<unsigned>(ADM_CLIENT_PATH_MAX));
    bool stayed = false;
    EXPECT_TRUE(answer(IDC_TQOR_IMPORT_PATH, IDC_TQOR_MAPS_IMPORT, whole + "y", &stayed) ==
                std::vector<std::string>{limitSaid});
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(moduleBoxes.shown.empty());
    EXPECT_TRUE(answer(IDC_TQOR_IMPORT_PATH, IDC_TQOR_MAPS_IMPORT, whole, &stayed).empty());
    // Read whole: the import tried that path, could not open it and offered the dialog again.
    EXPECT_EQ(1u, moduleBoxes.shown.size());
    EXPECT_EQ(before, session()->GetMemberMapCount());
  }
}

// An import path typed or pasted stays whole in its field: on OK one of up to 259 bytes is read
// (its mapping imported), one of 260 is refused with message 533 naming 259, the field keeps
// the focus with its text selected, the dialog stays and nothing is imported, though a file is
// there to read.
TEST_F(WizardPagesOnTwoServers, ImportPathsTypedAreHeldWholeAndTakenOrRefusedAtOk) {
  TQorMemberMapPage* page = mappings();
  ASSERT_NE(nullptr, page);
  const char* separators = session()->separators;
  const std::string sep(1, separators[0] ? separators[0] : '\t');
  char format[200] = "", limitSaid[300] = "";
  LoadStringA(g_hMessageLib, IDS_CLIENT_PATH_TOO_LONG, format, sizeof format);
  snprintf(limitSaid, sizeof limitSaid, format, static_cast<unsigned>(ADM_CLIENT_PATH_MAX));
  using qortest::TextRoad;
  const struct {
    size_t bytes;
    TextRoad road;
  } rows[] = {{258, TextRoad::Typed}, {259, TextRoad::Typed}, {260, TextRoad::Typed}, {260, TextRoad::PasteMessage}};
  int made = 0;
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.bytes) + " bytes " + qortest::TextRoadName(r.road));
    // A mapping file of its own, its path r.bytes long, written through the long form.
    const std::string name = "\\map.txt";
    std::string folder = root_ + "import" + std::to_string(++made);
    folder += std::string(r.bytes - folder.size() - name.size(), 'f');
    const std::string path = folder + name;
    qortest::MakeFolders(folder);
    const std::string line = "S" + std::to_string(made) + sep + "T" + std::to_string(made) + "\n";
    HANDLE h = CreateFileW(qortest::LongPathForm(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    DWORD written = 0;
    WriteFile(h, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(h);
    const int before = session()->GetMemberMapCount();
    std::string held;
    bool stayed = false, selected = false;
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog& seen) {
      HWND edit = GetDlgItem(seen.hwnd, IDC_TQOR_IMPORT_PATH);
      SendMessageA(edit, EM_SETSEL, 0, -1);
      qortest::EnterText(edit, path, r.road);
      held = qortest::GetText(edit);
      press(seen.hwnd, IDOK);
      stayed = IsWindow(seen.hwnd) && IsWindowVisible(seen.hwnd);
      if (!stayed) return;
      DWORD start = 1, end = 0;
      SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
      selected = GetFocus() == edit && start == 0 && end == static_cast<DWORD>(SendMessageA(edit, EM_LINELENGTH, 0, 0));
      press(seen.hwnd, IDCANCEL);
    });
    watcher.ThenPress(IDOK);
    press(page->m_hWnd, IDC_TQOR_MAPS_IMPORT);
    settle();
    std::vector<std::string> boxes;
    for (const qortest::SeenDialog& d : watcher.Seen())
      if (d.messageBox) boxes.push_back(d.text);
    EXPECT_EQ(path, held) << "held whole";
    if (r.bytes <= ADM_CLIENT_PATH_MAX) {
      EXPECT_FALSE(stayed);
      EXPECT_TRUE(boxes.empty()) << boxes.front();
      EXPECT_EQ(before + 1, session()->GetMemberMapCount());
    } else {
      EXPECT_TRUE(stayed && selected) << "the field keeps the focus, its text selected";
      EXPECT_EQ(std::vector<std::string>{limitSaid}, boxes);
      EXPECT_EQ(before, session()->GetMemberMapCount());
    }
  }
}

TEST_F(WizardPagesOnTwoServers, BrowseOffersTextFilesFromTheClientFolder) {
  TQorMemberMapPage* page = mappings();
  ASSERT_NE(nullptr, page);
  TQorMbrMapImportDialog::s_browse = AnswerBrowse;
  TQorMbrMapImportDialog dialog(",", "(void)", 1, page);
  std::string shown;
  qortest::DialogWatcher watcher;
  watcher.Then([&](const qortest::SeenDialog& seen) {
    press(seen.hwnd, IDC_TQOR_IMPORT_BROWSE);
    shown = qortest::GetText(GetDlgItem(seen.hwnd, IDC_TQOR_IMPORT_PATH));
    CheckRadioButton(seen.hwnd, IDC_TQOR_IMPORT_SOURCE_FIRST, IDC_TQOR_IMPORT_TARGET_FIRST, IDC_TQOR_IMPORT_TARGET_FIRST);
    press(seen.hwnd, IDOK);
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  TQorMbrMapImportDialog::s_browse = nullptr;
  EXPECT_EQ("txt", g_browseExt);
  EXPECT_EQ("Member map files (*.txt)", g_browseFilter);
  EXPECT_EQ("C:\\maps\\typed.txt", shown);
  EXPECT_EQ("C:\\maps\\typed.txt", std::string(dialog.filePath));
  EXPECT_EQ(1u, dialog.columnOrder);
}

TEST_F(WizardPagesOnTwoServers, ValidationRecordsSelectTheirRowsOrNothing) {
  TQorSliceMapPage* areaPage = areas();
  ASSERT_NE(nullptr, areaPage);
  session()->SetAreaSpec(1, "Qtr2", 1);
  session()->SetMemberMapEntry(0, "East", 1);
  areaPage->UpdateData();
  wizard()->SetActivePage(3);
  settle();
  TQorMemberMapPage* mapPage = static_cast<TQorMemberMapPage*>(wizard()->GetPage(3));
  mapPage->UpdateData();
  struct Case {
    uint16_t category;
    uint32_t row, secondRow;
    std::vector<int> areaRows, mapRows;
  } const cases[] = {
      {QOR_PARTITION_CHECK_AREA, 2, 0, {2}, {}},
      {QOR_PARTITION_CHECK_CELLS, 1, 0, {1}, {}},
      {QOR_PARTITION_CHECK_OVERLAP, 1, 2, {1, 2}, {}},
      {QOR_PARTITION_CHECK_OVERLAP, 2, 9, {2}, {}},
      {QOR_PARTITION_CHECK_AREA, 3, 0, {}, {}},      // the new-area row
      {QOR_PARTITION_CHECK_AREA, 4000000000u, 0, {}, {}},
      {QOR_PARTITION_CHECK_AREA, 0, 0, {}, {}},      // never the header
      {QOR_PARTITION_CHECK_MAPPING, 1, 0, {}, {1}},
      {QOR_PARTITION_CHECK_MAPPING, 2, 0, {}, {}},
      {QOR_PARTITION_CHECK_FILES, 1, 0, {}, {}},
  };
  auto selected = [](COXBaseGrid& grid) {
    CUIntArray rows;
    grid.GetSelectedRows(&rows);
    std::vector<int> out;
    for (int i = 0; i < rows.GetSize(); ++i)
      if (std::find(out.begin(), out.end(), static_cast<int>(rows[i])) == out.end()) out.push_back(static_cast<int>(rows[i]));
    std::sort(out.begin(), out.end());
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.category) + " " + std::to_string(c.row));
    PartitionValidateMessage record = {};
    record.category = c.category;
    record.row = c.row;
    record.secondRow = c.secondRow;
    areaPage->ShowMessage(&record);
    mapPage->ShowMessage(&record);
    EXPECT_EQ(c.areaRows, selected(areaPage->grid));
    EXPECT_EQ(c.mapRows, selected(mapPage->grid));
  }
}

// What a user does with the mouse: a click on the counts box turns the counts on, a
// double-click on an area's cell opens the text dialog of an area definition on its text.
TEST_F(WizardPagesOnTwoServers, MouseTurnsCountsOnAndDoubleClickOpensTheAreaText) {
  TQorSliceMapPage* page = areas();
  ASSERT_NE(nullptr, page);
  HWND w = page->m_hWnd;
  HWND box = GetDlgItem(w, IDC_TQOR_AREAS_CELL_COUNTS);
  RECT r;
  GetClientRect(box, &r);
  const LPARAM middle = MAKELPARAM(r.right / 2, r.bottom / 2);
  SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, middle);
  SendMessageA(box, WM_LBUTTONUP, 0, middle);
  settle();
  EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(w, IDC_TQOR_AREAS_CELL_COUNTS));
  EXPECT_EQ(6, page->grid.GetColumnCount());

  struct Case {
    int row, column;
    const char* text;
  } const cases[] = {
      {1, page->sourceColumn, "\"Qtr1\""},
      {1, page->targetColumn, "\"Qtr1\""},
      {2, page->sourceColumn, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row * 10 + c.column);
    int x = 0, y = 0;
    for (int col = 0; col < c.column; ++col) x += static_cast<int>(page->grid.GetColumnWidth(col));
    for (int row = 0; row < c.row; ++row) y += static_cast<int>(page->grid.GetRowHeight(row));
    const LPARAM at = MAKELPARAM(x + static_cast<int>(page->grid.GetColumnWidth(c.column)) / 2,
                                 y + static_cast<int>(page->grid.GetRowHeight(c.row)) / 2);
    std::string seenText, seenCaption;
    qortest::DialogWatcher watcher;
    // The wizard itself may be activated again when the click takes the focus back from
    // wherever the closed text dialog left it: only the text dialog is answered.
    watcher.Ignore(GetAncestor(w, GA_ROOT));
    watcher.Then([&](const qortest::SeenDialog& seen) {
      char text[256] = "", caption[256] = "";
      GetDlgItemTextA(seen.hwnd, IDC_TQOR_TEXT_EDIT, text, sizeof text);
      GetWindowTextA(seen.hwnd, caption, sizeof caption);
      seenText = text;
      seenCaption = caption;
      press(seen.hwnd, IDCANCEL);
    });
    HWND grid = page->grid.m_hWnd;
    // The pointer comes to the cell first, as a hand's does: the grid chooses its cursor there,
    // and a press under a sizing cursor left from elsewhere would size a row, not pick the cell.
    SendMessageA(grid, WM_MOUSEMOVE, 0, at);
    SendMessageA(grid, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(grid, WM_LBUTTONUP, 0, at);
    settle();
    EXPECT_TRUE(page->grid.IsCellSelected(c.row, c.column));
    SendMessageA(grid, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageA(grid, WM_LBUTTONUP, 0, at);
    settle();
    EXPECT_EQ(0u, watcher.Pending());
    EXPECT_EQ(c.text, seenText);
    EXPECT_FALSE(seenCaption.empty());
  }
  EXPECT_EQ(1, session()->GetAreaCount());
}

// A definition with an unknown member in a mapping and two areas that overlap, validated on
// both servers: each server's messages, the target's first, and each row opening its page
// with the rows it names selected.
TEST_F(WizardOnOutlines, BothServersMessagesOpenThePagesOfTheirSubjects) {
  Boxes boxes;
  TQorValidatePage* page = validation();
  ASSERT_NE(nullptr, page);
  HWND w = page->m_hWnd;
  ASSERT_EQ(1, session()->SetMemberMapEntry(0, "Nowhere", 1));
  ASSERT_EQ(1, session()->SetMemberMapEntry(0, "Nowhere", 0));
  ASSERT_EQ(1, session()->SetAreaSpec(1, "Qtr1", 1));
  ASSERT_EQ(1, session()->SetAreaSpec(1, "Qtr1", 0));
  page->DisplayData();
  EXPECT_EQ(Cp932("検査されていません"), qortest::GetText(GetDlgItem(w, IDC_TQOR_VALIDATE_STATUS)));
  ASSERT_TRUE(IsWindowEnabled(GetDlgItem(w, IDC_TQOR_VALIDATE_RUN)));
  press(w, IDC_TQOR_VALIDATE_RUN);
  settle();
  EXPECT_TRUE(boxes.shown.empty());

  const int count = session()->GetValidationMessageCount();
  ASSERT_EQ(count + 1, page->grid.GetRowCount());
  std::set<std::string> seen;  // side and category
  bool sourceSeen = false;
  for (int row = 1; row <= count; ++row) {
    SCOPED_TRACE(row);
    const PartitionValidateMessage* record = nullptr;
    int isTarget = 0;
    ASSERT_EQ(1, session()->GetValidationMessage(row - 1, &record, &isTarget));
    EXPECT_EQ(std::to_string(row), cell(page->grid, row, page->numberColumn));
    EXPECT_EQ(isTarget ? "Target" : "Source", cell(page->grid, row, page->hostColumn));
    EXPECT_FALSE(isTarget && sourceSeen) << "the target's messages come first";
    sourceSeen = sourceSeen || !isTarget;
    const std::string text(TQorRegionMapEditor::MessageText(record));
    EXPECT_EQ(tqorWrapMessage(text, page->wrapWidth), cell(page->grid, row, page->messageColumn));
    seen.insert((isTarget ? "T" : "S") + std::to_string(record->category));

    pointAtRow(page->grid, row, page->messageColumn, true);
    const int code = tqorMessagePageCode(record->category);
    const int index = code == 0 ? 0 : code == 1 ? 2 : code == 2 ? 3 : 4;
    EXPECT_EQ(index, wizard()->GetActivePageIndex()) << text;
    if (record->category == QOR_PARTITION_CHECK_MAPPING) {
      EXPECT_EQ(std::vector<int>{static_cast<int>(record->row)},
                selectedRows(static_cast<TQorMemberMapPage*>(wizard()->GetPage(3))->grid));
    } else if (record->category == QOR_PARTITION_CHECK_OVERLAP) {
      EXPECT_EQ((std::vector<int>{static_cast<int>(record->row), static_cast<int>(record->secondRow)}),
                selectedRows(static_cast<TQorSliceMapPage*>(wizard()->GetPage(2))->grid));
    }
    wizard()->SetActivePage(4);
    settle();
  }
  const std::set<std::string> expected = {"T2", "T4", "S2", "S4"};
  for (const std::string& kind : expected) EXPECT_EQ(1u, seen.count(kind)) << kind;
  for (const tqortest::Box& b : boxes.shown) ADD_FAILURE() << b.text;
}

// A sound definition validated: "検証済み", only the header row, Validate off until a change;
// a failing validation is code 28 and keeps the list.
TEST_F(WizardOnOutlines, CleanValidationLeavesOnlyTheHeaderUntilAChange) {
  TQorValidatePage* page = validation();
  ASSERT_NE(nullptr, page);
  HWND w = page->m_hWnd;
  HWND run = GetDlgItem(w, IDC_TQOR_VALIDATE_RUN);
  ASSERT_EQ(1, session()->SetMemberMapEntry(0, "Nowhere", 1));
  page->DisplayData();
  {
    Boxes boxes;
    press(w, IDC_TQOR_VALIDATE_RUN);
    settle();
    EXPECT_GT(page->grid.GetRowCount(), 1);
    CDWordArray indices, sides;
    indices.Add(0);
    sides.Add(1);
    ASSERT_EQ(1, session()->ClearMemberMapEntries(indices, sides));
    wizard()->SetActivePage(3);
    wizard()->SetActivePage(4);
    settle();
    ASSERT_TRUE(IsWindowEnabled(run));
    press(w, IDC_TQOR_VALIDATE_RUN);
    settle();
    EXPECT_TRUE(boxes.shown.empty());
  }
  EXPECT_EQ(Cp932("検証済み"), qortest::GetText(GetDlgItem(w, IDC_TQOR_VALIDATE_STATUS)));
  EXPECT_EQ(1, page->grid.GetRowCount());
  EXPECT_FALSE(IsWindowEnabled(run));
  EXPECT_EQ(Cp932("ﾎｽﾄ"), cell(page->grid, 0, page->hostColumn));
  EXPECT_EQ(Cp932("ﾒｯｾｰｼﾞ"), cell(page->grid, 0, page->messageColumn));
  {
    GridPicture picture(page->grid);
    const int left = static_cast<int>(page->grid.GetColumnWidth(0));
    const int right = left + static_cast<int>(page->grid.GetColumnWidth(1) + page->grid.GetColumnWidth(2));
    EXPECT_GT(picture.inkIn(left + 2, 2, right - 2, static_cast<int>(page->grid.GetRowHeight(0)) - 2), 20)
        << "the header titles are painted";
  }

  // A change: an area on one side only, then on both.
  ASSERT_EQ(1, session()->SetAreaSpec(1, "Qtr2", 1));
  wizard()->SetActivePage(2);
  wizard()->SetActivePage(4);
  settle();
  EXPECT_EQ(Cp932("検査されていません ... 不完全な領域ﾏｯﾋﾟﾝｸﾞ｡"), qortest::GetText(GetDlgItem(w, IDC_TQOR_VALIDATE_STATUS)));
  EXPECT_FALSE(IsWindowEnabled(run));
  ASSERT_EQ(1, session()->SetAreaSpec(1, "Qtr2", 0));
  wizard()->SetActivePage(2);
  wizard()->SetActivePage(4);
  settle();
  EXPECT_EQ(Cp932("検査されていません"), qortest::GetText(GetDlgItem(w, IDC_TQOR_VALIDATE_STATUS)));
  EXPECT_TRUE(IsWindowEnabled(run));

  g_validateRecords[0] = {{QOR_PARTITION_CHECK_AREA, 1, 0, "t"}};
  g_validateRecords[1] = {};
  tqorApi().QorPartitionValidateDefinition = ScriptedValidate;
  g_validateStatus = 0;
  press(w, IDC_TQOR_VALIDATE_RUN);
  settle();
  ASSERT_EQ(2, page->grid.GetRowCount());
  Boxes boxes;
  g_validateStatus = 1;
  press(w, IDC_TQOR_VALIDATE_RUN);
  settle();
  ASSERT_FALSE(boxes.shown.empty());
  EXPECT_NE(std::string::npos, boxes.shown.back().text.find(std::string(tqorLoadString(IDS_TQOR_VALIDATE))))
      << boxes.shown.back().text;
  EXPECT_EQ(2, page->grid.GetRowCount());
  EXPECT_EQ("t", cell(page->grid, 1, page->messageColumn));
  g_validateStatus = 0;
}

// Records of every category, with rows inside and outside the grids: the page each opens and
// the rows it selects there; other categories and the header row go nowhere.
TEST_F(WizardPagesOnTwoServers, EachRecordOpensItsPageAndSelectsOnlyRowsThatExist) {
  Boxes boxes;
  TQorValidatePage* page = validation();
  ASSERT_NE(nullptr, page);
  ASSERT_EQ(1, session()->SetAreaSpec(1, "\"Qtr2\"", 1));
  ASSERT_EQ(1, session()->SetAreaSpec(1, "\"Qtr2\"", 0));
  ASSERT_EQ(1, session()->SetMemberMapEntry(0, "East", 1));
  // The areas and mappings pages made once, so their grids can hold a selection.
  for (int index : {2, 3, 4}) wizard()->SetActivePage(index);
  settle();
  struct Case {
    ScriptedRecord record;
    int page;                  // the wizard page shown after
    std::vector<int> areas;    // rows selected on the areas page
    std::vector<int> mappings; // rows selected on the mappings page
  };
  const std::vector<Case> target = {
      {{1, 0, 0, "partner"}, 0, {1}, {1}},
      {{2, 1, 0, "mapping 1"}, 3, {1}, {1}},
      {{2, 5, 0, "mapping 5"}, 3, {1}, {}},
      {{3, 2, 0, "area 2"}, 2, {2}, {1}},
      {{4, 1, 2, "areas 1 and 2"}, 2, {1, 2}, {1}},
      {{5, 0, 0, "files"}, 0, {1}, {1}},
      {{6, 1, 0, "cells 1"}, 2, {1}, {1}},
      {{6, 9, 0, "cells 9"}, 2, {}, {1}},
  };
  const std::vector<Case> source = {
      {{0, 1, 0, "category 0"}, 4, {1}, {1}},
      {{7, 1, 0, "category 7"}, 4, {1}, {1}},
      {{3, 0, 0, "area 0"}, 2, {}, {1}},
      {{2, 2, 0, "the new row"}, 3, {1}, {}},
      {{0, 0, 0, std::string(300, 'x')}, 4, {1}, {1}},
  };
  for (const Case& c : target) g_validateRecords[0].push_back(c.record);
  for (const Case& c : source) g_validateRecords[1].push_back(c.record);
  std::vector<Case> all = target;
  all.insert(all.end(), source.begin(), source.end());
  tqorApi().QorPartitionValidateDefinition = ScriptedValidate;
  press(page->m_hWnd, IDC_TQOR_VALIDATE_RUN);
  settle();
  g_validateRecords[0].clear();
  g_validateRecords[1].clear();
  ASSERT_EQ(static_cast<int>(all.size()) + 1, page->grid.GetRowCount());
  // A text without its NUL ends with its record.
  EXPECT_EQ(tqorWrapMessage(std::string(256, 'x'), page->wrapWidth), cell(page->grid, static_cast<int>(all.size()), 2));

  auto* areaPage = static_cast<TQorSliceMapPage*>(wizard()->GetPage(2));
  auto* mapPage = static_cast<TQorMemberMapPage*>(wizard()->GetPage(3));
  for (size_t i = 0; i < all.size(); ++i) {
    const Case& c = all[i];
    SCOPED_TRACE(c.record.text.substr(0, 20));
    const int row = static_cast<int>(i) + 1;
    EXPECT_EQ(i < target.size() ? "Target" : "Source", cell(page->grid, row, page->hostColumn));
    for (COXNotifyGrid* grid : {static_cast<COXNotifyGrid*>(&areaPage->grid), static_cast<COXNotifyGrid*>(&mapPage->grid)}) {
      grid->ClearSelection();
      grid->SelectRow(1);
    }
    pointAtRow(page->grid, row, page->messageColumn, true);
    EXPECT_EQ(c.page, wizard()->GetActivePageIndex());
    EXPECT_EQ(c.areas, selectedRows(areaPage->grid));
    EXPECT_EQ(c.mappings, selectedRows(mapPage->grid));
    wizard()->SetActivePage(4);
    settle();
  }
  // The header row is no message.
  page->grid.ClearSelection();
  page->grid.SelectRow(0);
  SendMessageA(page->m_hWnd, OXGRID_MSG_ACTIVATE, 0, 0);
  settle();
  EXPECT_EQ(4, wizard()->GetActivePageIndex());
  for (const tqortest::Box& b : boxes.shown) ADD_FAILURE() << b.text;
}

// The area-specific dialog from the mappings page's button: the arrows step through the areas
// and stop at both ends, an area with one text refuses edits, Edit adds a mapping to the
// current area only, and emptying both names of a mapping removes it from that area alone.
TEST_F(WizardPagesOnTwoServers, AreaSpecificDialogStepsThroughAreasAndEditsOnlyCompleteOnes) {
  Boxes boxes;
  TQorMemberMapPage* page = mappings();
  ASSERT_NE(nullptr, page);
  TQorRegionMapEditor* e = session();
  ASSERT_EQ(1, e->SetAreaSpec(1, "\"Qtr2\"", 1));  // the second area has a source only
  ASSERT_EQ(1, e->SetAreaSpec(2, "\"Qtr3\"", 1));
  ASSERT_EQ(1, e->SetAreaSpec(2, "\"Qtr3\"", 0));
  ASSERT_EQ(1, e->SetMemberMapEntry(0, "General", 1));
  for (int area : {0, 2}) {
    ASSERT_EQ(1, e->SetAreaMemberMapEntry(area, 0, "East", 1));
    ASSERT_EQ(1, e->SetAreaMemberMapEntry(area, 0, "Eastern", 0));
  }
  ASSERT_EQ(1, e->SetAreaMemberMapEntry(0, 1, "West", 1));

  struct Shown {
    std::string source, target;
    bool previous, next, grid;
    std::vector<std::string> rows;  // "source|target" of each mapping row
  };
  auto shown = [](TQorSlcMbrDialog* d) {
    Shown s;
    s.source = qortest::GetText(d->GetDlgItem(IDC_TQOR_SLC_SOURCE));
    s.target = qortest::GetText(d->GetDlgItem(IDC_TQOR_SLC_TARGET));
    s.previous = IsWindowEnabled(d->GetDlgItem(IDC_TQOR_SLC_PREV)) != FALSE;
    s.next = IsWindowEnabled(d->GetDlgItem(IDC_TQOR_SLC_NEXT)) != FALSE;
    s.grid = IsWindowEnabled(d->grid.m_hWnd) != FALSE;
    for (int r = 1; r + 1 < d->grid.GetRowCount(); ++r)
      s.rows.push_back(cell(d->grid, r, 1) + "|" + cell(d->grid, r, 2));
    return s;
  };
  const std::string none(TQorRegionMapEditor::nonMemberText);
  std::string caption;
  int typed = 0;
  qortest::DialogWatcher watcher;
  watcher.Then([&](const qortest::SeenDialog& seen) {
    caption = seen.caption;
    auto* d = static_cast<TQorSlcMbrDialog*>(CWnd::FromHandle(seen.hwnd));
    ASSERT_NE(nullptr, d);
    HWND w = seen.hwnd;
    auto click = [&](int id) {
      SendMessageA(GetDlgItem(w, id), BM_CLICK, 0, 0);
      settle();
    };
    struct Step {
      int button;  // 0 none
      int area;
      Shown expected;
    } const steps[] = {
        {0, 0, {"\"Qtr1\"", "\"Qtr1\"", false, true, true, {"East|Eastern", "West|" + none}}},
        {IDC_TQOR_SLC_PREV, 0, {"\"Qtr1\"", "\"Qtr1\"", false, true, true, {"East|Eastern", "West|" + none}}},
        {IDC_TQOR_SLC_NEXT, 1, {"\"Qtr2\"", "", true, true, false, {}}},
        {IDC_TQOR_SLC_NEXT, 2, {"\"Qtr3\"", "\"Qtr3\"", true, false, true, {"East|Eastern"}}},
        {IDC_TQOR_SLC_NEXT, 2, {"\"Qtr3\"", "\"Qtr3\"", true, false, true, {"East|Eastern"}}},
        {IDC_TQOR_SLC_PREV, 1, {"\"Qtr2\"", "", true, true, false, {}}},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.area);
      if (step.button) click(step.button);
      EXPECT_EQ(step.area, d->currentArea);
      const Shown s = shown(d);
      EXPECT_EQ(step.expected.source, s.source);
      EXPECT_EQ(step.expected.target, s.target);
      EXPECT_EQ(step.expected.previous, s.previous);
      EXPECT_EQ(step.expected.next, s.next);
      EXPECT_EQ(step.expected.grid, s.grid);
      EXPECT_EQ(step.expected.rows, s.rows);
    }
    // The incomplete area: nothing to edit, and Edit pressed all the same opens nothing.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, IDC_TQOR_SLC_EDIT)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, IDC_TQOR_SLC_CLEAR)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, IDC_TQOR_SLC_MEMBER_TOOL)));
    d->grid.SelectRow(1);
    press(w, IDC_TQOR_SLC_EDIT);
    settle();
    EXPECT_EQ(0, e->GetAreaMemberMapCount(1));

    // Back on the first area: a name typed into the new row, then both names of the first
    // mapping emptied.
    click(IDC_TQOR_SLC_PREV);
    ASSERT_EQ(0, d->currentArea);
    clickCell(d->grid, 3, TQorMbrMapGrid::kTargetColumn);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, IDC_TQOR_SLC_EDIT)));
    typeInto(w, IDC_TQOR_SLC_EDIT, "North");
    ++typed;
    EXPECT_EQ((std::vector<std::string>{"East|Eastern", "West|" + none, none + "|North"}), shown(d).rows);
    d->grid.ClearSelection();
    clickCell(d->grid, 1, TQorMbrMapGrid::kSourceColumn);
    clickCell(d->grid, 1, TQorMbrMapGrid::kTargetColumn, true);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, IDC_TQOR_SLC_CLEAR)));
    press(w, IDC_TQOR_SLC_CLEAR);
    settle();
    EXPECT_EQ((std::vector<std::string>{"West|" + none, none + "|North"}), shown(d).rows);
    press(w, IDOK);
  });
  press(page->m_hWnd, IDC_TQOR_MAPS_AREA_SPECIFIC);
  settle();
  EXPECT_EQ(0u, watcher.Pending());
  EXPECT_EQ(1, typed);
  EXPECT_EQ(Cp932("領域固有のﾒﾝﾊﾞのﾏｯﾋﾟﾝｸﾞ"), caption);
  EXPECT_EQ(2, e->GetAreaMemberMapCount(0));
  EXPECT_EQ(0, e->GetAreaMemberMapCount(1));
  ASSERT_EQ(1, e->GetAreaMemberMapCount(2)) << "the other area keeps its mapping";
  CString source, target;
  int sourceSet = 0, targetSet = 0;
  e->GetAreaMemberMapEntry(2, 0, source, target, &sourceSet, &targetSet);
  EXPECT_EQ("East", std::string(source));
  EXPECT_EQ(1, e->GetMemberMapCount()) << "the general mappings stay";
  for (const tqortest::Box& b : boxes.shown) ADD_FAILURE() << b.text;
}

// Without areas only Close and Help work; the arrows draw each state with its own picture;
// over a wizard pushed past the screen's corner, the dialog stays whole on the screen.
TEST_F(WizardPagesOnTwoServers, AreaSpecificDialogWithoutAreasAndItsArrowPictures) {
  Boxes boxes;
  TQorMemberMapPage* page = mappings();
  ASSERT_NE(nullptr, page);
  CDWordArray indices, sides;
  indices.Add(0);
  sides.Add(1);
  indices.Add(0);
  sides.Add(0);
  ASSERT_EQ(1, session()->ClearAreaSpecs(indices, sides));
  ASSERT_EQ(0, session()->GetAreaCount());
  SetWindowPos(wizard()->m_hWnd, nullptr, -300, -200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  TQorSlcMbrDialog dialog(session(), wizard());
  qortest::DialogWatcher watcher;
  watcher.Then([&](const qortest::SeenDialog& seen) {
    HWND w = seen.hwnd;
    RECT placed = {}, work = {};
    GetWindowRect(w, &placed);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_GE(placed.left, work.left);
    EXPECT_GE(placed.top, work.top);
    EXPECT_EQ(-1, dialog.currentArea);
    EXPECT_EQ(1, dialog.grid.GetRowCount());
    for (int id : {IDC_TQOR_SLC_PREV, IDC_TQOR_SLC_NEXT, IDC_TQOR_SLC_EDIT, IDC_TQOR_SLC_CLEAR,
                   IDC_TQOR_SLC_MEMBER_TOOL, IDC_TQOR_SLC_GRID})
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, id))) << id;
    for (int id : {IDOK, IDC_TQOR_SLC_HELP}) EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, id))) << id;
    EXPECT_EQ("", qortest::GetText(GetDlgItem(w, IDC_TQOR_SLC_SOURCE)));

    // Each state of the owner-drawn arrows is drawn with its own picture, at its size.
    struct State {
      UINT itemState;
      const char* picture;
    } const states[] = {
        {0, "SLCNEXT_U"}, {ODS_SELECTED, "SLCNEXT_D"}, {ODS_FOCUS, "SLCNEXT_F"}, {ODS_DISABLED, "SLCNEXT_X"},
        {ODS_SELECTED | ODS_FOCUS, "SLCNEXT_D"},
    };
    RECT r = {};
    GetClientRect(GetDlgItem(w, IDC_TQOR_SLC_NEXT), &r);
    EXPECT_EQ(24, r.right);
    EXPECT_EQ(24, r.bottom);
    HDC screen = GetDC(nullptr);
    HDC drawn = CreateCompatibleDC(screen), wanted = CreateCompatibleDC(screen);
    HBITMAP drawnPicture = CreateCompatibleBitmap(screen, 24, 24);
    HGDIOBJ oldDrawn = SelectObject(drawn, drawnPicture);
    for (const State& s : states) {
      SCOPED_TRACE(s.picture);
      DRAWITEMSTRUCT item = {};
      item.CtlType = ODT_BUTTON;
      item.CtlID = IDC_TQOR_SLC_NEXT;
      item.itemAction = ODA_DRAWENTIRE;
      item.itemState = s.itemState;
      item.hwndItem = dialog.next.m_hWnd;
      item.hDC = drawn;
      item.rcItem = {0, 0, 24, 24};
      LRESULT result = 0;
      EXPECT_TRUE(dialog.next.OnChildNotify(WM_DRAWITEM, IDC_TQOR_SLC_NEXT, reinterpret_cast<LPARAM>(&item), &result));
      HBITMAP picture = LoadBitmapA(*tqorConsole().programModule, s.picture);
      ASSERT_NE(nullptr, picture);
      HGDIOBJ oldWanted = SelectObject(wanted, picture);
      int differ = 0;
      for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) differ += GetPixel(drawn, x, y) != GetPixel(wanted, x, y);
      EXPECT_EQ(0, differ);
      SelectObject(wanted, oldWanted);
      DeleteObject(picture);
    }
    SelectObject(drawn, oldDrawn);
    DeleteObject(drawnPicture);
    DeleteDC(drawn);
    DeleteDC(wanted);
    ReleaseDC(nullptr, screen);
    press(w, IDOK);
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ(0u, watcher.Pending());
  for (const tqortest::Box& b : boxes.shown) ADD_FAILURE() << b.text;
}

// With counts on, each count column is wider than every text it shows (its title, the counts,
// the new-entry text) by the cells' margins, so none is wrapped or cut; a longer count that
// comes in widens both, and the columns still fit the grid side by side.
TEST_F(WizardPagesOnTwoServers, CountColumnsAreAsWideAsTheirTexts) {
  TQorSliceMapPage* page = areas();
  ASSERT_NE(nullptr, page);
  HWND w = page->m_hWnd;
  g_realCellCount = tqorApi().QorPartitionGetAreaCellCount;
  tqorApi().QorPartitionGetAreaCellCount = CountedCellCount;
  g_sourceContext = session()->GetSideCube(1)->GetContext();
  session()->SetAreaSpec(1, "Qtr2", 1);
  session()->SetAreaSpec(1, "Qtr2", 0);
  press(w, IDC_TQOR_AREAS_CELL_COUNTS);
  settle();
  ASSERT_EQ(6, page->grid.GetColumnCount());

  GridFont font;
  auto checkColumns = [&](const std::vector<std::string>& sourceCounts, const std::vector<std::string>& targetCounts) {
    for (int column : {page->sourceCountColumn, page->targetCountColumn}) {
      SCOPED_TRACE(column);
      std::vector<std::string> mustShow = column == page->sourceCountColumn ? sourceCounts : targetCounts;
      mustShow.push_back("#Cell");
      mustShow.push_back(Cp932("<新規>"));
      std::vector<std::string> shown;
      for (int r = 0; r < page->grid.GetRowCount(); ++r) shown.push_back(cell(page->grid, r, column));
      for (const std::string& text : mustShow)
        EXPECT_NE(shown.end(), std::find(shown.begin(), shown.end(), text)) << text;
      for (const std::string& text : shown)
        EXPECT_LT(font.width(text) + 4, static_cast<int>(page->grid.GetColumnWidth(column))) << text;
    }
    EXPECT_EQ(page->grid.GetColumnWidth(page->sourceColumn), page->grid.GetColumnWidth(page->targetColumn));
    RECT client;
    GetClientRect(page->grid.m_hWnd, &client);
    int total = 0;
    for (int c = 0; c <= page->targetCountColumn; ++c) total += static_cast<int>(page->grid.GetColumnWidth(c));
    EXPECT_LE(total, client.right);
  };
  checkColumns({"6000", "4000"}, {"42", "28"});
  // The new-entry row still holds one line.
  EXPECT_EQ(defaultRowHeight(), static_cast<int>(page->grid.GetRowHeight(page->grid.GetRowCount() - 1)));

  const UINT before = page->grid.GetColumnWidth(page->targetCountColumn);
  clickCell(page->grid, 2, page->targetColumn);
  typeInto(w, IDC_TQOR_AREAS_EDIT, "Huge");
  EXPECT_EQ("1.00e+300", cell(page->grid, 2, page->targetCountColumn));
  EXPECT_GT(page->grid.GetColumnWidth(page->targetCountColumn), before);
  checkColumns({"6000", "4000"}, {"42", "1.00e+300"});
  tqorApi().QorPartitionGetAreaCellCount = g_realCellCount;
}

// An area text longer than its column wraps, at blanks or, in a word without blanks, between
// characters: its row is as many lines high as the text takes, nothing of the text is left
// out, and the last line is painted inside the row. A row of one line keeps the default
// height; the rows follow an edit of their text and narrower columns.
TEST_F(WizardPagesOnTwoServers, AreaRowsAreAsHighAsTheirWrappedTexts) {
  TQorSliceMapPage* page = areas();
  ASSERT_NE(nullptr, page);
  HWND w = page->m_hWnd;
  const std::string blanks =
      "@IDESCENDANTS(\"Qtr1\"), @IDESCENDANTS(\"Qtr2\"), @IDESCENDANTS(\"Qtr3\"), \"Sales\", \"Yuzu\"";
  std::string solid;
  for (int i = 0; i < 6; ++i) solid += Cp932("売上高合計");
  session()->SetAreaSpec(0, blanks.c_str(), 1);
  session()->SetAreaSpec(1, "\"Qtr2\"", 1);
  session()->SetAreaSpec(1, solid.c_str(), 0);
  session()->SetAreaSpec(2, "\"Qtr3\"", 1);
  session()->SetAreaSpec(2, "\"Qtr3\"", 0);
  page->UpdateData();
  settle();

  GridFont font;
  const int line = font.lineHeight();
  struct Case {
    int row;
    int isSource;
    std::string text;
    int atLeastLines;
  } const cases[] = {
      {1, 1, blanks, 3},
      {2, 0, solid, 2},
  };
  auto checkRows = [&]() {
    page->grid.ClearSelection();
    GridPicture picture(page->grid);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.row);
      const int column = c.isSource ? page->sourceColumn : page->targetColumn;
      const COXCell* shown = page->grid.GetCell(c.row, column);
      ASSERT_NE(nullptr, shown);
      ASSERT_EQ(OXCELL_KIND_TEXT, shown->GetKind());
      COXTextCell copy(*static_cast<const COXTextCell*>(shown));
      const std::string drawn = copy.Wrap(font.dc(), static_cast<int>(page->grid.GetColumnWidth(column)) - 4, true).output;
      const int lines = static_cast<int>(std::count(drawn.begin(), drawn.end(), '\n')) + 1;
      EXPECT_GE(lines, c.atLeastLines);
      // Every character is drawn: the breaks are the blanks or fall between characters.
      std::string joined;
      for (char ch : drawn)
        if (ch != '\n') joined += ch;
      std::string unbroken;
      for (char ch : c.text)
        if (ch != ' ') unbroken += ch;
      std::string joinedUnbroken;
      for (char ch : joined)
        if (ch != ' ') joinedUnbroken += ch;
      EXPECT_EQ(unbroken, joinedUnbroken);
      const int height = static_cast<int>(page->grid.GetRowHeight(c.row));
      EXPECT_EQ(lines * line + 4, height);
      int top = 0, left = 0;
      for (int r = 0; r < c.row; ++r) top += static_cast<int>(page->grid.GetRowHeight(r));
      for (int col = 0; col < column; ++col) left += static_cast<int>(page->grid.GetColumnWidth(col));
      ASSERT_LE(top + height, picture.client.bottom);
      const int right = left + static_cast<int>(page->grid.GetColumnWidth(column));
      const int lastLineTop = top + 2 + (lines - 1) * line;
      EXPECT_LE(lastLineTop + line, top + height);
      EXPECT_GT(picture.inkIn(left + 1, lastLineTop, right - 1, lastLineTop + line), 0);
    }
    EXPECT_EQ(defaultRowHeight(), static_cast<int>(page->grid.GetRowHeight(3)));
    EXPECT_EQ(defaultRowHeight(), static_cast<int>(page->grid.GetRowHeight(0)));
  };
  checkRows();

  // The count columns narrow the area columns: the rows grow to their new wrapping.
  const UINT wide = page->grid.GetColumnWidth(page->sourceColumn);
  g_realCellCount = tqorApi().QorPartitionGetAreaCellCount;
  tqorApi().QorPartitionGetAreaCellCount = CountedCellCount;
  press(w, IDC_TQOR_AREAS_CELL_COUNTS);
  settle();
  ASSERT_EQ(6, page->grid.GetColumnCount());
  EXPECT_LT(page->grid.GetColumnWidth(page->sourceColumn), wide);
  checkRows();

  // An edit to a short text brings its row back to one line.
  clickCell(page->grid, 1, page->sourceColumn);
  typeInto(w, IDC_TQOR_AREAS_EDIT, "\"Qtr1\"");
  EXPECT_EQ(defaultRowHeight(), static_cast<int>(page->grid.GetRowHeight(1)));
  tqorApi().QorPartitionGetAreaCellCount = g_realCellCount;
}

// The mappings grid fits its rows as the areas grid does: a long name without blanks takes as
// many lines as it needs, a short one keeps one line.
TEST_F(WizardPagesOnTwoServers, MappingRowsAreAsHighAsTheirWrappedNames) {
  TQorMemberMapPage* page = mappings();
  ASSERT_NE(nullptr, page);
  std::string solid;
  for (int i = 0; i < 8; ++i) solid += Cp932("売上高合計");
  const int first = session()->GetMemberMapCount();
  session()->SetMemberMapEntry(first, solid.c_str(), 1);
  session()->SetMemberMapEntry(first, "Sales", 0);
  session()->SetMemberMapEntry(first + 1, "Yuzu", 1);
  page->UpdateData();
  settle();
  const int row = first + 1;
  ASSERT_EQ(solid, cell(page->grid, row, TQorMbrMapGrid::kSourceColumn));

  GridFont font;
  COXTextCell copy(*static_cast<const COXTextCell*>(page->grid.GetCell(row, TQorMbrMapGrid::kSourceColumn)));
  const std::string drawn =
      copy.Wrap(font.dc(), static_cast<int>(page->grid.GetColumnWidth(TQorMbrMapGrid::kSourceColumn)) - 4, true).output;
  const int lines = static_cast<int>(std::count(drawn.begin(), drawn.end(), '\n')) + 1;
  EXPECT_GE(lines, 2);
  EXPECT_EQ(lines * font.lineHeight() + 4, static_cast<int>(page->grid.GetRowHeight(row)));
  EXPECT_EQ(defaultRowHeight(), static_cast<int>(page->grid.GetRowHeight(row + 1)));
}
