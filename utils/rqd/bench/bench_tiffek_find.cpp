// Finding members at size: a pattern searched in a dimension of 5x10^4 members (50 parents of
// 999 children each) and 1000 of its hits stepped through the way the find-member dialog
// shows them: the hit's record read and the member found and selected in the member tree,
// loading its parent's children the first time, then the record given back. Prints the
// search's time and the time per hit (mean, median, slowest, and the slowest of the hits
// whose parent was already loaded and of those that loaded it). Goal under Wine: each hit
// shown in under 100 ms. Exits non-zero when it cannot measure (no store, no outline, fewer
// hits than asked, a hit not selected, a run past ten minutes). --quick: 5 parents, 100 hits.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "qorapin.h"
#include "qorotln.h"
#include "rqd_memberselect.h"
#include "rqd_membertree.h"
#include "rqd_module.h"
#include "rqd_node.h"
#include "bench_quick.h"

CkModule& rqdModule() {
  static CkModule module;
  return module;
}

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

int kParents = 50;  // 1 + 50 + 49950 = 50001 members
const int kChildren = 999;
uint32_t kHits = 1000;
const double kGiveUpSeconds = 600;

std::string Fixture() {
  std::string text = "server localhost\nuser admin 0xFFFF bench-pw\napp Bench\ndb Bench Outline\n"
                     "outline Bench Outline Outline\n  dim Half standard sparse\n";
  for (int p = 0; p < kParents; ++p) {
    text += "  .H" + std::to_string(p) + "\n";
    for (int c = 0; c < kChildren; ++c) text += "  ..H" + std::to_string(p) + "_" + std::to_string(c) + "\n";
  }
  return text + "end\n";
}

void Pump(HWND window) {
  UpdateWindow(window);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  if (qorBenchInit(argc, argv)) {
    kParents = 5;
    kHits = 100;
  }
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  const std::string root = std::string(temp) + "qorbench-find-" + std::to_string(GetCurrentProcessId()) + "\\";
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
  QOROTLHANDLE outline = 0;
  QOROTLOBJECT object = {};
  if (QorInit(&init, &inst) != 0 || QorLogin(inst, "localhost", "admin", "bench-pw", &access, &ctx) != 0 ||
      QorSetActive(ctx, "Bench", "Outline", &access) != 0 || QorOtlOpenOutlineQuery(ctx, &object, &outline) != 0) {
    fprintf(stderr, "cannot open the bench outline\n");
    return 1;
  }

  InitCommonControls();
  WNDCLASSA wc = {};
  wc.lpfnWndProc = HostProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "BenchFindHost";
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowExA(0, wc.lpszClassName, "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 600, nullptr,
                              nullptr, wc.hInstance, nullptr);
  CWnd host;
  CMemberSelectTree tree;
  if (!hwnd || !host.SubclassWindow(hwnd) ||
      !tree.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, RECT{0, 0, 400, 600}, &host, 211)) {
    fprintf(stderr, "cannot make the tree\n");
    return 1;
  }
  CRQDDimItemNode half("Half");
  tree.Initialise(outline, &half, 1, 115, FALSE, "", inst);
  Pump(hwnd);

  // The search: every child numbered 100 to 199 of each parent, 5000 hits.
  auto start = std::chrono::steady_clock::now();
  QORMBRQUERY query = {QOR_MBRQ_PATTERN, QOR_MBRQ_NAMES, "Half", "H*_1??", nullptr};
  QORMBRCOUNTS counts = {};
  QORMBRHANDLE* members = nullptr;
  const QORSTS status = QorOtlQueryMembersByName(outline, "", &query, &counts, &members);
  const double search = Since(start);
  printf("search of \"H*_1??\" in %d members: %u hits in %.3f s\n", 1 + kParents + kParents * kChildren,
         counts.returned, search);
  if (status != 0 || !members || counts.returned < kHits) {
    fprintf(stderr, "the search found %u hits\n", status == 0 ? counts.returned : 0);
    return 1;
  }

  std::vector<double> times, loaded, loading;
  int failed = 0;
  const auto began = std::chrono::steady_clock::now();
  for (uint32_t i = 0; i < kHits; ++i) {
    // A run that cannot finish in reasonable time measures nothing.
    if (Since(began) > kGiveUpSeconds) {
      fprintf(stderr, "gave up after %u of %u hits in %.0f s\n", i, kHits, Since(began));
      QorOtlFreeMembers(outline, counts.returned, members);
      return 1;
    }
    start = std::chrono::steady_clock::now();
    QORMBRINFO* info = nullptr;
    std::string name;
    if (QorOtlGetMemberInfo(outline, members[i], &info) == 0 && info) {
      name = rqdMemberRecordName(reinterpret_cast<const unsigned char*>(info));
      const bool parentLoaded = tree.FindLoaded(name.c_str()) != nullptr;
      if (!tree.FindMember(name.c_str())) ++failed;
      Pump(hwnd);
      const double t = Since(start);
      times.push_back(t);
      (parentLoaded ? loaded : loading).push_back(t);
    } else {
      ++failed;
    }
    if (info) QorFree(inst, info);
    HTREEITEM selected = tree.GetSelectedItem();
    if (!selected || std::string(tree.MemberName(selected)) != name) ++failed;
  }
  QorOtlFreeMembers(outline, counts.returned, members);
  if (failed || times.empty()) {
    fprintf(stderr, "%d hits not shown\n", failed);
    return 1;
  }
  double total = 0;
  for (double t : times) total += t;
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  const double loadedMax = loaded.empty() ? 0 : *std::max_element(loaded.begin(), loaded.end());
  const double loadingMax = loading.empty() ? 0 : *std::max_element(loading.begin(), loading.end());
  printf("%zu hits shown: mean %.1f ms, median %.1f ms, slowest %.1f ms; with the parent loaded (%zu): slowest %.1f ms; "
         "loading the parent's %d children first (%zu): slowest %.1f ms\n",
         times.size(), 1000 * total / times.size(), 1000 * sorted[sorted.size() / 2], 1000 * sorted.back(),
         loaded.size(), 1000 * loadedMax, kChildren, loading.size(), 1000 * loadingMax);
  printf("goal: each hit under 100 ms: %s\n", sorted.back() < 0.1 ? "met" : "not met");
  tree.DestroyWindow();
  QorOtlCloseOutline(outline);
  QorLogout(ctx);
  return 0;
}
