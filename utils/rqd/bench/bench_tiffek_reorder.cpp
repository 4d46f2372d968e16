// Reordering in the navigation tree at size: a rule among 250, 500 and 1000 sibling rules
// moved down and up by the menu commands, and a rule holding 1000 member filters moved up
// and down among its siblings, and to another dimension. Prints the time per operation,
// each including the message loop's turn after it (layout and drawing). Goal under Wine:
// every reorder under 100 ms, no quadratic growth (1000 siblings cost at most about four
// times what 250 do), and the move to another dimension, which re-creates the 1001 items,
// under 1 s as the tree's other subtree moves. Exits non-zero when it cannot measure or
// misses a goal (goals in full mode only). --quick: 25 to 100 siblings, 100 filters.
#include <windows.h>
#include <commctrl.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "rqd_module.h"
#include "rqd_tree.h"
#include "bench_quick.h"

CkModule& rqdModule() {
  static CkModule module;
  return module;
}

namespace {

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

double Since(std::chrono::steady_clock::time_point start) {
  Pump();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Fixture {
  CFrameWnd* frame = nullptr;
  CRQDTreeView* tree = nullptr;
  CRQDDimItemNode* item = nullptr;
  CRQDDimItemNode* other = nullptr;

  bool Build() {
    frame = new CFrameWnd;
    RECT rect = {0, 0, 400, 600};
    if (!frame->Create(nullptr, "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect)) return false;
    tree = new CRQDTreeView;
    if (!tree->Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, frame, 1)) return false;
    tree->OnFrameCreated();
    CRQDWorksheetNode* sheet = new CRQDWorksheetNode("Sheet1");
    if (!tree->InsertNode(sheet, TVI_ROOT, TVI_LAST)) return false;
    CRQDDimHeaderNode* rows = new CRQDDimHeaderNode(RQD_LOCATION_ROW);
    tree->InsertNode(rows, sheet->m_treeItem, TVI_LAST);
    item = new CRQDDimItemNode("Product");
    other = new CRQDDimItemNode("Market");
    tree->InsertNode(item, rows->m_treeItem, TVI_LAST);
    tree->InsertNode(other, rows->m_treeItem, TVI_LAST);
    item->SetLocation(RQD_LOCATION_ROW);
    other->SetLocation(RQD_LOCATION_ROW);
    return item->m_treeItem && other->m_treeItem;
  }
  CRQDRuleNode* Rule(const std::string& name) {
    CRQDRuleNode* node = new CRQDRuleNode;
    node->m_name = name.c_str();
    node->SetRule(new CRQDRule, true);
    return tree->InsertNode(node, item->m_treeItem, TVI_LAST) ? node : nullptr;
  }
  ~Fixture() {
    if (frame && frame->m_hWnd) ::DestroyWindow(frame->m_hWnd);
  }
};

// Seconds per operation of `rounds` down-and-up pairs on the node.
double UpDown(CRQDTreeView* tree, CRQDNode* node, int rounds, bool* moved) {
  auto start = std::chrono::steady_clock::now();
  *moved = true;
  for (int i = 0; i < rounds; ++i) {
    for (UINT id : {RQD_CMD_RULE_DOWN, RQD_CMD_RULE_UP}) {
      HTREEITEM before = tree->Next(node->m_treeItem, TVGN_PREVIOUS);
      tree->GetTreeCtrl().SelectItem(node->m_treeItem);
      tree->OnTreeCommand(id);
      Pump();
      *moved = *moved && tree->Next(node->m_treeItem, TVGN_PREVIOUS) != before;
    }
  }
  return Since(start) / (2.0 * rounds);
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = qorBenchInit(argc, argv);
  const int scale = quick ? 10 : 1, filterCount = 1000 / scale;
  InitCommonControls();
  int failed = 0;
  const double goal = 0.100;
  double first = 0;
  for (int n : {250, 500, 1000}) {
    n /= scale;
    Fixture f;
    if (!f.Build()) return 1;
    CRQDNode* middle = nullptr;
    for (int i = 0; i < n; ++i) {
      CRQDRuleNode* rule = f.Rule("Rule " + std::to_string(i));
      if (!rule) return 1;
      if (i == n / 2) middle = rule;
    }
    f.tree->GetTreeCtrl().Expand(f.item->m_treeItem, TVE_EXPAND);
    Pump();
    bool moved = false;
    const double each = UpDown(f.tree, middle, 10, &moved);
    if (!moved) return 1;
    if (n == 250 / scale) first = each;
    std::printf("reorder a rule among %d siblings: %.2f ms per move (goal under 100 ms)\n", n, each * 1e3);
    failed += !quick && each >= goal;
    if (n == 1000 / scale && first > 0) {
      std::printf("  growth from 250 to 1000 siblings: %.1fx (linear 4x, quadratic 16x)\n", each / first);
      failed += !quick && each / first > 8.0;
    }
  }

  Fixture f;
  if (!f.Build()) return 1;
  CRQDRuleNode* holder = f.Rule("Holder");
  CRQDRuleNode* next = f.Rule("Next");
  if (!holder || !next) return 1;
  for (int i = 0; i < filterCount; ++i) {
    CRQDSubsetNode* subset = new CRQDSubsetNode;
    subset->m_name = ("Filter " + std::to_string(i)).c_str();
    subset->SetSubset(new CRQDSubset, true);
    if (!f.tree->InsertNode(subset, holder->m_treeItem, TVI_LAST)) return 1;
  }
  f.tree->GetTreeCtrl().Expand(f.item->m_treeItem, TVE_EXPAND);
  f.tree->GetTreeCtrl().Expand(holder->m_treeItem, TVE_EXPAND);
  Pump();
  bool moved = false;
  const double swap = UpDown(f.tree, holder, 10, &moved);
  if (!moved) return 1;
  std::printf("reorder a rule holding %d member filters: %.2f ms per move (goal under 100 ms)\n", filterCount,
              swap * 1e3);
  failed += !quick && swap >= goal;
  auto start = std::chrono::steady_clock::now();
  HTREEITEM item = f.tree->MoveSubtree(holder->m_treeItem, f.other->m_treeItem, TVI_LAST, TRUE);
  const double across = Since(start);
  size_t filters = 0;
  for (HTREEITEM i = item ? f.tree->Next(item, TVGN_CHILD) : nullptr; i; i = f.tree->Next(i, TVGN_NEXT)) ++filters;
  if (filters != static_cast<size_t>(filterCount) || holder->m_rule.Get()->m_treeItem != item) return 1;
  std::printf("move a rule holding %d member filters to another dimension: %.2f ms (goal under 1000 ms)\n",
              filterCount, across * 1e3);
  failed += !quick && across >= 1.0;
  return failed ? 1 : 0;
}
