// The text dialog, and the rows of the replicate-data and outline synchronisation dialogs
// over a table of synchronisation states (sides found or not, times equal, newer, older, the
// status unreadable): their time texts, in-step answers, pre-selection and buttons, and the
// coupling of the synchronisation filter boxes. Statuses come from a stand-in; the dialogs
// run modally and are read inside their own loops.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gui_test.h"
#include "tqor_console.h"
#include "tqor_cube.h"
#include "tqor_dialogs.h"
#include "tqor_hooks.h"
#include "tqor_ids.h"
#include "tqor_mcubebrowser.h"
#include "tqor_otlsync.h"
#include "tqor_regionmap.h"
#include "tqor_replication.h"
#include "tqor_test_support.h"
#include "tqor_textdialog.h"

using tqortest::Boxes;
using tqortest::Cp932;

namespace {

std::vector<DWORD> g_help;
int RecordHelp(DWORD context) {
  g_help.push_back(context);
  return 1;
}

std::string itemText(HWND dialog, int id) { return qortest::GetText(GetDlgItem(dialog, id)); }

void press(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

class TextDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = tqorConsole();
    tqorConsole().showHelp = RecordHelp;
    g_help.clear();
  }
  void TearDown() override { tqorConsole() = saved_; }
  TQorConsole saved_;
};

TEST_F(TextDialogTest, EachKindHasItsCaptionAndHelpAndOkGivesTheTextWhole) {
  Boxes boxes;
  struct Case {
    uint32_t kind;
    const char* preset;  // the caption given before the dialog opens, null: the default
    std::string caption;
    std::vector<DWORD> help;
  } cases[] = {
      {1, nullptr, Cp932("ﾉｰﾄ"), {49414}},
      {2, nullptr, Cp932("領域定義"), {49417}},
      {3, nullptr, Cp932("ﾒﾝﾊﾞ名"), {49448}},
      {0, nullptr, "Text I/O", {}},
      {0, "Given", "Given", {}},
      {7, nullptr, "Text I/O", {}},
  };
  // Longer than any fixed buffer, with double-byte characters across the whole length.
  std::string typed;
  for (int i = 0; i < 3000; ++i) typed += Cp932("変更");
  typed += "\r\nend";
  // A member name is one name of at most 255 bytes: the longest, in double-byte characters.
  std::string name;
  for (int i = 0; i < 127; ++i) name += Cp932("変");
  name += "W";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    g_help.clear();
    TQorTextDialog dialog("before", nullptr, c.kind);
    if (c.preset) dialog.caption = c.preset;
    std::string caption, shown;
    bool readOnly = true;
    qortest::DialogWatcher watcher;
    const std::string& text = c.kind == TQorTextDialog::kMemberName ? name : typed;
    watcher.Then([&](const qortest::SeenDialog& seen) {
      caption = qortest::GetText(seen.hwnd);
      shown = itemText(seen.hwnd, IDC_TQOR_TEXT_EDIT);
      readOnly = (GetWindowLongA(GetDlgItem(seen.hwnd, IDC_TQOR_TEXT_EDIT), GWL_STYLE) & ES_READONLY) != 0;
      press(seen.hwnd, IDC_TQOR_TEXT_HELP);
      SetDlgItemTextA(seen.hwnd, IDC_TQOR_TEXT_EDIT, text.c_str());
      press(seen.hwnd, IDOK);
    });
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(c.caption, caption);
    EXPECT_EQ("before", shown);
    EXPECT_FALSE(readOnly);
    EXPECT_EQ(c.help, g_help);
    EXPECT_EQ(text, std::string(dialog.text));
  }
}

