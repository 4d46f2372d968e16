// Benchmark: verification of generated outlines of 10^5 and 10^6 members with three alias
// tables, combination aliases, generation and level names and attribute dimensions, time per
// phase; the formula checks (the calc parser, once per formula) are timed apart. --quick:
// 10^4 members.
#include <stdio.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench_quick.h"
#include "out_formulacheck.h"
#include "out_testgen.h"
#include "out_verify.h"
#include "out_walk.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Phases {
  Clock::time_point last;
  std::vector<std::pair<std::string, double>> times;
};

void phaseDone(OutlineVerifyContext *ctx, const char *phase) {
  Phases *p = (Phases *)ctx->user;
  Clock::time_point now = Clock::now();
  p->times.push_back({phase, std::chrono::duration<double>(now - p->last).count()});
  p->last = now;
}

}  // namespace

int main(int argc, char **argv) {
  std::vector<uint32_t> sizes = {100000, 1000000};
  if (qorBenchInit(argc, argv)) sizes = {10000};
  if (argc > 1) sizes = {(uint32_t)atoi(argv[1])};
  for (uint32_t size : sizes) {
    GenOptions opt;
    opt.seed = argc > 2 ? (uint32_t)atoi(argv[2]) : 5;  // the seed also decides the case rule
    opt.members = size;
    opt.aliasTables = 3;
    opt.changeLog = false;
    opt.comments = false;
    OutlineDocument *doc = generateOutline(opt);
    uint32_t members = 0, formulas = 0, combinations = 0;
    for (OutlineMember *m = doc->root; m; m = outWalkSubtree(m, doc->root)) {
      members++;
      if (m->formula && *m->formula) formulas++;
      for (uint32_t t = 0; t < 3; t++)
        for (CombinationAlias *c = m->aliases[t].combinations; c; c = c->next) combinations++;
    }
    Phases phases;
    OutlineVerifyContext ctx = {};
    ctx.doc = doc;
    ctx.phaseDone = phaseDone;
    ctx.user = &phases;
    Clock::time_point start = Clock::now();
    phases.last = start;
    int result = outRunVerification(&ctx, nullptr);
    double total = std::chrono::duration<double>(Clock::now() - start).count();
    // The count and a digest of the flags show that a faster run still finds the same faults.
    uint32_t flagged = 0;
    uint64_t digest = 0;
    for (OutlineMember *m = doc->root; m; m = outWalkSubtree(m, doc->root)) {
      flagged += m->verifyFlags != 0;
      digest = digest * 1000003u + m->verifyFlags;
    }

    start = Clock::now();
    for (OutlineMember *m = doc->root; m; m = outWalkSubtree(m, doc->root)) {
      if (!m->formula || !*m->formula) continue;
      FormulaEditRequest request = {m->name, m->formula, 0, 3, 0, nullptr, nullptr};
      clbVerifyFormula(nullptr, &request, 0);
    }
    double formulaTime = std::chrono::duration<double>(Clock::now() - start).count();
    clbClearVerifyFormulaCalls();

    printf("%u members, %u combination aliases, result %d, %u flagged (digest %016llx)\n", members, combinations,
           result, flagged, (unsigned long long)digest);
    for (const auto &p : phases.times) printf("  %-18s %8.3f s\n", p.first.c_str(), p.second);
    printf("  %-18s %8.3f s\n", "total", total);
    printf("  %-18s %8.3f s (%u formulas)\n", "formula checks", formulaTime, formulas);
    freeGenerated(doc);
    if (members < size / 2 || phases.times.empty()) return 1;
  }
  return 0;
}
