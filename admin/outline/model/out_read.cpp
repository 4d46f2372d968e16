// Reader of the binary outline file.
//
// Every length, count and string of the file is checked against what is left of its record,
// its section and the file: a damaged file gives status 9, never a read past a buffer.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <algorithm>
#include <vector>

#include "out_bytes.h"
#include "out_file.h"

namespace {

// An open level: the parent whose children are being read, how many records are still to come, and
// the child read last, which is null until the first one arrives and then saves a walk to the end
// of the list.
struct Frame {
  OutlineMember *parent;
  uint32_t remaining;
  OutlineMember *last;
  OutlineMember *dimension;  // of the members of this level; null for the dimensions
};

struct Reader {
  OutlineDocument *doc;
  QORHFILE file;
  int readChangeLog;
  // One buffer for section after section: a cursor or pointer into it holds until the next
  // readSection.
  std::vector<uint8_t> section;
  bool sawMembers;
  // Members by (dimension number, member number), built once after numbering.
  std::vector<std::vector<OutlineMember *>> index;
  bool indexBuilt;
};

int readSection(Reader &r, uint32_t length) {
  r.section.resize(length);
  return outReadBytes(r.file, r.section.data(), length);
}

// A counted string from the cursor into a new text (null when absent).
bool outTakeCountedString(OutCursor &c, char **out, int *status) {
  // Returns false with status set on failure. An absent string is no failure: it returns true with
  // null. The bytes are copied as counted and no zero is added, so the count must include the
  // closing zero.
  const char *data;
  uint16_t n;
  *out = 0;
  if (!c.text(&data, &n)) {
    *status = OUT_ERR_READ;
    return false;
  }
  if (!data) return true;
  char *copy = outAllocText(n);
  if (!copy) {
    *status = OUT_ERR_MEMORY;
    return false;
  }
  memcpy(copy, data, n);
  *out = copy;
  return true;
}

bool replaceText(OutCursor &c, char **slot, int *status) {
  char *text;
  if (!outTakeCountedString(c, &text, status)) return false;
  // The old text is freed only once the new one is at hand, so a failed read keeps the slot valid.
  // An absent string empties the slot.
  outFree(*slot);
  *slot = text;
  return true;
}

// Builds the new summary aside and swaps it in at the end, so a failure leaves the document with
// its old one.
void outReadOutlineInfo(Reader &r, int *status) {
  OutCursor c(r.section.data(), r.section.size());
  OutlineInfo fixed = {};
  uint32_t *fields[] = {&fixed.dimensionCount, &fixed.regularDimensionCount, &fixed.memberTotal,
                        &fixed.storedTotal,    &fixed.dataTotal,             &fixed.unused20,
                        &fixed.unused24,       &fixed.largestRecord,         &fixed.unused32,
                        &fixed.aliasTableCount};
  for (uint32_t *f : fields) *f = c.u32();
  c.skip(12);
  // Two words per alias table and four per dimension: 2 tables and 5 dimensions need 16 + 80 = 96
  // bytes. The sum is made in 64 bits, as 0x10000000 dimensions would wrap to 0 in 32, and it is
  // checked before the counts reach outAlloc.
  uint64_t arrays = (uint64_t)fixed.aliasTableCount * 8 + (uint64_t)fixed.dimensionCount * 16;
  if (!c.ok || arrays > c.left()) {
    *status = OUT_ERR_READ;
    return;
  }
  OutlineInfo *info = (OutlineInfo *)outAlloc(sizeof(OutlineInfo));
  if (!info) {
    *status = OUT_ERR_MEMORY;
    return;
  }
  *info = fixed;
  if (fixed.aliasTableCount) {
    info->tableArray1 = (uint32_t *)outAlloc(4 * fixed.aliasTableCount);
    info->tableArray2 = (uint32_t *)outAlloc(4 * fixed.aliasTableCount);
  }
  if (fixed.dimensionCount)
    info->dimensionEntries = (DimensionInfo *)outAlloc(sizeof(DimensionInfo) * fixed.dimensionCount);
  if ((fixed.aliasTableCount && (!info->tableArray1 || !info->tableArray2)) ||
      (fixed.dimensionCount && !info->dimensionEntries)) {
    outFree(info->tableArray1);
    outFree(info->tableArray2);
    outFree(info->dimensionEntries);
    outFree(info);
    *status = OUT_ERR_MEMORY;
    return;
  }
  for (uint32_t i = 0; i < fixed.aliasTableCount; i++) info->tableArray1[i] = c.u32();
  for (uint32_t i = 0; i < fixed.aliasTableCount; i++) info->tableArray2[i] = c.u32();
  for (uint32_t i = 0; i < fixed.dimensionCount; i++) {
    DimensionInfo &e = info->dimensionEntries[i];
    e.storedCount = c.u32();
    e.memberCount = c.u32();
    e.kind = c.u32();
    e.recordPosition = c.u32();
  }
  outFreeOutlineInfo(r.doc);
  outFree(r.doc->info);
  r.doc->info = info;
}

void outReadAttributeSettings(Reader &r, int *status) {
  OutCursor c(r.section.data(), r.section.size());
  OutlineAttributeSettings s;
  s.namePosition = c.u16();
  s.nameSource = c.u16();
  s.nameSeparator = c.u8();
  s.dateOrder = c.u16();
  s.numericRange = c.u16();
  if (!c.ok) {
    *status = OUT_ERR_READ;
    return;
  }
  // Stored only when the five settings were read whole. The eight texts that follow are taken in
  // the order of the array, which is the order of the file; a failure among them leaves the
  // earlier ones replaced.
  r.doc->attributeSettings = s;
  OutlineDocument *d = r.doc;
  char **texts[] = {&d->trueName, &d->falseName, &d->calcDimensionName, &d->sumName,
                    &d->countName, &d->avgName,  &d->minName,           &d->maxName};
  for (char **t : texts)
    if (!replaceText(c, t, status)) return;
}

void outTakeAttributeValue(Reader &r, OutCursor &c, OutlineMember *m, int *status) {
  uint16_t type = c.u16();
  if (!c.ok) {
    *status = OUT_ERR_READ;
    return;
  }
  // A type outside 1 to 4 carries no value here: the member keeps what it had and reading goes on.
  if (type == 0 || type > 4) return;
  AttributeValue *v = (AttributeValue *)outAlloc(sizeof(AttributeValue));
  if (!v) {
    *status = OUT_ERR_MEMORY;
    return;
  }
  v->type = type;
  if (type == OUT_ATTR_BOOLEAN) v->v.boolean = c.u8();
  else if (type == OUT_ATTR_NUMERIC) v->v.numeric = c.f64();
  else if (type == OUT_ATTR_DATE) v->v.date = c.u32();
  else if (!outTakeCountedString(c, &v->v.text, status)) {
    outFree(v);
    return;
  }
  if (!c.ok) {
    outFreeAttributeValue(v);
    *status = OUT_ERR_READ;
    return;
  }
  outFreeAttributeValue((AttributeValue *)m->attributeValue);
  m->attributeValue = v;
  r.doc->attributeValueCount++;
}

// Names the attribute leaves from their values once the whole file is read, so that the
// naming settings apply wherever their section lies; a value that gives no name keeps the
// stored name, which the writer then stores unchanged.
int nameAttributeLeaves(Reader &r) {
  OutlineDocument *doc = r.doc;
  // Without a name source the stored names stay. Otherwise the walk goes through the tree in
  // pre-order and renames attribute members that have no children and a value of a type other than
  // text.
  if (doc->attributeSettings.nameSource == 0 || !doc->root) return OUT_OK;
  for (OutlineMember *m = doc->root; m;) {
    const AttributeValue *v = (const AttributeValue *)m->attributeValue;
    char name[512];
    if (!m->firstChild && v && m->dimensionType == OUT_DIM_ATTRIBUTE && v->type != OUT_ATTR_TEXT &&
        outAttrValueName(doc, v, name, sizeof name) && outSetText(&m->name, name) != OUT_OK)
      return OUT_ERR_MEMORY;
    if (m->firstChild) {
      m = m->firstChild;
      continue;
    }
    while (m && !m->nextSibling) m = m->parent;
    m = m ? m->nextSibling : 0;
  }
  return OUT_OK;
}

// A role, a mask and, if the mask is not 0, a list of tagged items closed by tag 0. Tag 0 is the
// one good way out of the loop; a break leads to the read error at the end.
void outReadAttributeExtension(Reader &r, OutCursor &c, OutlineMember *m, int *status) {
  uint16_t role = c.u16();
  uint16_t mask = c.u16();
  if (!c.ok) {
    *status = OUT_ERR_READ;
    return;
  }
  m->attributeRole = role;
  // The role sets dimensionType before the tags are read, because it decides which tags the member
  // may have.
  if (role == OUT_ROLE_ATTRIBUTE) {
    m->dimensionType = OUT_DIM_ATTRIBUTE;
    m->category = OUT_CATEGORY_ATTRIBUTE;
  } else if (role == OUT_ROLE_ATTRIBUTE_CALC) {
    outMarkAttributeCalcMember(r.doc, m);
    if (m->generation == 2) r.doc->calcDimension = m;
  }
  if (mask == 0) return;
  bool attributeMember = m->dimensionType == OUT_DIM_ATTRIBUTE;
  for (;;) {
    uint8_t tag = c.u8();
    if (!c.ok) break;
    if (tag == 0) return;
    // attributeLinks holds one of two things: an array of entries for ordinary members, a bitmap
    // for attribute members. Tags 1 and 4 are therefore refused on the wrong kind of member;
    // mixing them would free or read one as the other.
    if (tag == 1 && !attributeMember) {
      uint16_t n = c.u16();
      // An entry takes 4 + 2 bytes, so 3 entries need 18; the check comes before the allocation.
      if (!c.need((size_t)n * 6)) break;
      AssociationEntry *entries = n ? (AssociationEntry *)outAlloc(sizeof(AssociationEntry) * n) : 0;
      if (n && !entries) {
        *status = OUT_ERR_MEMORY;
        return;
      }
      for (uint16_t i = 0; i < n; i++) {
        entries[i].dimensionNumber = c.u32();
        entries[i].level = c.u16();
      }
      outFree(m->attributeLinks);
      m->attributeLinks = entries;
      m->associationCount = n;
    } else if (tag == 2) {
      uint32_t n = c.u32();
      if (!c.skip(n)) break;
    } else if (tag == 4 && attributeMember) {
      uint32_t n = c.u32();
      if (!c.ok || n > c.left() / 4) break;
      AssociationBitmap *bitmap = (AssociationBitmap *)outAlloc(sizeof(AssociationBitmap));
      uint32_t *words = n ? (uint32_t *)outAlloc(4 * (size_t)n) : 0;
      if (!bitmap || (n && !words)) {
        outFree(bitmap);
        outFree(words);
        *status = OUT_ERR_MEMORY;
        return;
      }
      c.u32s(words, n);
      bitmap->wordCount = n;
      bitmap->words = words;
      AssociationBitmap *old = (AssociationBitmap *)m->attributeLinks;
      if (old) outFree(old->words);
      if (old) outFree(old->setBits);
      outFree(old);
      m->attributeLinks = bitmap;
      m->hasAttributeMembers = n != 0;
    } else if (tag == 8 && attributeMember) {
      outTakeAttributeValue(r, c, m, status);
      if (*status) return;
    } else if (tag == 16) {
      m->attributeType = c.u16();
    } else {
      break;
    }
  }
  *status = OUT_ERR_READ;
}

// The three flag words hold groups of bits; where one of several bits is expected, the lowest set
// bit wins. For a dimension, f1 of 0x2005 gives dense storage, type 2 and category 2.
void outDecodeMemberFlags(OutlineMember *m, uint16_t f1, uint16_t f2, uint16_t f3) {
  if (m->generation == 2) {
    m->storage = (f1 & 1) ? OUT_STORAGE_DENSE : OUT_STORAGE_SPARSE;
    m->dimensionType = OUT_DIM_NONE;
    for (uint32_t t = 2; t <= 6; t++)
      if (f1 & (1u << t)) {
        m->dimensionType = t;
        break;
      }
    uint32_t category = f1 >> 12;
    m->category = category <= 11 ? category : 0;
    m->hybridDimension = (f2 >> 7) & 1;
  } else {
    // For the other members f1 holds the consolidation: bit 3 gives 4, and no bit leaves addition.
    m->consolidation = OUT_CONS_ADD;
    for (uint32_t b = 0; b < 6; b++)
      if (f1 & (1u << b)) {
        m->consolidation = b + 1;
        break;
      }
  }
  static const struct {
    // The bits leave out 8, which is twoPass below.
    uint16_t bit;
    uint32_t option;
  } shares[] = {{1, 1}, {2, 2}, {4, 3}, {16, 4}, {32, 5}};
  m->shareOption = OUT_SHARE_STORE;
  for (const auto &s : shares)
    if (f2 & s.bit) {
      m->shareOption = s.option;
      break;
    }
  m->twoPass = (f2 >> 3) & 1;
  m->hybridAnalysis = (f2 >> 6) & 1;
  m->expenseReporting = f3 & 1;
  // f3 of 0x25 gives expense reporting from 1, time balance 2 from 4 and skip 2 from 0x20.
  m->timeBalance = (f3 & 2) ? 1 : (f3 & 4) ? 2 : (f3 & 8) ? 3 : 0;
  m->skip = (f3 & 16) ? 1 : (f3 & 32) ? 2 : (f3 & 64) ? 3 : 0;
  m->currencyConversion = (f3 & 0x100) ? 1 : (f3 & 0x200) ? 2 : 0;
}

// A generation- or level-name list. The entries end in the order one insertion after another
// would give them (ascending numbers, a later entry before an equal number), built by one
// sort instead of a walk per entry.
bool readNameList(OutCursor &c, GenLevelName **head, bool dropAbsent, int *status) {
  uint16_t n = c.u16();
  std::vector<GenLevelName *> entries;
  for (uint16_t i = 0; i < n && c.ok; i++) {
    uint16_t number = c.u16();
    const char *data;
    uint16_t len;
    if (!c.text(&data, &len)) break;
    // An entry without a name is skipped when dropAbsent is set and otherwise kept with an empty
    // name.
    if (!data && dropAbsent) continue;
    GenLevelName *e = (GenLevelName *)outAlloc(sizeof(GenLevelName));
    if (!e || !(e->name = outStrDup(data ? data : ""))) {
      outFree(e);
      *status = OUT_ERR_MEMORY;
      break;
    }
    e->number = number;
    entries.push_back(e);
  }
  // Entries 3a, 2b, 3c sort to 2b, 3a, 3c, and turning round each run of equal numbers gives 2b,
  // 3c, 3a. The sort has to be stable for this.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const GenLevelName *a, const GenLevelName *b) { return a->number < b->number; });
  // Among equal numbers the later entry comes first.
  for (size_t i = 0; i < entries.size();) {
    size_t j = i;
    while (j < entries.size() && entries[j]->number == entries[i]->number) j++;
    std::reverse(entries.begin() + (ptrdiff_t)i, entries.begin() + (ptrdiff_t)j);
    i = j;
  }
  // The entries are hung on the list before status is looked at, so that after a failure they are
  // freed with the member and not lost.
  if (*head) {
    for (GenLevelName *e : entries) outInsertGenLevelName(e, head);
  } else {
    for (size_t i = 0; i < entries.size(); i++) entries[i]->next = i + 1 < entries.size() ? entries[i + 1] : 0;
    if (!entries.empty()) *head = entries[0];
  }
  if (*status) return false;
  if (!c.ok) *status = OUT_ERR_READ;
  return c.ok;
}

// Decodes one member record (the bytes after its length word) into m.
int outReadMemberRecord(Reader &r, OutCursor &c, OutlineMember *m, OutlineMember *dimension,
                        uint32_t *childCount) {
  // m belongs to the caller, which frees it on failure, so whatever is read is attached to m at
  // once. The record has no field marks: the order of reads here is the format, and one read too
  // many shifts the rest.
  OutlineDocument *doc = r.doc;
  int status = OUT_OK;
  c.u16();  // record kind: the generation decides
  *childCount = c.u32();
  c.u32();  // next sibling's position
  uint16_t f1 = c.u16(), f2 = c.u16(), f3 = c.u16();
  if (!c.ok) return OUT_ERR_READ;
  outDecodeMemberFlags(m, f1, f2, f3);
  if (!outTakeCountedString(c, &m->name, &status)) return status;
  if (m->generation > 2 && dimension && !dimension->hasHybridMembers && m->hybridAnalysis) {
    dimension->hasHybridMembers = 1;
    doc->hasHybridMembers = 1;
  }
  // For a dimension record, dimension is m itself, its type just decoded from the flags. The
  // currency name is stored for these cases alone, so outDecodeMemberFlags must come first.
  uint32_t dimType = dimension ? dimension->dimensionType : 0;
  if (dimType == OUT_DIM_COUNTRY || (dimType == OUT_DIM_ACCOUNTS && m->currencyConversion == 1))
    if (!outTakeCountedString(c, &m->currencyName, &status)) return status;
  if (!outTakeCountedString(c, &m->formula, &status) || !outTakeCountedString(c, &m->formulaText2, &status)) return status;
  uint16_t version = doc->memberSectionVersion;
  if (version >= 3) {
    uint16_t n = c.u16();
    NameEntry **tail = &m->udaList;
    for (uint16_t i = 0; i < n && c.ok; i++) {
      const char *data;
      uint16_t len;
      if (!c.text(&data, &len)) break;
      NameEntry *e;
      if (outAppendNameEntry(tail, data, &e) != OUT_OK) return OUT_ERR_MEMORY;
      tail = &e->next;
    }
    if (!c.ok) return OUT_ERR_READ;
    // Level names come first in the record. An absent level name stays as an empty one, an absent
    // generation name is dropped.
    if (m->generation == 2 && (!readNameList(c, &m->levelNames, false, &status) ||
                               !readNameList(c, &m->generationNames, true, &status)))
      return status;
  }
  // The section header must have been read before: it gives the number of alias parts in a record,
  // and a member without aliases still has them.
  for (uint32_t t = 0; t < doc->aliasTables.count; t++) {
    char *text;
    if (!outTakeCountedString(c, &text, &status)) return status;
    // Slots only for members that have an alias in the table: most have none.
    OutlineAliasSlot *slot = 0;
    if (text) {
      if (!(slot = outOwnAliasSlot(m, t))) {
        outFree(text);
        return OUT_ERR_MEMORY;
      }
      outFree(slot->alias);
      slot->alias = text;
    }
    uint16_t n = c.u16();
    CombinationAlias **tail = 0;
    for (uint16_t i = 0; i < n && c.ok; i++) {
      const char *alias, *combination;
      uint16_t la, lc;
      if (!c.text(&alias, &la) || !c.text(&combination, &lc)) break;
      if (!alias || !*alias) continue;
      // Appended at the kept tail, as outAddCombinationAlias would, without walking the list.
      if (!combination || !*combination) return OUT_ERR_ARGUMENT;
      // slot and tail are looked up on the first combination that is kept, so a table with none
      // gets no slot for it.
      if (!tail) {
        if (!slot && !(slot = outOwnAliasSlot(m, t))) return OUT_ERR_MEMORY;
        for (tail = &slot->combinations; *tail;) tail = &(*tail)->next;
      }
      CombinationAlias *entry = outNewCombinationAlias();
      if (!entry) return OUT_ERR_MEMORY;
      entry->next = 0;
      entry->alias = outStrDup(alias);
      entry->memberCombination = outStrDup(combination);
      *tail = entry;
      tail = &entry->next;
      // Tested after the entry is linked, so a half-filled entry is freed together with m.
      if (!entry->alias || !entry->memberCombination) return OUT_ERR_MEMORY;
    }
    if (!c.ok) return OUT_ERR_READ;
  }
  if (version >= 6) outReadAttributeExtension(r, c, m, &status);
  return status;
}

int outReadMemberSectionHeader(Reader &r, uint16_t version, uint32_t sectionEnd, uint32_t *dimensions) {
  uint8_t lengthBytes[4];
  int sts = outReadBytes(r.file, lengthBytes, 4);
  if (sts) return sts;
  uint32_t length = lengthBytes[0] | (lengthBytes[1] << 8) | (lengthBytes[2] << 16) |
                    ((uint32_t)lengthBytes[3] << 24);
  uint32_t here;
  // The length counts its own 4 bytes: a length of 40 leaves 36 to read. here is compared with the
  // section's end first, so that the subtraction cannot wrap.
  if (qORLseek(0, r.file, 0, 1, &here) || here > sectionEnd || length < 4 ||
      length - 4 > sectionEnd - here)
    return OUT_ERR_READ;
  std::vector<uint8_t> head(length - 4);
  if ((sts = outReadBytes(r.file, head.data(), length - 4)) != 0) return sts;
  OutCursor c(head.data(), head.size());
  OutlineDocument *doc = r.doc;
  uint32_t outlineType = c.u16();
  // Version 1 has 6 more bytes here and 2 more after the next field.
  if (version == 1) c.skip(6);
  uint32_t caseSensitive = c.u16();
  if (version == 1) c.skip(2);
  uint16_t flags = c.u16();
  c.skip(6);
  *dimensions = c.u16();
  uint16_t tables = c.u16();
  if (!c.ok || tables > OUT_MAX_ALIAS_TABLES) return OUT_ERR_READ;
  // Starts as nulls and is kept aside until the header is read whole, so the failure path can free
  // the full array and the document stays unchanged.
  char *names[OUT_MAX_ALIAS_TABLES] = {0};
  for (uint16_t t = 0; t < tables; t++) {
    if (!outTakeCountedString(c, &names[t], &sts)) break;
    if (!names[t] && !(names[t] = outStrDup(""))) sts = OUT_ERR_MEMORY;
    if (sts) break;
  }
  if (!sts && !c.ok) sts = OUT_ERR_READ;
  if (sts) {
    for (char *n : names) outFree(n);
    return sts;
  }
  doc->outlineType = outlineType;
  doc->caseSensitive = caseSensitive;
  doc->sectionFlag0 = flags & 1;
  doc->sectionFlag1 = (flags >> 1) & 1;
  if (tables) {
    for (uint32_t t = 0; t < OUT_MAX_ALIAS_TABLES; t++) {
      outFree(doc->aliasTables.names[t]);
      doc->aliasTables.names[t] = names[t];
    }
    doc->aliasTables.count = tables;
  }
  doc->memberSectionVersion = version;
  return OUT_OK;
}

// The member records of section 1505, in pre-order, read level by level with an explicit
// stack so that the depth of the file cannot exhaust the program's stack.
int outReadMemberChain(Reader &r, uint16_t version, uint32_t sectionEnd) {
  OutlineDocument *doc = r.doc;
  if (r.sawMembers) return OUT_ERR_READ;
  r.sawMembers = true;
  uint32_t dimensions = 0;
  int sts = outReadMemberSectionHeader(r, version, sectionEnd, &dimensions);
  if (sts) return sts;
  OutlineMember *root = outNewMember(1);
  if (!root || !(root->name = outStrDup("Database (undefined)"))) {
    outFreeMember(root, 0);
    return OUT_ERR_MEMORY;
  }
  // From here on the tree belongs to the document, and an error return leaves what was read for
  // the caller to free.
  doc->root = root;
  uint32_t pos;
  if (qORLseek(0, r.file, 0, 1, &pos)) return OUT_ERR_READ;
  uint32_t bufferSize = 4096;
  if (doc->info && doc->info->largestRecord > bufferSize && doc->info->largestRecord <= sectionEnd - pos)
    bufferSize = doc->info->largestRecord;
  std::vector<uint8_t> buffer(bufferSize);
  // A record has at least OUT_RECORD_FIXED_SIZE bytes, so a count that the rest of the section
  // cannot hold is refused before the loop.
  if (dimensions > (sectionEnd - pos) / OUT_RECORD_FIXED_SIZE) return OUT_ERR_READ;
  std::vector<Frame> stack;
  stack.push_back(Frame{root, dimensions, 0, 0});
  while (!stack.empty()) {
    // top is a reference into the vector and is not to be used after the push_back below, which
    // may move the frames.
    Frame &top = stack.back();
    if (top.remaining == 0) {
      stack.pop_back();
      continue;
    }
    top.remaining--;
    OutlineMember *parent = top.parent;
    uint8_t lengthBytes[4];
    if (sectionEnd - pos < OUT_RECORD_FIXED_SIZE || (sts = outReadBytes(r.file, lengthBytes, 4)))
      return OUT_ERR_READ;
    uint32_t length = lengthBytes[0] | (lengthBytes[1] << 8) | (lengthBytes[2] << 16) |
                      ((uint32_t)lengthBytes[3] << 24);
    if (length < OUT_RECORD_FIXED_SIZE || length > sectionEnd - pos) return OUT_ERR_READ;
    if (length >= buffer.size()) buffer.resize(length);
    if ((sts = outReadBytes(r.file, buffer.data(), length - 4)) != 0) return sts;
    pos += length;
    OutlineMember *m = outNewMember(parent->generation + 1);
    if (!m) return OUT_ERR_MEMORY;
    OutlineMember *dimension = m->generation == 2 ? m : top.dimension;
    OutCursor c(buffer.data(), length - 4);
    uint32_t children = 0;
    sts = outReadMemberRecord(r, c, m, dimension, &children);
    if (sts) {
      // The extension may have stored m as the calc dimension; freeing m without clearing that
      // would leave a dangling pointer.
      if (doc->calcDimension == m) doc->calcDimension = 0;
      outFreeMember(m, doc->aliasTables.count);
      return sts;
    }
    if (top.last) {
      outInsertAfter(top.last, m);
    } else {
      outAddFirstChild(parent, m);
      if (parent->generation > 1) parent->expandState = OUT_EXPAND_COLLAPSED;
    }
    top.last = m;
    if (children) {
      // Depth is bounded by the section's size, as every child takes a record of its own.
      if (children > (sectionEnd - pos) / OUT_RECORD_FIXED_SIZE)
        return OUT_ERR_READ;
      stack.push_back(Frame{m, children, 0, dimension});
    }
  }
  // Numbering comes last, as comments and second texts find their members by these numbers.
  return outNumberMembers(doc, 0);
}

void outReadChangeLog(Reader &r, int *status) {
  OutCursor c(r.section.data(), r.section.size());
  uint32_t count = c.u32();
  if (!c.ok || count > c.left() / 7) {
    *status = OUT_ERR_READ;
    return;
  }
  for (uint32_t i = 0; i < count; i++) {
    uint8_t letter = c.u8();
    uint16_t word1 = c.u16(), word2 = c.u16(), length = c.u16();
    const uint8_t *names = c.p;
    // The cursor moves past the names before the letter is judged, so an unknown letter skips just
    // its own record.
    if (!c.skip(length)) break;
    uint32_t kind = letter == 'A' ? 1 : letter == 'D' ? 2 : letter == 'M' ? 3 : letter == 'R' ? 4 : 0;
    if (!kind) continue;
    OutlineChange *rec = outNewChangeRecord(kind);
    if (!rec) {
      *status = OUT_ERR_MEMORY;
      return;
    }
    rec->word1 = word1;
    rec->word2 = word2;
    // A cursor of its own keeps a name without a closing zero from running into the next record.
    OutCursor n(names, length);
    for (uint32_t s = 0; s < outChangeNameCount(kind); s++) {
      const uint8_t *nul = n.ok ? (const uint8_t *)memchr(n.p, 0, n.left()) : 0;
      if (!nul) {
        outFreeChangeRecord(rec);
        *status = OUT_ERR_READ;
        return;
      }
      size_t len = (size_t)(nul - n.p);
      if (!(rec->names[s] = outAllocText(len + 1))) {
        outFreeChangeRecord(rec);
        *status = OUT_ERR_MEMORY;
        return;
      }
      memcpy(rec->names[s], n.p, len + 1);
      n.skip(len + 1);
    }
    if (!rec->names[0][0]) {
      outFreeChangeRecord(rec);
      continue;
    }
    outAppendChangeRecord(r.doc, rec);
  }
  if (!c.ok) *status = OUT_ERR_READ;
}

bool readSeriesRecord(Reader &r, OutCursor &c, OutlineTimeSeries *ts) {
  ts->enabled = c.u16();
  // A part is read for each of the OUT_MAX_ALIAS_TABLES tables, whatever number the outline uses.
  // The length is checked against the fixed slot before the copy.
  for (int t = 0; t < OUT_MAX_ALIAS_TABLES; t++) {
    const char *alias;
    uint16_t len;
    if (!c.text(&alias, &len) || (alias && len > OUT_TS_ALIAS_SIZE)) return false;
    if (alias) memcpy(ts->aliases[t], alias, len);
    else ts->aliases[t][0] = 0;
  }
  if (ts->enabled) r.doc->enabledTimeSeries++;
  return c.ok;
}

int outReadTimeSeries(Reader &r, uint16_t version, uint32_t length) {
  uint32_t consumed = 0;
  if (version >= 2) {
    uint16_t op, ver;
    uint32_t innerLength;
    uint32_t before, after;
    if (qORLseek(0, r.file, 0, 1, &before) || qORReadOpcode(0, r.file, &op, &ver, &innerLength) ||
        qORLseek(0, r.file, 0, 1, &after) || after - before > length)
      return OUT_ERR_READ;
    // From version 2 an inner opcode header lies inside the section. Its bytes count towards
    // length: if it took 8 of 200, 192 would be left to read.
    consumed = after - before;
  }
  int sts = readSection(r, length - consumed);
  if (sts) return sts;
  OutCursor c(r.section.data(), r.section.size());
  r.doc->enabledTimeSeries = 0;
  if (version >= 2) c.u32();
  for (int i = 0; i < OUT_TIME_SERIES_COUNT; i++) {
    if (version >= 2) {
      uint32_t recordLength = c.u32();
      if (!c.need(recordLength)) return OUT_ERR_READ;
      OutCursor rec(c.p, recordLength);
      if (!readSeriesRecord(r, rec, r.doc->timeSeries[i])) return OUT_ERR_READ;
      c.skip(recordLength);
    } else if (!readSeriesRecord(r, c, r.doc->timeSeries[i])) {
      return OUT_ERR_READ;
    }
  }
  return c.ok ? OUT_OK : OUT_ERR_READ;
}

void buildIndex(Reader &r) {
  r.indexBuilt = true;
  OutlineMember *root = r.doc->root;
  if (!root) return;
  for (OutlineMember *dim = root->firstChild; dim; dim = dim->nextSibling) {
    // The size is taken from the dimension's own number, so members are expected to be numbered no
    // higher than their dimension; a higher number gets no slot.
    r.index.emplace_back(dim->memberNumber + 1, nullptr);
    std::vector<OutlineMember *> &slots = r.index.back();
    for (OutlineMember *cur = dim; cur;) {
      if (cur->memberNumber < slots.size()) slots[cur->memberNumber] = cur;
      if (cur->firstChild) {
        cur = cur->firstChild;
        continue;
      }
      while (cur != dim && !cur->nextSibling) cur = cur->parent;
      cur = cur == dim ? 0 : cur->nextSibling;
    }
  }
}

// Dimension numbers count from 1, in the order of the root's children: dimension 2 is index[1].
// Keys that match nothing give null.
OutlineMember *findByKeys(Reader &r, uint32_t dimensionNumber, uint32_t memberNumber) {
  if (!r.doc->root) return 0;
  if (dimensionNumber == OUT_ROOT_NUMBER && memberNumber == OUT_ROOT_NUMBER) return r.doc->root;
  if (!r.indexBuilt) buildIndex(r);
  if (dimensionNumber == 0 || dimensionNumber > r.index.size()) return 0;
  const std::vector<OutlineMember *> &slots = r.index[dimensionNumber - 1];
  return memberNumber < slots.size() ? slots[memberNumber] : 0;
}

void outReadMemberTexts(Reader &r, bool secondText, int *status) {
  OutCursor c(r.section.data(), r.section.size());
  uint32_t count = c.u32();
  if (!c.ok || count > c.left() / 14) {
    *status = OUT_ERR_READ;
    return;
  }
  for (uint32_t i = 0; i < count; i++) {
    const uint8_t *start = c.p;
    uint32_t recordLength = c.u32();
    uint32_t dimensionNumber = c.u32(), memberNumber = c.u32();
    const char *text;
    uint16_t len;
    // 14 is three 32-bit words and the text's 16-bit count. A record may be longer than its text:
    // length 30 with a 10-byte text leaves 6 bytes, which setting the cursor from start passes
    // over.
    if (!c.text(&text, &len) || recordLength < 14u + len ||
        recordLength - 14u - len > c.left()) {
      *status = OUT_ERR_READ;
      return;
    }
    c.p = start + recordLength;
    // Texts for an unknown member are passed over without an error. The same happens while there
    // is no root, so the members have to come earlier in the file.
    OutlineMember *m = text ? findByKeys(r, dimensionNumber, memberNumber) : 0;
    if (m && outSetText(secondText ? &m->secondText : &m->comment, text) != OUT_OK) {
      *status = OUT_ERR_MEMORY;
      return;
    }
  }
}

// Reads the fixed header, then section after section until the end marker, the one successful way
// out.
int readBody(Reader &r) {
  OutlineDocument *doc = r.doc;
  uint8_t header[OUT_FILE_HEADER_SIZE];
  if (qORReadHeader(0, r.file, OUT_FILE_TYPE, header)) return OUT_ERR_READ;
  OutlineFileHeader &h = doc->header;
  memcpy(h.originText, header, 31);
  memcpy(h.name1, header + 31, 9);
  memcpy(h.name2, header + 40, 9);
  memcpy(h.name3, header + 49, 9);
  memcpy(h.copied, header + 58, 22);
  // Little-endian, built byte by byte so the machine's own order does not matter. The last byte is
  // cast first, as shifting it as an int could reach the sign bit.
  h.timeStamp = header[80] | (header[81] << 8) | (header[82] << 16) | ((uint32_t)header[83] << 24);
  for (;;) {
    uint16_t opcode, version;
    uint32_t length, start;
    if (qORReadOpcode(0, r.file, &opcode, &version, &length) || qORLseek(0, r.file, 0, 1, &start))
      return OUT_ERR_READ;  // the end marker never came
    if (opcode == OUT_OP_END) return nameAttributeLeaves(r);
    uint32_t end = start + length;
    int sts = OUT_OK;
    switch (opcode) {
      case OUT_OP_MEMBERS: sts = outReadMemberChain(r, version, end); break;
      case OUT_OP_TIME_SERIES: sts = outReadTimeSeries(r, version, length); break;
      case OUT_OP_CHANGES:
      case OUT_OP_COMMENTS:
      case OUT_OP_SECOND_TEXTS:
      case OUT_OP_SUMMARY:
      case OUT_OP_ATTR_NAMING:
        if (opcode == OUT_OP_CHANGES && !r.readChangeLog) break;
        if ((sts = readSection(r, length)) != 0) break;
        if (opcode == OUT_OP_CHANGES) outReadChangeLog(r, &sts);
        else if (opcode == OUT_OP_SUMMARY) outReadOutlineInfo(r, &sts);
        else if (opcode == OUT_OP_ATTR_NAMING) outReadAttributeSettings(r, &sts);
        else outReadMemberTexts(r, opcode == OUT_OP_SECOND_TEXTS, &sts);
        break;
      default: break;
    }
    if (sts) return sts;
    // Seeks to the stated end whatever the handler consumed; this is also how unknown sections and
    // an unwanted change log are skipped.
    if (qORLseek(0, r.file, (int32_t)end, 0, 0)) return OUT_ERR_READ;
  }
}

}  // namespace

