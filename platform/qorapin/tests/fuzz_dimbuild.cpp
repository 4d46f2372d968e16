// Any data file through the dimension build and the data load. The first byte chooses:
// bit 16 the load (bit 1 then without rules), else the build by generation (bit 1 clear),
// parent-child or, with bit 32, level references. A build must leave the tree soundly linked
// with every unknown name absent from it; a load must leave the cells in strict key order,
// keyed only by members of the outline, and refuse only whole records.
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dat_model.h"
#include "out_edit.h"
#include "out_file.h"
#include "out_testgen.h"
#include "qor_dimbuild.h"
#include "qor_import.h"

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

void addShape(const OutlineMember* m, qor::CellDimensionShape& dim) {
  for (; m; m = m->nextSibling) {
    dim.members[m->name] = m->firstChild != nullptr;
    addShape(m->firstChild, dim);
  }
}

// The load over the outline's dimensions, with rules naming them (and a data field) or not.
void load(OutlineDocument* doc, bool withRules, uint8_t flags, char** records, uint32_t count) {
  qor::CellShape shape;
  qor::CellStore cells;
  for (OutlineMember* d = doc->root->firstChild; d; d = d->nextSibling) {
    qor::CellDimensionShape dim;
    dim.name = d->name;
    dim.members[d->name] = d->firstChild != nullptr;
    addShape(d->firstChild, dim);
    shape.push_back(dim);
    cells.dimensions.push_back(d->name);
  }
  cells.members.resize(shape.size());
  DatEditorState* rules = nullptr;
  if (withRules) {
    rules = datNewEditorState(&ruleContext);
    rules->delimiter = (flags & 4) ? '\t' : ',';
    datAddFields(rules, 4);
    datFieldAt(rules, 1)->dataLoadName = datStrDup("Product");
    datFieldAt(rules, 2)->dataLoadName = datStrDup((flags & 8) ? "East" : "Market");
    datFieldAt(rules, 3)->dataField = 1;
    datFieldAt(rules, 4)->ignoreDataLoad = 1;
    if (flags & 64) rules->headerText1 = datStrDup("East");
  }
  std::vector<QorImportReject> rejects;
  QorImportStats stats{};
  QORSTS st = qorImportRecords(shape, rules, records, count, (flags & 2) != 0, cells, &rejects, &stats);
  if (st && st != QOR_STS_IMPORT_ABORTED) abort();
  if (stats.rejected != rejects.size()) abort();
  for (size_t i = 0; i < cells.size(); ++i)
    for (size_t d = 0; d < cells.width(); ++d)
      if (!shape[d].members.count(cells.member(i, d))) abort();
  // Strictly ascending keys: the load never leaves two cells with one key.
  for (size_t i = 1; i < cells.size(); ++i) {
    const uint32_t* a = &cells.keys[(i - 1) * cells.width()];
    const uint32_t* b = &cells.keys[i * cells.width()];
    if (!std::lexicographical_compare(a, a + cells.width(), b, b + cells.width())) abort();
  }
  qor::CellStore back;
  std::string bytes = qor::encodeCells(cells);
  if (!qor::decodeCells(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), back).empty()) abort();
  if (rules) datFreeEditorState(rules);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  OutlineDocument* doc = outNewOutlineDocument();
  OutlineMember* root = outNewMember(1);
  root->name = outStrDup("Retail");
  root->expandState = OUT_EXPAND_NONE;
  doc->root = root;
  addTestMember(addTestMember(addTestMember(root, "Product"), "TEA"), "K3107");
  addTestMember(addTestMember(root, "Market"), "East");
  doc->changeTracking = 1;
  doc->caseSensitive = data[0] & 2;

  DatEditorState* rules = datNewEditorState(&ruleContext);
  rules->delimiter = (data[0] & 4) ? '\t' : ',';
  datAddFields(rules, 3);
  const bool generations = (data[0] & 1) == 0;
  const bool levels = !generations && (data[0] & 32);
  const char* dims[] = {"Product", "Product", (data[0] & 8) ? "Market" : "Product"};
  for (uint32_t i = 0; i < 3; ++i) {
    DatField* f = datFieldAt(rules, i + 1);
    f->buildType = generations ? 1 : levels ? 6 : (i == 1 ? 9 : 8);
    f->buildNumber = generations ? i + 2 : levels ? i : 0;
    f->buildDimension = datStrDup(dims[i]);
  }
  rules->fieldCount = generations || levels ? 3 : 2;

  uint32_t count = 0;
  char** records = nullptr;
  if (qORSplitRecordLines(reinterpret_cast<const char*>(data) + 1, size - 1, 0xFFFFFFFFu, 1,
                          &count, &records) == 0 && (data[0] & 16)) {
    load(doc, (data[0] & 1) == 0, data[0], records, count);
    qORFreeRecordLines(records, count);
  } else if (records || count == 0) {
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
