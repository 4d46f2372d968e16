// Drops in the navigation tree at size, each started by the tree's own drag code and handed
// to its drop target: a rule dropped among 100, 1000 and 5000 sibling rules (the last one
// onto the first, then the first back onto its dimension), and member filters on a chain of
// 1000 nested filters (a lone filter dropped onto the deepest one and back, and the chain
// itself moved to another rule, every filter learning the rule). Prints the time per drop,
// each including the message loop's turn after it. Goal under Wine: under 100 ms per drop
// at 1000 siblings, growth no worse than linear. Exits non-zero when it cannot measure or
// misses a goal (goals in full mode only). --quick: 10 to 500 siblings, a chain 100 deep.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "rqd_dragdrop.h"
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

struct Fixture {
  CFrameWnd* frame = nullptr;
  CRQDTreeView* tree = nullptr;
  CRQDDimItemNode* item = nullptr;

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
    tree->InsertNode(item, rows->m_treeItem, TVI_LAST);
    item->SetLocation(RQD_LOCATION_ROW);
    return item->m_treeItem != nullptr;
  }
  CRQDRuleNode* Rule(const std::string& name) {
    CRQDRuleNode* node = new CRQDRuleNode;
    node->m_name = name.c_str();
    CRQDRule* rule = new CRQDRule;
    rule->m_name = name;
    node->SetRule(rule, true);
    return tree->InsertNode(node, item->m_treeItem, TVI_LAST) ? node : nullptr;
  }
  CRQDSubsetNode* Subset(CRQDNode* parent, const std::string& name) {
    CRQDSubsetNode* node = new CRQDSubsetNode;
    node->m_name = name.c_str();
    node->SetSubset(new CRQDSubset, true);
    return tree->InsertNode(node, parent->m_treeItem, TVI_LAST) ? node : nullptr;
  }
  // The tree's own drag of `dragged` dropped onto `target`, at the target's place on screen.
  bool Drop(CRQDNode* dragged, CRQDNode* target) {
    COleDataSource* source = tree->StartItemDrag(dragged->m_treeItem);
    if (!source) return false;
    COleDataObject data;
    data.Attach(source->GetDataObject(), FALSE);
    tree->GetTreeCtrl().EnsureVisible(target->m_treeItem);
    RECT r = {};
    if (!tree->GetTreeCtrl().GetItemRect(target->m_treeItem, &r, TRUE)) return false;
    const CPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const DROPEFFECT effect = tree->DragOverAt(&data, at);
    const BOOL done = tree->DropAt(&data, effect, at);
    data.Release();
    rqdEndDrag();
    Pump();
    return done != FALSE;
  }
  ~Fixture() {
    if (frame && frame->m_hWnd) ::DestroyWindow(frame->m_hWnd);
  }
};

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = qorBenchInit(argc, argv);
  const int scale = quick ? 10 : 1, depth = 1000 / scale;
  OleInitialize(nullptr);
  InitCommonControls();
  RegisterComposerClipboardFormats();
  int failed = 0;
  const double goal = 0.100;
  double at100 = 0, at1000 = 0;
  for (int n : {100, 1000, 5000}) {
    n /= scale;
    Fixture f;
    if (!f.Build()) return 1;
    CRQDRuleNode *first = nullptr, *last = nullptr;
    for (int i = 0; i < n; ++i) {
      last = f.Rule("Rule " + std::to_string(i));
      if (!last) return 1;
      if (!first) first = last;
    }
    f.tree->GetTreeCtrl().Expand(f.item->m_treeItem, TVE_EXPAND);
    Pump();
    const int rounds = 5;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
      // The last rule goes behind the first, then the first to the top of its dimension.
      if (!f.Drop(last, first)) return 1;
      if (f.tree->Next(first->m_treeItem, TVGN_NEXT) != last->m_treeItem) return 1;
      if (!f.Drop(last, f.item)) return 1;
      if (f.tree->Next(f.item->m_treeItem, TVGN_CHILD) != last->m_treeItem) return 1;
      first = last;
      last = static_cast<CRQDRuleNode*>(f.tree->NodeOf(f.tree->Next(f.tree->Next(f.item->m_treeItem, TVGN_CHILD), TVGN_NEXT)));
      // Keep dragging the one at the end: walk to it.
      HTREEITEM i2 = f.tree->Next(f.item->m_treeItem, TVGN_CHILD);
      for (HTREEITEM next = i2; next; next = f.tree->Next(next, TVGN_NEXT)) i2 = next;
      last = static_cast<CRQDRuleNode*>(f.tree->NodeOf(i2));
    }
    const double each = Seconds(start) / (2.0 * rounds);
    std::printf("drop a rule among %d siblings: %.2f ms per drop%s\n", n, each * 1e3,
                n == 1000 ? " (goal under 100 ms)" : "");
    if (n == 100 / scale) at100 = each;
    if (n == 1000 / scale) {
      at1000 = each;
      failed += !quick && each >= goal;
    }
    if (n == 5000 / scale && at1000 > 0)
      std::printf("  growth 100 -> 1000: %.1fx, 1000 -> 5000: %.1fx (linear 10x and 5x)\n", at1000 / at100,
                  each / at1000);
    if (!quick && n == 5000 && at1000 > 0) failed += each / at1000 > 10.0;
  }

  Fixture f;
  if (!f.Build()) return 1;
  CRQDRuleNode* holder = f.Rule("Holder");
  CRQDRuleNode* other = f.Rule("Other");
  if (!holder || !other) return 1;
  CRQDNode* deepest = holder;
  CRQDSubsetNode* top = nullptr;
  for (int i = 0; i < depth; ++i) {
    deepest = f.Subset(deepest, "Filter " + std::to_string(i));
    if (!deepest) return 1;
    if (!top) top = static_cast<CRQDSubsetNode*>(deepest);
  }
  CRQDSubsetNode* lone = f.Subset(other, "Lone");
  if (!lone) return 1;
  for (HTREEITEM i = holder->m_treeItem; i; i = f.tree->Next(i, TVGN_CHILD)) f.tree->GetTreeCtrl().Expand(i, TVE_EXPAND);
  Pump();
  const int rounds = 5;
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) {
    if (!f.Drop(lone, deepest) || f.tree->Next(lone->m_treeItem, TVGN_PARENT) != deepest->m_treeItem) return 1;
    if (!f.Drop(lone, other) || f.tree->Next(lone->m_treeItem, TVGN_PARENT) != other->m_treeItem) return 1;
  }
  const double onto = Seconds(start) / (2.0 * rounds);
  std::printf("drop a member filter onto the end of a chain %d deep and back: %.2f ms per drop\n", depth, onto * 1e3);
  start = std::chrono::steady_clock::now();
  if (!f.Drop(top, other)) return 1;
  const double chain = Seconds(start);
  if (top->m_subset.Get()->m_ruleMember != "Other" ||
      static_cast<CRQDSubsetNode*>(deepest)->m_subset.Get()->m_ruleMember != "Other")
    return 1;
  std::printf("move the chain of %d member filters to another rule: %.2f ms\n", depth, chain * 1e3);
  OleUninitialize();
  return failed ? 1 : 0;
}