int outReadBytes(QORHFILE file, void *buffer, uint32_t n) {
  return qORRead(0, file, buffer, n) ? OUT_ERR_READ : OUT_OK;
}

// Fills an existing document, and on failure leaves it, perhaps partly filled, to the caller.
int outReadOutlineBody(OutlineDocument *doc, const char *path, int readChangeLog) {
  if (!doc || !path) return OUT_ERR_ARGUMENT;
  if (!doc->info) {
    doc->info = (OutlineInfo *)outAlloc(sizeof(OutlineInfo));
    if (!doc->info) return OUT_ERR_MEMORY;
  }
  QORHFILE file = 0;
  if (qOROpenFile(0, &file, path)) return OUT_ERR_OPEN;
  uint32_t size = 0;
  if (qORLseek(0, file, 0, 2, &size) || qORLseek(0, file, 0, 0, 0)) {
    qORCloseFile(0, file);
    return OUT_ERR_READ;
  }
  int sts = OUT_OK;
  if (size != 0) {
    Reader r{doc, file, readChangeLog, {}, false, {}, false};
    sts = readBody(r);
    if (sts == OUT_OK && !r.sawMembers) sts = OUT_ERR_READ;
  }
  // Freed on success and failure alike; info cannot be null, as outReadOutlineInfo only replaces
  // it by a new one.
  outFree(doc->info->tableArray1);
  outFree(doc->info->tableArray2);
  doc->info->tableArray1 = doc->info->tableArray2 = 0;
  qORCloseFile(0, file);
  return sts;
}

