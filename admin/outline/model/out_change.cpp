// Change log of an outline: the records the server's restructure reads, and rename folding.
//
// The log keeps an index from each name to the records that carry it, so that folding a
// rename touches only the records that hold the old name instead of walking the log. It is
// built at the first fold: a log read from a file and never edited costs no index.
#include <stdlib.h>
#include <string.h>

#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "out_file.h"

// Belongs to one document and is freed with its change log. It exists from the first append, since
// it also hands out sequence numbers, but byName stays empty until built is set. From then on,
// every change to a record's names must go through indexAdd and indexRemove.
struct OutlineChangeIndex {
  std::unordered_map<std::string, std::vector<OutlineChange *>> byName;
  uint32_t nextSequence = 0;
  bool built = false;  // byName holds every record's names
};

namespace {

// Creates the index on first use; null when memory runs out, which callers must check.
OutlineChangeIndex *indexOf(OutlineDocument *doc) {
  if (!doc->changeIndex) doc->changeIndex = new (std::nothrow) OutlineChangeIndex;
  return doc->changeIndex;
}

// Null and empty names are never indexed. Before the index is built this does nothing and reports
// success, because indexBuilt will pick the record up from the log later.
bool indexAdd(OutlineDocument *doc, OutlineChange *rec, const char *name) {
  if (!name || !*name) return true;
  OutlineChangeIndex *index = indexOf(doc);
  if (!index) return false;
  if (!index->built) return true;
  try {
    // A record is entered once per slot, so one that holds the same name in two slots appears
    // twice in the list.
    index->byName[name].push_back(rec);
  } catch (...) {
    return false;
  }
  return true;
}

// Takes out a single entry per call, the counterpart of the one entry indexAdd makes per slot.
// Call it while the name string is still alive.
void indexRemove(OutlineDocument *doc, OutlineChange *rec, const char *name) {
  if (!name || !*name || !doc->changeIndex || !doc->changeIndex->built) return;
  auto it = doc->changeIndex->byName.find(name);
  if (it == doc->changeIndex->byName.end()) return;
  std::vector<OutlineChange *> &list = it->second;
  // Recent records sit at the end, and removal is mostly of the newest records.
  for (size_t i = list.size(); i-- > 0;) {
    if (list[i] == rec) {
      list.erase(list.begin() + (ptrdiff_t)i);
      break;
    }
  }
  // Dropping the empty list invalidates references to it, which is why replaceFrom works on a
  // copy.
  if (list.empty()) doc->changeIndex->byName.erase(it);
}

// The name index of the whole log, built when a fold first needs it; false (and no index)
// when memory runs out.
bool indexBuilt(OutlineDocument *doc) {
  OutlineChangeIndex *index = doc->changeIndex;
  // No index at all means no record was appended with one, so there is nothing to look up.
  if (!index) return false;
  if (index->built) return true;
  // Set before the loop because indexAdd ignores names while built is false; it is taken back if
  // the filling fails.
  index->built = true;
  for (OutlineChange *rec = doc->changeHead; rec; rec = rec->next)
    for (uint32_t s = 0; s < outChangeNameCount(rec->kind); s++)
      if (!indexAdd(doc, rec, rec->names[s])) {
        // A half-filled index would hide records from later folds, so it is emptied and the next
        // fold starts over.
        index->byName.clear();
        index->built = false;
        return false;
      }
  return true;
}

const char *memberName(const OutlineMember *m) { return m && m->name ? m->name : ""; }

// Names of a parent as the log stores them: absent for the root.
const char *parentName(const OutlineMember *parent) {
  // Generation 1 is the root, for which null is stored; a parent that merely lacks a name gives ""
  // instead.
  return parent && parent->generation > 1 ? memberName(parent) : 0;
}

// The copy comes first, so a failed allocation changes nothing and name may even point at the
// string being replaced. The old name leaves the index before it is freed, as the lookup reads it.
bool setName(OutlineDocument *doc, OutlineChange *rec, uint32_t slot, const char *name) {
  char *copy = 0;
  if (name && !(copy = outStrDup(name))) return false;
  indexRemove(doc, rec, rec->names[slot]);
  outFree(rec->names[slot]);
  rec->names[slot] = copy;
  if (!indexAdd(doc, rec, copy)) return false;
  return true;
}

// Replaces oldName by newName in every slot of the records at or after `from` that hold it.
void replaceFrom(OutlineDocument *doc, uint32_t from, const char *oldName, const char *newName) {
  if (!indexBuilt(doc)) return;
  auto it = doc->changeIndex->byName.find(oldName);
  if (it == doc->changeIndex->byName.end()) return;
  // The list is copied because setName edits it and may erase the map entry during the loop. The
  // old name is copied too, as the caller's pointer may lead to a string that setName frees.
  std::vector<OutlineChange *> holders = it->second;
  std::string oldCopy = oldName;
  for (OutlineChange *rec : holders) {
    // Records older than the starting point keep the old name, since they speak of the time before
    // it.
    if (rec->sequence < from) continue;
    // A record listed twice does no harm: its slots are all replaced on the first visit and no
    // longer match on the second.
    for (uint32_t s = 0; s < outChangeNameCount(rec->kind); s++)
      if (rec->names[s] && oldCopy == rec->names[s]) setName(doc, rec, s, newName);
  }
}

// The oldest record of the kind whose first name is name, or null.
OutlineChange *firstWithName(OutlineDocument *doc, uint32_t kind, const char *name) {
  if (!name || !indexBuilt(doc)) return 0;
  auto it = doc->changeIndex->byName.find(name);
  if (it == doc->changeIndex->byName.end()) return 0;
  OutlineChange *best = 0;
  for (OutlineChange *rec : it->second)
    if (rec->kind == kind && rec->names[0] && strcmp(rec->names[0], name) == 0 &&
        (!best || rec->sequence < best->sequence))
      best = rec;
  return best;
}

// A member added in this log needs no rename record: the add is rewritten as if it had been made
// under the new name. With an add of A at sequence 5 and a move of A at 7, renaming A to B changes
// both, while a record at 3 keeps A.
bool outFoldRenameIntoAdd(OutlineDocument *doc, const char *oldName, const char *newName) {
  OutlineChange *add = firstWithName(doc, OUT_CHANGE_ADD, oldName);
  if (!add) return false;
  replaceFrom(doc, add->sequence, oldName, newName);
  return true;
}

bool outFoldRenameIntoRename(OutlineDocument *doc, const char *oldName, const char *newName) {
  OutlineChange *rename = firstWithName(doc, OUT_CHANGE_RENAME, oldName);
  if (!rename) return false;
  // Slot 0 of a rename holds the new name and slot 1 the old one. A record for A to B followed by
  // a rename of B to C becomes A to C, and slot 1 keeps A.
  setName(doc, rename, 0, newName);
  // Starting one past the rename leaves its own slots alone and updates only what was logged after
  // it.
  replaceFrom(doc, rename->sequence + 1, oldName, newName);
  return true;
}

// The names array must have at least outChangeNameCount(kind) entries; a null entry leaves its
// slot unset. Both words are cut to 16 bits.
int appendNew(OutlineDocument *doc, uint32_t kind, uint32_t word1, uint32_t word2,
              const char *const *names) {
  OutlineChange *rec = outNewChangeRecord(kind);
  if (!rec) return OUT_ERR_ARGUMENT;
  rec->word1 = (uint16_t)word1;
  rec->word2 = (uint16_t)word2;
  for (uint32_t s = 0; s < outChangeNameCount(kind); s++) {
    if (names[s] && !(rec->names[s] = outStrDup(names[s]))) {
      outFreeChangeRecord(rec);
      return OUT_ERR_ARGUMENT;
    }
  }
  outAppendChangeRecord(doc, rec);
  // Only records made here are counted. Those that come in through outAppendChangeRecord alone are
  // not, which is how outClearSessionChanges tells the two apart.
  doc->changeCount++;
  return OUT_OK;
}

}  // namespace