TEST_F(TextDialogTest, ReadOnlyDetailsShowTheirTextAndCancelKeepsIt) {
  Boxes boxes;
  TQorTextDialog dialog("Dimension Year: member Qtr3 added", nullptr, 0);
  dialog.caption = tqorLoadString(IDS_TQOR_1120);
  dialog.readOnly = 1;
  std::string caption, shown;
  bool readOnly = false;
  qortest::DialogWatcher watcher;
  watcher.Then([&](const qortest::SeenDialog& seen) {
    caption = qortest::GetText(seen.hwnd);
    HWND edit = GetDlgItem(seen.hwnd, IDC_TQOR_TEXT_EDIT);
    shown = qortest::GetText(edit);
    readOnly = (GetWindowLongA(edit, GWL_STYLE) & ES_READONLY) != 0;
    // Typing into a read-only edit changes nothing.
    SendMessageA(edit, WM_CHAR, 'x', 0);
    press(seen.hwnd, IDC_TQOR_TEXT_HELP);
    press(seen.hwnd, IDOK);
  });
  EXPECT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ(Cp932("変更詳細ﾚｺｰﾄﾞ"), caption);
  EXPECT_EQ("Dimension Year: member Qtr3 added", shown);
  EXPECT_TRUE(readOnly);
  EXPECT_TRUE(g_help.empty());
  EXPECT_EQ("Dimension Year: member Qtr3 added", std::string(dialog.text));

  TQorTextDialog cancelled("kept", nullptr, 1);
  qortest::DialogWatcher second;
  second.Then([&](const qortest::SeenDialog& seen) {
    SetDlgItemTextA(seen.hwnd, IDC_TQOR_TEXT_EDIT, "typed");
    press(seen.hwnd, IDCANCEL);
  });
  EXPECT_EQ(IDCANCEL, cancelled.DoModal());
  EXPECT_EQ("kept", std::string(cancelled.text));
}

// ---- Rows over a table of statuses

struct Status {
  int known;
  uint32_t sourceData, targetData, sourceOutline, targetOutline;
  int sourceFound, targetFound;
};
std::map<const TQorRegionMap*, Status> g_status;

int FakeStatus(TQorRegionMap* map, uint32_t* sd, uint32_t* td, uint32_t* so, uint32_t* to, int* sf, int* tf) {
  const Status& s = g_status.at(map);
  if (!s.known) return 0;
  *sd = s.sourceData, *td = s.targetData, *so = s.sourceOutline, *to = s.targetOutline;
  *sf = s.sourceFound, *tf = s.targetFound;
  return 1;
}

std::string timeText(uint32_t time) {
  CString text;
  TQorMCubeBrowser::FormatTime(time, text);
  return std::string(text);
}

class SyncRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedHooks_ = tqorModelHooks();
    tqorModelHooks().syncStatus = FakeStatus;
    // The grid's window class, as the console's start-up registers it.
    COXBaseGrid::RegisterWindowClass(GetModuleHandleA(nullptr));
    savedConsole_ = tqorConsole();
    tqorConsole().showHelp = RecordHelp;
    g_help.clear();
    g_status.clear();
  }
  void TearDown() override {
    for (POSITION pos = maps_.GetHeadPosition(); pos;) delete static_cast<TQorRegionMap*>(maps_.GetNext(pos));
    maps_.RemoveAll();
    tqorModelHooks() = savedHooks_;
    tqorConsole() = savedConsole_;
  }
  void add(TQorRegionMap* map, const Status& status) {
    maps_.AddTail(map);
    g_status[map] = status;
  }

  TQorCube here_{0, "ALPHA", "Retail", "Brews"};
  TQorCube far_{0, "BETA", "Sales", "Target"};
  CPtrList maps_{10};
  TQorModelHooks savedHooks_;
  TQorConsole savedConsole_;
};

using Row = std::vector<std::string>;  // the grid's columns 0 to 3, then "selected" or ""

Row rowOf(COXNotifyGrid& grid, int row) {
  Row texts;
  for (int column = 0; column < 4; ++column) texts.push_back(std::string(grid.GetCellText(row, column)));
  texts.push_back(grid.IsCellSelected(row, 1) ? "selected" : "");
  return texts;
}

const uint32_t t1 = 1700000000u, t2 = 1700003600u;

