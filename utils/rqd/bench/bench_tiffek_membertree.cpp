// The member-selection form at size, over the outline library and the embedded server: the
// first expansion of a parent with 10^4 children (member names, then an alias table's
// aliases), the full expansion of a dimension of 5x10^4 members, and the member preview of
// 10^5 members keeping 1000 and 100000 names. Prints the time of each and the memory it
// left in use: this program's heap (the form's item data and the preview's names) and the
// process's private bytes (the tree control's items too). Goal under Wine: 10^4 children
// shown within a second, memory linear in the members loaded. Exits non-zero when it cannot
// measure (no store, no outline, a load that showed fewer members than the outline holds).
// --quick: a tenth of every size.
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "qorapin.h"
#include "qorotln.h"
#include "rqd_memberpreview.h"
#include "rqd_membertree.h"
#include "rqd_module.h"
#include "rqd_node.h"
#include "rqd_query.h"
#include "bench_quick.h"

// Seeds a throwaway store with one generated outline, logs in, and drives a real tree control and
// a preview scan over it, each measured between a baseline and a checked result. The replaced
// global operator new keeps a running byte count that the measurements subtract, while the process
// figure comes from Windows. The stages share one login, outline handle and tree, so store,
// session, window and tree must be set up in that order. A stage that shows the wrong number of
// members adds to a failure count, which decides the exit code; missed time goals are only
// printed.
CkModule& rqdModule() {
  static CkModule module;
  return module;
}

namespace {
// Bytes asked for through operator new and not yet deleted, without the 16-byte headers. Atomic,
// so allocations on other threads count without a race. Blocks from the library callbacks below
// use calloc directly and are not in it.
std::atomic<size_t> g_live{0};
}

// Puts the size in a header in front of the block, because delete may get only the pointer. The
// header is 16 bytes rather than sizeof(size_t) so that the returned address keeps malloc's
// alignment on 64-bit. For new of 100 bytes, 116 are allocated, the caller gets block + 16 and
// g_live grows by 100.
void* operator new(size_t size) {
  void* block = std::malloc(size + 16);
  if (!block) throw std::bad_alloc();
  *static_cast<size_t*>(block) = size;
  g_live += size;
  return static_cast<char*>(block) + 16;
}
// Steps back over the header to find both the stored size and the address that malloc returned.
// Null has to leave first, since there is no header in front of it.
void operator delete(void* p) noexcept {
  if (!p) return;
  void* block = static_cast<char*>(p) - 16;
  g_live -= *static_cast<size_t*>(block);
  std::free(block);
}
void operator delete(void* p, size_t) noexcept { operator delete(p); }
// The array and sized forms all forward to the plain pair, so every block has the same header and
// any of these deletes can read it.
void* operator new[](size_t size) { return operator new(size); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }

namespace {

// Blocks come back zeroed. A size of zero yields a null block and status 1, the same answer as
// running out of memory.
QORSTS QORAPI Alloc(uint32_t size, void** block) {
  *block = size ? calloc(1, size) : nullptr;
  return *block ? 0 : 1;
}
// Refuses a null block or a zero size. On failure *block is left as it was, so the caller still
// owns the old memory. Bytes added by growing are not zeroed, unlike those from Alloc.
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

// Not const, because the quick mode shrinks these before Fixture reads them, and the expected
// counts later are worked out from the same values.
int kWide = 10000;
int kHalfParents = 50;  // 1 + 50 + 49950 = 50001 members
int kBigParents = 100;  // 1 + 100 + 99900 = 100001 members
// Unchanged in quick mode: fewer parents alone give the tenth, 1 + 5 + 5 * 999 = 5001 members for
// Half and 1 + 10 + 10 * 999 = 10001 for Big.
const int kHalfChildren = 999, kBigChildren = 999;

// The number of dots gives a member's depth below its dimension: .H3 is a parent and ..H3_7 one of
// its children. Only the children in Wide get an alias, W5 being paired with Wide_member_5, which
// the alias pass of the first expansion uses.
std::string Fixture() {
  std::string text = "server localhost\nuser admin 0xFFFF bench-pw\napp Bench\ndb Bench Outline\n"
                     "outline Bench Outline Outline\n  aliastable Long\n  dim Wide standard sparse\n  .Top\n";
  for (int i = 0; i < kWide; ++i) text += "  ..W" + std::to_string(i) + " a0=Wide_member_" + std::to_string(i) + "\n";
  text += "  dim Half standard sparse\n";
  for (int p = 0; p < kHalfParents; ++p) {
    text += "  .H" + std::to_string(p) + "\n";
    for (int c = 0; c < kHalfChildren; ++c) text += "  ..H" + std::to_string(p) + "_" + std::to_string(c) + "\n";
  }
  text += "  dim Big standard sparse\n";
  for (int p = 0; p < kBigParents; ++p) {
    text += "  .B" + std::to_string(p) + "\n";
    for (int c = 0; c < kBigChildren; ++c) text += "  ..B" + std::to_string(p) + "_" + std::to_string(c) + "\n";
  }
  return text + "end\n";
}

// Returns the process's commit charge, which also covers memory that never passes through operator
// new. Gives 0 when the query fails.
size_t PrivateBytes() {
  PROCESS_MEMORY_COUNTERS_EX counters = {};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                               sizeof counters))
    return 0;
  return counters.PagefileUsage;
}

