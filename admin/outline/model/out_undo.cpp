// The outline's one-step undo record: payloads of every kind, installing and freeing them,
// and the undo command that takes an operation back and forth.
#include <stddef.h>
#include <string.h>

#include "out_aliastable.h"
#include "out_edit.h"
#include "out_walk.h"

namespace {

// Keeps the latest outline edit in one record, doc->undo, and takes it back or applies it again.
// An edit hands its payload to outSetUndoRecord, directly or through a recording function, and the
// record before it is dropped. outUndo picks the handler for the kind and turns state over: 0 for
// an edit in force, 1 for one undone. Handlers swap saved values with present ones or link and
// unlink members. state also tells outFreeUndoRecord whether the record owns detached members.
// Editor and attribute work goes through hooks, which may be unset.
const OutlineEditorHooks &ui() { return outEditorHooks(); }
const OutlineAttrEditHooks &attr() { return outAttrEditHooks(); }

void refresh(OutlineDocument *doc) {
  if (ui().refresh) ui().refresh(doc);
}
void goTo(OutlineDocument *doc, OutlineMember *m) {
  if (ui().goToMember) ui().goToMember(doc, m, 1);
}

size_t memberListSize(uint32_t capacity) {
  return offsetof(OutlineUndoMemberList, entries) + capacity * sizeof(OutlineUndoMemberEntry);
}

// Appends with doubling: the block is grown when the count reaches a power of two.
int appendEntry(OutlineUndoMemberList **list, const OutlineUndoMemberEntry &entry) {
  if (!list || !*list) return OUT_ERR_ARGUMENT;
  uint32_t count = (*list)->count;
  // A new list has room for 1, so a count of 1, 2, 4 or 8 means the block is full: the second
  // entry grows it to 2, the third to 4, the fifth to 8. The list may move, so callers must go on
  // with *list.
  if (count && (count & (count - 1)) == 0) {
    OutlineUndoMemberList *bigger = (OutlineUndoMemberList *)outAlloc(memberListSize(count * 2));
    if (!bigger) return OUT_ERR_MEMORY;
    memcpy(bigger, *list, memberListSize(count));
    outFree(*list);
    *list = bigger;
  }
  (*list)->entries[(*list)->count++] = entry;
  return OUT_OK;
}

bool isAttributeDimension(const OutlineMember *m) {
  return m->generation == 2 && m->dimensionType == OUT_DIM_ATTRIBUTE && m->hasAttributeMembers == 1;
}

// Frees a member that is out of the tree, with its descendants. The children go first and the link
// to them is cleared, so that outFreeMember starts from a member without children.
void freeHeldMember(OutlineDocument *doc, OutlineMember *m) {
  outFreeSiblingChain(m->firstChild, doc ? doc->aliasTables.count : 0);
  m->firstChild = 0;
  outFreeMember(m, doc ? doc->aliasTables.count : 0);
}

void putBack(OutlineMember *m, OutlineMember *parent, OutlineMember *previous) {
  if (previous) outInsertAfter(previous, m);
  else outAddFirstChild(parent, m);
}

// Members of a list leave the selection with their descendants, in one pass over it.
void deselectAll(OutlineDocument *doc, OutlineMember *const *members, uint32_t count,
                 size_t stride) {
  bool any = false;
  for (uint32_t i = 0; i < count; i++) {
    OutlineMember *top = *(OutlineMember *const *)((const char *)members + i * stride);
    for (OutlineMember *m = top; m; m = outWalkSubtree(m, top)) {
      if (m->selectMark) any = true;
      m->selectMark = 0;
    }
  }
  if (any) outDropUnmarkedSelection(doc);
}

void selectMembers(OutlineDocument *doc, OutlineMember *first, OutlineMember *const *rest,
                   uint32_t count, size_t stride) {
  goTo(doc, first);
  for (uint32_t i = 0; i < count; i++)
    outAddToSelection(doc, *(OutlineMember *const *)((const char *)rest + i * stride));
}

OutlineUndoMove *newMovePayload(uint32_t count) {
  size_t size = offsetof(OutlineUndoMove, entries) + (count ? count : 1) * sizeof(OutlineUndoMoveEntry);
  OutlineUndoMove *p = (OutlineUndoMove *)outAlloc(size);
  if (p) p->count = count;
  return p;
}

void fillMoveEntry(OutlineUndoMoveEntry &e, OutlineMember *m) {
  e.member = m;
  e.parent = m->parent;
  e.previousSibling = m->previousSibling;
  e.shareOption = m->shareOption;
}

void insertTableName(OutlineDocument *doc, uint32_t table, char *name) {
  OutlineAliasTables &t = doc->aliasTables;
  // The shift overwrites the last pointer, so its text is freed first. With capacity 4 and table
  // 1, two pointers move from places 1 and 2 to 2 and 3, and place 1 takes the name, which the
  // table then owns.
  outFree(t.names[t.capacity - 1]);
  memmove(&t.names[table + 1], &t.names[table], (t.capacity - 1 - table) * sizeof(char *));
  t.names[table] = name;
  t.count++;
}

// Frees the table's slots without saving them, so that it cannot fail for want of memory.
void clearTableSlots(OutlineDocument *doc, uint32_t table) {
  outFreeAliasTableSlots(doc->root, table);
  for (int i = 0; i < OUT_TIME_SERIES_COUNT; i++)
    if (doc->timeSeries[i]) memset(doc->timeSeries[i]->aliases[table], 0, OUT_TS_ALIAS_SIZE);
}

void clampActiveTable(OutlineDocument *doc) {
  if (doc->aliasTables.currentTable >= doc->aliasTables.count) doc->aliasTables.currentTable = 0;
}

// Each handler returns false when it changed nothing.
bool undoDelete(OutlineDocument *doc, OutlineUndoMemberList *p, bool redo) {
  if (!redo) {
    // Last deleted goes back first. If B and then C are deleted from A, B, C and each is recorded
    // just before it is unlinked, both have A as previous sibling; C goes back after A, then B
    // after A, which restores A, B, C.
    for (uint32_t i = p->count; i-- > 0;) {
      OutlineUndoMemberEntry &e = p->entries[i];
      putBack(e.member, e.parent, e.previousSibling);
      // Any attribute member: its leaves take their keys back.
      if ((e.member->dimensionType == OUT_DIM_ATTRIBUTE || outHasAttrAssociations(e.member)) && attr().restoreMembers)
        attr().restoreMembers(doc, e.member, e.attributeData);
    }
    outClearSessionChanges(doc);
    refresh(doc);
    goTo(doc, p->count ? p->entries[0].member : doc->root);
    return true;
  }
  // Chosen while the member is still linked, since its place among its neighbours is lost once it
  // is unlinked.
  OutlineMember *show = p->count == 1 ? outMemberToSelectAfterDelete(doc, p->entries[0].member) : doc->root;
  outResetChangeCount(doc);
  deselectAll(doc, &p->entries[0].member, p->count, sizeof(OutlineUndoMemberEntry));
  for (uint32_t i = 0; i < p->count; i++) {
    OutlineMember *m = p->entries[i].member;
    if (m->dimensionType == OUT_DIM_ATTRIBUTE) {
      if (attr().removeAssociations) attr().removeAssociations(doc, m);
    } else if (outHasAttrAssociations(m) && attr().clearAssociated) {
      attr().clearAssociated(doc, m);
    }
    outUnlinkMember(m);
    outLogDeleteMember(doc, m);
  }
  refresh(doc);
  goTo(doc, show);
  return true;
}

bool undoMove(OutlineDocument *doc, OutlineUndoMove *old, bool redo) {
  // The present places are noted before a member moves, because the moves change the siblings'
  // links. With no memory nothing has been touched yet and the old record stays.
  OutlineUndoMove *now = newMovePayload(old->count);
  if (!now) return false;
  for (uint32_t i = 0; i < old->count; i++) fillMoveEntry(now->entries[i], old->entries[i].member);
  if (!redo) outClearSessionChanges(doc);
  // Entries go in recorded order: with X, A, B and both A and B moved away, B was noted after A,
  // so A must be back before B can follow it.
  for (uint32_t i = 0; i < old->count; i++) {
    OutlineUndoMoveEntry &e = old->entries[i];
    OutlineMember *m = e.member;
    if (redo) {
      if (i == 0) outResetChangeCount(doc);
      // Logged before the move, while m still gives the place it leaves; e holds the place it goes
      // to.
      outLogMoveMember(doc, m, m->parent, m->previousSibling, e.parent, e.previousSibling);
    }
    m->shareOption = e.shareOption;
    if (e.previousSibling) outMoveOneMember(e.previousSibling, m, OUT_LINK_AFTER, doc);
    else outMoveOneMember(e.parent, m, OUT_LINK_FIRST_CHILD, doc);
  }
  if (ui().rebuildLines) ui().rebuildLines(doc);
  if (old->count)
    selectMembers(doc, old->entries[0].member, &old->entries[1].member, old->count - 1,
                  sizeof(OutlineUndoMoveEntry));
  if (ui().updateCommandStates) ui().updateCommandStates(doc);
  // The selection above reads the old entries, so they cannot be freed earlier. The new payload is
  // set directly, because outSetUndoRecord would free the record, and kind and state must stay for
  // outUndo.
  outFree(old);
  doc->undo.payload = now;
  refresh(doc);
  return true;
}

bool undoAdd(OutlineDocument *doc, OutlineUndoAdd *p, bool redo) {
  OutlineMember *m = p->member;
  if (!redo) {
    // The selection and the attribute hook are dealt with before the unlink; afterwards the record
    // alone holds the member, and outFreeUndoRecord frees it if the undone add is replaced.
    outDeselectMember(doc, m, 1);
    if (attr().undoAdd) attr().undoAdd(doc, m, p->attributeWords);
    outUnlinkMember(m);
    outClearSessionChanges(doc);
    refresh(doc);
    goTo(doc, doc->root);
    return true;
  }
  putBack(m, p->parent, p->previousSibling);
  if (attr().redoAdd) attr().redoAdd(doc, m, p->attributeWords);
  outResetChangeCount(doc);
  outLogAddMember(doc, m, m->parent, m->previousSibling);
  refresh(doc);
  goTo(doc, m);
  return true;
}

bool undoPaste(OutlineDocument *doc, OutlineUndoMemberList *p, bool redo) {
  if (!redo) {
    deselectAll(doc, &p->entries[0].member, p->count, sizeof(OutlineUndoMemberEntry));
    for (uint32_t i = 0; i < p->count; i++) outUnlinkMember(p->entries[i].member);
    outClearSessionChanges(doc);
    refresh(doc);
    goTo(doc, doc->root);
    return true;
  }
  outResetChangeCount(doc);
  // Forward order works here because the places are noted with the pasted members in the tree: for
  // P and Q pasted after X, P follows X and then Q follows P.
  for (uint32_t i = 0; i < p->count; i++) {
    OutlineUndoMemberEntry &e = p->entries[i];
    putBack(e.member, e.parent, e.previousSibling);
    if (e.member->shareOption == OUT_SHARE_SHARED && e.member->generation == 2)
      e.member->shareOption = OUT_SHARE_STORE;
    outLogAddSubtree(doc, e.member);
  }
  if (ui().updateScrollRange) ui().updateScrollRange(doc);
  if (ui().rebuildLines) ui().rebuildLines(doc);
  if (p->count)
    selectMembers(doc, p->entries[0].member, &p->entries[1].member, p->count - 1,
                  sizeof(OutlineUndoMemberEntry));
  if (ui().updateCommandStates) ui().updateCommandStates(doc);
  refresh(doc);
  return true;
}

bool undoRename(OutlineDocument *doc, OutlineUndoRename *p, bool redo) {
  OutlineMember *m = p->member;
  // Only pointers change hands, so the swap needs no memory. After "Sales" was renamed to
  // "Revenue", undo leaves m->name "Sales" and savedName "Revenue"; redo swaps them back. Below
  // the swap savedName is the name just left.
  char *other = m->name;
  m->name = p->savedName;
  p->savedName = other;
  if (!redo) {
    outUndoRenameInLog(doc, p->savedName ? p->savedName : "", m->name ? m->name : "", (int)p->folded);
  } else {
    outResetChangeCount(doc);
    // Cleared before logging, because folding the newly logged rename sets it again through
    // outMarkRenameFolded.
    p->folded = 0;
    outLogRenameMember(doc, m, p->savedName ? p->savedName : "");
  }
  if (attr().renameMember) attr().renameMember(doc, m, p->savedName);
  refresh(doc);
  return true;
}

bool undoSort(OutlineDocument *doc, OutlineUndoSort *old) {
  if (!old->count || !old->entries) return false;
  OutlineMember *parent = old->entries[0].member;
  // Saves the present order before the children are taken out, so the same steps serve undo and
  // redo, and a failed allocation changes nothing.
  OutlineUndoSort *now = outRecordUndoSort(parent);
  if (!now) return false;
  uint32_t noted = parent->expandState;
  // Entry 0 is the parent, so the children start at 1. They are all taken out first; then each is
  // linked behind the one before it, in the saved order.
  for (uint32_t i = 1; i < old->count; i++) outUnlinkMember(old->entries[i].member);
  OutlineMember *previous = 0;
  for (uint32_t i = 1; i < old->count; i++) {
    OutlineMember *c = old->entries[i].member;
    if (previous) outInsertAfter(previous, c);
    else outAddFirstChild(parent, c);
    previous = c;
  }
  // A parent that was not expanded at the start ends collapsed if it has children, whatever the
  // relinking did to its state.
  if (noted != OUT_EXPAND_EXPANDED && parent->firstChild) parent->expandState = OUT_EXPAND_COLLAPSED;
  outFreeUndoSort(old);
  doc->undo.payload = now;
  refresh(doc);
  return true;
}

// The saved value may be wider than the member's field; what is swapped always fits both.
template <class A, class B>
void swapValues(A &a, B &b) {
  A t = a;
  a = (A)b;
  b = (B)t;
}

// Swapping leaves the replaced value in the record, so the same call undoes and redoes. For a
// two-pass change from 0 to 1 the record holds 0; undo gives the member 0 and the record 1.
bool undoProperty(OutlineDocument *doc, uint32_t kind, OutlineUndoProperty *p) {
  for (uint32_t i = 0; i < p->count; i++) {
    OutlineUndoPropertyEntry &e = p->entries[i];
    OutlineMember *m = e.member;
    switch (kind) {
      case OUT_UNDO_CONSOLIDATION: swapValues(e.consolidation, m->consolidation); break;
      case OUT_UNDO_DIMENSION_TYPE: {
        uint32_t type = m->dimensionType;
        uint16_t attributeType = m->attributeType;
        if (ui().applyDimensionType) {
          ui().applyDimensionType(doc, m, e.dimensionType, e.attributeType);
        } else {
          m->dimensionType = e.dimensionType;
          m->attributeType = e.attributeType;
        }
        e.dimensionType = type;
        e.attributeType = attributeType;
        break;
      }
      case OUT_UNDO_TWO_PASS: swapValues(e.twoPass, m->twoPass); break;
      case OUT_UNDO_SHARE: swapValues(e.shareOption, m->shareOption); break;
      case OUT_UNDO_EXPENSE: swapValues(e.expenseReporting, m->expenseReporting); break;
      case OUT_UNDO_TIME_BALANCE:
        swapValues(e.timeBalance, m->timeBalance);
        swapValues(e.skip, m->skip);
        break;
      case OUT_UNDO_SKIP: swapValues(e.skip, m->skip); break;
      case OUT_UNDO_ATTRIBUTE_TYPE: {
        uint16_t attributeType = m->attributeType;
        if (ui().applyAttributeType) ui().applyAttributeType(doc, m, e.attributeType);
        else m->attributeType = e.attributeType;
        e.attributeType = attributeType;
        break;
      }
    }
    if (ui().repaintMember) ui().repaintMember(doc, m);
    if (ui().refreshButtonGroup) {
      // Indexed by undo kind, so the places must stay in step with the kinds' values. The nonzero
      // entries are ids that outPropertyUndoKind knows as well, such as 113 for two-pass. A 0
      // refreshes nothing, and kinds from 15 up other than the attribute type get 0.
      static const uint32_t groups[] = {0, 0, 0, 0, 0, 0, 0, 0, 107, 103, 113, 119, 118, 115, 125};
      uint32_t group = kind == OUT_UNDO_ATTRIBUTE_TYPE ? 130 : kind < 15 ? groups[kind] : 0;
      if (group) ui().refreshButtonGroup(doc, group);
      if (kind == OUT_UNDO_TIME_BALANCE) ui().refreshButtonGroup(doc, 125);
    }
  }
  if (kind == OUT_UNDO_DIMENSION_TYPE || kind == OUT_UNDO_ATTRIBUTE_TYPE) refresh(doc);
  return true;
}

bool undoAlias(OutlineDocument *doc, uint32_t kind, void *payload, bool redo) {
  OutlineAliasTables &tables = doc->aliasTables;
  switch (kind) {
    case OUT_UNDO_ALIAS_SET: {
      OutlineUndoAliasSet *p = (OutlineUndoAliasSet *)payload;
      swapValues(p->table, tables.currentTable);
      clampActiveTable(doc);
      break;
    }
    case OUT_UNDO_ALIAS_RENAME: {
      OutlineUndoAliasRename *p = (OutlineUndoAliasRename *)payload;
      if (p->table >= tables.capacity) return false;
      swapValues(p->savedName, tables.names[p->table]);
      return true;
    }
    case OUT_UNDO_ALIAS_CREATE: {
      OutlineUndoAliasCreate *p = (OutlineUndoAliasCreate *)payload;
      if (p->table >= tables.capacity) return false;
      if (!redo) {
        clearTableSlots(doc, p->table);
        // The record keeps the name while the table is gone. Redo hands it back and clears
        // heldName, so that freeing the record does not free a name in use.
        p->heldName = tables.names[p->table];
        tables.names[p->table] = 0;
        tables.count--;
        if (p->madeActive) tables.currentTable = p->previousActive;
        clampActiveTable(doc);
      } else {
        tables.names[p->table] = p->heldName;
        p->heldName = 0;
        tables.count++;
        if (p->madeActive) {
          p->previousActive = tables.currentTable;
          tables.currentTable = p->table;
        }
      }
      break;
    }
    case OUT_UNDO_ALIAS_COPY: {
      OutlineUndoAliasCopy *p = (OutlineUndoAliasCopy *)payload;
      if (p->target >= tables.capacity || p->source >= tables.capacity) return false;
      if (!redo) {
        clearTableSlots(doc, p->target);
        if (p->targetCreated) {
          p->heldName = tables.names[p->target];
          tables.names[p->target] = 0;
          tables.count--;
          clampActiveTable(doc);
        } else {
          outPutBackAliasTable(doc, p->target, &p->saved);
        }
      } else {
        // For a target that existed before, redo saves its contents again before overwriting them;
        // if that fails, the copy is not made.
        if (p->targetCreated) {
          tables.names[p->target] = p->heldName;
          p->heldName = 0;
          tables.count++;
        } else if (outTakeAliasTable(doc, p->target, &p->saved) != OUT_OK) {
          return false;
        }
        outCopyAliasTableSlots(doc, p->source, p->target);
      }
      break;
    }
    case OUT_UNDO_ALIAS_CLEAR: {
      OutlineUndoAliasClear *p = (OutlineUndoAliasClear *)payload;
      if (p->table >= tables.capacity) return false;
      if (!redo) outPutBackAliasTable(doc, p->table, &p->saved);
      else if (outTakeAliasTable(doc, p->table, &p->saved) != OUT_OK) return false;
      break;
    }
    case OUT_UNDO_ALIAS_DELETE: {
      OutlineUndoAliasDelete *p = (OutlineUndoAliasDelete *)payload;
      if (p->table == 0 || p->table >= tables.capacity) return false;
      if (!redo) {
        // The name list makes room first, then outInsertAliasSlot does the same for the slots, and
        // only then do the saved aliases go in. savedName is cleared because the table now owns
        // the text.
        insertTableName(doc, p->table, p->savedName);
        p->savedName = 0;
        outInsertAliasSlot(doc, p->table);
        outPutBackAliasTable(doc, p->table, &p->saved);
        tables.currentTable = p->activeTable;
        clampActiveTable(doc);
      } else {
        // Noted before the delete, so that undo gets the number as it was, and stored once the
        // delete has worked.
        uint32_t active = tables.currentTable;
        if (outDeleteAliasTableSlots(doc, p->table, &p->saved, &p->savedName) != OUT_OK) return false;
        p->activeTable = active;
      }
      break;
    }
    default:
      return false;
  }
  refresh(doc);
  return true;
}

}  // namespace

