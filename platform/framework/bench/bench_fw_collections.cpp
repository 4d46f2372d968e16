// Fills each collection with a million items and empties it from its cheap end; prints the
// seconds each takes, and the figure for a tenth of the items to show the growth is linear.
// Each figure is the best of three runs, so that the first touch of fresh memory by the
// process (which costs what the machine's paging costs) counts once at most. --quick: 10^3
// and 10^4 items.
#include <chrono>

#include "bench_quick.h"
#include <cstdio>
#include <cstdint>

#include "fw_coll.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

template <class Fn>
double Seconds(Fn fn) {
  const auto start = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct TItem : CObject {};

template <class List, class Item>
double RunList(int n, Item item) {
  return Seconds([&] {
    List list;
    for (int i = 0; i < n; ++i) list.AddTail(item(i));
    while (!list.IsEmpty()) list.RemoveHead();
  });
}

template <class Array, class Item>
double RunArray(int n, Item item) {
  return Seconds([&] {
    Array array;
    for (int i = 0; i < n; ++i) array.Add(item(i));
    while (!array.IsEmpty()) array.RemoveAt(array.GetUpperBound());
  });
}

double Best(double (*run)(int), int n) {
  double best = run(n);
  for (int i = 0; i < 2; ++i) {
    const double again = run(n);
    if (again < best) best = again;
  }
  return best;
}

void Report(const char* name, double (*run)(int)) {
  const bool quick = qorBenchQuick();
  const double small = Best(run, quick ? 1000 : 100000), large = Best(run, quick ? 10000 : 1000000);
  std::printf("%-14s %s: %.4f s  %s: %.4f s  ratio %.1f %s\n", name, quick ? "1e3" : "1e5", small, quick ? "1e4" : "1e6", large,
              small > 0 ? large / small : 0.0, large < 0.2 ? "ok" : "SLOW");
}

TItem g_item;

}  // namespace

int main(int argc, char** argv) {
  qorBenchInit(argc, argv);
#ifdef __GLIBC__
  // Freed memory stays with the process between runs instead of going back to the system,
  // so the best run measures the collections rather than the machine's page faults.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
  Report("CObList", [](int n) { return RunList<CObList>(n, [](int) -> CObject* { return &g_item; }); });
  Report("CPtrList", [](int n) {
    return RunList<CPtrList>(n, [](int i) { return reinterpret_cast<void*>(static_cast<intptr_t>(i)); });
  });
  Report("CObArray", [](int n) { return RunArray<CObArray>(n, [](int) -> CObject* { return &g_item; }); });
  Report("CDWordArray", [](int n) { return RunArray<CDWordArray>(n, [](int i) { return static_cast<DWORD>(i); }); });
  Report("CStringArray", [](int n) { return RunArray<CStringArray>(n, [](int) { return CString("item"); }); });
  return 0;
}
