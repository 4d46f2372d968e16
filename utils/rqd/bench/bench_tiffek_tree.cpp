// The navigation tree at size: 1000 sheets inserted at the front of one book, then each of
// the 1000 sibling nodes given its order key behind its previous sibling. Prints the time
// per step; the goal is under 5 s for each thousand under Wine.
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "rqd_module.h"
#include "rqd_tree.h"

CkModule& rqdModule() {
  static CkModule module;
  return module;
}

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main() {
  InitCommonControls();
  CFrameWnd* frame = new CFrameWnd;
  RECT rect = {0, 0, 400, 600};
  if (!frame->Create(nullptr, "bench", WS_OVERLAPPEDWINDOW, rect)) return 1;
  CRQDTreeView* tree = new CRQDTreeView;
  if (!tree->Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, frame, 1)) return 1;
  tree->OnFrameCreated();
  tree->InsertSpreadsheet("Spreadsheet - Host", nullptr);
  tree->AddWorkbook("Book1");

  const int n = 1000;
  int failed = 0;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) {
    std::string name = "[Book1]S" + std::to_string(i);
    failed += tree->InsertWorksheet2("Book1", name.c_str(), 1) == nullptr;
  }
  double insert = Seconds(start);
  std::printf("insert %d sheets at the front: %.3f s, %.1f us each (goal under 5 s)\n", n, insert, insert * 1e6 / n);
  failed += insert >= 5.0;

  CRQDWorkbookNode* book = tree->FindWorkbook("Book1");
  std::vector<std::pair<CRQDNode*, HTREEITEM>> nodes;
  for (HTREEITEM i = tree->Next(book->m_treeItem, TVGN_CHILD); i; i = tree->Next(i, TVGN_NEXT))
    nodes.emplace_back(tree->NodeOf(i), tree->Next(i, TVGN_PREVIOUS));
  start = std::chrono::steady_clock::now();
  for (auto& [node, previous] : nodes) node->SetOrderKey(previous ? previous : TVI_FIRST);
  double order = Seconds(start);
  std::printf("order keys for %zu siblings: %.3f s, %.1f us each (goal under 5 s)\n", nodes.size(), order,
              nodes.empty() ? 0.0 : order * 1e6 / static_cast<double>(nodes.size()));
  failed += order >= 5.0 || nodes.size() != static_cast<size_t>(n);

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
  failed += insert >= 5.0;
  ::DestroyWindow(frame->m_hWnd);
  return failed ? 1 : 0;
}
