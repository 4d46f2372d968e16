// The attribute manager of a document: reading associations back after a load, building the
// association entries and matrices of a save, association texts and lists.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <memory>
#include <new>

#include "out_attrmgr.h"
#include "out_walk.h"

namespace {

// Keeps the links between base members and attribute members in step between the outline tree and
// its stored form. A base dimension holds an array of attribute dimensions and its members hold
// parallel arrays of slot pointers, so index i means the same association in both. Creating the
// manager keys the attribute leaves, then fills those arrays from the matrices; preparing a save
// renumbers the members and turns the arrays back into entries and bits, which finishing the save
// releases. The other entry points read the arrays for texts, lists and checks. Failures are
// thrown inside and become status codes in outAttrGuard.
void traceSkip(const char *what, uint32_t a, uint32_t b) {
  char line[160];
  snprintf(line, sizeof line, "Attribute manager: %s (%u, %u) skipped\n", what, (unsigned)a, (unsigned)b);
  outAttrTrace(line);
}

std::vector<OutlineMember *> dimensionsOf(OutlineDocument *doc) {
  std::vector<OutlineMember *> dims;
  for (OutlineMember *d = doc->root ? doc->root->firstChild : 0; d; d = d->nextSibling) dims.push_back(d);
  return dims;
}

bool isAttributeDimension(const OutlineMember *d) { return d && d->dimensionType == OUT_DIM_ATTRIBUTE; }

// Members of an attribute dimension by member number (the dimension's own number included).
std::vector<OutlineMember *> membersByNumber(OutlineMember *dim) {
  // Sized by the dimension's own number, which therefore has to be the highest in it. Numbers that
  // no member carries stay null, so callers must test the entry they read.
  std::vector<OutlineMember *> table((size_t)dim->memberNumber + 1, nullptr);
  for (OutlineMember *m = dim; m; m = outWalkSubtree(m, dim)) {
    if (m->memberNumber < table.size()) table[m->memberNumber] = m;
    else traceSkip("member number outside its dimension", m->dimensionNumber, m->memberNumber);
  }
  return table;
}

// One association being read back: the attribute dimension's matrix and first rows.
struct AttrDimRecord {
  std::unique_ptr<Cbmp> matrix;
  OutlineMember *dimension = nullptr;
  uint32_t baseDimension = 0;
  uint32_t inUse = 0;
  std::vector<OutlineMember *> members;
};

// The record pointer leads into the vector that readBack sizes once, so it stays valid while
// associations are collected. firstRow is indexed by base member number and gives an attribute
// member number, 0 meaning none.
struct TakenAssociation {
  AttrDimRecord *record;
  uint16_t level;
  std::vector<uint32_t> firstRow;
};

// Works in two stages: it first claims a matrix for each usable entry, then replaces the base
// dimension's arrays and fills each member's slots from the first rows. The entries have to be
// read before attributeLinks is freed.
void readBaseDimension(CAttrMgr &mgr, OutlineMember *base, std::vector<AttrDimRecord> &records) {
  const AssociationEntry *entries = (const AssociationEntry *)base->attributeLinks;
  int pending = base->pendingAssociations > 0 ? base->pendingAssociations : 0;
  // Pending associations are counted but have no entry, so a count of 5 with 2 pending leaves 3 to
  // read. A pending count at or above the total gives 0 instead of wrapping around.
  uint32_t taken = (int)base->associationCount > pending ? base->associationCount - (uint32_t)pending : 0;
  std::vector<TakenAssociation> assoc;
  for (uint32_t i = 0; entries && i < taken; i++) {
    uint32_t number = entries[i].dimensionNumber;
    // Dimension numbers start at 1, so number 3 is records[2], and 0 or a number past the end
    // finds nothing. A record without a matrix is not an attribute dimension, and inUse lets a
    // single base dimension claim each matrix.
    AttrDimRecord *rec = number && number <= records.size() ? &records[number - 1] : nullptr;
    if (!rec || !rec->matrix || rec->inUse) {
      traceSkip("association with no free attribute dimension", base->dimensionNumber, number);
      continue;
    }
    rec->inUse = 1;
    rec->baseDimension = base->dimensionNumber;
    rec->matrix->SetColumns(base->memberNumber);
    TakenAssociation a{rec, entries[i].level, {}};
    // The lowest row wins. Where children are numbered before their parents, that is the
    // associated member itself and not an ancestor whose row covers it.
    rec->matrix->FirstRows(a.firstRow);
    assoc.push_back(std::move(a));
  }
  // Skipped entries leave no gap: index i means the same association in assoc, in dims and in
  // every member's slots.
  uint32_t n = (uint32_t)assoc.size();
  OutlineMember **dims = n ? (OutlineMember **)outAlloc(sizeof(OutlineMember *) * n) : 0;
  if (n && !dims) outAttrThrow(OUT_ATTR_ERR_MEMORY);
  outFree(base->attributeLinks);
  base->attributeLinks = 0;
  outFree(base->attributeValue);
  base->attributeValue = dims;
  base->associationCount = (uint16_t)n;
  base->pendingAssociations = 0;
  for (uint32_t i = 0; i < n; i++) {
    dims[i] = assoc[i].record->dimension;
    dims[i]->hasAttributeMembers = 1;
    // An association just read back is live; a mark left on its dimension would hide it from the
    // lists and drop it from the next save.
    dims[i]->attributeFlags &= ~OUT_AFLAG_REMOVE_MARK;
  }
  for (OutlineMember *m = base; m; m = outWalkSubtree(m, base)) {
    outFree(m->attributeExtra);
    m->attributeExtra = 0;
    m->attributeRole = OUT_ROLE_NONE;
    if (!n) continue;
    // Each member gets an array, shared ones included, so later code can index it by association.
    // Slots not filled below are later read as null, which needs outAlloc to return zeroed memory.
    AttrSlot **slots = (AttrSlot **)outAlloc(sizeof(AttrSlot *) * n);
    if (!slots) outAttrThrow(OUT_ATTR_ERR_MEMORY);
    m->attributeExtra = slots;
    if (m->shareOption == OUT_SHARE_SHARED || m->memberNumber == 0 || m->shareOption == OUT_SHARE_LABEL_ONLY) continue;
    bool sharesStorage = (m->attributeFlags & (OUT_AFLAG_IMPLIED_SHARE | OUT_AFLAG_IMPLIED_CHILD)) != 0;
    for (uint32_t i = 0; i < n; i++) {
      const TakenAssociation &a = assoc[i];
      uint32_t row = m->memberNumber < a.firstRow.size() ? a.firstRow[m->memberNumber] : 0;
      if (!row) continue;
      // A member sharing storage is linked only on the association's level: with level 0 recorded,
      // such a member on level 1 is passed over although a row was found.
      if (sharesStorage && m->level != a.level) continue;
      OutlineMember *attr = row < a.record->members.size() ? a.record->members[row] : nullptr;
      if (!attr) {
        traceSkip("association row without member", a.record->dimension->dimensionNumber, row);
        continue;
      }
      AttrSlot *slot = mgr.keys.Slot(attr->attributeKey, false);
      // The slot must hold the very member found by number. This turns away a member that got no
      // key of its own, such as one with children, because its attributeKey does not lead to a
      // slot holding it.
      if (!slot || *slot != attr) {
        outAttrTrace("Brolland Attribute Manager Error: \nMapAttrToBase");
        continue;
      }
      slots[i] = slot;
      m->attributeRole = OUT_ROLE_BASE;
    }
  }
}

// Attribute and base dimensions may come in any order in the outline, so the first pass prepares
// all matrices and keys and gathers the bases, and the second links them.
void readBack(CAttrMgr &mgr) {
  OutlineDocument *doc = mgr.doc;
  if (!doc->info || !doc->root) return;
  std::vector<OutlineMember *> dims = dimensionsOf(doc);
  std::vector<AttrDimRecord> records(dims.size());
  std::vector<OutlineMember *> bases;
  bool anyAttribute = false;
  for (size_t i = 0; i < dims.size(); i++) {
    OutlineMember *d = dims[i];
    if (isAttributeDimension(d)) {
      AttrDimRecord &rec = records[i];
      rec.dimension = d;
      rec.members = membersByNumber(d);
      rec.matrix.reset(new Cbmp(d, doc, d->memberNumber, true));
      d->hasAttributeMembers = 0;
      anyAttribute = true;
      for (OutlineMember *m = d; m; m = outWalkSubtree(m, d))
        if (!m->firstChild) mgr.keys.Add(m);
    } else if (d->attributeRole != OUT_ROLE_ATTRIBUTE_CALC && (d->associationCount || d->attributeLinks)) {
      bases.push_back(d);
    }
  }
  for (OutlineMember *b : bases) {
    if (anyAttribute) {
      readBaseDimension(mgr, b, records);
    } else {
      // With no attribute dimension in the outline no entry can be resolved, so the links are
      // dropped and the counts zeroed, which leaves a plain dimension.
      outFree(b->attributeLinks);
      b->attributeLinks = 0;
      b->associationCount = 0;
      b->pendingAssociations = 0;
    }
  }
}

// Association level of attribute dimension i for base dimension b.
uint16_t associationLevel(OutlineMember *b, uint32_t i) {
  // A dimension without children offers just its own level. Otherwise the first linked member in
  // walk order that is not an implied share decides, a label-only member with children giving its
  // first child's level. An implied share's level is remembered and used if nothing better
  // follows; with no link at all the result is 0.
  if (!b->firstChild) return b->level;
  int fallback = -1;
  OutlineMember *m = b->firstChild;
  while (m) {
    bool shared = m->shareOption == OUT_SHARE_SHARED;
    AttrSlot **slots = outAttrSlots(m);
    if (!shared && slots && slots[i] && *slots[i]) {
      if (!(m->attributeFlags & OUT_AFLAG_IMPLIED_SHARE))
        return m->shareOption == OUT_SHARE_LABEL_ONLY && m->firstChild ? m->firstChild->level : m->level;
      if (fallback < 0) fallback = m->level;
    }
    m = outWalkSubtree(m, b);
  }
  return fallback < 0 ? 0 : (uint16_t)fallback;
}

// Releases what a save built and keeps the associations. An attribute dimension's bitmap record
// stays attached with its buffers gone, while a base dimension's entry array goes whole. Pointers
// are cleared with the memory, so a second call does not free it again.
void finishSave(OutlineDocument *doc) {
  for (OutlineMember *d = doc->root ? doc->root->firstChild : 0; d; d = d->nextSibling) {
    if (isAttributeDimension(d)) {
      AssociationBitmap *b = (AssociationBitmap *)d->attributeLinks;
      if (b) {
        outFree(b->words);
        outFree(b->setBits);
        b->words = 0;
        b->setBits = 0;
        b->wordCount = 0;
      }
    } else if (d->attributeRole != OUT_ROLE_ATTRIBUTE_CALC && d->associationCount) {
      outFree(d->attributeLinks);
      d->attributeLinks = 0;
    }
  }
}

// An association's bit, and its column in the rows it reaches by each row being OR-ed into its
// parent's in member-number order (an ancestor's row covers its descendants'): a row passes
// on what it holds only when its turn comes after the row that gave it. Along the member's
// ancestors only, instead of a pass over the whole matrix.
void setAssociationBit(CbmpWriter &matrix, const std::vector<OutlineMember *> &byNumber,
                       OutlineMember *dim, uint32_t row, uint32_t column) {
  // A pair that is out of range is not carried up to the ancestors either.
  if (!matrix.SetBit(row, column)) return;
  for (uint32_t from = row;;) {
    OutlineMember *m = from < byNumber.size() ? byNumber[from] : 0;
    // The dimension's own row receives the bit from its child, and the walk ends there.
    if (!m || m == dim || !m->parent) return;
    uint32_t to = m->parent->memberNumber;
    if (!to || to > matrix.Rows()) return;
    matrix.SetBit(to, column);
    // Stands for rows taking their turn in ascending order. Row 4 gives its column to parent 7,
    // and 7 then passes it on; were the parent row 2, its turn would be over, so it would keep the
    // bit and pass nothing on.
    if (to <= from) return;
    from = to;
  }
}

// The order matters: numbering comes first because the matrices are sized and indexed by member
// number, then each attribute dimension gets a writer, then the base dimensions' associations
// become entries and bits. Publish runs once all bases are done.
void prepareSave(OutlineDocument *doc) {
  std::vector<OutlineMember *> dims = dimensionsOf(doc);
  // Numbering clears the flag words; marks of associations pending removal must survive it.
  std::vector<OutlineMember *> marked;
  for (OutlineMember *d : dims)
    if (isAttributeDimension(d) && (d->attributeFlags & OUT_AFLAG_REMOVE_MARK)) marked.push_back(d);
  int sts = outNumberMembers(doc, 1);
  for (OutlineMember *d : marked) d->attributeFlags |= OUT_AFLAG_REMOVE_MARK;
  // Thrown only after the marks are back, so a failed numbering does not lose them.
  if (sts) outAttrThrow(sts);
  std::vector<std::unique_ptr<CbmpWriter>> writers(dims.size());
  bool anyAttribute = false;
  for (size_t i = 0; i < dims.size(); i++) {
    if (!isAttributeDimension(dims[i])) continue;
    writers[i].reset(new CbmpWriter(dims[i], doc, dims[i]->memberNumber));
    anyAttribute = true;
  }
  // outAttrGuard turns this code into success: an outline without attribute dimensions has nothing
  // to prepare.
  if (!anyAttribute) outAttrThrow(OUT_ATTR_NO_ATTRS);
  std::vector<std::vector<OutlineMember *>> byNumber(dims.size());
  for (size_t i = 0; i < dims.size(); i++)
    if (writers[i]) byNumber[i] = membersByNumber(dims[i]);
  // The columns of a matrix are the member numbers of one base dimension, so a second base must
  // not claim the same attribute dimension.
  std::vector<bool> claimed(dims.size(), false);
  for (OutlineMember *b : dims) {
    if (!outIsBaseDimension(b) || b->shareOption == OUT_SHARE_SHARED) continue;
    uint32_t n = b->associationCount;
    OutlineMember **attrDims = outAttrDimArray(b);
    AssociationEntry *entries = (AssociationEntry *)outAlloc(sizeof(AssociationEntry) * n);
    if (!entries) outAttrThrow(OUT_ATTR_ERR_MEMORY);
    outFree(b->attributeLinks);
    b->attributeLinks = entries;
    // These two are indexed like the model's association array, gaps included, while the entries
    // are packed through written. If association 0 of 3 is marked for removal, 1 and 2 land in
    // entries 0 and 1.
    std::vector<CbmpWriter *> active(n, nullptr);
    std::vector<uint16_t> levels(n, 0);
    uint32_t written = 0;
    for (uint32_t i = 0; i < n; i++) {
      OutlineMember *a = attrDims[i];
      if (!a || (a->attributeFlags & OUT_AFLAG_REMOVE_MARK)) continue;
      uint32_t number = a->dimensionNumber;
      if (!number || number > dims.size() || dims[number - 1] != a || !writers[number - 1] || claimed[number - 1]) {
        traceSkip("association with an attribute dimension not in the outline", b->dimensionNumber, i);
        continue;
      }
      claimed[number - 1] = true;
      active[i] = writers[number - 1].get();
      active[i]->SetColumns(b->memberNumber);
      entries[written].dimensionNumber = number;
      entries[written].level = levels[i] = associationLevel(b, i);
      written++;
    }
    // The writer stores count less pending entries; keep the pending count true to the marks.
    b->pendingAssociations = (int32_t)(n - written);
    OutlineMember *m = b;
    while (m) {
      bool shared = m->shareOption == OUT_SHARE_SHARED;
      AttrSlot **slots = outAttrSlots(m);
      // Deleted attribute members leave roles behind; the file gets them true.
      m->attributeRole = outAttrRole(m, n);
      if (!shared && m->memberNumber && slots) {
        for (uint32_t i = 0; i < n; i++) {
          // active[i] is null for an association left out above, so its slots stay in the model
          // but set no bits.
          OutlineMember *attr = active[i] && slots[i] ? *slots[i] : 0;
          if (!attr) continue;
          // The file carries a member sharing storage only at the association level; the
          // model drops what the file cannot carry, so that it shows what a reload gives.
          if ((m->attributeFlags & (OUT_AFLAG_IMPLIED_SHARE | OUT_AFLAG_IMPLIED_CHILD)) && m->level != levels[i]) {
            traceSkip("association of a member sharing storage off the association level", m->memberNumber, i);
            slots[i] = 0;
            // The role was worked out while the slot was still filled, so it is taken again.
            m->attributeRole = outAttrRole(m, n);
            continue;
          }
          // A member number has meaning only within its own dimension; one from elsewhere would
          // set the bit of an unrelated row.
          if (outGetDimension(attr) != attrDims[i]) {
            traceSkip("association with a member of another dimension", m->memberNumber, i);
            continue;
          }
          setAssociationBit(*active[i], byNumber[attrDims[i]->dimensionNumber - 1], attrDims[i],
                            attr->memberNumber, m->memberNumber);
        }
      }
      m = outWalkSubtree(m, b);
    }
  }
  for (std::unique_ptr<CbmpWriter> &w : writers)
    if (w) w->Publish();
}

}  // namespace

