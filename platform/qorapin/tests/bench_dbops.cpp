// Benchmark of the database operations on 10^6 input cells (Year: 2 quarters of 5 months;
// Market: 10 regions of 10; Product: 10 families of 100): CALC ALL (read with the calc parser,
// then every dimension consolidated), a level-1 export of the calculated cells, and an
// archive of the cell file packed and read back whole, three runs each (min/median/max of the
// elapsed time, and of the thread's processor time, which a busy machine inflates less).
// Goal: each under 5 seconds natively. Exits non-zero when a run fails. --quick: Product of
// 10 families of 1 (10^4 cells), one run.
#include <stdio.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <time.h>
#endif

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench_quick.h"
#include "qor_calc_run.h"
#include "qor_dbops_text.h"

using namespace qor;

namespace {

// The calling thread's processor time so far, in milliseconds.
double cpuMs() {
#ifdef _WIN32
  FILETIME created, ended, kernel, user;
  if (!GetThreadTimes(GetCurrentThread(), &created, &ended, &kernel, &user)) return 0;
  const auto ticks = [](const FILETIME &f) { return ((uint64_t)f.dwHighDateTime << 32) | f.dwLowDateTime; };
  return (double)(ticks(kernel) + ticks(user)) / 10000.0;
#else
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
#endif
}

// One measured step: elapsed and processor time from its start.
struct Timing {
  std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
  double cpu = cpuMs();
};
struct Figures {
  std::vector<double> wall, cpu;
  void add(const Timing &t) {
    wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t.wall).count());
    cpu.push_back(cpuMs() - t.cpu);
  }
};

void print(const char *what, Figures f) {
  std::sort(f.wall.begin(), f.wall.end());
  std::sort(f.cpu.begin(), f.cpu.end());
  printf("%-8s elapsed min %.1f ms, median %.1f ms, max %.1f ms; processor min %.1f ms, median %.1f ms, max %.1f ms\n",
         what, f.wall.front(), f.wall[f.wall.size() / 2], f.wall.back(), f.cpu.front(), f.cpu[f.cpu.size() / 2],
         f.cpu.back());
}

// A dimension of groups x leaves, the leaves numbered within the dimension.
CalcDimensionTree dimension(const std::string &name, int groups, int leaves, bool sparse) {
  CalcDimensionTree d;
  d.name = name;
  d.sparse = sparse;
  d.members.push_back(CalcMemberNode{name, -1, 1});
  for (int g = 0; g < groups; ++g) {
    const int32_t parent = (int32_t)d.members.size();
    d.members.push_back(CalcMemberNode{name + "G" + std::to_string(g), 0, 1});
    for (int l = 0; l < leaves; ++l)
      d.members.push_back(CalcMemberNode{name + std::to_string(g * leaves + l), parent, 1});
  }
  return d;
}

}  // namespace

int main(int argc, char **argv) {
  const bool quick = qorBenchInit(argc, argv);
  const size_t cellCount = quick ? 10000 : 1000000;
  const CalcTree tree = {dimension("Year", 2, 5, false), dimension("Market", 10, 10, true),
                         dimension("Product", 10, quick ? 1 : 100, true)};
  CellStore input;
  for (const CalcDimensionTree &d : tree) input.dimensions.push_back(d.name);
  input.members.resize(3);
  std::vector<std::vector<uint32_t>> leaves(3);
  for (size_t d = 0; d < 3; ++d)
    for (const CalcMemberNode &m : tree[d].members)
      if (m.parent > 0) {
        leaves[d].push_back((uint32_t)input.members[d].size());
        input.members[d].push_back(m.name);
      }
  for (uint32_t a : leaves[0])
    for (uint32_t b : leaves[1])
      for (uint32_t c : leaves[2]) {
        input.keys.insert(input.keys.end(), {a, b, c});
        input.values.push_back((double)((a * 7 + b * 3 + c) % 100));
        input.marks.push_back(kCellInput);
      }
  if (!input.sort() || input.size() != cellCount) {
    fprintf(stderr, "the input cells could not be made\n");
    return 1;
  }
  Figures calc, exported, archived;
  size_t calculated = 0, bytes = 0;
  for (int run = 0; run < (quick ? 1 : 3); ++run) {
    CellStore cells = input;
    Timing t;
    std::vector<CalcStep> steps;
    if (!readCalcScript("CALC ALL;", tree, steps).empty()) {
      fprintf(stderr, "CALC ALL was refused\n");
      return 1;
    }
    runCalcSteps(steps, tree, cells);
    calc.add(t);
    calculated = cells.size();

    t = Timing();
    std::string text;
    exportCells(cells, calcShape(tree), 1, 1, nullptr, text);
    exported.add(t);
    bytes = text.size();

    t = Timing();
    ArchiveContent content;
    content.application = "Bench";
    content.database = "Cells";
    content.files.push_back(ArchiveFile{"cells.dat", encodeCells(cells)});
    std::string packed = packArchive(content);
    ArchiveContent back;
    CellStore restored;
    if (!unpackArchive(packed, back).empty() || back.files.size() != 1 ||
        !decodeCells((const unsigned char *)back.files[0].data.data(), back.files[0].data.size(), restored).empty() ||
        restored.size() != cells.size()) {
      fprintf(stderr, "the archive did not read back\n");
      return 1;
    }
    archived.add(t);
  }
  if (calculated <= cellCount || bytes == 0) {
    fprintf(stderr, "nothing was calculated or exported\n");
    return 1;
  }
  printf("%s input cells, %zu after CALC ALL, export %zu bytes (goal: each under 5 s)\n", quick ? "10^4" : "10^6", calculated,
         bytes);
  print("calc", calc);
  print("export", exported);
  print("archive", archived);
  return 0;
}
