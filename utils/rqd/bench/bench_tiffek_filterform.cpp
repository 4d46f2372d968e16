// Data filtering at size: 1000 restrictions (values, compared columns and #Missing in turn,
// AND and OR) under one header with both rankings on. Times the data-filtering form filled
// from the tree (its list rebuilt and painted) and the header's script printed, best of
// three rounds. Goal under Wine: both together under a second. Exits non-zero only when it
// cannot measure. --quick: 100 restrictions, one round.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "rqd_designer.h"
#include "rqd_filttreeview.h"
#include "rqd_frame.h"
#include "rqd_module.h"
#include "rqd_node.h"
#include "rqd_tree.h"
#include "bench_quick.h"

// Measures how long a form takes to fill and paint from a tree of filter nodes, and how long the
// same nodes take to print as a script. main loads the resource library and sets the global
// designer, then runs Round, which builds a fresh frame, tree and form and destroys the frame at
// the end. Round reports a failed measurement as a negative time, which main turns into a non-zero
// exit. Otherwise main keeps the round with the smallest sum.
CkModule& rqdModule() {
  static CkModule module;
  return module;
}

namespace {

// With no separator in the path, find_last_of gives npos, and npos + 1 wraps to 0, so the bare
// file name is returned.
std::string BinPath(const char* file) {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path, n);
  return p.substr(0, p.find_last_of("\\/") + 1) + file;
}

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// The frame's view directory: the tree and the data-filtering form.
class BenchFrame : public CFrameWnd {
 public:
  // Both stay null until Round has created the two windows, so an earlier view request gets null
  // slots.
  CWnd* tree = nullptr;
  CWnd* form = nullptr;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // lParam is read as an NMHDR first, and as the larger directory only once the code matches.
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == RQD_NOTIFY_VIEWS) {
      RQDViewDirectory* views = reinterpret_cast<RQDViewDirectory*>(lParam);
      views->slots[0] = tree;
      views->slots[10] = form;
      return 1;
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }
};

// A time of -1 means not measured; main rejects a round if either time is negative.
struct Times {
  double fill = -1;
  double print = -1;
  size_t scriptBytes = 0;
};