// Requires both the count and the array, so after a true result callers can index attributeValue
// up to associationCount.
bool outIsBaseDimension(const OutlineMember *d) {
  return d && d->dimensionType != OUT_DIM_ATTRIBUTE && d->attributeRole != OUT_ROLE_ATTRIBUTE_CALC &&
         d->associationCount && d->attributeValue;
}

// Throws where there is no manager instead of returning null, so calls belong inside an
// outAttrGuard body.
CAttrMgr &outAttrMgrOf(OutlineDocument *doc) {
  if (!doc || !doc->attributeManager) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
  return *(CAttrMgr *)doc->attributeManager;
}

// The key table can empty a slot while base members still point at it, so both the pointer and
// what it points at are tested.
uint16_t outAttrRole(OutlineMember *m, uint32_t count) {
  AttrSlot **slots = outAttrSlots(m);
  for (uint32_t i = 0; slots && i < count; i++)
    if (slots[i] && *slots[i]) return OUT_ROLE_BASE;
  return OUT_ROLE_NONE;
}

// The count comes from base itself, so base has to be the dimension member whose associations
// sized the slot arrays.
void outRecomputeRoles(OutlineMember *base) {
  if (!base) return;
  for (OutlineMember *m = base; m; m = outWalkSubtree(m, base)) m->attributeRole = outAttrRole(m, base->associationCount);
}

