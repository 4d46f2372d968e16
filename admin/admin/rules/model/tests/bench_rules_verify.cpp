// Verifies 1,000 data-load fields naming one to three members each against an outline of
// 10^5 members and prints the time per run (the goal: under a second natively). --quick: one
// run.
#include <stdio.h>

#include <chrono>
#include <string>

#include "bench_quick.h"

#include "dat_verify.h"
#include "rules_fixture.h"
#include "verify_fixture.h"

// Builds an outline and a set of data-load fields in memory, then times datCheckRules over them
// and prints the average per run. Only the verification is timed, not the setup, and each run
// builds its name index and resolves the names afresh.
int main(int argc, char** argv) {
  const bool quick = qorBenchInit(argc, argv);
  DatEditorState* s = datNewEditorState(testContext());
  datFreeOutline(s);
  OutlineMember* root = outNewMember(1);
  s->outline.root = root;
  // Ten dimensions of 100 parents with 99 children each: 10^5 members.
  for (int d = 0; d < 10; ++d) {
    OutlineMember* dim = verifyAddMember(root, ("Dim" + std::to_string(d)).c_str());
    OutlineMember* last = nullptr;
    for (int p = 0; p < 100; ++p) {
      OutlineMember* parent = outNewMember(3);
      parent->name = outStrDup(("P" + std::to_string(d) + "_" + std::to_string(p)).c_str());
      // Keeping the last sibling lets each member be appended without walking the list.
      if (last) outInsertAfter(last, parent);
      else outAddFirstChild(dim, parent);
      last = parent;
      OutlineMember* child = nullptr;
      for (int c = 0; c < 99; ++c) {
        OutlineMember* m = outNewMember(4);
        m->name = outStrDup(("M" + std::to_string(d) + "_" + std::to_string(p) + "_" + std::to_string(c)).c_str());
        if (child) outInsertAfter(child, m);
        else outAddFirstChild(parent, m);
        child = m;
      }
    }
  }
  datSyncDimensions(&s->dimensions, s);
  const uint32_t fields = 1000;
  // Tops up the fields the state already has to exactly 1,000.
  datAddFields(s, fields - s->fieldCount);
  for (uint32_t i = 0; i < fields; ++i) {
    std::string name;
    // One to three members, each from another dimension: i = 4 gives M4_4_28->M5_4_29. The
    // remainders keep every index inside the outline built above.
    for (uint32_t k = 0; k <= i % 3; ++k) {
      if (k) name += "->";
      name += "M" + std::to_string((i + k) % 10) + "_" + std::to_string(i % 100) + "_" +
              std::to_string((i * 7 + k) % 99);
    }
    datFieldAt(s, i + 1)->dataLoadName = datStrDup(name.c_str());
  }
  // Both names exist in the outline, so the header resolves and the overlap check has a list to
  // compare.
  s->optionText3 = datStrDup("P0_1,M1_2_3");
  if (s->fieldCount != fields) {
    fprintf(stderr, "the model did not take %u fields\n", fields);
    return 1;
  }
  const int runs = quick ? 1 : 5;
  auto start = std::chrono::steady_clock::now();
  int found = 0;
  // found keeps the last run's 0 or 1, not a number of findings.
  for (int r = 0; r < runs; ++r) found = datCheckRules(s);
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  printf("verify %u fields against 10^5 members: %.1f ms per run (findings %d)\n", fields, ms / runs, found);
  datFreeEditorState(s);
  return 0;
}
