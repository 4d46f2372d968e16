// Added and deleted dimensions of the change log for the save road.
#include "out_savedims.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "out_edit.h"
#include "out_file.h"

namespace {

// For a move, a dimension is made only when word1 is 1 and word2 is not: 1 and 3 make one, 3 and 1
// remove one, and 1 and 1 do neither, so reordering dimensions is not listed.
bool madeDimension(const OutlineChange *c) {
  return (c->kind == OUT_CHANGE_ADD && c->word1 == 1) ||
         (c->kind == OUT_CHANGE_MOVE && c->word1 == 1 && c->word2 != 1);
}

bool removedDimension(const OutlineChange *c) {
  return (c->kind == OUT_CHANGE_DELETE && c->word1 == 1) ||
         (c->kind == OUT_CHANGE_MOVE && c->word1 != 1 && c->word2 == 1);
}

bool keepsData(const OutlineMember *dim) {
  return dim->dimensionType != OUT_DIM_ATTRIBUTE && dim->dimensionType != OUT_DIM_ATTRIBUTE_CALC &&
         dim->attributeRole != OUT_ROLE_ATTRIBUTE_CALC;
}

// Both helpers give 5 for a move. They cannot clash, because no move passes both madeDimension and
// removedDimension.
uint32_t addedSlot(const OutlineChange *c) { return c->kind == OUT_CHANGE_ADD ? 3 : 5; }
uint32_t deletedSlot(const OutlineChange *c) { return c->kind == OUT_CHANGE_DELETE ? 1 : 5; }

}  // namespace

// The output is cleared before the null checks, so a missing document or root yields an empty
// list, not stale entries. Entries borrow the record, dimension and name pointers.
void outListAddedDimensions(OutlineDocument *doc, std::vector<OutDimChange> *out) {
  out->clear();
  if (!doc || !doc->root) return;
  // Built once: a long log would otherwise search the dimensions for every record.
  std::unordered_map<std::string, OutlineMember *> byName;
  // Only the root's direct children are indexed. If two share a name, emplace keeps the first.
  for (OutlineMember *d = doc->root->firstChild; d; d = d->nextSibling)
    if (d->name && keepsData(d)) byName.emplace(d->name, d);
  for (OutlineChange *c = doc->changeTail; c; c = c->previous) {
    if (!madeDimension(c) || !c->names[0]) continue;
    // The match is exact, case included. Two records with the same name, as after add, delete and
    // add again, both resolve to the one current dimension.
    auto it = byName.find(c->names[0]);
    if (it != byName.end()) out->push_back({c, it->second, c->names[0]});
  }
}

void outListDeletedDimensions(OutlineDocument *doc, std::vector<OutDimChange> *out) {
  out->clear();
  if (!doc) return;
  for (OutlineChange *c = doc->changeTail; c; c = c->previous)
    if (removedDimension(c) && c->names[0]) out->push_back({c, nullptr, c->names[0]});
}

uint32_t outCountAddedDimensions(OutlineDocument *doc) {
  std::vector<OutDimChange> list;
  outListAddedDimensions(doc, &list);
  return (uint32_t)list.size();
}

uint32_t outCountDeletedDimensions(OutlineDocument *doc) {
  std::vector<OutDimChange> list;
  outListDeletedDimensions(doc, &list);
  return (uint32_t)list.size();
}

// The list is rebuilt on each call and the cursor found by address, so a full walk costs quadratic
// time. A cursor no longer in the list ends the walk with null.
OutlineChange *outNextAddedDimension(OutlineDocument *doc, OutlineChange *cursor, OutlineMember **dimension) {
  std::vector<OutDimChange> list;
  outListAddedDimensions(doc, &list);
  bool take = !cursor;
  for (const OutDimChange &e : list) {
    if (take) {
      if (dimension) *dimension = e.dimension;
      return e.record;
    }
    take = e.record == cursor;
  }
  return nullptr;
}

// No list is needed here, since a deleted record is judged by itself; the walk resumes from the
// cursor's previous link.
OutlineChange *outNextDeletedDimension(OutlineDocument *doc, OutlineChange *cursor, const char **name) {
  for (OutlineChange *c = cursor ? cursor->previous : (doc ? doc->changeTail : nullptr); c; c = c->previous)
    if (removedDimension(c) && c->names[0]) {
      if (name) *name = c->names[0];
      return c;
    }
  return nullptr;
}

int outSetAddedDataMember(OutlineDocument *doc, OutlineChange *record, const char *member) {
  if (!doc || !record || !madeDimension(record)) return OUT_ERR_ARGUMENT;
  return outSetChangeName(doc, record, addedSlot(record), member);
}

int outSetDeletedDataMember(OutlineDocument *doc, OutlineChange *record, const char *member) {
  if (!doc || !record || !removedDimension(record)) return OUT_ERR_ARGUMENT;
  return outSetChangeName(doc, record, deletedSlot(record), member);
}

// The first failure stops the run, and names already set stay set.
int outSetOwnDataMembers(OutlineDocument *doc) {
  std::vector<OutDimChange> list;
  outListAddedDimensions(doc, &list);
  for (const OutDimChange &e : list) {
    std::string own = e.name;  // the record's own name slot may be the one replaced
    if (int sts = outSetAddedDataMember(doc, e.record, own.c_str())) return sts;
  }
  outListDeletedDimensions(doc, &list);
  for (const OutDimChange &e : list) {
    std::string own = e.name;
    if (int sts = outSetDeletedDataMember(doc, e.record, own.c_str())) return sts;
  }
  return OUT_OK;
}

// Record pointers and names taken from the log earlier, including list entries and cursors, must
// not be used after this call.
void outFreeAppliedChangeLog(OutlineDocument *doc) {
  if (!doc) return;
  outFreeChangeLog(doc);
  outSetUndoRecord(doc, OUT_UNDO_NONE, nullptr);
}