// The table has one string id for each kind from 0 to 22, in the order of the kinds' values; a
// kind past the end gives OUT_STR_UNDO_NONE. A new kind needs its place here.
uint32_t outUndoMenuString(uint32_t kind) {
  static const uint16_t strings[] = {86, 86, 67, 68, 69, 70,  141, 71, 72, 73, 75, 180,
                                     140, 77, 181, 79, 80, 81, 82,  83, 84, 85, 373};
  return kind < sizeof strings / sizeof strings[0] ? strings[kind] : (uint32_t)OUT_STR_UNDO_NONE;
}

void outReleaseEditing(OutlineDocument *doc) {
  // Only the entries: the tree may already be gone (its owner frees it separately).
  outFreeMemberRefList(doc->selection);
  doc->selection = doc->selectionTail = 0;
  doc->selectionCount = 0;
  doc->selectionAnchor = 0;
  outFreeUndoRecord(doc);
}

// Has three uses. OUT_UNDO_MARK_UNDONE sets state to 1 and keeps the payload; a payload, or
// OUT_UNDO_NONE, replaces the record; another kind with a null payload marks a finished redo with
// state 0. The document takes over the payload, which must not be the one already installed, since
// the old record is freed first.
void outSetUndoRecord(OutlineDocument *doc, uint32_t kind, void *payload) {
  if (!doc) return;
  doc->releaseEditing = outReleaseEditing;
  if (kind == OUT_UNDO_MARK_UNDONE) {
    doc->undo.state = 1;
  } else if (payload || kind == OUT_UNDO_NONE) {
    outFreeUndoRecord(doc);
    doc->undo.kind = (uint8_t)kind;
    doc->undo.payload = payload;
  } else {
    doc->undo.state = 0;
  }
  uint32_t id = outUndoMenuString(kind);
  if (ui().setUndoMenu) ui().setUndoMenu(doc, id, id != OUT_STR_UNDO_NONE);
}