// Returns the first match in outline order. The no-match index 0xFFFFFFFF cannot be below a 16-bit
// association count, so one comparison covers both outcomes.
OutlineMember *outFindBaseDimension(OutlineDocument *doc, OutlineMember *attrDim) {
  for (OutlineMember *d = doc->root ? doc->root->firstChild : 0; d; d = d->nextSibling)
    if (outIsBaseDimension(d) && outAssociationIndex(d, attrDim) < d->associationCount) return d;
  return 0;
}

uint32_t outAssociationIndex(OutlineMember *base, OutlineMember *attrDim) {
  OutlineMember **dims = outAttrDimArray(base);
  for (uint32_t i = 0; dims && i < base->associationCount; i++)
    if (dims[i] == attrDim) return i;
  return 0xFFFFFFFFu;
}

// The caller passes the returned entry back as the next tail; a null tail starts the list at head.
// Appending thus needs no walk and keeps the order.
MemberRef *outAppendRef(MemberRef **head, MemberRef *tail, OutlineMember *member) {
  MemberRef *e = (MemberRef *)outAlloc(sizeof(MemberRef));
  if (!e) outAttrThrow(OUT_ATTR_ERR_MEMORY);
  e->member = member;
  if (tail) tail->next = e;
  else *head = e;
  return e;
}

