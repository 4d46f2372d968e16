// Benchmark: the data load of 10^6 records of a four-dimension text file (without rules and
// through rules mapping each field), printing records per second, and the dimension build
// of 10^5 parent-child members, printing its time; the load is also run for a user with a
// security filter of 40 rows, each cell checked against them. Goals: 200,000 records per
// second or more (with the filter too), and the build under 2 seconds. Exits non-zero when a run does not load or build all
// it should, so a figure is never printed for work that was not done. --quick: 10^4
// records (enough for the processor clock to see each load), 2,000 members.
#include <stdio.h>

#include <ctime>
#ifdef _WIN32
#include <windows.h>
#endif
#include <string>
#include <vector>

#include "bench_quick.h"
#include "dat_model.h"
#include "out_testgen.h"
#include "qor_cell_access.h"
#include "qor_dimbuild.h"
#include "qor_import.h"

namespace {

int ruleContext;

// Processor time of the process: the machine is shared, and wall time would count the
// others' work. (The C library's clock() gives wall time on Windows.)
double processSeconds() {
#ifdef _WIN32
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  auto seconds = [](const FILETIME& t) {
    return double((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e7;
  };
  return seconds(kernel) + seconds(user);
#else
  return double(std::clock()) / CLOCKS_PER_SEC;
#endif
}

struct Clock {
  double start = processSeconds();
  double seconds() const { return processSeconds() - start; }
};

// Four dimensions of 12, 10, 100 and 1,000 members: 1.2 * 10^6 cells to choose from.
const char* const kDims[] = {"Year", "Measures", "Product", "Market"};
const uint32_t kSizes[] = {12, 10, 100, 1000};

std::string memberName(size_t d, uint32_t i) { return std::string(1, kDims[d][0]) + std::to_string(i); }

qor::CellShape shape() {
  qor::CellShape s(4);
  for (size_t d = 0; d < 4; ++d) {
    s[d].name = kDims[d];
    s[d].members[kDims[d]] = true;
    for (uint32_t i = 0; i < kSizes[d]; ++i) s[d].members[memberName(d, i)] = false;
  }
  return s;
}

// A filter of 40 rows for a user who may write: each row names two products and 25 markets,
// read only on even rows, write on odd ones.
qor::CellAccess fortyRows() {
  qor::CellAccess access(0x0113);
  for (uint32_t i = 0; i < 40; ++i) {
    qor::CellAccess::Row row;
    row.level = i % 2 ? 0x0113 : 0x0111;
    qor::CellAccess::Set product, market;
    product.dimension = kDims[2];
    market.dimension = kDims[3];
    for (uint32_t p = 0; p < 2; ++p) product.members.insert(memberName(2, (i * 2 + p) % 100));
    for (uint32_t m = 0; m < 25; ++m) market.members.insert(memberName(3, i * 25 + m));
    row.sets.push_back(product);
    row.sets.push_back(market);
    access.addRow(row);
  }
  return access;
}

bool load(uint32_t n, bool withRules, double* seconds, qor::CellAccess* access = nullptr) {
  std::vector<std::string> texts;
  texts.reserve(n);
  const char sep = withRules ? ',' : ' ';
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t k = i * 2654435761u;  // spread over the cells, with repeats
    texts.push_back(memberName(0, k % 12) + sep + memberName(1, (k / 12) % 10) + sep + memberName(2, (k / 120) % 100) +
                    sep + memberName(3, (k / 12000) % 1000) + sep + std::to_string(i % 1000) + ".25");
  }
  std::vector<char*> records;
  records.reserve(n);
  for (std::string& t : texts) records.push_back(&t[0]);
  DatEditorState* rules = nullptr;
  if (withRules) {
    rules = datNewEditorState(&ruleContext);
    rules->delimiter = ',';
    datAddFields(rules, 5);
    for (uint32_t i = 0; i < 4; ++i) datFieldAt(rules, i + 1)->dataLoadName = datStrDup(kDims[i]);
    datFieldAt(rules, 5)->dataField = 1;
  }
  qor::CellStore cells;
  cells.dimensions.assign(kDims, kDims + 4);
  cells.members.resize(4);
  std::vector<QorImportReject> rejects;
  QorImportStats stats{};
  Clock clock;
  QORSTS st = qorImportRecords(shape(), rules, records.data(), n, false, cells, &rejects, &stats, access);
  *seconds = clock.seconds();
  if (rules) datFreeEditorState(rules);
  if (st || stats.records != n || !rejects.empty() || cells.size() == 0 || (access != nullptr) != (stats.refused > 0)) {
    printf("  unexpected: status %u, %u records, %zu refused, %u cells kept by the filter\n", (unsigned)st,
           stats.records, rejects.size(), stats.refused);
    return false;
  }
  if (access) printf("  the filter kept %u of %u records' cells\n", stats.refused, n);
  return true;
}

bool build(uint32_t n, double* seconds) {
  OutlineDocument* doc = outNewOutlineDocument();
  doc->root = outNewMember(1);
  doc->root->name = outStrDup("Retail");
  doc->root->expandState = OUT_EXPAND_NONE;
  doc->changeTracking = 1;
  addTestMember(doc->root, "Market");
  DatEditorState* rules = datNewEditorState(&ruleContext);
  rules->delimiter = ',';
  datAddFields(rules, 2);
  for (uint32_t i = 0; i < 2; ++i) {
    DatField* f = datFieldAt(rules, i + 1);
    f->buildType = 8 + i;
    f->buildDimension = datStrDup("Market");
  }
  // A tree of 100 regions of 999 members each, some children before their parent.
  std::vector<std::string> texts;
  for (uint32_t r = 0; r < n / 1000; ++r) texts.push_back("Market,R" + std::to_string(r));
  for (uint32_t i = 0; texts.size() < n; ++i) texts.push_back("R" + std::to_string(i % (n / 1000)) + ",C" + std::to_string(i));
  std::vector<char*> records;
  for (std::string& t : texts) records.push_back(&t[0]);
  QorDimBuildStats stats{};
  Clock clock;
  QORSTS st = qorDimBuildRecords(doc, rules, records.data(), (uint32_t)records.size(), nullptr, nullptr, &stats);
  *seconds = clock.seconds();
  datFreeEditorState(rules);
  outFreeMemberTree(doc->root, doc->aliasTables.count);
  doc->root = nullptr;
  outFreeOutlineDocument(doc);
  if (st || stats.added != n) {
    printf("  unexpected: status %u, %u added\n", (unsigned)st, stats.added);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  const bool quick = qorBenchInit(argc, argv);
  const uint32_t records = quick ? 10000 : 1000000, members = quick ? 2000 : 100000;
  double plain = 0, ruled = 0, filtered = 0, built = 0;
  qor::CellAccess filter = fortyRows();
  if (!load(records, false, &plain) || !load(records, true, &ruled) || !load(records, false, &filtered, &filter) ||
      !build(members, &built))
    return 1;
  if (plain <= 0 || ruled <= 0 || filtered <= 0) {
    printf("the clock did not measure the load\n");
    return 1;
  }
  printf("load of %u records, four dimensions: without rules %.0f records/s (%.3f s), with rules %.0f records/s (%.3f s)\n",
         records, records / plain, plain, records / ruled, ruled);
  printf("load of %u records with a 40-row filter assigned: %.0f records/s (%.3f s)\n", records, records / filtered,
         filtered);
  printf("build of %u parent-child members: %.3f s\n", members, built);
  return 0;
}