// Detached members belong to the record and linked ones to the tree: a delete in force (state 0)
// has its members outside, a paste or add has them outside once undone (state 1). With the wrong
// state this would free members still in the tree or leak detached ones.
void outFreeUndoRecord(OutlineDocument *doc) {
  if (!doc) return;
  OutlineUndoRecord &u = doc->undo;
  void *p = u.payload;
  if (p) {
    switch (u.kind) {
      case OUT_UNDO_DELETE:
        outFreeUndoMemberList(doc, (OutlineUndoMemberList *)p, u.state == 0);
        // The list function has freed the payload itself, so p is cleared to keep outFree below
        // from freeing it again.
        p = 0;
        break;
      case OUT_UNDO_PASTE:
        outFreeUndoMemberList(doc, (OutlineUndoMemberList *)p, u.state == 1);
        p = 0;
        break;
      case OUT_UNDO_ADD:
        if (u.state == 1) freeHeldMember(doc, ((OutlineUndoAdd *)p)->member);
        break;
      case OUT_UNDO_RENAME: outFree(((OutlineUndoRename *)p)->savedName); break;
      case OUT_UNDO_SORT:
        outFreeUndoSort((OutlineUndoSort *)p);
        p = 0;
        break;
      case OUT_UNDO_ALIAS_RENAME: outFree(((OutlineUndoAliasRename *)p)->savedName); break;
      case OUT_UNDO_ALIAS_CREATE: outFree(((OutlineUndoAliasCreate *)p)->heldName); break;
      case OUT_UNDO_ALIAS_COPY:
        outFree(((OutlineUndoAliasCopy *)p)->heldName);
        outFreeSavedTable(&((OutlineUndoAliasCopy *)p)->saved);
        break;
      case OUT_UNDO_ALIAS_CLEAR: outFreeSavedTable(&((OutlineUndoAliasClear *)p)->saved); break;
      case OUT_UNDO_ALIAS_DELETE:
        outFreeSavedTable(&((OutlineUndoAliasDelete *)p)->saved);
        outFree(((OutlineUndoAliasDelete *)p)->savedName);
        break;
    }
    outFree(p);
  }
  u.kind = OUT_UNDO_NONE;
  u.state = 0;
  u.payload = 0;
}