TEST_F(SyncRowsTest, ReplicationRowsShowTimesAndWhetherTheTargetIsInStep) {
  Boxes boxes;
  // The times are the user locale's short date and time, not the C library's English form.
  EXPECT_EQ(0u, timeText(t1).find("2023/11/1")) << timeText(t1);
  EXPECT_EQ(std::string::npos, timeText(t1).find_first_of("ADFJMNOSTWabcdefghijklmnopqrstuvwxyz")) << timeText(t1);
  const std::string yes = Cp932("はい"), no = Cp932("いいえ"), missing = Cp932("欠落"), na = Cp932("使用不能");
  struct Case {
    Status status;
    Row expected;
  } cases[] = {
      {{1, t1, t1, 0, 0, 1, 1}, {yes, "", timeText(t1), timeText(t1), "selected"}},
      {{1, t2, t1, 0, 0, 1, 1}, {no, "", timeText(t2), timeText(t1), "selected"}},
      {{1, t1, t2, 0, 0, 1, 1}, {yes, "", timeText(t1), timeText(t2), "selected"}},
      {{1, t2, t1, 0, 0, 1, 0}, {na, "", timeText(t2), missing, "selected"}},
      {{1, t2, t1, 0, 0, 0, 1}, {na, "", missing, timeText(t1), "selected"}},
      {{0, 0, 0, 0, 0, 0, 0}, {na, "", missing, missing, "selected"}},
  };
  for (const Case& c : cases) add(new TQorReplicatedMap(&here_, &far_), c.status);
  for (int toTargets = 1; toTargets >= 0; --toTargets) {
    SCOPED_TRACE(toTargets);
    TQorReplication dialog(&here_, toTargets, &maps_, nullptr);
    std::vector<Row> rows;
    std::string role, path, header;
    bool replicateEnabled = false, replicateAfterClear = true, changedCells = false;
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog& seen) {
      role = itemText(seen.hwnd, IDC_TQOR_REPL_ROLE);
      path = itemText(seen.hwnd, IDC_TQOR_REPL_PATH);
      header = std::string(dialog.grid.GetCellText(0, 1));
      for (int row = 1; row < dialog.grid.GetRowCount(); ++row) rows.push_back(rowOf(dialog.grid, row));
      // Each time column is at least as wide as its widest text, so every time shows whole.
      for (int column = 2; column <= 3; ++column) {
        const UINT shown = dialog.grid.GetColumnWidth(column);
        dialog.grid.AutoSizeColumn(column);
        EXPECT_GE(shown, dialog.grid.GetColumnWidth(column)) << "column " << column;
        dialog.grid.SetColumnWidth(column, shown);
      }
      replicateEnabled = IsWindowEnabled(GetDlgItem(seen.hwnd, IDC_TQOR_REPL_REPLICATE)) != FALSE;
      changedCells = IsDlgButtonChecked(seen.hwnd, IDC_TQOR_REPL_CHANGED_CELLS) == BST_CHECKED;
      dialog.grid.ClearSelection();
      SendMessageA(seen.hwnd, OXGRID_MSG_SELCHANGE, 0, 0);
      replicateAfterClear = IsWindowEnabled(GetDlgItem(seen.hwnd, IDC_TQOR_REPL_REPLICATE)) != FALSE;
      press(seen.hwnd, IDC_TQOR_REPL_HELP);
      press(seen.hwnd, IDOK);
    });
    dialog.DoModal();
    ASSERT_EQ(std::size(cases), rows.size());
    const std::string partner = toTargets ? "BETA:Sales:Target" : "ALPHA:Retail:Brews";
    for (size_t i = 0; i < rows.size(); ++i) {
      Row expected = cases[i].expected;
      expected[1] = partner;
      EXPECT_EQ(expected, rows[i]) << "row " << i + 1;
    }
    EXPECT_EQ(Cp932(toTargets ? "ﾃﾞｰﾀ ｿｰｽ" : "ﾃﾞｰﾀ ﾀｰｹﾞｯﾄ"), role);
    EXPECT_EQ(Cp932(toTargets ? "ﾃﾞｰﾀ ﾀｰｹﾞｯﾄ" : "ﾃﾞｰﾀ ｿｰｽ"), header);
    EXPECT_EQ("ALPHA:Retail:Brews", path);
    EXPECT_TRUE(replicateEnabled);
    EXPECT_TRUE(changedCells);
    EXPECT_FALSE(replicateAfterClear);
  }
  EXPECT_EQ((std::vector<DWORD>{49424, 49424}), g_help);
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(SyncRowsTest, SynchronisationRowsShowOutlineTimesInSyncAndPreSelectTheNewer) {
  Boxes boxes;
  const std::string yes = Cp932("はい"), no = Cp932("いいえ"), missing = Cp932("欠落"), unknown = Cp932("不明");
  const std::string replicated = Cp932("複製, "), linked = Cp932("ﾘﾝｸ, ");
  // Here is the synchronisation's target; asTarget: here is the partition's target too.
  struct Case {
    bool asTarget;
    Status status;
    Row expected;
  } cases[] = {
      {true, {1, 0, 0, t2, t1, 1, 1}, {no, "", timeText(t2), timeText(t1), "selected"}},
      {true, {1, 0, 0, t1, t1, 1, 1}, {yes, "", timeText(t1), timeText(t1), ""}},
      {true, {1, 0, 0, t1, t2, 1, 1}, {yes, "", timeText(t1), timeText(t2), ""}},
      {true, {1, 0, 0, t2, t1, 0, 1}, {yes, "", missing, timeText(t1), "selected"}},
      {false, {1, 0, 0, t1, t2, 1, 1}, {no, "", timeText(t2), timeText(t1), "selected"}},
      {false, {1, 0, 0, t1, t2, 0, 1}, {yes, "", timeText(t2), missing, "selected"}},
      {false, {1, 0, 0, t2, t1, 1, 1}, {yes, "", timeText(t1), timeText(t2), ""}},
      {true, {0, 0, 0, t2, t1, 1, 1}, {unknown, "", missing, missing, ""}},
  };
  for (const Case& c : cases) {
    if (c.asTarget) add(new TQorReplicatedMap(&far_, &here_), c.status);
    else add(new TQorLinkedMap(&here_, &far_), c.status);
  }
  TQorOtlSyncDialog dialog(&here_, &maps_, nullptr);
  std::vector<Row> rows;
  std::string target;
  bool edit = false, apply = false, purge = false, editOldOnly = true, purgeOldOnly = false;
  qortest::DialogWatcher watcher;
  watcher.Then([&](const qortest::SeenDialog& seen) {
    target = itemText(seen.hwnd, IDC_TQOR_SYNC_TARGET);
    for (int row = 1; row < dialog.grid.GetRowCount(); ++row) rows.push_back(rowOf(dialog.grid, row));
    auto enabled = [&](int id) { return IsWindowEnabled(GetDlgItem(seen.hwnd, id)) != FALSE; };
    edit = enabled(IDC_TQOR_SYNC_EDIT), apply = enabled(IDC_TQOR_SYNC_APPLY), purge = enabled(IDC_TQOR_SYNC_PURGE);
    // Only a partition without newer changes chosen, with the header row: Purge alone.
    dialog.grid.ClearSelection();
    dialog.grid.SelectRow(0);
    dialog.grid.SelectRow(2);
    SendMessageA(seen.hwnd, OXGRID_MSG_SELCHANGE, 0, 0);
    editOldOnly = enabled(IDC_TQOR_SYNC_EDIT);
    purgeOldOnly = enabled(IDC_TQOR_SYNC_PURGE);
    press(seen.hwnd, IDC_TQOR_SYNC_HELP);
    press(seen.hwnd, IDOK);
  });
  dialog.DoModal();
  ASSERT_EQ(std::size(cases), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    Row expected = cases[i].expected;
    expected[1] = cases[i].asTarget ? replicated + "BETA:Sales:Target" : linked + "BETA:Sales:Target";
    EXPECT_EQ(expected, rows[i]) << "row " << i + 1;
  }
  EXPECT_EQ("ALPHA:Retail:Brews", target);
  EXPECT_TRUE(edit);
  EXPECT_TRUE(apply);
  EXPECT_TRUE(purge);
  EXPECT_FALSE(editOldOnly);
  EXPECT_TRUE(purgeOldOnly);
  EXPECT_EQ((std::vector<DWORD>{49425}), g_help);
  // The unreadable status is said once, as a warning.
  ASSERT_EQ(1u, boxes.shown.size());
  EXPECT_NE(std::string::npos, boxes.shown[0].text.find(Cp932("状況情報を取得できません")));
  EXPECT_EQ(&dialog, TQorOtlSyncDialog::current);
}

