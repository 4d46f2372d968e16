// Checks shared by the tests of outline operations: the tree's link invariants, the rule
// that an operation's change count covers exactly its own log records and that it installs
// an undo record of its own, and texts of a tree and a log to compare states by.
#ifndef OUT_EDIT_CHECK_H
#define OUT_EDIT_CHECK_H

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "out_edit.h"
#include "out_walk.h"

// Links both ways, generations one below the parent, expand state 3 exactly when there are
// no children, the root unlinked, and each member's selection mark equal to its entries.
inline ::testing::AssertionResult outTreeIsSound(OutlineDocument *doc) {
  OutlineMember *root = doc->root;
  if (!root) return ::testing::AssertionSuccess();
  if (root->parent || root->nextSibling || root->previousSibling || root->generation != 1)
    return ::testing::AssertionFailure() << "root is linked or not generation 1";
  std::map<const OutlineMember *, uint32_t> entries;
  for (MemberRef *e = doc->selection; e; e = e->next) entries[e->member]++;
  uint32_t listed = 0;
  for (MemberRef *e = doc->selection; e; e = e->next) listed++;
  if (listed != doc->selectionCount) return ::testing::AssertionFailure() << "selection count";
  for (OutlineMember *m = root; m; m = outWalkSubtree(m, root)) {
    const char *name = m->name ? m->name : "(no name)";
    if (m != root && m->generation != m->parent->generation + 1)
      return ::testing::AssertionFailure() << name << ": generation " << m->generation;
    if (m->firstChild && (m->firstChild->previousSibling || m->firstChild->parent != m))
      return ::testing::AssertionFailure() << name << ": first child badly linked";
    if (m->nextSibling && (m->nextSibling->previousSibling != m || m->nextSibling->parent != m->parent))
      return ::testing::AssertionFailure() << name << ": next sibling badly linked";
    bool leaf = !m->firstChild;
    if (leaf != (m->expandState == OUT_EXPAND_NONE))
      return ::testing::AssertionFailure() << name << ": expand state " << m->expandState;
    auto it = entries.find(m);
    if (m->selectMark != (it == entries.end() ? 0u : it->second))
      return ::testing::AssertionFailure() << name << ": selection mark " << m->selectMark;
  }
  return ::testing::AssertionSuccess();
}

// Taken before an operation; verify() afterwards checks the order every tree-changing
// operation keeps: the change count equals the records the operation added to the log, and
// the undo record is a new one of the operation's kind.
class OutOperationCheck {
 public:
  explicit OutOperationCheck(OutlineDocument *doc)
      : doc_(doc), records_(outCountChanges(doc)), payload_(doc->undo.payload) {}

  ::testing::AssertionResult verify(uint32_t undoKind) const {
    uint32_t now = outCountChanges(doc_);
    if (now < records_ || doc_->changeCount != now - records_)
      return ::testing::AssertionFailure() << "change count " << doc_->changeCount << " for "
                                           << (int)(now - records_) << " new records";
    if (doc_->undo.kind != undoKind)
      return ::testing::AssertionFailure() << "undo kind " << (int)doc_->undo.kind;
    if (undoKind != OUT_UNDO_NONE && (!doc_->undo.payload || doc_->undo.payload == payload_))
      return ::testing::AssertionFailure() << "undo record is not the operation's own";
    if (doc_->undo.state != 0) return ::testing::AssertionFailure() << "undo state " << doc_->undo.state;
    return outTreeIsSound(doc_);
  }

 private:
  OutlineDocument *doc_;
  uint32_t records_;
  void *payload_;
};

// The tree as text: one line per member in pre-order with its generation, expand state,
// share option, properties and alias slots; then the alias tables and time-series aliases.
inline std::string outTreeText(OutlineDocument *doc) {
  std::string s;
  char buf[160];
  for (OutlineMember *m = doc->root; m; m = outWalkSubtree(m, doc->root)) {
    s.append(2 * (m->generation - 1), ' ');
    snprintf(buf, sizeof buf, " g%u e%u s%u c%u d%u/%u t%u x%u b%u/%u", m->generation,
             m->expandState, m->shareOption, m->consolidation, m->dimensionType,
             m->attributeType, m->twoPass, m->expenseReporting, m->timeBalance, m->skip);
    s += (m->name ? m->name : "?") + std::string(buf);
    for (uint32_t t = 0; t < OUT_MAX_ALIAS_TABLES; t++) {
      const OutlineAliasSlot &slot = m->aliases[t];
      if (slot.alias) s += " a" + std::to_string(t) + "=" + slot.alias;
      for (CombinationAlias *c = slot.combinations; c; c = c->next)
        s += " c" + std::to_string(t) + "=" + c->alias + ":" + c->memberCombination;
    }
    s += "\n";
  }
  const OutlineAliasTables &t = doc->aliasTables;
  s += "tables " + std::to_string(t.count) + " active " + std::to_string(t.currentTable) + ":";
  for (uint32_t i = 0; i < t.capacity; i++) s += std::string(" ") + (t.names[i] ? t.names[i] : "-");
  for (int i = 0; i < OUT_TIME_SERIES_COUNT; i++)
    for (uint32_t a = 0; doc->timeSeries[i] && a < OUT_MAX_ALIAS_TABLES; a++)
      if (doc->timeSeries[i]->aliases[a][0])
        s += " ts" + std::to_string(i) + "." + std::to_string(a) + "=" + doc->timeSeries[i]->aliases[a];
  return s + "\n";
}

// The change log as "A:member,parent,previous|D:member|...", absent trailing names left out.
inline std::string outLogText(OutlineDocument *doc) {
  static const char letters[] = "?ADMRd";
  std::string s;
  for (OutlineChange *rec = doc->changeHead; rec; rec = rec->next) {
    if (!s.empty()) s += "|";
    s += letters[rec->kind <= 5 ? rec->kind : 0];
    s += ":";
    uint32_t n = outChangeNameCount(rec->kind);
    while (n && !rec->names[n - 1]) n--;
    for (uint32_t i = 0; i < n; i++) s += std::string(i ? "," : "") + (rec->names[i] ? rec->names[i] : "");
  }
  return s;
}

#endif