void outUndo(OutlineDocument *doc) {
  if (!doc || !doc->undo.payload) return;
  uint32_t kind = doc->undo.kind;
  if (kind < OUT_UNDO_DELETE || kind > OUT_UNDO_ATTRIBUTE_TYPE || kind == OUT_UNDO_MARK_UNDONE) return;
  bool redo = doc->undo.state == 1;
  void *p = doc->undo.payload;
  bool done = false;
  switch (kind) {
    case OUT_UNDO_DELETE: done = undoDelete(doc, (OutlineUndoMemberList *)p, redo); break;
    case OUT_UNDO_MOVE: done = undoMove(doc, (OutlineUndoMove *)p, redo); break;
    case OUT_UNDO_ADD: done = undoAdd(doc, (OutlineUndoAdd *)p, redo); break;
    case OUT_UNDO_PASTE: done = undoPaste(doc, (OutlineUndoMemberList *)p, redo); break;
    case OUT_UNDO_RENAME: done = undoRename(doc, (OutlineUndoRename *)p, redo); break;
    case OUT_UNDO_SORT: done = undoSort(doc, (OutlineUndoSort *)p); break;
    case OUT_UNDO_ALIAS_SET:
    case OUT_UNDO_ALIAS_RENAME:
    case OUT_UNDO_ALIAS_CREATE:
    case OUT_UNDO_ALIAS_COPY:
    case OUT_UNDO_ALIAS_CLEAR:
    case OUT_UNDO_ALIAS_DELETE: done = undoAlias(doc, kind, p, redo); break;
    default: done = undoProperty(doc, kind, (OutlineUndoProperty *)p); break;
  }
  // After false, record and state are as before, so the same step can be tried again. Move and
  // sort install a new payload and free the old one, so p must not be used from here on.
  if (!done) return;
  // With a null payload this turns the state alone: from 0 to 1 after an undo, from 1 to 0 after a
  // redo.
  outSetUndoRecord(doc, redo ? kind : (uint32_t)OUT_UNDO_MARK_UNDONE, 0);
  bool structural = kind <= OUT_UNDO_PASTE || kind == OUT_UNDO_SORT || kind == OUT_UNDO_SHARE;
  if (ui().setModified)
    ui().setModified(doc, structural ? OUT_MODIFIED_STRUCTURE : OUT_MODIFIED_PROPERTY);
}