// ---- every time shown whole ----

// The body cells of a grid's time columns that its drawing does not show on one line. The
// grid is painted first: a text that does not fit its cell gets a line feed in place of the
// space before the clock, which a one-line row hides, and the cell's extent then counts more
// lines than the text has.
std::vector<std::string> timesCutInGrid(COXNotifyGrid& grid, int firstColumn, int lastColumn) {
  RedrawWindow(grid.GetSafeHwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  std::vector<std::string> cut;
  for (int row = 1; row < grid.GetRowCount(); ++row)
    for (int column = firstColumn; column <= lastColumn; ++column) {
      COXCell* cell = grid.GetCell(row, column);
      if (!cell || cell->GetKind() != OXCELL_KIND_TEXT) continue;
      COXTextCell whole(static_cast<COXTextCell*>(cell)->GetText());
      if (cell->GetExtent(&dc).cy != whole.GetExtent(&dc).cy)
        cut.push_back(std::string(whole.GetText()) + " (column " + std::to_string(column) + ")");
    }
  // The first time column's texts show in the grid's window as it opens, not past its right
  // edge: the columns before it and the width the column's widest text asks for.
  RECT client = {};
  GetClientRect(grid.GetSafeHwnd(), &client);
  UINT right = 0;
  for (int column = 0; column < firstColumn; ++column) right += grid.GetColumnWidth(column);
  const UINT shown = grid.GetColumnWidth(firstColumn);
  grid.AutoSizeColumn(firstColumn);
  right += grid.GetColumnWidth(firstColumn);
  grid.SetColumnWidth(firstColumn, shown);
  if (static_cast<LONG>(right) > client.right)
    cut.push_back("column " + std::to_string(firstColumn) + "'s texts end at " + std::to_string(right) + " in " +
                  std::to_string(client.right));
  return cut;
}

// The text of a read-only field wider than the room its edit margins leave, measured with the
// field's own font, or lying outside the dialog's client area.
std::vector<std::string> timesCutInFields(HWND dialog, std::initializer_list<int> ids) {
  RECT frame = {};
  GetClientRect(dialog, &frame);
  std::vector<std::string> cut;
  for (int id : ids) {
    HWND field = GetDlgItem(dialog, id);
    const std::string text = qortest::GetText(field);
    HDC dc = GetDC(field);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(field, WM_GETFONT, 0, 0)));
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(field, dc);
    RECT client = {}, placed = {};
    GetClientRect(field, &client);
    const DWORD margins = static_cast<DWORD>(SendMessageA(field, EM_GETMARGINS, 0, 0));
    GetWindowRect(field, &placed);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&placed), 2);
    if (text.empty() || size.cx > client.right - LOWORD(margins) - HIWORD(margins))
      cut.push_back(text + " (" + std::to_string(size.cx) + " in " + std::to_string(client.right) + ")");
    if (placed.right > frame.right || placed.bottom > frame.bottom) cut.push_back(text + " (outside the dialog)");
  }
  return cut;
}

