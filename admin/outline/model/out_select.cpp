// The selection list of a document, and deleting and moving the selected members.
//
// Each member counts its own entries (selectMark), so membership and ancestor tests read
// marks instead of searching the list, and a deselection unmarks first and then drops every
// unmarked entry in one pass.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "out_edit.h"
#include "out_walk.h"

namespace {

const OutlineEditorHooks &ui() { return outEditorHooks(); }

// Clears the marks of the member (and its descendants); true when any was marked.
bool unmark(OutlineMember *member, bool withDescendants) {
  bool any = false;
  for (OutlineMember *m = member; m; m = withDescendants ? outWalkSubtree(m, member) : 0) {
    if (m->selectMark) any = true;
    m->selectMark = 0;
  }
  return any;
}

}  // namespace

void outDropUnmarkedSelection(OutlineDocument *doc) {
  MemberRef **at = &doc->selection;
  MemberRef *tail = 0;
  uint32_t count = 0;
  while (*at) {
    MemberRef *e = *at;
    if (e->member && e->member->selectMark) {
      tail = e;
      count++;
      at = &e->next;
    } else {
      *at = e->next;
      outFree(e);
    }
  }
  doc->selectionTail = tail;
  doc->selectionCount = count;
  if (doc->selectionAnchor && !doc->selectionAnchor->selectMark) doc->selectionAnchor = 0;
}

namespace {

void dropUnmarked(OutlineDocument *doc) { outDropUnmarkedSelection(doc); }

// "Has a selected strict ancestor", remembered for every member passed on the way up, so
// that testing a whole selection visits each ancestor once.
class AncestorTest {
 public:
  bool operator()(const OutlineMember *m) {
    std::vector<const OutlineMember *> passed;
    bool result = false;
    for (const OutlineMember *a = m->parent; a; a = a->parent) {
      if (a->selectMark) {
        result = true;
        break;
      }
      auto it = known_.find(a);
      if (it != known_.end()) {
        result = it->second;
        break;
      }
      passed.push_back(a);
    }
    for (const OutlineMember *p : passed) known_[p] = result;
    return result;
  }

 private:
  std::unordered_map<const OutlineMember *, bool> known_;
};

}  // namespace

void outClearSelection(OutlineDocument *doc) {
  if (!doc) return;
  MemberRef *e = doc->selection;
  while (e) {
    MemberRef *next = e->next;
    if (e->member) e->member->selectMark = 0;
    outFree(e);
    e = next;
  }
  doc->selection = doc->selectionTail = 0;
  doc->selectionAnchor = 0;
  doc->selectionCount = 0;
}

MemberRef *outAddToSelection(OutlineDocument *doc, OutlineMember *member) {
  if (!doc || !member) return 0;
  MemberRef *e = (MemberRef *)outAlloc(sizeof(MemberRef));
  if (!e) return 0;
  e->member = member;
  doc->releaseEditing = outReleaseEditing;
  if (doc->selectionTail) doc->selectionTail->next = e;
  else doc->selection = e;
  doc->selectionTail = e;
  doc->selectionCount++;
  doc->selectionAnchor = member;
  member->selectMark++;
  return e;
}

void outDeselectMember(OutlineDocument *doc, OutlineMember *member, int withDescendants) {
  if (!doc || !member) return;
  if (unmark(member, withDescendants != 0)) dropUnmarked(doc);
}

int outIsSelected(OutlineDocument *doc, const OutlineMember *member) {
  return doc && member && member->selectMark ? 1 : 0;
}

int outHasSelectedAncestor(OutlineDocument *doc, const OutlineMember *member) {
  if (!doc || !member) return 0;
  for (const OutlineMember *a = member->parent; a; a = a->parent)
    if (a->selectMark) return 1;
  return 0;
}

int outIsSelectedOrUnderSelected(OutlineDocument *doc, const OutlineMember *member) {
  return outIsSelected(doc, member) || outHasSelectedAncestor(doc, member);
}

uint32_t outCountSelection(OutlineDocument *doc) { return doc ? doc->selectionCount : 0; }

int outSelectionHasRoot(OutlineDocument *doc) {
  for (MemberRef *e = doc ? doc->selection : 0; e; e = e->next)
    if (e->member && e->member->generation == 1) return 1;
  return 0;
}