// The guard is told not to require a manager, since this creates it. An existing one is freed
// first, and placement new puts the object in outAlloc memory, which is why outFreeAttrMgr calls
// the destructor by hand.
int outCreateAttrMgr(OutlineDocument *doc) {
  return outAttrGuard(doc, false, [&] {
    if (!doc) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
    if (doc->attributeManager) outFreeAttrMgr(doc);
    void *block = outAlloc(sizeof(CAttrMgr));
    if (!block) outAttrThrow(OUT_ATTR_ERR_MEMORY);
    doc->attributeManager = new (block) CAttrMgr(doc);
    readBack(*(CAttrMgr *)block);
  });
}

// The key table's pages go with the manager, so slot pointers still held by base members must not
// be followed after this. Without a manager it does nothing and succeeds.
int outFreeAttrMgr(OutlineDocument *doc) {
  if (!doc || !doc->attributeManager) return 0;
  CAttrMgr *mgr = (CAttrMgr *)doc->attributeManager;
  mgr->~CAttrMgr();
  outFree(mgr);
  doc->attributeManager = 0;
  return 0;
}

int outPrepareAttrSave(OutlineDocument *doc) {
  int sts = outAttrGuard(doc, true, [&] { prepareSave(doc); });
  // Entries allocated before the failure are released here, so an error status leaves the caller
  // nothing to finish.
  if (sts && doc) finishSave(doc);
  return sts;
}