// Indexed by kind; an unknown kind gives 0, so loops over its slots do nothing. The arrays built
// by the outLog functions have to agree with these counts.
uint32_t outChangeNameCount(uint32_t kind) {
  static const uint32_t counts[] = {0, 4, 2, 6, 2, 2};
  return kind <= 5 ? counts[kind] : 0;
}

OutlineChange *outNewChangeRecord(uint32_t kind) {
  if (kind < 1 || kind > 5) return 0;
  OutlineChange *rec = (OutlineChange *)outAlloc(sizeof(OutlineChange));
  if (rec) rec->kind = kind;
  return rec;
}

// The log takes ownership of the record. Sequence numbers rise along the list and are not reused
// after a removal, so comparing them gives the log order.
void outAppendChangeRecord(OutlineDocument *doc, OutlineChange *rec) {
  if (!doc || !rec) return;
  OutlineChangeIndex *index = indexOf(doc);
  rec->sequence = index ? index->nextSequence++ : 0;
  rec->next = 0;
  rec->previous = doc->changeTail;
  if (doc->changeTail) doc->changeTail->next = rec;
  else doc->changeHead = rec;
  doc->changeTail = rec;
  for (uint32_t s = 0; s < outChangeNameCount(rec->kind); s++) indexAdd(doc, rec, rec->names[s]);
}