int outSelectionInOneDimension(OutlineDocument *doc) {
  if (!doc || !doc->selection) return 1;
  OutlineMember *dim = outGetDimension(doc->selection->member);
  for (MemberRef *e = doc->selection->next; e; e = e->next)
    if (outGetDimension(e->member) != dim) return 0;
  return 1;
}

int outSelectionAtOneGeneration(OutlineDocument *doc) {
  if (!doc || !doc->selection) return 1;
  uint32_t generation = doc->selection->member->generation;
  for (MemberRef *e = doc->selection->next; e; e = e->next)
    if (e->member->generation != generation) return 0;
  return 1;
}

namespace {

// Entries stably sorted by the position the walk gave their members; those without one
// (not in the tree) are freed. Returns the kept count and the new tail.
template <class Position>
MemberRef *relink(std::vector<MemberRef *> &entries, Position position, MemberRef **tail,
                  uint32_t *kept) {
  std::stable_sort(entries.begin(), entries.end(),
                   [&](MemberRef *a, MemberRef *b) { return position(a) < position(b); });
  MemberRef *head = 0, **at = &head;
  *tail = 0;
  *kept = 0;
  for (MemberRef *e : entries) {
    if (position(e) == UINT32_MAX) {
      outFree(e);
      continue;
    }
    *at = e;
    at = &e->next;
    *tail = e;
    ++*kept;
  }
  *at = 0;
  return head;
}

}  // namespace

// One numbering walk over the tree gives every listed member its display position, and the
// entries are sorted by it (stable, so duplicates keep their order). For the selection the
// positions are kept in the members' marks for the while, so no lookup table is needed.
void outSortSelectionByTree(OutlineDocument *doc, MemberRef **list) {
  if (!doc || !list || !*list) return;
  std::vector<MemberRef *> entries;
  for (MemberRef *e = *list; e; e = e->next) entries.push_back(e);
  MemberRef *tail;
  uint32_t kept, number = 0;
  if (list == &doc->selection) {
    const uint32_t unplaced = UINT32_MAX;
    std::vector<OutlineMember *> members;
    for (MemberRef *e : entries) members.push_back(e->member);
    for (OutlineMember *m : members) m->selectMark = unplaced;
    for (OutlineMember *m = doc->root; m; m = outWalkSubtree(m, doc->root), number++)
      if (m->selectMark == unplaced) m->selectMark = number;
    *list = relink(entries, [](MemberRef *e) { return e->member->selectMark; }, &tail, &kept);
    // Marks count entries again: none for the dropped members, one per kept entry.
    for (OutlineMember *m : members) m->selectMark = 0;
    for (MemberRef *e = *list; e; e = e->next) e->member->selectMark++;
    doc->selectionTail = tail;
    doc->selectionCount = kept;
    if (doc->selectionAnchor && !doc->selectionAnchor->selectMark) doc->selectionAnchor = 0;
    return;
  }
  std::unordered_map<const OutlineMember *, uint32_t> position;
  for (MemberRef *e : entries) position.emplace(e->member, UINT32_MAX);
  uint32_t found = 0;
  for (OutlineMember *m = doc->root; m && found < position.size(); m = outWalkSubtree(m, doc->root), number++) {
    auto it = position.find(m);
    if (it != position.end()) {
      it->second = number;
      found++;
    }
  }
  *list = relink(entries, [&](MemberRef *e) { return position[e->member]; }, &tail, &kept);
}

MemberRef *outFindInRefList(MemberRef *list, const OutlineMember *member) {
  for (MemberRef *e = list; e && member; e = e->next)
    if (e->member == member) return e;
  return 0;
}

void outFreeMemberRefList(MemberRef *list) {
  while (list) {
    MemberRef *next = list->next;
    outFree(list);
    list = next;
  }
}