int outReadOutlineFile(OutlineDocument **document, const char *path, OutlineMember **root,
                       uint32_t *caseFlag, uint32_t *aliasTableCount, char **aliasNameBlock,
                       int readChangeLog) {
  // The outputs are cleared before the file is touched, so a caller does not see old pointers
  // after an error.
  if (document) *document = 0;
  if (aliasNameBlock) *aliasNameBlock = 0;
  if (!root) return OUT_ERR_NO_OUTPUT;
  *root = 0;
  if (!document || !path) return OUT_ERR_ARGUMENT;
  OutlineDocument *doc = outNewOutlineDocument();
  if (!doc) return OUT_ERR_MEMORY;
  int sts = outReadOutlineBody(doc, path, readChangeLog);
  if (sts) {
    outFreeMemberTree(doc->root, doc->aliasTables.count);
    outFreeOutlineDocument(doc);
    return sts;
  }
  if (aliasNameBlock) {
    size_t total = 0;
    for (uint32_t t = 0; t < doc->aliasTables.count; t++) total += strlen(doc->aliasTables.names[t]);
    if (total) {
      // Room for one closing zero per name: "Default" and "Long" need 7 + 4 + 2 = 13 bytes and lie
      // back to back. If the names are all empty, no block is made and the output stays null.
      total += doc->aliasTables.count;
      char *block = outAllocText(total);
      if (!block) {
        outFreeMemberTree(doc->root, doc->aliasTables.count);
        outFreeOutlineDocument(doc);
        return OUT_ERR_MEMORY;
      }
      char *p = block;
      for (uint32_t t = 0; t < doc->aliasTables.count; t++) {
        size_t n = strlen(doc->aliasTables.names[t]) + 1;
        memcpy(p, doc->aliasTables.names[t], n);
        p += n;
      }
      *aliasNameBlock = block;
    }
  }
  *root = doc->root;
  // The tree passes to the caller through root, so the document must let go of it. The caller then
  // has two things to free.
  doc->root = 0;
  if (caseFlag) *caseFlag = doc->caseSensitive;
  if (aliasTableCount) *aliasTableCount = doc->aliasTables.count;
  *document = doc;
  return OUT_OK;
}