int outFinishAttrSave(OutlineDocument *doc) {
  return outAttrGuard(doc, true, [&] { finishSave(doc); });
}

// Builds text such as " {Color:Red, Size:Large}", with the leading space, in association order. A
// pair that does not fit is left out whole, and "..." takes the place of it and all later ones.
int outGetAttrAssocText(char *buffer, size_t size, OutlineMember *member, OutlineDocument *doc) {
  return outAttrGuard(doc, true, [&] {
    if (!buffer || size < 8 || !member) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
    OutlineMember *base = outGetDimension(member);
    if (!outIsBaseDimension(base)) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
    AttrSlot **slots = outAttrSlots(member);
    // Room for the pairs: the buffer less "...", "}" and the terminator, at most 1019.
    size_t limit = (size < OUT_ATTR_TEXT_SIZE ? size : OUT_ATTR_TEXT_SIZE) - 5;
    size_t len = 0;
    bool cut = false;
    for (uint32_t i = 0; slots && i < base->associationCount; i++) {
      OutlineMember *attr = slots[i] ? *slots[i] : 0;
      if (!attr || !attr->name || !attr->name[0]) continue;
      OutlineMember *attrDim = outGetDimension(attr);
      const char *dimName = attrDim && attrDim->name ? attrDim->name : "";
      // The 2 is for " {" or ", " and the 1 for the colon. Color:Red needs 2 + 5 + 1 + 3 = 11
      // characters, so a 20-byte buffer, with a limit of 15, takes that pair but no second one
      // like it.
      size_t pair = 2 + strlen(dimName) + 1 + strlen(attr->name);
      if (len + pair > limit) {
        cut = true;
        break;
      }
      memcpy(buffer + len, len ? ", " : " {", 2);
      len += 2;
      len += (size_t)sprintf(buffer + len, "%s:%s", dimName, attr->name);
    }
    // A member whose attribute members were all deleted shows nothing.
    if (!len && !cut) {
      buffer[0] = 0;
      return;
    }
    // Reached when even the first pair was too long. The text becomes " {...}", 7 bytes with its
    // terminator, which the minimum size of 8 has room for.
    if (!len) {
      memcpy(buffer, " {", 2);
      len = 2;
    }
    if (cut) {
      memcpy(buffer + len, "...", 3);
      len += 3;
    }
    buffer[len++] = '}';
    buffer[len] = 0;
  });
}

