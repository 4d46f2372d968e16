// Fuzz target: alias-table texts imported into a small outline. Whatever an import stores must
// come back the same when the table is exported and imported into a fresh copy of the outline.
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "out_textfile.h"
#include "out_walk.h"

namespace {

// Imports the fuzz bytes into one small outline, exports the table they filled, imports that text
// into a second outline and compares dumps of the two tables. The comparison runs only when the
// first import returns 0 and reports a change; after that, a failed step or a difference aborts.
// Both outlines come from the same fixture, so the exported member names can be found again in the
// second.
OutlineMember *add(OutlineMember *parent, const char *name, uint32_t share = 0) {
  OutlineMember *m = outNewMember(parent->generation + 1);
  m->name = outStrDup(name);
  m->shareOption = share;
  OutlineMember *last = parent->firstChild;
  while (last && last->nextSibling) last = last->nextSibling;
  if (last) outInsertAfter(last, m);
  else outAddFirstChild(parent, m);
  return m;
}

OutlineDocument *fixture() {
  OutlineDocument *doc = outNewOutlineDocument();
  doc->root = outNewMember(1);
  doc->root->name = outStrDup("Outline");
  OutlineMember *year = add(doc->root, "Year"), *market = add(doc->root, "Market");
  add(add(year, "Q1"), "Jan");
  add(year, "A B");
  add(market, "East");
  add(market, "\x93\x8C\x8B\x9E");
  // A second member named Jan, marked shared, so that one name in the text fits two members.
  add(market, "Jan", OUT_SHARE_SHARED);
  doc->aliasTables.names[1] = outStrDup("Long");
  doc->aliasTables.count = 2;
  return doc;
}

void release(OutlineDocument *doc) {
  // The maximum table count is passed because an import can add tables beyond the fixture's two.
  outFreeMemberTree(doc->root, OUT_MAX_ALIAS_TABLES);
  doc->root = nullptr;
  outFreeOutlineDocument(doc);
}

// Combinations are dumped in list order, so a changed order counts as a difference too. The root
// itself is left out.
std::string dump(OutlineDocument *doc, uint32_t table) {
  std::string s;
  for (OutlineMember *m = doc->root->firstChild; m; m = outWalkChain(m, doc->root)) {
    const OutlineAliasSlot &slot = m->aliases[table];
    if (slot.alias) s += std::string(m->name) + "=" + slot.alias + "\n";
    for (CombinationAlias *c = slot.combinations; c; c = c->next)
      s += std::string(m->name) + ":" + c->alias + "=" + c->memberCombination + "\n";
  }
  return s;
}

OutAliasImportUi answers() {
  OutAliasImportUi ui;
  ui.context = nullptr;
  ui.askTableName = [](void *, std::string *name) {
    *name = "Fuzz";
    return 0;
  };
  ui.askOverwrite = [](void *, const char *) { return 1; };
  ui.showMessage = [](void *, uint32_t, const char *) {};
  return ui;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  OutlineDocument *first = fixture();
  OutAliasImportResult r = {};
  const int status = outImportAliasText(first, reinterpret_cast<const char *>(data), size, answers(), &r);
  if (status == 0 && r.changed) {
    std::string text;
    if (outWriteAliasTableText(first, r.table, text) != 0) abort();
    OutlineDocument *second = fixture();
    OutAliasImportResult again = {};
    if (outImportAliasText(second, text.data(), text.size(), answers(), &again) != 0) abort();
    // Each dump uses the table index its own import reported.
    if (dump(first, r.table) != dump(second, again.table)) abort();
    release(second);
  }
  release(first);
  return 0;
}