// Drains the queue and returns as soon as it is empty. Called inside the timed spans, so that
// layout and painting the tree has left pending are part of the time.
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

// Counts direct children only, by walking the sibling chain. It is called after the time is taken,
// so the walk over 10^4 items does not add to it.
unsigned Children(CMemberSelectTree& tree, HTREEITEM item) {
  unsigned n = 0;
  for (HTREEITEM c = tree.GetChildItem(item); c; c = tree.GetNextSiblingItem(c)) ++n;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before Fixture, which builds the outline from these sizes.
  if (qorBenchInit(argc, argv)) {
    kWide = 1000;
    kHalfParents = 5;
    kBigParents = 10;
  }
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  // The process id keeps two runs at the same time from sharing a store.
  const std::string root = std::string(temp) + "qorbench-membertree-" + std::to_string(GetCurrentProcessId()) + "\\";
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
  // The order matters: login needs the instance, activation and opening need the context that
  // login fills in. The first non-zero status stops the chain.
  if (QorInit(&init, &inst) != 0 || QorLogin(inst, "localhost", "admin", "bench-pw", &access, &ctx) != 0 ||
      QorSetActive(ctx, "Bench", "Outline", &access) != 0 || QorOtlOpenOutlineQuery(ctx, &object, &outline) != 0) {
    fprintf(stderr, "cannot open the bench outline\n");
    return 1;
  }

  InitCommonControls();
  WNDCLASSA wc = {};
  wc.lpfnWndProc = HostProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "BenchMemberTreeHost";
  RegisterClassA(&wc);
  HWND hwnd = CreateWindowExA(0, wc.lpszClassName, "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 600, nullptr,
                              nullptr, wc.hInstance, nullptr);
  CWnd host;
  CMemberSelectTree tree;
  // The tree needs a CWnd as parent, so the plain window is wrapped by subclassing it first.
  if (!hwnd || !host.SubclassWindow(hwnd) ||
      !tree.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, RECT{0, 0, 400, 600}, &host, 211)) {
    fprintf(stderr, "cannot make the tree\n");
    return 1;
  }
  int failed = 0;

  // The outline library's part alone: the children queried and each member's record read.
  {
    const auto start = std::chrono::steady_clock::now();
    QORMBRQUERY query = {QOR_MBRQ_CHILDREN, QOR_MBRQ_NAMES, nullptr, nullptr, nullptr};
    QORMBRCOUNTS counts = {};
    QORMBRHANDLE* members = nullptr;
    unsigned read = 0;
    if (QorOtlQueryMembersByName(outline, "Top", &query, &counts, &members) == 0 && members) {
      for (uint32_t i = 0; i < counts.returned; ++i) {
        QORMBRINFO* info = nullptr;
        if (QorOtlGetMemberInfo(outline, members[i], &info) == 0) ++read;
        // Tests the pointer and not the status, so a record handed out is freed on either outcome.
        if (info) QorOtlFreeStructure(outline, 1, QOR_OTL_STRUCT_RECORD, info);
      }
      // Freed after the loop, which still reads the handles from this array.
      QorOtlFreeMembers(outline, counts.returned, members);
    }
    printf("library alone, %u member records: %.3f s\n", read, Since(start));
  }

  // First expansion of Top (10^4 children) under the already expanded dimension item.
  for (const char* alias : {"", "Long"}) {
    CRQDDimItemNode wide("Wide");
    tree.Initialise(outline, &wide, 1, 115, FALSE, alias, inst);
    Pump(hwnd);
    HTREEITEM top = tree.FindLoaded("Top");
    // The baselines follow the pump, so filling and drawing the first items is not charged to the
    // expansion.
    const size_t heap = g_live, bytes = PrivateBytes();
    const auto start = std::chrono::steady_clock::now();
    if (top) tree.Expand(top, TVE_EXPAND);
    Pump(hwnd);
    const double seconds = Since(start);
    const unsigned shown = top ? Children(tree, top) : 0;
    // Checked before printing, so that an incomplete load counts as a failure and not as a fast
    // time. A Top that was not found ends here too, with 0 shown.
    if (shown != static_cast<unsigned>(kWide)) {
      fprintf(stderr, "first expansion showed %u of %d children\n", shown, kWide);
      ++failed;
      continue;
    }
    printf("first expansion, %d children, %-13s: %.3f s, heap +%zu KiB, committed +%zu KiB (%s)\n", kWide,
           *alias ? "alias table" : "member names", seconds, (g_live - heap) / 1024,
           (PrivateBytes() - bytes) / 1024, seconds < 1.0 ? "goal met" : "goal missed");
  }

  // Full expansion (as the menu's command runs it) of a dimension of 50001 members.
  {
    CRQDDimItemNode half("Half");
    tree.Initialise(outline, &half, 1, 115, FALSE, "", inst);
    Pump(hwnd);
    const size_t heap = g_live, bytes = PrivateBytes();
    HTREEITEM first = tree.GetRootItem();
    const auto start = std::chrono::steady_clock::now();
    tree.SelectItem(first);
    // Loading runs apart from opening so the two can be told apart: the opening time printed below
    // is the total less this part, and includes the pump.
    tree.LoadChildren(first, true);
    const double loading = Since(start);
    tree.ExpandAll(first);
    Pump(hwnd);
    const double seconds = Since(start);
    const unsigned count = tree.GetCount();
    // The dimension, its parents and their children: 1 + 50 + 50 * 999 = 50001, or 5001 in quick
    // mode.
    const unsigned expected = 1 + kHalfParents + kHalfParents * kHalfChildren;
    if (count != expected) {
      fprintf(stderr, "full expansion showed %u of %u members\n", count, expected);
      ++failed;
    } else {
      const size_t heapUsed = g_live - heap;
      printf("full expansion, %u members: %.3f s (loading %.3f s, opening %.3f s), heap +%zu KiB (%.0f bytes a "
             "member), committed +%zu KiB\n",
             count, seconds, loading, seconds - loading, heapUsed / 1024, static_cast<double>(heapUsed) / count,
             (PrivateBytes() - bytes) / 1024);
    }
  }
  tree.DeleteAllItems();

  // The preview of every member of Big, keeping 1000 and 100000 names.
  CRQDQuery query;
  RqdDimensionLines lines;
  lines.location = RQD_LOCATION_COLUMN;
  lines.name = "Big";
  lines.hasChildren = true;
  rqdDimensionHead(query, lines);
  // Self is joined to the descendants so that Big itself is listed; without it the scan would give
  // one line fewer than the count expected below.
  query.AddMemberLine(RQD_LOCATION_COLUMN,
                      rqdRuleLine(query, {RQD_RULE_MEMBER, RQD_RELATION_DESCENDANTS | RQD_RELATION_SELF, "Big", ""},
                                  "Big", ""));
  rqdDimensionTail(query, lines);
  const std::string text =
      query.GenerateMemberListScript(RQD_LOCATION_COLUMN) ? rqdMemberPreviewText(query.m_script) : std::string();
  const size_t members = 1 + kBigParents + kBigParents * kBigChildren;
  for (size_t maximum : {static_cast<size_t>(1000), static_cast<size_t>(100000)}) {
    const size_t heap = g_live;
    const auto start = std::chrono::steady_clock::now();
    RqdMemberPreviewScan scan(maximum);
    const BOOL ran = rqdRunMemberPreview(ctx, inst, text, scan);
    const double seconds = Since(start);
    // The scan counts every line but keeps names only up to its limit. With 100001 members the
    // limits keep 1000 and 100000; in quick mode the second limit exceeds the 10001 members, so
    // all of them are kept.
    const size_t kept = maximum < members ? maximum : members;
    if (!ran || scan.Lines() != members || scan.Names().size() != kept) {
      fprintf(stderr, "preview with N=%zu: %zu lines, %zu names kept (expected %zu and %zu)\n", maximum, scan.Lines(),
              scan.Names().size(), members, kept);
      ++failed;
      continue;
    }
    printf("preview of %zu members, N=%6zu: %.3f s, heap +%zu KiB for %zu names\n", members, maximum, seconds,
           (g_live - heap) / 1024, scan.Names().size());
  }

  // Taken down in reverse of the setup: the child tree before its host, the outline before the
  // login it was opened with, the instance last.
  tree.DestroyWindow();
  host.UnsubclassWindow();
  DestroyWindow(hwnd);
  QorOtlCloseOutline(outline);
  QorLogout(ctx);
  QorTerm(inst);
  return failed ? 1 : 0;
}
