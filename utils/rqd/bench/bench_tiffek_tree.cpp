// The navigation tree at size: 1000 sheets inserted at the front of one book, then each of
// the 1000 sibling nodes given its order key behind its previous sibling, then 1000 sheets
// into a book the host opened (expanded), and a subtree of 1000 nodes moved to another book.
// Prints the time per step; the goals under Wine are 5 s for each thousand inserted or keyed
// and 1 s for the move. Each time includes the message loop's turn after the calls, when the
// tree lays itself out and draws. Exits non-zero when a step does not do its work, or in full
// mode when a goal is missed. --quick: 100 sheets and nodes.
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "rqd_module.h"
#include "rqd_tree.h"
#include "bench_quick.h"

CkModule& rqdModule() {
  static CkModule module;
  return module;
}

namespace {

// Runs what the calls left queued (the tree's deferred layout, its painting).
void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

double Seconds(std::chrono::steady_clock::time_point since) {
  Pump();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = qorBenchInit(argc, argv);
  InitCommonControls();
  CFrameWnd* frame = new CFrameWnd;
  RECT rect = {0, 0, 400, 600};
  if (!frame->Create(nullptr, "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect)) return 1;
  CRQDTreeView* tree = new CRQDTreeView;
  if (!tree->Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, frame, 1)) return 1;
  Pump();
  tree->OnFrameCreated();
  tree->InsertSpreadsheet("Spreadsheet - Host", nullptr);
  tree->AddWorkbook("Book1");

  const int n = quick ? 100 : 1000;
  int failed = 0;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) {
    std::string name = "[Book1]S" + std::to_string(i);
    failed += tree->InsertWorksheet2("Book1", name.c_str(), 1) == nullptr;
  }
  double insert = Seconds(start);
  std::printf("insert %d sheets at the front: %.3f s, %.1f us each (goal under 5 s)\n", n, insert, insert * 1e6 / n);
  failed += !quick && insert >= 5.0;

  CRQDWorkbookNode* book = tree->FindWorkbook("Book1");
  std::vector<std::pair<CRQDNode*, HTREEITEM>> nodes;
  for (HTREEITEM i = tree->Next(book->m_treeItem, TVGN_CHILD); i; i = tree->Next(i, TVGN_NEXT))
    nodes.emplace_back(tree->NodeOf(i), tree->Next(i, TVGN_PREVIOUS));
  start = std::chrono::steady_clock::now();
  for (auto& [node, previous] : nodes) node->SetOrderKey(previous ? previous : TVI_FIRST);
  double order = Seconds(start);
  std::printf("order keys for %zu siblings: %.3f s, %.1f us each (goal under 5 s)\n", nodes.size(), order,
              nodes.empty() ? 0.0 : order * 1e6 / static_cast<double>(nodes.size()));
  failed += (!quick && order >= 5.0) || nodes.size() != static_cast<size_t>(n);

  // The same into a book the host opened with a sheet, so the book is expanded.
  SSBook* opened = tree->AddWorkbook("Book2");
  tree->AddWorksheet(opened, "[Book2]Sheet1");
  start = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) {
    std::string name = "[Book2]S" + std::to_string(i);
    failed += tree->InsertWorksheet2("Book2", name.c_str(), 1) == nullptr;
  }
  insert = Seconds(start);
  std::printf("insert %d sheets at the front of an open book: %.3f s, %.1f us each (goal under 5 s)\n", n, insert,
              insert * 1e6 / n);
  failed += !quick && insert >= 5.0;
  CRQDWorkbookNode* book2 = tree->FindWorkbook("Book2");
  size_t inBook2 = 0;
  for (HTREEITEM i = tree->Next(book2->m_treeItem, TVGN_CHILD); i; i = tree->Next(i, TVGN_NEXT)) ++inBook2;
  failed += inBook2 != static_cast<size_t>(n + 1);

  // A sheet holding 1000 nodes, shown expanded, moved with them to the end of another book.
  CRQDWorksheetNode* holder = tree->FindWorksheet("[Book2]Sheet1");
  for (int i = 0; i < n; ++i) {
    std::string name = "[Book2]Sheet1 node " + std::to_string(i);
    failed += tree->InsertNode(new CRQDWorksheetNode(name.c_str()), holder->m_treeItem, TVI_LAST) == nullptr;
  }
  tree->GetTreeCtrl().Expand(holder->m_treeItem, TVE_EXPAND);
  tree->GetTreeCtrl().Expand(book->m_treeItem, TVE_EXPAND);
  Pump();
  start = std::chrono::steady_clock::now();
  failed += !holder->MoveItem(book->m_treeItem, TVI_LAST);
  double move = Seconds(start);
  size_t moved = 0;
  for (HTREEITEM i = tree->Next(holder->m_treeItem, TVGN_CHILD); i; i = tree->Next(i, TVGN_NEXT)) ++moved;
  std::printf("move a subtree of %d nodes: %.3f s (goal under 1 s)\n", n, move);
  failed += (!quick && move >= 1.0) || moved != static_cast<size_t>(n) || tree->Next(holder->m_treeItem, TVGN_PARENT) != book->m_treeItem;
  ::DestroyWindow(frame->m_hWnd);
  return failed ? 1 : 0;
}