// Times with two-digit months, days and hours and the last one a server can hold: each
// dialog showing them keeps every one whole, the grids at the widths they give their columns.
TEST_F(SyncRowsTest, EveryTimeShowsWholeInTheThreeDialogs) {
  Boxes boxes;
  const uint32_t times[][2] = {{1766000000u, 1766003600u}, {1702500000u, 0xFFFFFFFFu}, {t1, t2}};
  // Here is the source for the replication and the target for the synchronisation.
  auto fill = [&](bool hereIsTarget) {
    for (POSITION pos = maps_.GetHeadPosition(); pos;) delete static_cast<TQorRegionMap*>(maps_.GetNext(pos));
    maps_.RemoveAll();
    g_status.clear();
    for (const auto& t : times)
      add(hereIsTarget ? new TQorReplicatedMap(&far_, &here_) : new TQorReplicatedMap(&here_, &far_),
          {1, t[0], t[1], t[0], t[1], 1, 1});
  };
  // The times a grid dialog shows cut, read while it is up.
  auto gridTimesCut = [&](auto& dialog) {
    std::vector<std::string> cut;
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog& seen) {
      cut = timesCutInGrid(dialog.grid, 2, 3);
      press(seen.hwnd, IDOK);
    });
    dialog.DoModal();
    return cut;
  };
  struct Case {
    const char* dialog;
    std::function<std::vector<std::string>()> run;  // the times shown cut
  } cases[] = {
      {"replication",
       [&] {
         fill(false);
         TQorReplication dialog(&here_, 1, &maps_, nullptr);
         return gridTimesCut(dialog);
       }},
      {"outline synchronisation",
       [&] {
         fill(true);
         TQorOtlSyncDialog dialog(&here_, &maps_, nullptr);
         return gridTimesCut(dialog);
       }},
      {"partition information",
       [&] {
         std::vector<std::string> cut;
         for (const auto& t : times) {
           TQorPartitionInfo info;
           info.typeBit = 1;
           info.sourceAvailable = info.targetAvailable = 1;
           info.sourceOutlineTime = info.sourceDataTime = t[0];
           info.targetOutlineTime = info.targetDataTime = t[1];
           TQorPartitionInfoDialog dialog(info, nullptr);
           qortest::DialogWatcher watcher;
           watcher.Then([&](const qortest::SeenDialog& seen) {
             for (const std::string& text :
                  timesCutInFields(seen.hwnd, {IDC_TQOR_INFO_SOURCE_OUTLINE, IDC_TQOR_INFO_TARGET_OUTLINE,
                                               IDC_TQOR_INFO_SOURCE_DATA, IDC_TQOR_INFO_TARGET_DATA}))
               cut.push_back(text);
             press(seen.hwnd, IDOK);
           });
           dialog.DoModal();
         }
         return cut;
       }},
  };
  for (const Case& c : cases) EXPECT_EQ(std::vector<std::string>{}, c.run()) << c.dialog;
}

