// Column combinations at size: two and three column dimensions of 10, 100, 1000 and 2000
// members each, "MaximumColumns" at 256, over the embedded server. Prints, per case, the
// time of ColumnCombinations (min, median and max of three runs), the time of its preview
// reports alone, and the peak of the composer's own heap use during one run. Goal: peak
// memory flat across sizes (the product past the limit is never built), time dominated by
// the preview reports. Exits non-zero when it cannot measure or misses the memory goal.
// --quick: 10 and 100 members.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "adm_text.h"
#include "qorapin.h"
#include "rqd_designer.h"
#include "rqd_frame.h"
#include "rqd_module.h"
#include "rqd_tree.h"
#include "bench_quick.h"

CkModule& rqdModule() {
  static CkModule module;
  return module;
}

// The heap use of this program's own code (the composer is linked in): live bytes and their
// peak, each block carrying its size in front.
namespace {
std::atomic<size_t> g_live{0}, g_peak{0};
}

void* operator new(size_t size) {
  void* block = std::malloc(size + 16);
  if (!block) throw std::bad_alloc();
  *static_cast<size_t*>(block) = size;
  size_t now = g_live += size;
  size_t peak = g_peak.load();
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
  return static_cast<char*>(block) + 16;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  void* block = static_cast<char*>(p) - 16;
  g_live -= *static_cast<size_t*>(block);
  std::free(block);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void* operator new[](size_t size) { return operator new(size); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }

namespace {

QORSTS QORAPI Alloc(uint32_t size, void** block) {
  *block = size ? calloc(1, size) : nullptr;
  return *block ? 0 : 1;
}
QORSTS QORAPI Realloc(uint32_t size, void** block) {
  void* grown = *block && size ? realloc(*block, size) : nullptr;
  if (!grown) return 1;
  *block = grown;
  return 0;
}
QORSTS QORAPI Free(void* block) {
  free(block);
  return 0;
}
QORSTS QORAPI Message(void*, int32_t, int32_t, const char*, const char*) { return 0; }

std::vector<int> g_sizes = {10, 100, 1000, 2000};

// A database with, for each size, three dimensions of that many members.
std::string Fixture() {
  std::string text = "server localhost\nuser admin 0xFFFF bench-pw\napp Bench\ndb Bench Wide\n"
                     "outline Bench Wide Wide\n  dim Measures accounts dense\n  .Sales\n";
  for (int size : g_sizes)
    for (char d : {'A', 'B', 'C'}) {
      const std::string dim = std::string(1, d) + std::to_string(size);
      text += "  dim " + dim + " standard sparse\n";
      for (int i = 1; i <= size; ++i) text += "  ." + dim + "_" + std::to_string(i) + "\n";
    }
  return text + "end\n";
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (qorBenchInit(argc, argv)) g_sizes = {10, 100};
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  const std::string root =
      std::string(temp) + "qorbench-combinations-" + std::to_string(GetCurrentProcessId()) + "\\";
  CreateDirectoryA(root.c_str(), nullptr);
  const std::string store = root + "server\\";
  SetEnvironmentVariableA("VAREZIVAD", root.c_str());
  SetEnvironmentVariableA("QORSTORE", store.c_str());
  SetEnvironmentVariableA("QORAPIN_PBKDF2_ITERATIONS", "1000");
  if (QorTestSeedStore(store.c_str(), Fixture().c_str()) != 0) {
    fprintf(stderr, "cannot seed the store\n");
    return 1;
  }
  QORINIT init = {};
  init.version = QOR_API_VERSION;
  init.maxBufferSize = 0xFFFFFFFFu;
  init.allocFn = Alloc;
  init.reallocFn = Realloc;
  init.freeFn = Free;
  init.messageFn = Message;
  QORHINST inst = 0;
  QORHCTX ctx = 0;
  uint16_t access = 0;
  if (QorInit(&init, &inst) != 0 || QorLogin(inst, "localhost", "admin", "bench-pw", &access, &ctx) != 0 ||
      QorSetActive(ctx, "Bench", "Wide", &access) != 0) {
    fprintf(stderr, "cannot log in to the bench database\n");
    return 1;
  }

  InitCommonControls();
  // The frame and its forms take their resources from the composer's library.
  char self[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string folder(self, length);
  const char* slash = admTextFindLastChar(folder.c_str(), "\\/");
  folder.resize(slash ? slash - folder.c_str() + 1 : 0);
  HMODULE library = LoadLibraryExA((folder + "tiffek.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (!library) {
    fprintf(stderr, "tiffek.dll not found beside the benchmark\n");
    return 1;
  }
  fwSetResourceHandle(library);
  fwRegisterWndClass(RQD_FRAME_CLASS, CS_HREDRAW | CS_VREDRAW, LoadCursor(nullptr, IDC_ARROW),
                     reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
  GridDesignerObject* designer = new GridDesignerObject;
  designer->m_hQorInst = inst;
  CFrameWnd* frame = new CFrameWnd;
  RECT rect = {0, 0, 400, 600};
  CRQDTreeView* tree = new CRQDTreeView;
  if (!g_rqdDesigner || !frame->Create(nullptr, "bench", WS_OVERLAPPEDWINDOW, rect) ||
      !tree->Create(nullptr, "", WS_CHILD | WS_VISIBLE, rect, frame, 1)) {
    fprintf(stderr, "cannot make the tree\n");
    return 1;
  }
  tree->OnFrameCreated();
  const DWORD limit = 256;
  RegSetValueExA(ComposerRegistryKey(tree), "MaximumColumns", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&limit),
                 sizeof limit);

  printf("%-6s %-6s %-10s %12s %12s %12s %14s %12s %8s\n", "dims", "size", "product", "min ms", "median ms",
         "max ms", "reports ms", "peak KiB", "result");
  bool ok = true;
  size_t smallestPeak = 0, largestPeak = 0;
  for (int dims : {2, 3})
    for (int size : g_sizes) {
      CRQDWorksheetNode* sheet = new CRQDWorksheetNode("Sheet1");
      tree->InsertNode(sheet, TVI_ROOT, TVI_LAST);
      sheet->m_sheet.m_hContext = ctx;
      CRQDDimensionsNode* dimensions = new CRQDDimensionsNode;
      tree->InsertNode(dimensions, sheet->m_treeItem, TVI_LAST);
      CRQDDimHeaderNode* columns = new CRQDDimHeaderNode(RQD_LOCATION_COLUMN);
      tree->InsertNode(columns, dimensions->m_treeItem, TVI_LAST);
      std::vector<std::string> scripts;
      for (int d = 0; d < dims; ++d) {
        const std::string name = std::string(1, static_cast<char>('A' + d)) + std::to_string(size);
        CRQDDimItemNode* item = new CRQDDimItemNode(name.c_str());
        item->SetLocation(RQD_LOCATION_COLUMN);
        tree->InsertNode(item, columns->m_treeItem, TVI_LAST);
        CRQDRule* rule = new CRQDRule;
        rule->m_kind = RQD_RULE_MEMBER;
        rule->m_relation = RQD_RELATION_CHILDREN;
        rule->m_name = name;
        CRQDRuleNode* node = new CRQDRuleNode;
        node->SetRule(rule, true);
        tree->InsertNode(node, item->m_treeItem, TVI_LAST);
        CRQDQuery query;
        item->GenerateScript(query);
        query.GenerateMemberListScript(RQD_LOCATION_COLUMN);
        scripts.push_back(CRQDTreeView::BuildPreviewReport(query.m_script));
      }
      tree->GetTreeCtrl().SelectItem(sheet->m_treeItem);
      std::vector<double> runs;
      size_t count = 0;
      int result = 0;
      size_t peak = 0;
      for (int run = 0; run < 3; ++run) {
        std::vector<std::string> list;
        const size_t before = g_live.load();
        g_peak = before;
        auto start = std::chrono::steady_clock::now();
        result = tree->ColumnCombinations(list);
        runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        peak = std::max(peak, g_peak.load() - before);
        count = list.size();
      }
      // The reports alone: those ColumnCombinations runs before it stops at the limit.
      double reports = 0;
      size_t product = 1;
      for (const std::string& script : scripts) {
        std::vector<std::string> members;
        auto start = std::chrono::steady_clock::now();
        if (!tree->RunPreviewReport(members, script, ctx)) ok = false;
        reports += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        product *= members.size();
        if (product > limit) break;
      }
      std::sort(runs.begin(), runs.end());
      printf("%-6d %-6d %-10.0f %12.2f %12.2f %12.2f %14.2f %12.1f %4d/%zu\n", dims, size, std::pow(size, dims),
             runs.front(), Median(runs), runs.back(), reports, peak / 1024.0, result, count);
      // Past the limit the list is empty; at 10 members two dimensions give 100.
      if (result != 1 || (std::pow(size, dims) <= limit ? count != std::pow(size, dims) : count != 0)) ok = false;
      if (dims == 2 && size == 10) smallestPeak = peak;
      largestPeak = std::max(largestPeak, peak);
      tree->DeleteNodeItem(sheet->m_treeItem);
    }
  printf("peak of the composer's heap: %.1f KiB at most, %.1f KiB for 2 x 10 (the machine is shared: times are "
         "taken on a busy machine)\n",
         largestPeak / 1024.0, smallestPeak / 1024.0);
  // Flat: the largest case holds no more than one dimension's members and report text.
  const bool flat = largestPeak < 4u * 1024 * 1024;
  if (!flat) printf("GOAL MISSED: peak memory grows with the product\n");
  ::DestroyWindow(frame->m_hWnd);
  delete designer;
  QorLogout(ctx);
  QorTerm(inst);
  return ok && flat ? 0 : 1;
}