int outDeleteSelection(OutlineDocument *doc) {
  if (!doc) return OUT_ERR_ARGUMENT;
  if (outSelectionHasRoot(doc)) {
    if (ui().messageBox) ui().messageBox(doc, OUT_STR_NO_DELETE_ROOT, OUT_MB_OK);
    return OUT_ERR_ARGUMENT;
  }
  const OutlineAttrEditHooks &attr = outAttrEditHooks();
  OutlineUndoMemberList *list = outNewUndoMemberList();
  // Without memory for the record the deletion still stands, but cannot be undone: the
  // members then go at once instead of staying with a record that lacks some of them.
  bool noRecord = !list;
  uint32_t deleted = 0;
  AncestorTest hasSelectedAncestor;
  // Entries in list order; a member whose ancestor is selected goes with that ancestor.
  for (MemberRef *e = doc->selection; e; e = e->next) {
    OutlineMember *m = e->member;
    if (!m || !m->selectMark || hasSelectedAncestor(m)) continue;
    if (m->dimensionType == OUT_DIM_ATTRIBUTE) {
      if (attr.removeAssociations) attr.removeAssociations(doc, m);
    } else if (outHasAttrAssociations(m) && attr.updateDimension) {
      attr.updateDimension(doc, m);
    }
    bool held = !noRecord && outAddDeletedToUndo(doc, &list, m) == OUT_OK;
    unmark(m, true);
    outUnlinkMember(m);
    if (deleted++ == 0) outResetChangeCount(doc);
    outLogDeleteMember(doc, m);
    if (!held) {
      noRecord = true;
      outFreeSiblingChain(m->firstChild, doc->aliasTables.count);
      outFreeMember(m, doc->aliasTables.count);
    }
  }
  dropUnmarked(doc);
  if (!deleted) {
    outFreeUndoMemberList(doc, list, 0);
    return OUT_OK;
  }
  if (noRecord) {
    outFreeUndoMemberList(doc, list, 1);
    outSetUndoRecord(doc, OUT_UNDO_NONE, 0);
  } else {
    outSetUndoRecord(doc, OUT_UNDO_DELETE, list);
  }
  if (ui().setModified) ui().setModified(doc, OUT_MODIFIED_STRUCTURE);
  return OUT_OK;
}

OutlineMember *outMemberToSelectAfterDelete(OutlineDocument *doc, OutlineMember *member) {
  if (!doc || !member) return doc ? doc->root : 0;
  for (OutlineMember *n = outNextVisibleMember(member, 1); n; n = outNextVisibleMember(n, 1)) {
    bool descendant = n != member && outIsInSubtree(member, n);
    bool sibling = n->parent == member->parent;
    if (!descendant && !sibling) break;
    if (!outIsSelectedOrUnderSelected(doc, n)) return n;
  }
  OutlineMember *previous = outPrevVisibleMember(member, 1);
  return previous ? previous : doc->root;
}

int outMoveSelection(OutlineDocument *doc, OutlineMember *target, MemberRef *list, int mode) {
  if (!doc || !target || !list) return OUT_ERR_ARGUMENT;
  std::unordered_set<const OutlineMember *> listed;
  for (MemberRef *e = list; e; e = e->next) listed.insert(e->member);
  if (listed.count(target)) return OUT_ERR_ARGUMENT;
  for (const OutlineMember *a = target->parent; a; a = a->parent) {
    if (listed.count(a)) {
      if (ui().messageBox)
        ui().messageBox(doc, OUT_STR_NO_MOVE_INTO_SUBTREE, OUT_MB_ICONEXCLAMATION);
      return OUT_ERR_ARGUMENT;
    }
  }
  outResetChangeCount(doc);
  OutlineMember *previous = 0;
  for (MemberRef *e = list; e; e = e->next) {
    OutlineMember *m = e->member;
    bool firstChild = !previous && mode == OUT_LINK_FIRST_CHILD;
    OutlineMember *after = previous ? previous : target;
    OutlineMember *newParent = firstChild ? target : after->parent;
    outLogMoveMember(doc, m, m->parent, m->previousSibling, newParent, firstChild ? 0 : after);
    outMoveOneMember(after, m, firstChild ? OUT_LINK_FIRST_CHILD : OUT_LINK_AFTER, doc);
    previous = m;
  }
  if (ui().refresh) ui().refresh(doc);
  if (ui().setModified) ui().setModified(doc, OUT_MODIFIED_STRUCTURE);
  return OUT_OK;
}