OutlineUndoMemberList *outNewUndoMemberList() {
  return (OutlineUndoMemberList *)outAlloc(memberListSize(1));
}

// Call this while the member is still linked, as its parent and previous sibling are read here.
int outAddDeletedToUndo(OutlineDocument *doc, OutlineUndoMemberList **list, OutlineMember *member) {
  if (!member) return OUT_ERR_ARGUMENT;
  OutlineUndoMemberEntry e = {member, member->parent, member->previousSibling, 0};
  // Attribute data is saved after the append has worked, so that it has an entry to own it; *list
  // is read again because the append may have moved it.
  int sts = appendEntry(list, e);
  if (sts == OUT_OK && isAttributeDimension(member) && attr().saveUndo)
    (*list)->entries[(*list)->count - 1].attributeData = attr().saveUndo(doc, member);
  return sts;
}

int outAddPastedToUndo(OutlineUndoMemberList **list, OutlineMember *member) {
  if (!member) return OUT_ERR_ARGUMENT;
  // The place stays empty until outFixPastedUndoPositions, which has to run once the members are
  // linked and before a redo needs the places.
  OutlineUndoMemberEntry e = {member, 0, 0, 0};
  return appendEntry(list, e);
}

void outFixPastedUndoPositions(OutlineUndoMemberList *list) {
  for (uint32_t i = 0; list && i < list->count; i++) {
    list->entries[i].parent = list->entries[i].member->parent;
    list->entries[i].previousSibling = list->entries[i].member->previousSibling;
  }
}

