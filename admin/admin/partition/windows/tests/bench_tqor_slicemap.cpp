// One area of 500 edited on the partition wizard's areas page with cell counts on, in the
// console on two servers of the embedded store: the area's cell is clicked, Edit opens the
// text dialog, a new text is typed and OK pressed; the page counts the edited area again and
// shows all 500 rows. Goal: under 200 ms. Prints min/median/max of the runs and the server
// counts asked per edit; exits non-zero when it cannot measure. --quick: 50 areas, 2 runs.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "adm_main.h"
#include "gui_test.h"
#include "tqor_api.h"
#include "tqor_browserview.h"
#include "tqor_cube.h"
#include "tqor_ids.h"
#include "tqor_regionmapeditor.h"
#include "tqor_two_servers.h"
#include "tqor_wizard.h"
#include "tqor_wizpages.h"
#include "bench_quick.h"

namespace {

// Drives the real windows with messages, as a user would, and times one press of the Edit button.
// The test opens the partition window from a console browser, starts the wizard on the selected
// partition, fills the areas through the editor session and switches cell counts on. Each run then
// selects the same cell, lets a dialog watcher type the new text, and checks both the session and
// the grid. CountCells replaces the server's count, so g_counts shows how often the page asked.
int kAreas = 500;
int kRuns = 7;

// Every area counts its text's length in cells, on both servers.
int g_counts = 0;
// Making the count depend on the text lets the test see that the page counted again: "Area2" gives
// a 22-character text, "Edited0" one of 24.
QORSTS QORAPI CountCells(QORHCTX, const char* area, double* cells) {
  ++g_counts;
  *cells = static_cast<double>(std::string(area).size());
  return 0;
}

// SendMessage returns only when the dialog has handled the click, so the time taken around this
// call covers the handler's work.
void press(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

class AreasPageBench : public DocumentOnTwoServers {
 protected:
  // Closes the wizard first, then the partition window, and leaves the servers to the base class.
  // The watcher is armed before OnClose, so the question about unsaved changes is answered with
  // discard instead of waiting for a user.
  void TearDown() override {
    if (TQorMCubeWizard* wizard = static_cast<TQorMCubeWizard*>(g_partitionWizard)) {
      qortest::DialogWatcher close;
      close.Then([](const qortest::SeenDialog& seen) {
        CheckRadioButton(seen.hwnd, IDC_TQOR_CLOSE_SERVER, IDC_TQOR_CLOSE_DISCARD, IDC_TQOR_CLOSE_DISCARD);
        qortest::ClickButton(seen.hwnd, IDOK);
      });
      wizard->OnClose();
      settle();
    }
    if (g_partitionManager) SendMessageA(g_partitionManager->m_hWnd, WM_CLOSE, 0, 0);
    settle();
    DocumentOnTwoServers::TearDown();
  }
};

}  // namespace

TEST_F(AreasPageBench, EditOneAreaOf500WithCellCounts) {
  if (qorBenchInit(::testing::internal::GetArgvs())) {
    kAreas = 50;
    kRuns = 2;
  }
  HWND browser = findBrowser("ALPHA");
  ASSERT_NE(nullptr, browser);
  activate(browser);
  browse(browser, "Retail", "Brews");
  admShowPartitionManager();
  settle();
  ASSERT_NE(nullptr, g_partitionManager);
  TQorRegionGrid& managerGrid = g_partitionManager->RightGrid();
  // Aims at the middle of the first row below the heading, 20 pixels into the third column.
  const int my = static_cast<int>(managerGrid.GetRowHeight(0) + managerGrid.GetRowHeight(1) / 2);
  const int mx = static_cast<int>(managerGrid.GetColumnWidth(0) + managerGrid.GetColumnWidth(1)) + 20;
  SendMessageA(managerGrid.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(mx, my));
  SendMessageA(managerGrid.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(mx, my));
  settle();
  SendMessageA(g_partitionManager->m_hWnd, WM_COMMAND, MAKEWPARAM(ID_TQOR_EDIT, 0), 0);
  settle();
  TQorMCubeWizard* wizard = static_cast<TQorMCubeWizard*>(g_partitionWizard);
  ASSERT_NE(nullptr, wizard);
  wizard->SetActivePage(2);
  settle();
  TQorSliceMapPage* page = static_cast<TQorSliceMapPage*>(wizard->GetPage(2));
  ASSERT_NE(nullptr, page);
  TQorRegionMapEditor* session = wizard->Editor();
  for (int a = 0; a < kAreas; ++a) {
    const std::string spec = "@IDESCENDANTS(\"Area" + std::to_string(a) + "\")";
    // The last argument picks the side: 1 is the source, as the check after each edit shows, and 0
    // the other one.
    session->SetAreaSpec(a, spec.c_str(), 1);
    session->SetAreaSpec(a, spec.c_str(), 0);
  }
  ASSERT_EQ(kAreas, session->GetAreaCount());

  // Put in place after the areas are filled, so that the check below sees only the counts caused
  // by the check box.
  tqorApi().QorPartitionGetAreaCellCount = CountCells;
  HWND w = page->m_hWnd;
  press(w, IDC_TQOR_AREAS_CELL_COUNTS);
  settle();
  ASSERT_EQ(BST_CHECKED, IsDlgButtonChecked(w, IDC_TQOR_AREAS_CELL_COUNTS));
  ASSERT_EQ(kAreas + 2, page->grid.GetRowCount());
  // One count for each area on each of the two servers: 500 areas make 1,000 calls.
  ASSERT_EQ(2 * kAreas, g_counts);

  // The third area's source cell, clicked.
  const int row = 3;
  int x = 0, y = 0;
  // Adds up the columns to the left and the rows above, then half the cell itself, to land in its
  // middle whatever the sizes are.
  for (int c = 0; c < page->sourceColumn; ++c) x += static_cast<int>(page->grid.GetColumnWidth(c));
  for (int r = 0; r < row; ++r) y += static_cast<int>(page->grid.GetRowHeight(r));
  x += static_cast<int>(page->grid.GetColumnWidth(page->sourceColumn)) / 2;
  y += static_cast<int>(page->grid.GetRowHeight(row)) / 2;
  std::vector<double> ms;
  int countsPerEdit = 0;
  for (int run = 0; run < kRuns; ++run) {
    SendMessageA(page->grid.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(page->grid.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    settle();
    ASSERT_TRUE(IsWindowEnabled(GetDlgItem(w, IDC_TQOR_AREAS_EDIT)));
    const std::string text = "@IDESCENDANTS(\"Edited" + std::to_string(run) + "\")";
    // Armed before the press, because the dialog opens while the Edit command is being handled.
    // The step holds a reference to text, which is declared earlier and so outlives the watcher.
    qortest::DialogWatcher watcher;
    watcher.Then([&](const qortest::SeenDialog& seen) {
      SetDlgItemTextA(seen.hwnd, IDC_TQOR_TEXT_EDIT, text.c_str());
      qortest::ClickButton(seen.hwnd, IDOK);
    });
    const int before = g_counts;
    LARGE_INTEGER f, t0, t1;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t0);
    press(w, IDC_TQOR_AREAS_EDIT);
    // Taken before settle, so messages that are still queued do not count towards the edit.
    QueryPerformanceCounter(&t1);
    settle();
    ASSERT_EQ(0u, watcher.Pending()) << "the text dialog did not open";
    CString now;
    // Row 0 is the heading, so grid row 3 is area 2 in the session.
    session->GetAreaSpec(row - 1, now, 1);
    ASSERT_EQ(text, static_cast<const char*>(now));
    ASSERT_EQ(std::to_string(text.size()), static_cast<const char*>(page->grid.GetCellText(row, page->sourceCountColumn)));
    countsPerEdit = g_counts - before;
    ms.push_back(1000.0 * static_cast<double>(t1.QuadPart - t0.QuadPart) / static_cast<double>(f.QuadPart));
  }
  // The median is the element at ms.size() / 2: index 3 of 7 runs. With the two quick runs it is
  // index 1, the same value as the maximum.
  std::sort(ms.begin(), ms.end());
  std::printf("edit one area of %d with cell counts (%d runs): min %.1f ms, median %.1f ms, max %.1f ms; "
              "%d server count(s) per edit; goal < 200 ms\n",
              kAreas, kRuns, ms.front(), ms[ms.size() / 2], ms.back(), countsPerEdit);
}
