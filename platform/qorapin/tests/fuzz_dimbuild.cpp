// Any data file through the dimension build: records split, placed by generation (first
// byte even) or parent-child references; the tree must stay soundly linked and every
// unknown name must be absent from it.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "dat_model.h"
#include "out_edit.h"
#include "out_file.h"
#include "out_testgen.h"
#include "qor_dimbuild.h"

namespace {

int ruleContext;

bool sound(OutlineMember* m) {
  for (OutlineMember* c = m->firstChild; c; c = c->nextSibling) {
    if (c->parent != m || c->generation != m->generation + 1) return false;
    if (c->nextSibling && c->nextSibling->previousSibling != c) return false;
    if (!sound(c)) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  OutlineDocument* doc = outNewOutlineDocument();
  OutlineMember* root = outNewMember(1);
  root->name = outStrDup("Sample");
  root->expandState = OUT_EXPAND_NONE;
  doc->root = root;
  addTestMember(addTestMember(addTestMember(root, "Product"), "100"), "100-10");
  addTestMember(addTestMember(root, "Market"), "East");
  doc->changeTracking = 1;
  doc->caseSensitive = data[0] & 2;

  DatEditorState* rules = datNewEditorState(&ruleContext);
  rules->delimiter = (data[0] & 4) ? '\t' : ',';
  datAddFields(rules, 3);
  const bool generations = (data[0] & 1) == 0;
  const char* dims[] = {"Product", "Product", (data[0] & 8) ? "Market" : "Product"};
  for (uint32_t i = 0; i < 3; ++i) {
    DatField* f = datFieldAt(rules, i + 1);
    f->buildType = generations ? 1 : (i == 1 ? 9 : 8);
    f->buildNumber = generations ? i + 2 : 0;
    f->buildDimension = datStrDup(dims[i]);
  }
  rules->fieldCount = generations ? 3 : 2;

  uint32_t count = 0;
  char** records = nullptr;
  if (qORSplitRecordLines(reinterpret_cast<const char*>(data) + 1, size - 1, 0xFFFFFFFFu, 1,
                          &count, &records) == 0) {
    QORMBRUNKNOWN* unknowns = nullptr;
    std::string errors;
    QorDimBuildStats stats{};
    if (qorDimBuildRecords(doc, rules, records, count, &unknowns, &errors, &stats) == 0) {
      if (!sound(doc->root)) abort();
      if (outCountChanges(doc) != stats.added) abort();
      for (QORMBRUNKNOWN* u = unknowns; u; u = u->next)
        if (outFindMemberByName(doc->root, u->name, doc->caseSensitive)) abort();
    }
    qorDimBuildFreeUnknowns(unknowns);
    qORFreeRecordLines(records, count);
  }
  datFreeEditorState(rules);
  outFreeMemberTree(doc->root, doc->aliasTables.count);
  doc->root = nullptr;
  outFreeOutlineDocument(doc);
  return 0;
}