Times Round(int n) {
  Times t;
  BenchFrame* frame = new BenchFrame;
  RECT rect = {0, 0, 900, 600};
  if (!frame->Create(nullptr, "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect)) return t;
  CRQDTreeView* tree = new CRQDTreeView;
  RECT left = {0, 0, 300, 550};
  CFiltTreeView* form = new CFiltTreeView;
  RECT right = {300, 0, 880, 550};
  if (tree->Create(nullptr, "", WS_CHILD | WS_VISIBLE, left, frame, 1) &&
      form->CreateChildWindow(WS_CHILD | WS_VISIBLE, right, frame, 2)) {
    tree->OnFrameCreated();
    frame->tree = tree;
    frame->form = form;
    tree->InsertSpreadsheet("Sp", nullptr);
    tree->AddWorkbook("Book1");
    tree->AddWorksheet(&tree->FindWorkbook("Book1")->m_book, "Sheet1");
    CRQDWorksheetNode* sheet = tree->FindWorksheet("Sheet1");
    CRQDFiltHeaderNode* header = new CRQDFiltHeaderNode;
    tree->InsertNode(header, sheet->m_treeItem, TVI_LAST);
    CRQDFiltHeader* ranking = new CRQDFiltHeader;
    header->SetHeader(ranking, true);
    // Copied after InsertNode, since the header node gets its tree item there.
    ranking->m_treeItem = header->m_treeItem;
    ranking->m_topOn = ranking->m_bottomOn = 1;
    ranking->m_mode = 3;
    ranking->m_topCount = 10;
    ranking->m_bottomCount = 10;
    ranking->SetRankDimension("Product");
    std::vector<std::string> labels;
    for (int i = 1; i <= 256; ++i) labels.push_back("Sales, Col" + std::to_string(i));
    // Held so that the tree need not repaint for each insertion; must be paired with
    // ReleaseRedraw.
    tree->HoldRedraw();
    for (int i = 0; i < n; ++i) {
      CRQDFilterNode* node = new CRQDFilterNode;
      CRQDFilter* f = new CRQDFilter;
      f->m_kind = static_cast<uint32_t>(i % 3);
      // Kind 2 alternates between operators 1 and 2, the other kinds use 3 to 8. For example, i =
      // 5 gives kind 2 and operator 2, while i = 7 gives kind 1 and operator 4.
      f->m_operator = f->m_kind == 2 ? 1 + i % 2 : 3 + i % 6;
      // Columns count from 1 and labels from 0, hence the minus 1 below; i = 256 wraps back to
      // column 1.
      f->m_column = 1 + static_cast<uint32_t>(i % 256);
      f->m_columnLabel = labels[f->m_column - 1];
      // Steps by 7 so the compared column differs from the restricted one in most rows: i = 40
      // restricts column 41 and compares column 25, whose label becomes the value.
      f->m_comparedColumn = 1 + static_cast<uint32_t>((i * 7) % 256);
      f->m_value = f->m_kind == 0 ? std::to_string(i * 10) : labels[f->m_comparedColumn - 1];
      f->m_connector = static_cast<uint32_t>(i % 2);
      node->SetFilter(f, true);
      tree->InsertNode(node, header->m_treeItem, TVI_LAST);
    }
    tree->ReleaseRedraw();
    tree->GetTreeCtrl().SelectItem(header->m_treeItem);
    // Drains messages left from building the tree, so their cost stays out of the fill time.
    Pump();
    auto start = std::chrono::steady_clock::now();
    form->Initialise(ranking, labels, {"Product", "Market"}, tree);
    ::RedrawWindow(form->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    t.fill = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A form that lists fewer or more restrictions than were inserted counts as not measured.
    if (form->m_list.RestrictionCount() != n) t.fill = -1;
    start = std::chrono::steady_clock::now();
    CRQDQuery query;
    header->GenerateScript(query);
    query.GenerateScript("");
    t.print = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    t.scriptBytes = query.m_script.size();
    // A script without a restriction clause would give a meaninglessly short time, so it is
    // discarded.
    if (query.m_script.find("<RESTRICT") == std::string::npos) t.print = -1;
  }
  ::DestroyWindow(frame->m_hWnd);
  Pump();
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = qorBenchInit(argc, argv);
  OleInitialize(nullptr);
  InitCommonControls();
  // Mapped as a data file: its resources can be read, but its code is not run.
  HMODULE library = LoadLibraryExA(BinPath("tiffek.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!library) {
    fprintf(stderr, "tiffek.dll not found beside the benchmark\n");
    return 1;
  }
  fwSetResourceHandle(library);
  GridDesignerObject designer;
  g_rqdDesigner = &designer;
  const int n = quick ? 100 : 1000;
  Times best;
  for (int round = 0; round < (quick ? 1 : 3); ++round) {
    const Times t = Round(n);
    if (t.fill < 0 || t.print < 0) {
      fprintf(stderr, "could not fill the form or print the script with %d restrictions\n", n);
      return 1;
    }
    // Compares the sums, so both printed times come from the same round.
    if (best.fill < 0 || t.fill + t.print < best.fill + best.print) best = t;
  }
  printf("%d restrictions: form filled %.1f ms, script printed %.1f ms (%zu bytes), together %.1f ms\n", n,
         best.fill * 1000, best.print * 1000, best.scriptBytes, (best.fill + best.print) * 1000);
  printf("goal under 1000 ms: %s\n", best.fill + best.print < 1.0 ? "met" : "not met");
  // The designer is a local of main, so the global pointer is cleared before it goes out of scope;
  // likewise the resource handle is reset before the library is freed.
  g_rqdDesigner = nullptr;
  fwSetResourceHandle(nullptr);
  FreeLibrary(library);
  OleUninitialize();
  return 0;
}
