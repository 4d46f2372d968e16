// Filling every row of outline change sets of 20,000 and 100,000 rows (the summary text and
// apply state of each, as the synchronisation editor fills its grid; goal under 1 s for
// 100,000), and one toggle of the last dimension's line with that row's text again (goal
// under 20 ms). Prints min, median and max of the runs; exits non-zero when it cannot measure.
// --quick: 2,000 and 10,000 rows.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tqor_metachange.h"
#include "tqor_otl_fixture.h"
#include "bench_quick.h"

namespace {

using Clock = std::chrono::steady_clock;

CString benchText(unsigned id) {
  switch (id) {
    case 1126: return "Member %s added under %s after %s.\r\n";
    case 1119:
    case 1118: return "Alias table %s changed.";
    default: return "Change ";
  }
}

double ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

// Dimensions of 100 member records each, alternately added with their members and changed in
// their members only, then alias tables: rows in all.
void build(tqormodel::OtlFixture& f, int rows) {
  int made = 0;
  for (int d = 0; made + 100 <= rows; ++d) {
    const bool added = d % 2 == 0;
    const std::string dim = "Dimension " + std::to_string(d);
    f.Dimension(added ? 0x01 : 0x20, dim.c_str());
    for (int m = 0; m < 100; ++m) {
      const std::string name = added && m == 0 ? dim : "Member " + std::to_string(d) + "." + std::to_string(m);
      PartitionMemberChange* member = f.Member(m % 3 == 0 ? 0x01 : 0x14, name.c_str(), dim.c_str(), nullptr, "Before");
      member->propertyMask = 0x84;
    }
    made += 100;
  }
  while (made++ < rows) f.AliasTable(1, "Table");
}

struct Result {
  double fill, toggle;
};

bool runOnce(int rows, Result* out) {
  tqormodel::OtlFixture f;
  build(f, rows);
  TQorMetaChange set(nullptr, nullptr, "bench", 0, 0x3F, 0x1F, 0x7FF);
  set.SetRecords(f.Block());
  auto start = Clock::now();
  if (set.GetChangeRowCount() != rows) return false;
  size_t bytes = 0;
  for (int r = 0; r < rows; ++r) {
    CString text;
    int apply = 0;
    if (!set.GetChangeText(r, text, &apply, 0)) return false;
    bytes += static_cast<size_t>(text.GetLength()) + static_cast<size_t>(apply);
  }
  out->fill = ms(start);
  // The line of the last added dimension (an even one), toggled and shown again.
  const int last = rows / 100 - 1;
  const int row = (last % 2 == 0 ? last : last - 1) * 100;
  start = Clock::now();
  if (!set.ToggleChange(row)) return false;
  CString text;
  int apply = 1;
  if (!set.GetChangeText(row, text, &apply, 0) || apply != 0) return false;
  out->toggle = ms(start);
  return bytes > 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = qorBenchInit(argc, argv);
  tqorSetChangeTextSource(benchText);
  int failures = 0;
  for (int rows : {20000, 100000}) {
    if (quick) rows /= 10;
    std::vector<Result> runs;
    for (int i = 0; i < 3; ++i) {
      Result r{};
      if (!runOnce(rows, &r)) {
        std::fprintf(stderr, "%d rows: could not measure\n", rows);
        return 2;
      }
      runs.push_back(r);
    }
    std::vector<double> fill, toggle;
    for (const Result& r : runs) {
      fill.push_back(r.fill);
      toggle.push_back(r.toggle);
    }
    std::sort(fill.begin(), fill.end());
    std::sort(toggle.begin(), toggle.end());
    std::printf("%d rows: fill min %.1f median %.1f max %.1f ms; toggle min %.3f median %.3f max %.3f ms\n", rows,
                fill[0], fill[1], fill[2], toggle[0], toggle[1], toggle[2]);
    if (rows == 100000 && fill[1] >= 1000.0) ++failures;
    if (toggle[1] >= 20.0) ++failures;
  }
  std::printf(failures ? "goal missed\n" : "goals met (100,000 rows under 1 s, toggle under 20 ms)\n");
  return 0;
}