// Member changes take every member and property box with them; a member or property box
// checked brings member changes (and for a property, member updates) back.
TEST_F(SyncRowsTest, FilterBoxesFollowTheirKindsAndGiveTheMasks) {
  Boxes boxes;
  add(new TQorReplicatedMap(&far_, &here_), {1, 0, 0, t1, t1, 1, 1});
  TQorOtlSyncDialog dialog(&here_, &maps_, nullptr);
  struct Step {
    int id;
    bool on;
    uint32_t dimension, member, property;
  } steps[] = {
      {IDC_TQOR_SYNC_DIM_MEMBERS, false, 0x1F, 0x00, 0x00},
      {IDC_TQOR_SYNC_PROP_UDA, true, 0x3F, 0x10, 0x40},
      {IDC_TQOR_SYNC_MBR_UPDATED, false, 0x3F, 0x00, 0x00},
      {IDC_TQOR_SYNC_MBR_ADDED, true, 0x3F, 0x01, 0x00},
      {IDC_TQOR_SYNC_MBR_UPDATED, true, 0x3F, 0x11, 0xFF},
      {IDC_TQOR_SYNC_DIM_MOVED, false, 0x37, 0x11, 0xFF},
      {IDC_TQOR_SYNC_DIM_MEMBERS, true, 0x37, 0x1F, 0xFF},
  };
  std::vector<std::vector<uint32_t>> masks;
  std::vector<bool> visible;
  uint32_t initial[3] = {};
  qortest::DialogWatcher watcher;
  watcher.Then([&](const qortest::SeenDialog& seen) {
    dialog.GetFilterMasks();
    initial[0] = dialog.dimensionMask, initial[1] = dialog.memberMask, initial[2] = dialog.propertyMask;
    for (const Step& s : steps) {
      CheckDlgButton(seen.hwnd, s.id, s.on ? BST_CHECKED : BST_UNCHECKED);
      press(seen.hwnd, s.id);
      dialog.GetFilterMasks();
      masks.push_back({dialog.dimensionMask, dialog.memberMask, dialog.propertyMask});
    }
    HWND page = GetDlgItem(seen.hwnd, IDC_TQOR_SYNC_PAGE);
    for (int chosen : {2, 1}) {
      SendMessageA(page, CB_SETCURSEL, chosen, 0);
      SendMessageA(seen.hwnd, WM_COMMAND, MAKEWPARAM(IDC_TQOR_SYNC_PAGE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(page));
      for (int id : {IDC_TQOR_SYNC_DIM_ADDED, IDC_TQOR_SYNC_MBR_ADDED, IDC_TQOR_SYNC_PROP_FORMULA})
        visible.push_back(IsWindowVisible(GetDlgItem(seen.hwnd, id)) != FALSE);
    }
    press(seen.hwnd, IDOK);
  });
  dialog.DoModal();
  EXPECT_EQ(63u, initial[0]);
  EXPECT_EQ(31u, initial[1]);
  EXPECT_EQ(0xFFu, initial[2]);
  ASSERT_EQ(std::size(steps), masks.size());
  for (size_t i = 0; i < masks.size(); ++i)
    EXPECT_EQ((std::vector<uint32_t>{steps[i].dimension, steps[i].member, steps[i].property}), masks[i]) << "step " << i;
  EXPECT_EQ((std::vector<bool>{false, false, true, false, true, false}), visible);
}

}  // namespace