// Frees the record without unlinking it or touching the index; use outRemoveChange for one that is
// still in the log.
void outFreeChangeRecord(OutlineChange *rec) {
  if (!rec) return;
  for (char *name : rec->names) outFree(name);
  outFree(rec);
}

void outRemoveChange(OutlineDocument *doc, OutlineChange *rec) {
  if (!doc || !rec) return;
  // Has to come before the record is freed, or the index would keep pointers to it.
  for (uint32_t s = 0; s < outChangeNameCount(rec->kind); s++) indexRemove(doc, rec, rec->names[s]);
  if (rec->previous) rec->previous->next = rec->next;
  else doc->changeHead = rec->next;
  if (rec->next) rec->next->previous = rec->previous;
  else doc->changeTail = rec->previous;
  // The changeCount is left as it was; outClearSessionChanges relies on that while it loops.
  outFreeChangeRecord(rec);
}

void outFreeChangeLog(OutlineDocument *doc) {
  if (!doc) return;
  OutlineChange *rec = doc->changeHead;
  // Names are not taken out of the index one by one, as the whole index is deleted below. A later
  // append makes a new one, with sequences starting at 0 again.
  while (rec) {
    OutlineChange *next = rec->next;
    outFreeChangeRecord(rec);
    rec = next;
  }
  doc->changeHead = doc->changeTail = 0;
  doc->changeCount = 0;
  delete doc->changeIndex;
  doc->changeIndex = 0;
}

// The records stay in the log but no longer count as session changes, so a later clear will not
// remove them.
void outResetChangeCount(OutlineDocument *doc) {
  if (doc) doc->changeCount = 0;
}

uint32_t outCountChanges(OutlineDocument *doc) {
  uint32_t n = 0;
  for (OutlineChange *rec = doc ? doc->changeHead : 0; rec; rec = rec->next) n++;
  return n;
}

OutlineChange *outLastChange(OutlineDocument *doc) { return doc ? doc->changeTail : 0; }

int outSetChangeName(OutlineDocument *doc, OutlineChange *rec, uint32_t slot, const char *name) {
  if (!doc || !rec || slot >= outChangeNameCount(rec->kind)) return OUT_ERR_ARGUMENT;
  return setName(doc, rec, slot, name) ? OUT_OK : OUT_ERR_MEMORY;
}

int outLogAddMember(OutlineDocument *doc, OutlineMember *member, OutlineMember *parent,
                    OutlineMember *previousSibling) {
  if (!doc || !doc->changeTracking) return OUT_OK;
  if (!member || !parent) return OUT_ERR_ARGUMENT;
  // An empty previous sibling means the member is the first child, and a null parent means the
  // root. The last slot is left unset.
  const char *names[4] = {memberName(member), parentName(parent),
                          previousSibling ? memberName(previousSibling) : "", 0};
  return appendNew(doc, OUT_CHANGE_ADD, parent->generation, 0, names);
}

// Pre-order means each record names a parent and a previous sibling that lie outside the subtree
// or were logged before it.
int outLogAddSubtree(OutlineDocument *doc, OutlineMember *member) {
  if (!doc || !doc->changeTracking) return OUT_OK;
  if (!member) return OUT_ERR_ARGUMENT;
  int sts = outLogAddMember(doc, member, member->parent, member->previousSibling);
  // Descendants in pre-order, walked through the links.
  OutlineMember *cur = member->firstChild;
  while (sts == OUT_OK && cur) {
    sts = outLogAddMember(doc, cur, cur->parent, cur->previousSibling);
    if (cur->firstChild) {
      cur = cur->firstChild;
      continue;
    }
    while (cur != member && !cur->nextSibling) cur = cur->parent;
    // Climbing back up to member ends the walk, so siblings of the subtree's top are not logged.
    cur = cur == member ? 0 : cur->nextSibling;
  }
  return sts;
}

