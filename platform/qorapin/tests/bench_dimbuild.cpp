// Benchmark: the dimension build over an outline of 10^5 members with 10^5 new ones, once
// by parent-child records (a tenth of them arriving before their parent) and once by
// generation records; doubled sizes show whether the cost stays linear. --quick: 10^3 and
// 2*10^3.
#include <stdio.h>

#include <ctime>
#include <string>
#include <vector>

#include "bench_quick.h"
#include "dat_model.h"
#include "out_file.h"
#include "out_testgen.h"
#include "qor_dimbuild.h"

namespace {

int ruleContext;

struct Clock {
  std::clock_t start = std::clock();
  double seconds() const { return double(std::clock() - start) / CLOCKS_PER_SEC; }
};

// Product with n/100 parents of 100 children each.
OutlineDocument* outline(uint32_t n) {
  OutlineDocument* doc = outNewOutlineDocument();
  doc->root = outNewMember(1);
  doc->root->name = outStrDup("Retail");
  doc->root->expandState = OUT_EXPAND_NONE;
  doc->changeTracking = 1;
  OutlineMember* product = addTestMember(doc->root, "Product");
  for (uint32_t p = 0; p < n / 100; ++p) {
    OutlineMember* parent = addTestMember(product, ("P" + std::to_string(p)).c_str());
    for (uint32_t c = 0; c < 99; ++c)
      addTestMember(parent, ("M" + std::to_string(p) + "-" + std::to_string(c)).c_str());
  }
  return doc;
}

bool g_dimbuildFailed = false;

double run(uint32_t n, bool generations) {
  OutlineDocument* doc = outline(n);
  DatEditorState* rules = datNewEditorState(&ruleContext);
  rules->delimiter = ',';
  datAddFields(rules, 2);
  for (uint32_t i = 0; i < 2; ++i) {
    DatField* f = datFieldAt(rules, i + 1);
    f->buildType = generations ? 1 : 8 + i;
    f->buildNumber = generations ? i + 2 : 0;
    f->buildDimension = datStrDup("Product");
  }
  std::vector<std::string> texts;
  texts.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    std::string parent = "P" + std::to_string(i % (n / 100));
    if (!generations && i % 10 == 0) parent = "W" + std::to_string(i / 10);
    texts.push_back(parent + ",N" + std::to_string(i));
  }
  if (!generations)  // the waiting parents come last, each under a parent of the outline
    for (uint32_t i = 0; i < n; i += 10) texts.push_back("P0,W" + std::to_string(i / 10));
  std::vector<char*> records;
  for (std::string& t : texts) records.push_back(&t[0]);
  QORMBRUNKNOWN* unknowns = nullptr;
  QorDimBuildStats stats{};
  Clock clock;
  QORSTS st = qorDimBuildRecords(doc, rules, records.data(), static_cast<uint32_t>(records.size()),
                                 &unknowns, nullptr, &stats);
  double s = clock.seconds();
  if (st || stats.added < n) {
    printf("  unexpected: status %u, %u added\n", (unsigned)st, stats.added);
    g_dimbuildFailed = true;
  }
  qorDimBuildFreeUnknowns(unknowns);
  datFreeEditorState(rules);
  outFreeMemberTree(doc->root, doc->aliasTables.count);
  doc->root = nullptr;
  outFreeOutlineDocument(doc);
  return s;
}

}  // namespace

int main(int argc, char **argv) {
  const uint32_t base = qorBenchInit(argc, argv) ? 1000 : 100000;
  for (uint32_t n : {base, 2 * base}) {
    printf("%u members, %u records: parent-child %.3f s, generations %.3f s\n", n, n,
           run(n, false), run(n, true));
  }
  return g_dimbuildFailed ? 1 : 0;
}