void outFreeUndoMemberList(OutlineDocument *doc, OutlineUndoMemberList *list, int freeMembers) {
  if (!list) return;
  for (uint32_t i = 0; i < list->count; i++) {
    OutlineUndoMemberEntry &e = list->entries[i];
    // The record owns the attribute data in both states; putting members back only lends it.
    if (e.attributeData && attr().freeUndo) attr().freeUndo(doc, e.attributeData, 2);
    if (freeMembers) freeHeldMember(doc, e.member);
  }
  outFree(list);
}

// Call before the members move. An empty list or a failed allocation clears the record, because
// the older one would no longer fit the outline after this edit.
void outRecordUndoMove(OutlineDocument *doc, MemberRef *list) {
  uint32_t count = 0;
  for (MemberRef *e = list; e; e = e->next) count++;
  OutlineUndoMove *p = count ? newMovePayload(count) : 0;
  if (!p) {
    outSetUndoRecord(doc, OUT_UNDO_NONE, 0);
    return;
  }
  uint32_t i = 0;
  for (MemberRef *e = list; e; e = e->next) fillMoveEntry(p->entries[i++], e->member);
  outSetUndoRecord(doc, OUT_UNDO_MOVE, p);
}

void outRecordUndoAdd(OutlineDocument *doc, OutlineMember *member, uint32_t editKind) {
  OutlineUndoAdd *p = member ? (OutlineUndoAdd *)outAlloc(sizeof(OutlineUndoAdd)) : 0;
  if (!p) {
    outSetUndoRecord(doc, OUT_UNDO_NONE, 0);
    return;
  }
  p->member = member;
  p->parent = member->parent;
  p->previousSibling = member->previousSibling;
  if (attr().recordAdd) attr().recordAdd(doc, member, editKind, p->attributeWords);
  else p->attributeWords[0] = editKind;
  outSetUndoRecord(doc, OUT_UNDO_ADD, p);
}

