// The outline clipboard's blocks: writing the selection, reading members and text lines back,
// and placing them in a document.
#include "out_clip.h"

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "out_attr.h"
#include "out_currency.h"
#include "out_edit.h"
#include "out_file.h"
#include "out_verify.h"
#include "out_walk.h"

namespace {

// Fixed part of a member record: thirteen u32 fields, four strings of at least their NUL
// and the alias table count; what a child count is bounded by.
constexpr size_t kRecordFixed = 13 * 4;
// The four single NULs are the name, currency name and both comment texts, the 2 is the u16 table
// count, and the last 2 are the NULs of the two formula texts: 52 + 8 = 60 bytes.
constexpr size_t kMinRecord = kRecordFixed + 4 + 2 + 2;

// Makes room for extra bytes after b.size or sets full, which makes later calls fail too. With
// 8000 bytes used of 8192 and 10000 more wanted, one step gives 16384, still short of 18000, so
// the block becomes 18000 bytes.
bool reserve(OutClipWriter *w, OutClipBlock &b, size_t extra) {
  if (w->full) return false;
  size_t needed = (size_t)b.size + extra;
  if (needed > OUT_CLIP_MAX_BLOCK) {
    w->full = 1;
    return false;
  }
  if (needed <= b.capacity) return true;
  size_t cap = (size_t)b.capacity + OUT_CLIP_GROW_STEP;
  if (cap < needed) cap = needed;
  if (cap > OUT_CLIP_MAX_BLOCK) cap = OUT_CLIP_MAX_BLOCK;
  // The result goes to a separate pointer because a failed realloc leaves the old block allocated;
  // b.data still owns it and outClipWriterFree releases it.
  uint8_t *grown = (uint8_t *)realloc(b.data, cap);
  if (!grown) {
    w->full = 1;
    return false;
  }
  b.data = grown;
  b.capacity = (uint32_t)cap;
  return true;
}

// Checks no capacity: the caller must have reserved the bytes first.
void put(OutClipBlock &b, const void *bytes, size_t n) {
  memcpy(b.data + b.size, bytes, n);
  b.size += (uint32_t)n;
}
// Low byte first whatever the machine's byte order, as getU32 expects: 0x01020304 is stored as 04
// 03 02 01.
void putU32(OutClipBlock &b, uint32_t v) {
  uint8_t x[4] = {(uint8_t)v, (uint8_t)(v >> 8), (uint8_t)(v >> 16), (uint8_t)(v >> 24)};
  put(b, x, 4);
}
void putU16(OutClipBlock &b, uint16_t v) {
  uint8_t x[2] = {(uint8_t)v, (uint8_t)(v >> 8)};
  put(b, x, 2);
}
// A null text is written as a lone NUL, the same as an empty one. textBytes must count exactly
// what this writes, since outWriteClipMember reserves by it.
void putText(OutClipBlock &b, const char *s) { put(b, s ? s : "", s ? strlen(s) + 1 : 1); }
size_t textBytes(const char *s) { return s ? strlen(s) + 1 : 1; }
// Fills in a count that was written as 0 before its value was known. It takes an offset, not a
// pointer, because reserve may have moved the block since.
void patchU32(OutClipBlock &b, uint32_t at, uint32_t v) {
  for (int i = 0; i < 4; i++) b.data[at + i] = (uint8_t)(v >> (8 * i));
}

uint32_t countChildren(const OutlineMember *m) {
  uint32_t n = 0;
  for (const OutlineMember *c = m->firstChild; c; c = c->nextSibling) n++;
  return n;
}

// Writes top and its descendants in pre-order; the records written.
uint32_t writeSubtree(OutClipWriter *w, const OutlineDocument *doc, const OutlineMember *top, uint32_t depth) {
  // Walks by the tree's own links, so deep outlines cost no call stack. A record that does not fit
  // ends the walk early, leaving earlier records with child counts that are not met; callers must
  // check full before using the block.
  uint32_t written = 0;
  const OutlineMember *m = top;
  while (m) {
    if (outWriteClipMember(w, doc, m, depth) != OUT_OK) break;
    written++;
    if (m->firstChild) {
      m = m->firstChild;
      depth++;
      continue;
    }
    // Climbs until an ancestor has a next sibling, lowering depth with each step. Stopping at top
    // keeps the walk from running on into top's own siblings.
    while (m != top && !m->nextSibling) {
      m = m->parent;
      depth--;
    }
    m = m == top ? 0 : m->nextSibling;
  }
  return written;
}

// Reading.
bool getU32(OutClipReader *r, uint32_t *v) {
  // Compares by subtraction: pos stays at or below size, so the difference cannot wrap, while pos
  // + 4 could.
  if (r->size - r->pos < 4) return false;
  const uint8_t *p = r->data + r->pos;
  *v = p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
  r->pos += 4;
  return true;
}
bool getU16(OutClipReader *r, uint16_t *v) {
  if (r->size - r->pos < 2) return false;
  *v = (uint16_t)(r->data[r->pos] | r->data[r->pos + 1] << 8);
  r->pos += 2;
  return true;
}
// A NUL-terminated text inside the block, in place.
bool getText(OutClipReader *r, const char **s) {
  // The text returned points into the block and lasts only as long as it does, so readRecord
  // duplicates what it keeps. A text with no NUL before the end of the block is refused.
  const void *end = memchr(r->data + r->pos, 0, r->size - r->pos);
  if (!end) return false;
  *s = (const char *)r->data + r->pos;
  r->pos = (const uint8_t *)end - r->data + 1;
  return true;
}
size_t remaining(const OutClipReader *r) { return r->size - r->pos; }

// Tests the full 32-bit value before narrowing it, so 257 is out of range for a flag of 0 to 1 and
// is not cut down to 1.
uint8_t codeOr(uint32_t v, uint32_t low, uint32_t high, uint8_t fallback) {
  return v >= low && v <= high ? (uint8_t)v : fallback;
}

// An optional text: absent when empty, as the writer writes an absent one.
bool setOptional(char **slot, const char *s) {
  // An empty text leaves the slot as the new member had it and counts as success; false means the
  // copy failed.
  if (!*s) return true;
  *slot = outStrDup(s);
  return *slot != 0;
}

enum { kOk = OUT_OK, kBad = OUT_ERR_READ, kMemory = OUT_ERR_MEMORY };

// One record into a new member; its child count in *children.
int readRecord(OutClipReader *r, uint32_t aliasTableCount, OutlineMember **out, uint32_t *children) {
  // The fields come in the order of fixed in outWriteClipMember, and the two must change together.
  // f[1] and f[2], the generation and expand state, are read but not used, since outReadClipMember
  // sets both for the new place.
  uint32_t f[13];
  for (uint32_t &v : f)
    if (!getU32(r, &v)) return kBad;
  *children = f[0];
  uint32_t udaCount = f[12];
  // Refuses counts the rest of the block cannot hold before anything is allocated. With 600 bytes
  // left at most 10 children fit at 60 bytes each, and each UDA name needs at least its NUL.
  if (f[0] > remaining(r) / kMinRecord || udaCount > remaining(r)) return kBad;
  // The member goes to the caller before it is filled, so on a later error return *out holds a
  // partly read member that the caller must free.
  OutlineMember *m = outNewMember(0);
  if (!m) return kMemory;
  *out = m;
  m->storage = codeOr(f[3], OUT_STORAGE_DENSE, OUT_STORAGE_SPARSE, m->storage);
  m->dimensionType = codeOr(f[4], OUT_DIM_NONE, OUT_DIM_ATTRIBUTE_CALC, m->dimensionType);
  m->consolidation = codeOr(f[5], OUT_CONS_ADD, OUT_CONS_IGNORE, m->consolidation);
  m->twoPass = codeOr(f[6], 0, 1, 0);
  m->expenseReporting = codeOr(f[7], 0, 1, 0);
  m->currencyConversion = codeOr(f[8], 0, 2, 0);
  m->timeBalance = codeOr(f[9], 0, 3, 0);
  m->skip = codeOr(f[10], 0, 3, 0);
  m->shareOption = codeOr(f[11], OUT_SHARE_STORE, OUT_SHARE_DYNAMIC, OUT_SHARE_STORE);
  const char *s;
  if (!getText(r, &s)) return kBad;
  // Unlike the optional texts, an empty name is stored as an empty string, not left absent.
  if (!(m->name = outStrDup(s))) return kMemory;
  if (!getText(r, &s)) return kBad;
  if (!setOptional(&m->currencyName, s)) return kMemory;
  if (!getText(r, &s)) return kBad;
  if (!setOptional(&m->comment, s)) return kMemory;
  if (!getText(r, &s)) return kBad;
  if (!setOptional(&m->secondText, s)) return kMemory;
  uint16_t tables;
  if (!getU16(r, &tables) || tables > OUT_MAX_ALIAS_TABLES) return kBad;
  for (uint32_t t = 0; t < tables; t++) {
    uint16_t combos;
    if (!getText(r, &s) || !getU16(r, &combos)) return kBad;
    // Tables the target document lacks are still parsed, because the position must pass them to
    // reach the formulas. With three tables in the block and one in the document, tables 1 and 2
    // are read and dropped.
    bool keep = t < aliasTableCount;
    if (keep && *s && outSetMemberAlias(m, t, s) != OUT_OK) return kMemory;
    for (uint32_t c = 0; c < combos; c++) {
      const char *alias, *combination;
      if (!getText(r, &alias) || !getText(r, &combination)) return kBad;
      if (keep && outAddCombinationAlias(m, t, alias, combination) != OUT_OK) return kMemory;
    }
  }
  if (!getText(r, &s)) return kBad;
  if (!setOptional(&m->formula, s)) return kMemory;
  if (!getText(r, &s)) return kBad;
  if (!setOptional(&m->formulaText2, s)) return kMemory;
  // tail points at the link to fill next, which keeps the names in block order. Each entry is
  // linked before its name is copied, so a failed copy leaves it reachable from the member.
  NameEntry **tail = &m->udaList;
  for (uint32_t i = 0; i < udaCount; i++) {
    if (!getText(r, &s)) return kBad;
    NameEntry *e = (NameEntry *)outAlloc(sizeof(NameEntry));
    if (!e) return kMemory;
    *tail = e;
    tail = &e->next;
    if (!(e->name = outStrDup(s))) return kMemory;
  }
  return kOk;
}

// A null last means the parent has no children yet. The child's own nextSibling is not touched, so
// children must be linked in order, each after the one before.
void linkChild(OutlineMember *parent, OutlineMember *last, OutlineMember *child) {
  child->parent = parent;
  child->previousSibling = last;
  if (last) last->nextSibling = child;
  else parent->firstChild = child;
}

// Placing.
struct Paste {
  OutlineDocument *doc;
  OutlineUndoMemberList *undo;
  OutPasteResult result;
};

// Links member at the position (after the currency check); false when refused or failed,
// the member still the caller's.
bool place(Paste &p, OutlineMember *at, OutlineMember *member, int mode) {
  // Runs before any linking, so a refusal leaves the tree as it was.
  if (outCheckCurrencyDimLimit(p.doc, at, mode)) {
    p.result.status = OUT_ERR_CANCELLED;
    return false;
  }
  if (p.doc->attributeManager) {
    // An error with member->parent set still counts as placed: the member is then in the tree, and
    // a false return would make the caller free it there.
    if (outPasteAttrMember(at, member, mode, p.doc) != 0 && !member->parent) {
      p.result.status = OUT_ERR_MEMORY;
      return false;
    }
  } else if (mode == OUT_LINK_AFTER) {
    outInsertAfter(at, member);
  } else {
    outAddFirstChild(at, member);
  }
  return true;
}

void addToUndo(Paste &p, OutlineMember *member) {
  // Keeps the first error. The member is counted even when the undo entry fails, because it is
  // already in the document.
  if (outAddPastedToUndo(&p.undo, member) != OUT_OK && p.result.status == OUT_OK) p.result.status = OUT_ERR_MEMORY;
  p.result.placed++;
}

void finish(Paste &p) {
  OutlineDocument *doc = p.doc;
  // Reached after a failed paste too, so that groups placed before the failure can be undone. A
  // list with entries goes into the undo record and is not freed here; an empty one is freed.
  if (p.undo && p.undo->count) {
    outFixPastedUndoPositions(p.undo);
    outSetUndoRecord(doc, OUT_UNDO_PASTE, p.undo);
    if (outEditorHooks().setModified) outEditorHooks().setModified(doc, OUT_MODIFIED_STRUCTURE);
  } else {
    outFreeUndoMemberList(doc, p.undo, 0);
  }
}

// The member-name rule for a pasted name: 0, or the message that refuses it. Duplicates are
// left to verification: a copy pasted into its own outline repeats every name it carries.
uint32_t refusedName(const char *name) {
  uint32_t id = 0;
  // The message id alone decides; the call's return value is not used.
  outCheckMemberName(0, 0, name, 1, &id);
  return id;
}

// The first refused name of a read group, before anything of it is placed.
uint32_t refusedNameIn(OutlineMember *top) {
  for (OutlineMember *m = top; m; m = outWalkSubtree(m, top))
    if (uint32_t id = refusedName(m->name)) return id;
  return 0;
}

bool isTextSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

int outClipWriterInit(OutClipWriter *w) {
  // Zeroed first so that outClipWriterFree can run after either allocation fails, as free accepts
  // null.
  memset(w, 0, sizeof *w);
  w->binary.data = (uint8_t *)malloc(OUT_CLIP_GROW_STEP);
  w->text.data = (uint8_t *)malloc(OUT_CLIP_GROW_STEP);
  if (!w->binary.data || !w->text.data) {
    outClipWriterFree(w);
    return OUT_ERR_MEMORY;
  }
  w->binary.capacity = w->text.capacity = OUT_CLIP_GROW_STEP;
  return OUT_OK;
}

void outClipWriterFree(OutClipWriter *w) {
  free(w->binary.data);
  free(w->text.data);
  // Clearing the pointers makes a second call free nothing.
  memset(w, 0, sizeof *w);
}

int outWriteClipMember(OutClipWriter *w, const OutlineDocument *doc, const OutlineMember *m, uint32_t depth) {
  // The reader refuses a record with more tables than this, so the writer caps the count.
  uint32_t tables = doc->aliasTables.count > OUT_MAX_ALIAS_TABLES ? OUT_MAX_ALIAS_TABLES : doc->aliasTables.count;
  uint32_t udas = 0;
  for (NameEntry *e = m->udaList; e; e = e->next) udas++;
  // Adds up the whole record before a byte is written. The sum must follow the writes below item
  // by item, since put does not check for room.
  size_t bytes = kRecordFixed + textBytes(m->name) + textBytes(m->currencyName) + textBytes(m->comment) +
                 textBytes(m->secondText) + 2 + textBytes(m->formula) + textBytes(m->formulaText2);
  for (uint32_t t = 0; t < tables; t++) {
    bytes += textBytes(m->aliases[t].alias) + 2;
    uint32_t n = 0;
    // The count is stored as a u16, so entries past 65535 are left out. The loop that writes the
    // count has the same limit, and the two must agree.
    for (CombinationAlias *c = m->aliases[t].combinations; c && n < 0xFFFF; c = c->next, n++)
      bytes += textBytes(c->alias) + textBytes(c->memberCombination);
  }
  for (NameEntry *e = m->udaList; e; e = e->next) bytes += textBytes(e->name);
  bool named = m->name && *m->name;
  // Tabs, name, CR and LF: "Sales" at depth 2 takes 2 + 5 + 2 = 9 bytes. A member without a name
  // gets a record but no text line.
  size_t line = named ? depth + strlen(m->name) + 2 : 0;
  // Both blocks are reserved before either is written, so a member lands in both or in neither.
  if (!reserve(w, w->binary, bytes) || !reserve(w, w->text, line)) return OUT_ERR_MEMORY;

  OutClipBlock &b = w->binary;
  const uint32_t fixed[13] = {countChildren(m), m->generation, m->expandState, m->storage, m->dimensionType,
                              m->consolidation, m->twoPass, m->expenseReporting, m->currencyConversion,
                              m->timeBalance, m->skip, m->shareOption, udas};
  for (uint32_t v : fixed) putU32(b, v);
  putText(b, m->name);
  putText(b, m->currencyName);
  putText(b, m->comment);
  putText(b, m->secondText);
  putU16(b, (uint16_t)tables);
  for (uint32_t t = 0; t < tables; t++) {
    const OutlineAliasSlot &slot = m->aliases[t];
    putText(b, slot.alias);
    uint32_t n = 0;
    for (CombinationAlias *c = slot.combinations; c && n < 0xFFFF; c = c->next) n++;
    putU16(b, (uint16_t)n);
    CombinationAlias *c = slot.combinations;
    for (uint32_t i = 0; i < n; i++, c = c->next) {
      putText(b, c->alias);
      putText(b, c->memberCombination);
    }
  }
  putText(b, m->formula);
  putText(b, m->formulaText2);
  for (NameEntry *e = m->udaList; e; e = e->next) putText(b, e->name);

  if (named) {
    for (uint32_t i = 0; i < depth; i++) w->text.data[w->text.size++] = '\t';
    put(w->text, m->name, strlen(m->name));
    put(w->text, "\r\n", 2);
  }
  return OUT_OK;
}

uint32_t outWriteClipMemberChain(OutClipWriter *w, const OutlineDocument *doc, const OutlineMember *first,
                                 uint32_t depth) {
  uint32_t written = 0;
  // Adds no group or record counts in front, unlike outWriteClipSelection. A total short of the
  // chain means the writer became full.
  for (const OutlineMember *m = first; m && !w->full; m = m->nextSibling) written += writeSubtree(w, doc, m, depth);
  return written;
}

int outWriteClipSelection(OutlineDocument *doc, OutClipWriter *w, uint32_t *groups) {
  *groups = 0;
  // Holds the place of the group count, patched at offset 0 once the walk is done, so the writer's
  // binary block must be empty on entry.
  if (!reserve(w, w->binary, 4)) return OUT_ERR_MEMORY;
  putU32(w->binary, 0);
  // One walk gives display order and skips the subtrees of selected members; a selected
  // root leaves nothing to copy.
  OutlineMember *root = doc->root;
  if (root && doc->selectionCount && !root->selectMark) {
    for (OutlineMember *m = root->firstChild; m && !w->full;) {
      if (!m->selectMark) {
        m = outWalkSubtree(m, root);
        continue;
      }
      if (!reserve(w, w->binary, 4)) break;
      // Kept as an offset because writing the subtree may move the block.
      uint32_t countAt = w->binary.size;
      putU32(w->binary, 0);
      uint32_t records = writeSubtree(w, doc, m, 0);
      if (w->full) break;
      patchU32(w->binary, countAt, records);
      ++*groups;
      // The false argument steps past the subtree just written, so a selected descendant does not
      // become a second group.
      m = outWalkSubtree(m, root, false);
    }
  }
  if (!w->full) {
    patchU32(w->binary, 0, *groups);
    // This reserve can itself set full, which is why full is tested again below.
    if (reserve(w, w->text, 1)) w->text.data[w->text.size++] = 0;
  }
  if (w->full) {
    *groups = 0;
    return OUT_ERR_MEMORY;
  }
  return OUT_OK;
}

OutlineMember *outReadClipMember(OutClipReader *r, uint32_t generation, uint32_t aliasTableCount, int *status) {
  struct Frame {
    OutlineMember *member;
    uint32_t left;
    OutlineMember *last;
  };
  // Each frame is a member whose children are still being read: left counts those to come and last
  // is the one the next is linked after. Records come in pre-order, so the newest frame takes the
  // next record.
  std::vector<Frame> stack;
  OutlineMember *top = 0;
  uint32_t children = 0;
  // Nesting is bounded by the block: every child count is checked against the bytes left.
  int sts = readRecord(r, aliasTableCount, &top, &children);
  if (sts == kOk && top) {
    top->generation = generation;
    top->expandState = children ? OUT_EXPAND_COLLAPSED : OUT_EXPAND_NONE;
    if (children) stack.push_back({top, children, 0});
  }
  while (sts == kOk && !stack.empty()) {
    Frame &f = stack.back();
    if (!f.left) {
      stack.pop_back();
      continue;
    }
    uint32_t g = f.member->generation + 1;
    OutlineMember *child = 0;
    // A failed read may still return a child. It is linked whatever the status, and the status is
    // tested only afterwards.
    sts = readRecord(r, aliasTableCount, &child, &children);
    if (child) {
      // Linked at once, so that a fault frees it with the rest.
      linkChild(f.member, f.last, child);
      f.left--;
      f.last = child;
      child->generation = g;
      child->expandState = children ? OUT_EXPAND_COLLAPSED : OUT_EXPAND_NONE;
    }
    if (sts == kOk && children) {
      try {
        // Growing the vector can move its frames, so f must not be used from here on; its left and
        // last are updated before this.
        stack.push_back({child, children, 0});
      } catch (...) {
        sts = kMemory;
      }
    }
  }
  if (sts != kOk) {
    // The members read so far all hang from top, so this one call releases the whole partial tree.
    outFreeSiblingChain(top, OUT_MAX_ALIAS_TABLES);
    top = 0;
  }
  if (status) *status = sts;
  return top;
}

int outReadTextLine(const char *text, size_t size, size_t *pos, char name[OUT_CLIP_NAME_SIZE], uint32_t *depth) {
  size_t i = *pos;
  uint32_t tabs = 0;
  name[0] = 0;
  // Skips blank lines along with the indent. Spaces do not add to the depth, and a line end resets
  // it: a line of one tab followed by two tabs and "East" gives depth 2.
  while (i < size && text[i] && isTextSpace(text[i])) {
    // A line ends at CR or LF, so that text of either convention counts its tabs anew.
    if (text[i] == '\t') tabs++;
    else if (text[i] == '\r' || text[i] == '\n') tabs = 0;
    i++;
  }
  if (i >= size || !text[i]) {
    *pos = i;
    return 0;
  }
  size_t n = 0;
  // Counts characters, not bytes, so a two-byte character uses one of the 80 and is copied whole
  // or left out.
  for (uint32_t chars = 0; chars < OUT_MAX_NAME_CHARS && i < size; chars++) {
    char c = text[i];
    if (!c || c == '\t' || c == '\r' || c == '\n') break;
    size_t len = 1;
    // A lead byte followed by a tab, line end or NUL is taken as a single byte, so a broken
    // character does not swallow the end of the name.
    if (outIsLeadByte((unsigned char)c) && i + 1 < size) {
      char t = text[i + 1];
      if (t && t != '\t' && t != '\r' && t != '\n') len = 2;
    }
    memcpy(name + n, text + i, len);
    n += len;
    i += len;
  }
  // Spaces inside or after the name stay in it. Text after a tab or past the 80th character is
  // dropped up to the line end, which is left for the next call to skip.
  name[n] = 0;
  while (i < size && text[i] && text[i] != '\r' && text[i] != '\n') i++;
  *pos = i;
  *depth = tabs;
  return 1;
}

OutPasteResult outPasteClipBlock(OutlineDocument *doc, OutlineMember *target, int mode, const void *block,
                                 size_t size) {
  Paste p = {doc, outNewUndoMemberList(), {0, 0, OUT_OK, 0}};
  // The root can have no sibling, so pasting after it is refused along with null arguments.
  if (!doc || !target || !block || (mode == OUT_LINK_AFTER && target == doc->root)) {
    p.result.status = OUT_ERR_ARGUMENT;
    outFreeUndoMemberList(doc, p.undo, 0);
    return p.result;
  }
  outResetChangeCount(doc);
  OutClipReader r = {(const uint8_t *)block, size, 0};
  uint32_t tables = doc->aliasTables.count;
  // Groups are placed as siblings, so this one value serves them all: the target's own generation
  // after it, one more below it.
  uint32_t generation = mode == OUT_LINK_AFTER ? target->generation : target->generation + 1;
  uint32_t groups = 0;
  if (!getU32(&r, &groups)) p.result.status = OUT_ERR_READ;
  OutlineMember *at = target;
  int placeMode = mode;
  for (uint32_t g = 0; g < groups && p.result.status == OUT_OK; g++) {
    uint32_t skipCount;
    int sts = OUT_OK;
    // The group's record count is read just to move past it; the child counts tell where the tree
    // ends. If the count itself is cut off, sts is still OUT_OK and the error below becomes
    // OUT_ERR_READ.
    OutlineMember *m = getU32(&r, &skipCount) ? outReadClipMember(&r, generation, tables, &sts) : 0;
    if (!m) {
      p.result.status = sts == OUT_ERR_MEMORY ? OUT_ERR_MEMORY : OUT_ERR_READ;
      break;
    }
    // Checks the whole group first, so one bad name keeps out its entire subtree. Groups placed
    // earlier stay.
    if ((p.result.messageId = refusedNameIn(m)) != 0) {
      outFreeSiblingChain(m, OUT_MAX_ALIAS_TABLES);
      p.result.status = OUT_ERR_READ;
      break;
    }
    if (!place(p, at, m, placeMode)) {
      outFreeSiblingChain(m, OUT_MAX_ALIAS_TABLES);
      break;
    }
    // A shared member cannot be a dimension.
    if (m->shareOption == OUT_SHARE_SHARED && m->parent == doc->root) m->shareOption = OUT_SHARE_STORE;
    // Logged after linking and after the share option is settled, so the log sees the member in
    // its final place.
    outLogAddSubtree(doc, m);
    addToUndo(p, m);
    for (OutlineMember *d = m; d; d = outWalkSubtree(d, m)) p.result.members++;
    // Later groups follow the one just placed, which keeps their order: A and B pasted under T
    // give A as first child and B after it.
    at = m;
    placeMode = OUT_LINK_AFTER;
  }
  finish(p);
  return p.result;
}

OutPasteResult outPasteClipText(OutlineDocument *doc, OutlineMember *target, int mode, const char *text,
                                size_t size) {
  Paste p = {doc, outNewUndoMemberList(), {0, 0, OUT_OK, 0}};
  if (!doc || !target || !text || (mode == OUT_LINK_AFTER && target == doc->root)) {
    p.result.status = OUT_ERR_ARGUMENT;
    outFreeUndoMemberList(doc, p.undo, 0);
    return p.result;
  }
  outResetChangeCount(doc);
  // placed[d] is the latest member at depth d on the current path. Entries deeper than the path
  // are null, which tells a first child from a further sibling.
  OutlineMember *placed[OUT_CLIP_MAX_TEXT_DEPTH] = {};
  int previous = -1;
  size_t pos = 0;
  char name[OUT_CLIP_NAME_SIZE];
  uint32_t depth = 0;
  while (p.result.status == OUT_OK && outReadTextLine(text, size, &pos, name, &depth)) {
    // A line may go at most one level deeper than the one before: after depth 0, depth 2 is
    // refused. With previous at -1, the first line must have no tabs.
    if ((int)depth > previous + 1 || depth >= OUT_CLIP_MAX_TEXT_DEPTH) {
      p.result.status = OUT_ERR_READ;
      break;
    }
    OutlineMember *at;
    int placeMode;
    // For lines A, tab B, tab C, D: A goes to the target, B becomes A's first child, C follows B
    // and D follows A. D also clears placed[1], so a one-tab line after it starts D's children and
    // not more of A's.
    if (placed[depth]) {
      at = placed[depth];
      placeMode = OUT_LINK_AFTER;
      for (uint32_t d = depth + 1; d < OUT_CLIP_MAX_TEXT_DEPTH && placed[d]; d++) placed[d] = 0;
    } else if (depth > 0) {
      at = placed[depth - 1];
      placeMode = OUT_LINK_FIRST_CHILD;
    } else {
      at = target;
      placeMode = mode;
    }
    uint32_t generation = placeMode == OUT_LINK_AFTER ? at->generation : at->generation + 1;
    if ((p.result.messageId = refusedName(name)) != 0) {
      p.result.status = OUT_ERR_READ;
      break;
    }
    OutlineMember *m = outNewMember(generation);
    if (!m || !(m->name = outStrDup(name))) {
      outFreeMember(m, 0);
      p.result.status = OUT_ERR_MEMORY;
      break;
    }
    if (!place(p, at, m, placeMode)) {
      outFreeMember(m, 0);
      break;
    }
    if (placeMode == OUT_LINK_FIRST_CHILD && depth > 0 && at != doc->root) at->expandState = OUT_EXPAND_COLLAPSED;
    // Needs the parent and previous sibling that place has just set, so it must follow it.
    outLogAddMember(doc, m, m->parent, m->previousSibling);
    placed[depth] = m;
    p.result.members++;
    // Deeper lines are part of a depth 0 member's subtree, so they get no undo entry of their own.
    if (depth == 0) addToUndo(p, m);
    previous = (int)depth;
  }
  finish(p);
  return p.result;
}