// Reads both positions from the arguments and not from the member's links, so it does not matter
// whether the move has been carried out yet.
int outLogMoveMember(OutlineDocument *doc, OutlineMember *member, OutlineMember *oldParent,
                     OutlineMember *oldPrevious, OutlineMember *newParent,
                     OutlineMember *newPrevious) {
  if (!doc || !doc->changeTracking) return OUT_OK;
  if (!member || !oldParent || !newParent) return OUT_ERR_ARGUMENT;
  const char *names[6] = {memberName(member),
                          parentName(oldParent),
                          oldPrevious ? memberName(oldPrevious) : "",
                          parentName(newParent),
                          newPrevious ? memberName(newPrevious) : "",
                          0};
  return appendNew(doc, OUT_CHANGE_MOVE, newParent->generation, oldParent->generation, names);
}

// Call it after the member has its new name; oldName is the one before. An add of the member takes
// the rename in first, then an earlier rename, and only if neither exists is a new record
// appended.
int outLogRenameMember(OutlineDocument *doc, OutlineMember *member, const char *oldName) {
  if (!doc || !doc->changeTracking) return OUT_OK;
  if (!member || !member->name || !oldName) return OUT_ERR_ARGUMENT;
  std::string newName = member->name;
  if (outFoldRenameIntoAdd(doc, oldName, newName.c_str())) return OUT_OK;
  if (outFoldRenameIntoRename(doc, oldName, newName.c_str())) {
    if (doc->renameFolded) doc->renameFolded(doc);
    return OUT_OK;
  }
  const char *names[2] = {newName.c_str(), oldName};
  // One less than the member's generation is its parent's, the same measure an add record stores.
  return appendNew(doc, OUT_CHANGE_RENAME, member->generation - 1, 0, names);
}

int outLogDeleteMember(OutlineDocument *doc, OutlineMember *member) {
  if (!doc || !doc->changeTracking) return OUT_OK;
  if (!member) return OUT_ERR_ARGUMENT;
  const char *names[2] = {memberName(member), 0};
  uint32_t kind = member->dimensionType == OUT_DIM_ATTRIBUTE ? OUT_CHANGE_DELETE_ATTRIBUTE
                                                             : OUT_CHANGE_DELETE;
  return appendNew(doc, kind, member->generation - 1, 0, names);
}

// Unlike outLogDeleteMember, this logs OUT_CHANGE_DELETE for attribute members too.
int outLogDeleteMemberRecord(OutlineDocument *doc, OutlineMember *member) {
  if (!doc || !doc->changeTracking) return OUT_OK;
  if (!member) return OUT_ERR_ARGUMENT;
  const char *names[2] = {memberName(member), 0};
  return appendNew(doc, OUT_CHANGE_DELETE, member->generation - 1, 0, names);
}

int outUndoRenameInLog(OutlineDocument *doc, const char *name, const char *replacement,
                       int intoRename) {
  if (!doc || !name || !replacement) return OUT_ERR_ARGUMENT;
  // With session records present they are all removed and no name is folded. Only with a count of
  // 0 is the name turned back inside an older record.
  if (doc->changeCount) return outClearSessionChanges(doc);
  // Copied because the fold frees name strings of the log, and the arguments may point to one of
  // them.
  std::string from = name, to = replacement;
  if (intoRename) outFoldRenameIntoRename(doc, from.c_str(), to.c_str());
  else outFoldRenameIntoAdd(doc, from.c_str(), to.c_str());
  return OUT_OK;
}

// Removes the newest changeCount records from the tail: a log of 5 with a count of 2 keeps its
// first 3. Names already folded into the records that stay are not turned back. The tail check
// ends the loop if the count exceeds the log.
int outClearSessionChanges(OutlineDocument *doc) {
  if (!doc) return OUT_OK;
  for (uint32_t i = 0; i < doc->changeCount && doc->changeTail; i++)
    outRemoveChange(doc, doc->changeTail);
  doc->changeCount = 0;
  return OUT_OK;
}

// These four do the same thing under different names, so a change to outClearSessionChanges
// reaches all of them.
int outDiscardChangeLog(OutlineDocument *doc) { return outClearSessionChanges(doc); }
int outResetChangeLog(OutlineDocument *doc) { return outClearSessionChanges(doc); }
int outUndoDeleteChanges(OutlineDocument *doc) { return outClearSessionChanges(doc); }
int outUndoMoveChanges(OutlineDocument *doc) { return outClearSessionChanges(doc); }