void outRecordUndoRename(OutlineDocument *doc, OutlineMember *member, const char *oldName) {
  OutlineUndoRename *p = member ? (OutlineUndoRename *)outAlloc(sizeof(OutlineUndoRename)) : 0;
  if (p && oldName && !(p->savedName = outStrDup(oldName))) {
    outFree(p);
    p = 0;
  }
  if (!p) {
    outSetUndoRecord(doc, OUT_UNDO_NONE, 0);
    return;
  }
  p->member = member;
  // The rename is logged after this record is made; folding it must reach the record.
  if (!doc->renameFolded) outListenForRenameFolding(doc);
  outSetUndoRecord(doc, OUT_UNDO_RENAME, p);
}

// Returns the parent and its children in their present order without installing them; the caller
// installs the result or frees it with outFreeUndoSort.
OutlineUndoSort *outRecordUndoSort(OutlineMember *parent) {
  if (!parent) return 0;
  uint32_t count = 1 + outCountDirectChildren(parent);
  OutlineUndoSort *p = (OutlineUndoSort *)outAlloc(sizeof(OutlineUndoSort));
  OutlineUndoSortEntry *entries =
      p ? (OutlineUndoSortEntry *)outAlloc(count * sizeof(OutlineUndoSortEntry)) : 0;
  if (!entries) {
    outFree(p);
    return 0;
  }
  p->count = count;
  p->entries = entries;
  OutlineMember *m = parent;
  // i is raised before m is chosen: for parent P with children A and B, count is 3 and m runs from
  // P to firstChild A at i = 1, then to B at i = 2.
  for (uint32_t i = 0; i < count; i++, m = i == 1 ? parent->firstChild : m->nextSibling) {
    entries[i].member = m;
    entries[i].parent = m->parent;
    entries[i].previousSibling = m->previousSibling;
  }
  return p;
}

void outFreeUndoSort(OutlineUndoSort *sort) {
  if (!sort) return;
  outFree(sort->entries);
  outFree(sort);
}

// Maps a property command to the undo kind that restores its fields, for example 109 to
// consolidation and 115 to time balance. An unknown id gives 0, and outRecordUndoProperty then
// clears the record.
uint32_t outPropertyUndoKind(uint32_t id) {
  if ((id >= 102 && id <= 106) || id == 129) return OUT_UNDO_DIMENSION_TYPE;
  if (id >= 107 && id <= 112) return OUT_UNDO_CONSOLIDATION;
  if (id == 113) return OUT_UNDO_TWO_PASS;
  if (id >= 114 && id <= 117) return OUT_UNDO_TIME_BALANCE;
  if (id == 118) return OUT_UNDO_EXPENSE;
  if (id >= 119 && id <= 124) return OUT_UNDO_SHARE;
  if (id >= 125 && id <= 128) return OUT_UNDO_SKIP;
  if (id >= 130 && id <= 133) return OUT_UNDO_ATTRIBUTE_TYPE;
  return 0;
}

void outRecordUndoProperty(OutlineDocument *doc, uint32_t commandId) {
  uint32_t kind = outPropertyUndoKind(commandId);
  uint32_t count = outCountSelection(doc);
  OutlineUndoProperty *p = 0;
  if (kind && count) {
    size_t size = offsetof(OutlineUndoProperty, entries) + count * sizeof(OutlineUndoPropertyEntry);
    p = (OutlineUndoProperty *)outAlloc(size);
  }
  if (!p) {
    outSetUndoRecord(doc, OUT_UNDO_NONE, 0);
    return;
  }
  // Must run before the command changes the members. The same fields are saved for each of them
  // whatever the kind, and undoProperty swaps back those its kind needs. The block was sized from
  // the selection count, so the list must not be longer than that.
  for (MemberRef *e = doc->selection; e; e = e->next) {
    OutlineUndoPropertyEntry &s = p->entries[p->count++];
    OutlineMember *m = e->member;
    s.member = m;
    s.consolidation = m->consolidation;
    s.dimensionType = m->dimensionType;
    s.twoPass = m->twoPass;
    s.expenseReporting = m->expenseReporting;
    s.timeBalance = m->timeBalance;
    s.skip = m->skip;
    s.shareOption = m->shareOption;
    s.attributeType = m->attributeType;
  }
  outSetUndoRecord(doc, kind, p);
}

