// Member lists on the member-list control: expanding a member of 10^4 and 10^5 children in a
// list that already holds rows below it, collapsing it again (the list is rebuilt), and
// expand-all of a dimension of 10^6 members. Goal: the cost per row stays the same as the
// rows grow (linear in rows). Exits non-zero when a list window cannot be made or shows too few
// rows. --quick: a tenth of the rows.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <initializer_list>

#include "out_memberlist_win.h"
#include "bench_quick.h"

namespace {

double seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

OutlineMember* addChildren(OutlineMember* parent, uint32_t count) {
  OutlineMember* last = nullptr;
  for (uint32_t i = 0; i < count; i++) {
    OutlineMember* m = outNewMember(parent->generation + 1);
    char name[32];
    snprintf(name, sizeof name, "M%u.%u", parent->generation, i);
    m->name = outStrDup(name);
    if (last) outInsertAfter(last, m);
    else outAddFirstChild(parent, m);
    last = m;
  }
  return parent->firstChild;
}

LRESULT CALLBACK ownerProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, msg, wp, lp); }

}  // namespace

int main(int argc, char** argv) {
  const bool quick = qorBenchInit(argc, argv);
  HMODULE lib = LoadLibraryA("QORMBRN.DLL");
  auto init = lib ? reinterpret_cast<int (*)()>(reinterpret_cast<void*>(GetProcAddress(lib, "mlbInitialize"))) : nullptr;
  if (!init || init() != 1) {
    std::printf("no member-list control\n");
    return 1;
  }
  WNDCLASSA wc = {};
  wc.lpfnWndProc = ownerProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "BenchListOwner";
  RegisterClassA(&wc);
  HWND owner = CreateWindowA("BenchListOwner", "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 400, nullptr, nullptr,
                             wc.hInstance, nullptr);
  std::printf("%-34s %9s %9s %10s\n", "operation", "rows", "s", "ns/row");
  for (uint32_t children : {10000u, 100000u}) {
    if (quick) children /= 10;
    OutlineMember* root = outNewMember(1);
    OutlineMember* dim = outNewMember(2);
    outAddFirstChild(root, dim);
    // 10^4 members below the one expanded, so every insert lands in the middle of the list.
    OutlineMember* first = addChildren(dim, quick ? 1001 : 10001);
    addChildren(first, children);
    outResetMemberListFlags(dim);
    HWND list = CreateWindowA("qORMbrList", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 300, 300, owner,
                              reinterpret_cast<HMENU>(1), wc.hInstance, nullptr);
    if (!list) {
      std::printf("no member list window\n");
      return 1;
    }
    outMemberListFill(list, dim, 0);
    outMemberListExpand(list, 0);
    auto t0 = std::chrono::steady_clock::now();
    outMemberListExpand(list, 1);
    double t = seconds(t0);
    const LRESULT shown = SendMessageA(list, LB_GETCOUNT, 0, 0);
    if (shown < static_cast<LRESULT>(children)) {
      std::printf("expand showed %ld rows for %u children\n", static_cast<long>(shown), children);
      return 1;
    }
    std::printf("%-34s %9u %9.3f %10.1f\n", "expand", children, t, t * 1e9 / children);
    t0 = std::chrono::steady_clock::now();
    outMemberListCollapse(list, 1, 0);
    t = seconds(t0);
    std::printf("%-34s %9u %9.3f %10.1f\n", "collapse (rebuilt)", children, t, t * 1e9 / children);
    DestroyWindow(list);
    outFreeMemberTree(root, 0);
  }
  for (uint32_t parents : {100u, 1000u}) {
    if (quick) parents /= 10;
    OutlineMember* root = outNewMember(1);
    OutlineMember* dim = outNewMember(2);
    outAddFirstChild(root, dim);
    for (OutlineMember* p = addChildren(dim, parents); p; p = p->nextSibling) addChildren(p, 999);
    const uint32_t rows = parents * 1000 + 1;
    outResetMemberListFlags(dim);
    HWND list = CreateWindowA("qORMbrList", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 300, 300, owner,
                              reinterpret_cast<HMENU>(1), wc.hInstance, nullptr);
    if (!list) {
      std::printf("no member list window\n");
      return 1;
    }
    outMemberListFill(list, dim, 0);
    auto t0 = std::chrono::steady_clock::now();
    outMemberListExpandAll(list);
    const double t = seconds(t0);
    const LRESULT shown = SendMessageA(list, LB_GETCOUNT, 0, 0);
    if (shown < static_cast<LRESULT>(rows)) {
      std::printf("expand all showed %ld of %u rows\n", static_cast<long>(shown), rows);
      return 1;
    }
    std::printf("%-34s %9u %9.3f %10.1f\n", "expand all", rows, t, t * 1e9 / rows);
    DestroyWindow(list);
    outFreeMemberTree(root, 0);
  }
  DestroyWindow(owner);
  return 0;
}