// Appends to the text already in the buffer, which must therefore be terminated within size. For a
// dimension without associations the buffer stays as it was and the call succeeds.
int outGetAttrDimListText(char *buffer, size_t size, OutlineMember *dimension, OutlineDocument *doc) {
  return outAttrGuard(doc, true, [&] {
    if (!buffer || !size || !dimension) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
    OutlineMember *base = outGetDimension(dimension);
    if (!outIsBaseDimension(base)) return;
    size_t len = strnlen(buffer, size);
    if (len >= size) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
    bool first = true;
    OutlineMember **dims = outAttrDimArray(base);
    for (uint32_t i = 0; i < base->associationCount; i++) {
      OutlineMember *a = dims[i];
      if (!a || !a->name || !a->name[0] || (a->attributeFlags & OUT_AFLAG_REMOVE_MARK)) continue;
      size_t need = (first ? 0 : 2) + strlen(a->name);
      // need leaves out the terminator, so the sum must stay below size: 6 characters held and 4
      // needed fit in 11 bytes but not in 10.
      if (len + need >= size) break;
      len += (size_t)sprintf(buffer + len, "%s%s", first ? "" : ", ", a->name);
      first = false;
    }
  });
}

// The result is a yes or no and the guard's status is dropped, so a failure also reads as 0.
int outGetMemberAttrAssociation(uint32_t index, OutlineMember *member, OutlineDocument *doc) {
  int held = 0;
  outAttrGuard(doc, true, [&] {
    OutlineMember *base = outGetDimension(member);
    AttrSlot **slots = member ? outAttrSlots(member) : 0;
    if (!outIsBaseDimension(base) || index >= base->associationCount || !slots) return;
    held = slots[index] && *slots[index] ? 1 : 0;
  });
  return held;
}