void outRecordUndoAliasSet(OutlineDocument *doc, uint32_t previousTable) {
  OutlineUndoAliasSet *p = (OutlineUndoAliasSet *)outAlloc(sizeof(OutlineUndoAliasSet));
  if (p) p->table = previousTable;
  outSetUndoRecord(doc, p ? OUT_UNDO_ALIAS_SET : OUT_UNDO_NONE, p);
}

// Takes over oldName: it is freed here when no record can be made, and otherwise goes with the
// record.
void outRecordUndoAliasRename(OutlineDocument *doc, uint32_t table, char *oldName) {
  OutlineUndoAliasRename *p = (OutlineUndoAliasRename *)outAlloc(sizeof(OutlineUndoAliasRename));
  if (!p) {
    outFree(oldName);
    outSetUndoRecord(doc, OUT_UNDO_NONE, 0);
    return;
  }
  p->table = table;
  p->savedName = oldName;
  outSetUndoRecord(doc, OUT_UNDO_ALIAS_RENAME, p);
}

void outRecordUndoAliasCreate(OutlineDocument *doc, uint32_t table, uint32_t madeActive) {
  OutlineUndoAliasCreate *p = (OutlineUndoAliasCreate *)outAlloc(sizeof(OutlineUndoAliasCreate));
  if (p) {
    p->table = table;
    p->madeActive = madeActive;
  }
  outSetUndoRecord(doc, p ? OUT_UNDO_ALIAS_CREATE : OUT_UNDO_NONE, p);
}

void outRecordUndoAliasCopy(OutlineDocument *doc, uint32_t source, uint32_t target,
                            uint32_t targetCreated, OutlineSavedTable *saved) {
  OutlineUndoAliasCopy *p = (OutlineUndoAliasCopy *)outAlloc(sizeof(OutlineUndoAliasCopy));
  if (!p) {
    outFreeSavedTable(saved);
    outSetUndoRecord(doc, OUT_UNDO_NONE, 0);
    return;
  }
  p->source = source;
  p->target = target;
  p->targetCreated = targetCreated;
  // The saved aliases move into the record and the caller's structure is zeroed, so that the two
  // do not free the same texts.
  if (saved) {
    p->saved = *saved;
    memset(saved, 0, sizeof *saved);
  }
  outSetUndoRecord(doc, OUT_UNDO_ALIAS_COPY, p);
}

void outRecordUndoAliasClear(OutlineDocument *doc, uint32_t table, OutlineSavedTable *saved) {
  OutlineUndoAliasClear *p = (OutlineUndoAliasClear *)outAlloc(sizeof(OutlineUndoAliasClear));
  if (!p) {
    outFreeSavedTable(saved);
    outSetUndoRecord(doc, OUT_UNDO_NONE, 0);
    return;
  }
  p->table = table;
  if (saved) {
    p->saved = *saved;
    memset(saved, 0, sizeof *saved);
  }
  outSetUndoRecord(doc, OUT_UNDO_ALIAS_CLEAR, p);
}

// Takes over both the saved slots and tableName, on failure too, so the caller must not free them
// afterwards.
void outRecordUndoAliasDelete(OutlineDocument *doc, uint32_t table, OutlineSavedTable *saved,
                              uint32_t activeTable, char *tableName) {
  OutlineUndoAliasDelete *p = (OutlineUndoAliasDelete *)outAlloc(sizeof(OutlineUndoAliasDelete));
  if (!p) {
    outFreeSavedTable(saved);
    outFree(tableName);
    outSetUndoRecord(doc, OUT_UNDO_NONE, 0);
    return;
  }
  p->table = table;
  p->activeTable = activeTable;
  p->savedName = tableName;
  if (saved) {
    p->saved = *saved;
    memset(saved, 0, sizeof *saved);
  }
  outSetUndoRecord(doc, OUT_UNDO_ALIAS_DELETE, p);
}

void outMarkRenameFolded(OutlineDocument *doc, uint32_t flag) {
  if (doc && doc->undo.kind == OUT_UNDO_RENAME && doc->undo.payload)
    ((OutlineUndoRename *)doc->undo.payload)->folded = flag;
}

// The callback stays with the document and looks up the record when it is called, so it serves
// later renames as well.
void outListenForRenameFolding(OutlineDocument *doc) {
  if (doc) doc->renameFolded = [](OutlineDocument *d) { outMarkRenameFolded(d, 1); };
}
