// A small outline for the tests of tree operations and undo, with the recording editor
// stand-in installed, change tracking on and one change record from before.
//
//   Outline
//     Year: Q1 (Jan, Feb), Q2 (Apr)
//     Product: P1, P2 (P21, P22 shared)
//     Market: East, West
#ifndef OUT_EDIT_FIXTURE_H
#define OUT_EDIT_FIXTURE_H

#include <string.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "out_edit_check.h"
#include "out_testgen.h"

struct EditFixture {
  OutlineDocument *doc;
  std::map<std::string, OutlineMember *> byName;

  EditFixture() {
    outUseRecordingEditorHooks();
    outSetAttrEditHooks(0);
    doc = outNewOutlineDocument();
    doc->root = outNewMember(1);
    doc->root->name = outStrDup("Outline");
    byName["Outline"] = doc->root;
    OutlineMember *year = add(doc->root, "Year"), *product = add(doc->root, "Product");
    OutlineMember *market = add(doc->root, "Market");
    OutlineMember *q1 = add(year, "Q1");
    add(q1, "Jan");
    add(q1, "Feb");
    add(add(year, "Q2"), "Apr");
    add(product, "P1");
    OutlineMember *p2 = add(product, "P2");
    add(p2, "P21");
    (*this)["P22"] = add(p2, "P22");
    (*this)["P22"]->shareOption = OUT_SHARE_SHARED;
    add(market, "East");
    add(market, "West");
    // Values that differ per member, so that a restore to one common value shows.
    (*this)["Jan"]->consolidation = OUT_CONS_SUBTRACT;
    (*this)["Feb"]->consolidation = OUT_CONS_MULTIPLY;
    (*this)["Feb"]->twoPass = 1;
    (*this)["Apr"]->timeBalance = 2;
    (*this)["Apr"]->skip = 3;
    (*this)["Apr"]->expenseReporting = 1;
    (*this)["Jan"]->shareOption = OUT_SHARE_LABEL_ONLY;
    (*this)["Feb"]->attributeType = OUT_ATTR_NUMERIC;
    doc->aliasTables.names[1] = outStrDup("Long");
    doc->aliasTables.names[2] = outStrDup("Short");
    doc->aliasTables.count = 3;
    setAlias("Jan", 0, "January");
    setAlias("Q1", 1, "First quarter");
    setAlias("Apr", 2, "Ap");
    outAddCombinationAlias((*this)["P1"], 1, "JanP1", "Jan->P1");
    strcpy(doc->timeSeries[1]->aliases[1], "Year to date");
    strcpy(doc->timeSeries[1]->aliases[2], "YTD");
    doc->changeTracking = 1;
    outListenForRenameFolding(doc);
    outLogAddMember(doc, (*this)["West"], market, (*this)["East"]);
    outResetChangeCount(doc);
    outClearRecordedCalls();
  }
  ~EditFixture() { freeGenerated(doc); }

  OutlineMember *&operator[](const std::string &name) { return byName[name]; }

  OutlineMember *add(OutlineMember *parent, const char *name) {
    OutlineMember *m = outNewMember(0);
    m->name = outStrDup(name);
    linkLastChild(parent, m);
    byName[name] = m;
    return m;
  }
  void setAlias(const char *member, uint32_t table, const char *alias) {
    outSetMemberAlias(byName[member], table, alias);
  }
  void select(std::initializer_list<const char *> names) {
    outClearSelection(doc);
    for (const char *n : names) outAddToSelection(doc, byName[n]);
  }
  std::string selection() const {
    std::string s;
    for (MemberRef *e = doc->selection; e; e = e->next) s += std::string(s.empty() ? "" : ",") + e->member->name;
    return s;
  }
  std::string children(const char *name) {
    std::string s;
    for (OutlineMember *c = byName[name]->firstChild; c; c = c->nextSibling)
      s += std::string(s.empty() ? "" : ",") + c->name;
    return s;
  }
  // Values the recording stand-in saw for one kind of call, in order.
  static std::vector<uint32_t> calls(OutlineEditorCall::Kind kind) {
    std::vector<uint32_t> v;
    for (uint32_t i = 0; i < outRecordedCallCount(); i++)
      if (outRecordedCall(i)->kind == kind) v.push_back(outRecordedCall(i)->value);
    return v;
  }
  static uint32_t last(OutlineEditorCall::Kind kind) {
    std::vector<uint32_t> v = calls(kind);
    return v.empty() ? 0 : v.back();
  }
};

#endif