// The list is handed over only on success and is null when nothing is linked. If an append throws,
// the partial list is freed before the guard sees the code.
int outGetMemberAttrMembers(OutlineMember *member, MemberRef **list, OutlineDocument *doc) {
  return outAttrGuard(doc, true, [&] {
    if (!member || !list) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
    MemberRef *head = 0, *tail = 0;
    OutlineMember *base = outGetDimension(member);
    AttrSlot **slots = outAttrSlots(member);
    try {
      if (member->attributeRole == OUT_ROLE_BASE && outIsBaseDimension(base) && slots)
        for (uint32_t i = 0; i < base->associationCount; i++)
          if (slots[i] && *slots[i]) tail = outAppendRef(&head, tail, *slots[i]);
    } catch (...) {
      outFreeMemberRefList(head);
      throw;
    }
    *list = head;
  });
}

// Gives the associated attribute dimensions, not their members, and leaves out those marked for
// removal even though they still hold a place in the array.
int outGetAttrAssociations(OutlineMember *member, MemberRef **list, OutlineDocument *doc) {
  return outAttrGuard(doc, true, [&] {
    if (!member || !list) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
    MemberRef *head = 0, *tail = 0;
    OutlineMember *base = outGetDimension(member);
    try {
      if (outIsBaseDimension(base))
        for (uint32_t i = 0; i < base->associationCount; i++) {
          OutlineMember *a = outAttrDimArray(base)[i];
          if (a && !(a->attributeFlags & OUT_AFLAG_REMOVE_MARK)) tail = outAppendRef(&head, tail, a);
        }
    } catch (...) {
      outFreeMemberRefList(head);
      throw;
    }
    *list = head;
  });
}

// A dimension is free until hasAttributeMembers is 1, which readBaseDimension sets when a base
// dimension takes it.
int outGetFreeAttrDimensions(OutlineMember *, MemberRef **list, OutlineDocument *doc) {
  return outAttrGuard(doc, true, [&] {
    if (!list || !doc->root || !outIsDimensionMember(doc->root->firstChild)) outAttrThrow(OUT_ATTR_ERR_SEMANTIC);
    MemberRef *head = 0, *tail = 0;
    try {
      for (OutlineMember *d = doc->root->firstChild; d; d = d->nextSibling)
        if (isAttributeDimension(d) && d->hasAttributeMembers != 1) tail = outAppendRef(&head, tail, d);
    } catch (...) {
      outFreeMemberRefList(head);
      throw;
    }
    *list = head;
  });
}

// Looks for links to attribute members that have children and sets bits in their verifyFlags. The
// loop goes on after a hit so that each one is flagged; 0 means none was found or the guard caught
// a failure.
int outCheckAttrLeafAssociation(OutlineMember *member, uint32_t bits, OutlineDocument *doc) {
  int found = 0;
  outAttrGuard(doc, true, [&] {
    OutlineMember *base = outGetDimension(member);
    AttrSlot **slots = member ? outAttrSlots(member) : 0;
    if (!member || member->attributeRole != OUT_ROLE_BASE || !outIsBaseDimension(base) || !slots) return;
    for (uint32_t i = 0; i < base->associationCount; i++) {
      OutlineMember *a = slots[i] ? *slots[i] : 0;
      if (a && a->firstChild) {
        a->verifyFlags |= bits;
        found = 1;
      }
    }
  });
  return found;
}

// Attribute dimensions are counted; a calculation dimension is left out if either its role or its
// type says so. A null root gives 0.
uint32_t outCountDimensions(OutlineMember *root) {
  uint32_t n = 0;
  for (OutlineMember *d = root ? root->firstChild : 0; d; d = d->nextSibling)
    if (d->attributeRole != OUT_ROLE_ATTRIBUTE_CALC && d->dimensionType != OUT_DIM_ATTRIBUTE_CALC) n++;
  return n;
}
