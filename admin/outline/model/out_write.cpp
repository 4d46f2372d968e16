// Writer of the binary outline file.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "out_bytes.h"
#include "out_file.h"

namespace {

OutlineAttrSaveHooks g_attrHooks = {0, 0};

bool isDimension(const OutlineMember *m) { return m->generation == 2; }

// dim: the member's dimension (outGetDimension), handed down by the walks that know it.
bool writesCurrencyName(const OutlineMember *m, const OutlineMember *dim) {
  uint32_t type = dim ? dim->dimensionType : 0;
  return type == OUT_DIM_COUNTRY || (type == OUT_DIM_ACCOUNTS && m->currencyConversion == 1);
}

const AttributeValue *valueOf(const OutlineMember *m) {
  return m->dimensionType == OUT_DIM_ATTRIBUTE ? (const AttributeValue *)m->attributeValue : 0;
}

// The name a record stores: attribute leaves named from their value store their full name;
// a leaf whose value gives no name kept the name its file stored, and stores it unchanged.
// *owned receives a text the caller frees; null when the name is stored as absent.
const char *storedName(OutlineDocument *doc, OutlineMember *m, char **owned) {
  *owned = 0;
  const AttributeValue *v = valueOf(m);
  char valueName[512];
  if (doc->attributeSettings.nameSource != 0 && !m->firstChild && v &&
      (v->type == OUT_ATTR_BOOLEAN || v->type == OUT_ATTR_NUMERIC || v->type == OUT_ATTR_DATE) &&
      outAttrValueName(doc, v, valueName, sizeof valueName)) {
    outAttrMemberFullName(m, doc, owned);
    return *owned;
  }
  return m->name;
}

uint32_t associationsToWrite(const OutlineMember *m) {
  int pending = m->pendingAssociations > 0 ? m->pendingAssociations : 0;
  return (int)m->associationCount > pending ? m->associationCount - (uint32_t)pending : 0;
}

uint32_t nameListSize(const GenLevelName *list, bool *fits) {
  uint32_t size = 2;
  for (; list; list = list->next) {
    size += 4 + (list->name ? (uint32_t)strlen(list->name) + 1 : 0);
    if (!outTextFits(list->name)) *fits = false;
  }
  return size;
}

uint32_t valueSize(const AttributeValue *v) {
  switch (v ? v->type : 0) {
    case OUT_ATTR_BOOLEAN: return 4;
    case OUT_ATTR_NUMERIC: return 11;
    case OUT_ATTR_TEXT: return 3 + outTextSize(v->v.text);
    case OUT_ATTR_DATE: return 7;
    default: return 3;
  }
}

// outTextSize and outTextFits with one look at the text: the sizing walk sees every text.
uint32_t sizedText(const char *s, bool *fits) {
  if (!s) return 2;
  size_t n = strlen(s);
  if (n >= 0xFFFF) *fits = false;
  return 2 + (uint32_t)n + 1;
}

uint32_t recordSize(OutlineDocument *doc, OutlineMember *m, const OutlineMember *dim, const char *name,
                    bool *fits) {
  uint32_t size = OUT_RECORD_FIXED_SIZE + (name ? sizedText(name, fits) - 2 : 0);
  if (writesCurrencyName(m, dim)) size += sizedText(m->currencyName, fits);
  size += sizedText(m->formula, fits) + sizedText(m->formulaText2, fits) + 2;
  uint32_t udas = 0;
  for (NameEntry *e = m->udaList; e; e = e->next, udas++) size += sizedText(e->name, fits);
  if (udas > 0xFFFF) *fits = false;
  if (isDimension(m)) size += nameListSize(m->levelNames, fits) + nameListSize(m->generationNames, fits);
  for (uint32_t t = 0; t < doc->aliasTables.count; t++) {
    size += sizedText(m->aliases[t].alias, fits) + 2;
    for (CombinationAlias *c = m->aliases[t].combinations; c; c = c->next)
      size += sizedText(c->alias, fits) + sizedText(c->memberCombination, fits);
  }
  size += 4;
  uint16_t mask = outAttributeTagMask(m);
  if (mask) {
    if (mask & 1) size += 3 + 6 * associationsToWrite(m);
    if (mask & 2) {
      const AssociationBitmap *b = (const AssociationBitmap *)m->attributeLinks;
      size += 5 + 4 * (b ? b->wordCount : 0);
    }
    if (mask & 4) {
      size += valueSize(valueOf(m));
      const AttributeValue *v = valueOf(m);
      if (v && v->type == OUT_ATTR_TEXT && !outTextFits(v->v.text)) *fits = false;
    }
    if (mask & 8) size += 3;
    size += 1;
  }
  return size;
}

uint16_t encodeFlags2(const OutlineMember *m) {
  static const uint16_t shareBits[] = {0, 1, 2, 4, 16, 32};
  uint16_t f = m->shareOption <= 5 ? shareBits[m->shareOption] : 0;
  if (m->twoPass) f |= 8;
  if (m->hybridAnalysis) f |= 64;
  if (isDimension(m) && m->hybridDimension && m->hasHybridMembers) f |= 128;
  return f;
}

uint16_t encodeFlags3(const OutlineMember *m, const OutlineMember *dim) {
  if (!dim || dim->dimensionType != OUT_DIM_ACCOUNTS) return 0;
  uint16_t f = m->expenseReporting ? 1 : 0;
  if (m->timeBalance >= 1 && m->timeBalance <= 3) f |= (uint16_t)(1u << m->timeBalance);
  if (m->timeBalance != 0 && m->skip >= 1 && m->skip <= 3) f |= (uint16_t)(8u << m->skip);
  if (m->currencyConversion == 1) f |= 0x100;
  if (m->currencyConversion == 2) f |= 0x200;
  return f;
}

// The attribute extension is written in two parts around a matrix's words, so that a large
// matrix can go to the file from the model without a copy. The head ends with the word count.
void outWriteAttributeHead(OutPutter &out, OutlineMember *m) {
  out.u16(m->attributeRole);
  uint16_t mask = outAttributeTagMask(m);
  out.u16(mask);
  if (!mask) return;
  if (mask & 1) {
    uint32_t n = associationsToWrite(m);
    const AssociationEntry *entries = (const AssociationEntry *)m->attributeLinks;
    out.u8(1);
    out.u16(n);
    for (uint32_t i = 0; i < n; i++) {
      out.u32(entries ? entries[i].dimensionNumber : 0);
      out.u16(entries ? entries[i].level : 0);
    }
  }
  if (mask & 2) {
    const AssociationBitmap *b = (const AssociationBitmap *)m->attributeLinks;
    out.u8(4);
    out.u32(b ? b->wordCount : 0);
  }
}

const AssociationBitmap *matrixOf(OutlineMember *m) {
  return (outAttributeTagMask(m) & 2) ? (const AssociationBitmap *)m->attributeLinks : 0;
}

void outWriteAttributeTail(OutPutter &out, OutlineMember *m) {
  uint16_t mask = outAttributeTagMask(m);
  if (!mask) return;
  if (mask & 4) {
    const AttributeValue *v = valueOf(m);
    out.u8(8);
    out.u16(v ? v->type : 0);
    if (v && v->type == OUT_ATTR_BOOLEAN) out.u8(v->v.boolean);
    else if (v && v->type == OUT_ATTR_NUMERIC) out.f64(v->v.numeric);
    else if (v && v->type == OUT_ATTR_TEXT) out.text(v->v.text);
    else if (v && v->type == OUT_ATTR_DATE) out.u32(v->v.date);
  }
  if (mask & 8) {
    out.u8(16);
    out.u16(m->attributeType);
  }
  out.u8(0);
}

bool heldAsSetBits(const AssociationBitmap *b) { return b && !b->words && b->setBits && b->wordsPerRow && b->wordCount; }

// count rows of a matrix held as set bits, from row first, as the file's words: bit c of a
// row is bit c % 8 of its byte c / 8 whatever the host's byte order.
void putSetBitRows(uint8_t *to, const AssociationBitmap *b, uint32_t first, uint32_t count) {
  const size_t rowBytes = 4 * (size_t)b->wordsPerRow;
  memset(to, 0, rowBytes * count);
  const uint32_t *offsets = b->setBits, *columns = b->setBits + b->wordCount / b->wordsPerRow + 1;
  for (uint32_t r = first; r < first + count; r++) {
    uint8_t *row = to + (size_t)(r - first) * rowBytes;
    for (uint32_t i = offsets[r]; i < offsets[r + 1]; i++) row[columns[i] >> 3] |= (uint8_t)(1u << (columns[i] & 7));
  }
}

void outWriteAttributeExtension(OutPutter &out, OutlineMember *m) {
  outWriteAttributeHead(out, m);
  const AssociationBitmap *b = matrixOf(m);
  if (heldAsSetBits(b)) {
    putSetBitRows(out.p, b, 0, b->wordCount / b->wordsPerRow);
    out.p += 4 * (size_t)b->wordCount;
  } else if (b && b->wordCount) {
    out.u32s(b->words, b->wordCount);
  }
  outWriteAttributeTail(out, m);
}

// Matrices of at least this many bytes go from the model to the file directly.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
const size_t kDirectMatrixBytes = 1 << 16;
#else
const size_t kDirectMatrixBytes = (size_t)-1;
#endif

// An entry of the comment or second-text section, taken while the record walk has its
// member at hand so that the section needs no second look at the members.
struct MemberText {
  const char *text;
  uint32_t dimension, member;
};
// In blocks rather than one array, which would touch twice its size in fresh memory while
// it grows: under Wine each fresh page costs as much as writing several records.
typedef std::deque<MemberText> MemberTexts;

// Counts and next-sibling positions of records already handed to the file, written in
// place once the member section is complete.
struct RecordFixup {
  uint32_t record, children, next;
};
// Where a record keeps its count of children, followed by its next sibling's position.
const uint32_t kRecordLinks = 6;

struct Writer {
  OutlineDocument *doc;
  QORHFILE file;
  std::vector<uint8_t> buffer;  // records not yet handed to the file
  size_t used;
  uint32_t bufferPos;  // file position of the buffer's first byte
  std::vector<RecordFixup> fixups;
};

const size_t kBufferSize = 1 << 20;

int flushBuffer(Writer &w) {
  int sts = outWriteBytes(w.file, w.buffer.data(), (uint32_t)w.used);
  w.bufferPos += (uint32_t)w.used;
  w.used = 0;
  return sts;
}

// A matrix held as set bits, through the emptied buffer in whole rows.
int writeSetBitRows(Writer &w, const AssociationBitmap *b) {
  const size_t rowBytes = 4 * (size_t)b->wordsPerRow;
  const uint32_t rows = b->wordCount / b->wordsPerRow;
  if (rowBytes > w.buffer.size()) w.buffer.resize(rowBytes);
  const uint32_t perChunk = (uint32_t)(w.buffer.size() / rowBytes);
  for (uint32_t r = 0; r < rows; r += perChunk) {
    const uint32_t n = rows - r < perChunk ? rows - r : perChunk;
    putSetBitRows(w.buffer.data(), b, r, n);
    int sts = outWriteBytes(w.file, w.buffer.data(), (uint32_t)(n * rowBytes));
    if (sts) return sts;
    w.bufferPos += (uint32_t)(n * rowBytes);
  }
  return OUT_OK;
}

// A record goes into the buffer as it is measured, so that each text is looked at once; the
// buffer grows rather than split a record, which goes to the file whole. A record starts
// on a new buffer when less than this is left.
const size_t kRecordRoom = 1 << 16;

struct RecordPutter {
  Writer &w;
  OutPutter out;
  bool fits;

  explicit RecordPutter(Writer &writer) : w(writer), out{writer.buffer.data() + writer.used}, fits(true) {}
  size_t offset() const { return (size_t)(out.p - w.buffer.data()); }
  void room(size_t n) {
    size_t at = offset();
    if (w.buffer.size() - at >= n) return;
    w.buffer.resize(std::max(2 * w.buffer.size(), at + n));
    out.p = w.buffer.data() + at;
  }
  void u16(uint32_t v) {
    room(2);
    out.u16(v);
  }
  void text(const char *s) {
    size_t n = s ? strlen(s) + 1 : 0;
    if (n > 0xFFFF) fits = false;
    room(2 + n);
    out.u16((uint32_t)n);
    out.bytes(s, n);
  }
  void nameList(const GenLevelName *list) {
    uint32_t n = 0;
    for (const GenLevelName *e = list; e; e = e->next) n++;
    u16(n);
    for (; list; list = list->next) {
      u16(list->number);
      text(list->name);
    }
  }
};

// Bytes of the attribute extension before and after a matrix's words.
size_t attributeHeadSize(const OutlineMember *m, uint16_t mask) {
  return 4 + ((mask & 1) ? 3 + 6 * (size_t)associationsToWrite(m) : 0) + ((mask & 2) ? 5 : 0);
}

size_t attributeTailSize(const OutlineMember *m, uint16_t mask) {
  if (!mask) return 0;
  return ((mask & 4) ? valueSize(valueOf(m)) : 0) + ((mask & 8) ? 3 : 0) + 1;
}

// One record into the buffer; the root has none. *size receives its size. Its count of
// children and its next sibling's position are left zero for fillInRecord.
// 9 when a text is too long to be stored or a write fails.
int outWriteMemberRecord(Writer &w, OutlineMember *m, const OutlineMember *dim, uint32_t *size) {
  *size = 0;
  if (m->generation < 2) return OUT_OK;
  if (w.buffer.size() - w.used < kRecordRoom) {
    int sts = flushBuffer(w);
    if (sts) return sts;
  }
  OutlineDocument *doc = w.doc;
  const size_t start = w.used;
  RecordPutter r(w);
  r.room(OUT_RECORD_FIXED_SIZE);
  r.out.u32(0);  // the size, once known
  r.out.u16(outMemberRecordKind(m));
  r.out.u32(0);
  r.out.u32(0);
  r.out.u16(outEncodeMemberFlags1(m));
  r.out.u16(encodeFlags2(m));
  r.out.u16(encodeFlags3(m, dim));
  char *owned;
  r.text(storedName(doc, m, &owned));
  outFree(owned);
  if (writesCurrencyName(m, dim)) r.text(m->currencyName);
  r.text(m->formula);
  r.text(m->formulaText2);
  uint32_t udas = 0;
  for (NameEntry *e = m->udaList; e; e = e->next) udas++;
  if (udas > 0xFFFF) r.fits = false;
  r.u16(udas);
  for (NameEntry *e = m->udaList; e; e = e->next) r.text(e->name);
  if (isDimension(m)) {
    r.nameList(m->levelNames);
    r.nameList(m->generationNames);
  }
  for (uint32_t t = 0; t < doc->aliasTables.count; t++) {
    const OutlineAliasSlot &slot = m->aliases[t];
    r.text(slot.alias);
    uint32_t n = 0;
    for (CombinationAlias *c = slot.combinations; c; c = c->next) n++;
    r.u16(n);
    for (CombinationAlias *c = slot.combinations; c; c = c->next) {
      r.text(c->alias);
      r.text(c->memberCombination);
    }
  }
  const uint16_t mask = outAttributeTagMask(m);
  const size_t head = attributeHeadSize(m, mask), tail = attributeTailSize(m, mask);
  const AssociationBitmap *matrix = matrixOf(m);
  const bool setBits = heldAsSetBits(matrix);
  const size_t matrixBytes = matrix && (matrix->words || setBits) ? 4 * (size_t)matrix->wordCount : 0;
  const bool direct = matrixBytes >= kDirectMatrixBytes;
  if (!r.fits) return OUT_ERR_WRITE_DATA;
  if (!direct) {
    r.room(head + matrixBytes + tail);
    outWriteAttributeExtension(r.out, m);
    w.used = r.offset();
  } else {
    r.room(head);
    outWriteAttributeHead(r.out, m);
    w.used = r.offset();
  }
  const size_t total = w.used - start + (direct ? matrixBytes + tail : 0);
  if (total > 0xFFFFFFFFu) return OUT_ERR_WRITE_DATA;
  *size = (uint32_t)total;
  OutPutter{w.buffer.data() + start}.u32(*size);
  if (doc->info && *size > doc->info->largestRecord) doc->info->largestRecord = *size;
  if (!direct) return OUT_OK;
  int sts = flushBuffer(w);
  if (!sts && setBits) sts = writeSetBitRows(w, matrix);
  else if (!sts) {
    sts = outWriteBytes(w.file, matrix->words, (uint32_t)matrixBytes);
    w.bufferPos += (uint32_t)matrixBytes;
  }
  if (sts) return sts;
  OutPutter out{w.buffer.data()};
  outWriteAttributeTail(out, m);
  w.used = (size_t)(out.p - w.buffer.data());
  return w.used == tail ? OUT_OK : OUT_ERR_WRITE_DATA;
}

// Next member in pre-order below (and excluding the siblings of) top's level.
OutlineMember *nextPreOrder(OutlineMember *cur, OutlineMember *top) {
  if (cur->firstChild) return cur->firstChild;
  while (cur && cur != top && !cur->nextSibling) cur = cur->parent;
  return cur && cur != top ? cur->nextSibling : 0;
}

// A member on the walk's path: its dimension, where its record starts and how many direct
// children the walk has met so far.
struct RecordStep {
  OutlineMember *member, *dim;
  uint32_t record, children;
};

// Pre-order walk from first that keeps each member's dimension and its parent's step at
// hand. visit(step) returns false to stop; leave(step) is called once the walk is past the
// member's subtree, so its count of children is complete.
template <class Visit, class Leave>
bool walkRecords(OutlineMember *first, Visit visit, Leave leave) {
  std::vector<RecordStep> path;
  OutlineMember *top = first ? first->parent : 0;
  for (OutlineMember *m = first; m; m = nextPreOrder(m, top)) {
    while (!path.empty() && path.back().member != m->parent) {
      leave(path.back());
      path.pop_back();
    }
    OutlineMember *dim = m->generation == 2 ? m : !path.empty() ? path.back().dim : outGetDimension(m);
    if (!path.empty()) path.back().children++;
    RecordStep step{m, dim, 0, 0};
    if (!visit(step)) return false;
    path.push_back(step);
  }
  for (; !path.empty(); path.pop_back()) leave(path.back());
  return true;
}

// Size of m's record as outMemberRecordSize gives it: 0 when a text is too long to store.
uint32_t countedSize(OutlineDocument *doc, OutlineMember *m, const OutlineMember *dim) {
  char *owned;
  const char *name = storedName(doc, m, &owned);
  bool fits = true;
  uint32_t size = recordSize(doc, m, dim, name, &fits);
  outFree(owned);
  return fits ? size : 0;
}

// Positions of the records from first on, as the writer lays them out.
void planRecords(OutlineDocument *doc, OutlineMember *first, uint32_t *position) {
  walkRecords(
      first,
      [&](RecordStep &step) {
        step.member->recordPosition = *position;
        if (step.member->generation >= 2) *position += countedSize(doc, step.member, step.dim);
        return true;
      },
      [](RecordStep &) {});
}

// A record's count of children and its next sibling's position, in the buffer while the
// record is still there, else once the section is complete.
void fillInRecord(Writer &w, const RecordStep &step, uint32_t next) {
  if (step.member->generation < 2) return;
  if (step.record >= w.bufferPos) {
    OutPutter out{w.buffer.data() + (step.record - w.bufferPos) + kRecordLinks};
    out.u32(step.children);
    out.u32(next);
  } else {
    w.fixups.push_back(RecordFixup{step.record, step.children, next});
  }
}

int writeFixups(Writer &w) {
  for (const RecordFixup &f : w.fixups) {
    uint8_t bytes[8];
    OutPutter out{bytes};
    out.u32(f.children);
    out.u32(f.next);
    if (qORLseek(0, w.file, (int32_t)(f.record + kRecordLinks), 0, 0)) return OUT_ERR_WRITE_DATA;
    int sts = outWriteBytes(w.file, bytes, sizeof bytes);
    if (sts) return sts;
  }
  if (!w.fixups.empty() && qORLseek(0, w.file, (int32_t)w.bufferPos, 0, 0)) return OUT_ERR_WRITE_DATA;
  w.fixups.clear();
  return OUT_OK;
}

MemberText memberText(const OutlineMember *m, const char *text) {
  return MemberText{text, m->dimensionNumber, m->memberNumber};
}

// The member records from first on, each measured as it is written, starting at file
// position *position; the entries of the comment sections are gathered on the way.
int writeRecords(Writer &w, OutlineMember *first, uint32_t *position, MemberTexts *comments,
                 MemberTexts *secondTexts) {
  w.buffer.assign(kBufferSize, 0);
  w.used = 0;
  w.bufferPos = *position;
  int sts = OUT_OK;
  walkRecords(
      first,
      [&](RecordStep &step) {
        OutlineMember *m = step.member;
        uint32_t size;
        sts = outWriteMemberRecord(w, m, step.dim, &size);
        m->recordPosition = step.record = *position;
        *position += size;
        if (m->comment) comments->push_back(memberText(m, m->comment));
        if (m->secondText) secondTexts->push_back(memberText(m, m->secondText));
        return sts == OUT_OK;
      },
      [&](RecordStep &step) { fillInRecord(w, step, step.member->nextSibling ? *position : 0); });
  if (!sts) sts = flushBuffer(w);
  if (!sts) sts = writeFixups(w);
  return sts;
}

int outWriteInfoSection(Writer &w) {
  OutlineDocument *doc = w.doc;
  OutlineInfo *info = doc->info;
  uint32_t tables = doc->aliasTables.count;
  uint32_t dims = info->dimensionEntries ? info->dimensionCount : 0;
  std::vector<uint8_t> bytes(OUT_SUMMARY_FIXED_SIZE + 8 * tables + 16 * (size_t)dims);
  OutPutter out{bytes.data()};
  uint32_t fields[] = {info->dimensionCount, info->regularDimensionCount, info->memberTotal,
                       info->storedTotal,    info->dataTotal,             info->unused20,
                       info->unused24,       info->largestRecord,         info->unused32,
                       tables,               0, 0, 0};
  for (uint32_t f : fields) out.u32(f);
  for (uint32_t i = 0; i < tables; i++)
    out.u32(info->tableArray1 && i < info->aliasTableCount ? info->tableArray1[i] : 0);
  for (uint32_t i = 0; i < tables; i++)
    out.u32(info->tableArray2 && i < info->aliasTableCount ? info->tableArray2[i] : 0);
  for (uint32_t i = 0; i < dims; i++) {
    const DimensionInfo &e = info->dimensionEntries[i];
    out.u32(e.storedCount);
    out.u32(e.memberCount);
    out.u32(e.kind);
    out.u32(e.recordPosition);
  }
  return outWriteBytes(w.file, bytes.data(), (uint32_t)bytes.size());
}

int outWriteAttributeSettings(Writer &w) {
  OutlineDocument *d = w.doc;
  const char *texts[] = {d->trueName, d->falseName, d->calcDimensionName, d->sumName,
                         d->countName, d->avgName,  d->minName,           d->maxName};
  uint32_t size = 9;
  for (const char *t : texts) {
    if (!outTextFits(t)) return OUT_ERR_WRITE_DATA;
    size += outTextSize(t);
  }
  std::vector<uint8_t> bytes(size);
  OutPutter out{bytes.data()};
  const OutlineAttributeSettings &s = d->attributeSettings;
  out.u16(s.namePosition);
  out.u16(s.nameSource);
  out.u8(s.nameSeparator);
  out.u16(s.dateOrder);
  out.u16(s.numericRange);
  for (const char *t : texts) out.text(t);
  return outWriteBytes(w.file, bytes.data(), size);
}

int outWriteMemberSectionHeader(Writer &w, OutlineMember *root) {
  OutlineDocument *doc = w.doc;
  uint32_t tables = doc->aliasTables.count;
  uint32_t size = 22;
  for (uint32_t t = 0; t < tables; t++) {
    if (!outTextFits(doc->aliasTables.names[t])) return OUT_ERR_WRITE_DATA;
    size += outTextSize(doc->aliasTables.names[t]);
  }
  std::vector<uint8_t> bytes(size);
  OutPutter out{bytes.data()};
  out.u32(size);
  out.u16(doc->outlineType);
  out.u16(doc->caseSensitive);
  out.u16((doc->sectionFlag0 ? 1 : 0) | (doc->sectionFlag1 ? 2 : 0));
  out.u16(0);
  out.u16(0);
  out.u16(0);
  out.u16(outCountDirectChildren(root));
  out.u16(tables);
  for (uint32_t t = 0; t < tables; t++) out.text(doc->aliasTables.names[t]);
  out.u16(0);
  return outWriteBytes(w.file, bytes.data(), size);
}

int outWriteChangeLog(Writer &w) {
  std::vector<uint8_t> bytes(4);
  uint32_t count = 0;
  for (OutlineChange *rec = w.doc->changeHead; rec; rec = rec->next) {
    static const char letters[] = {0, 'A', 'D', 'M', 'R', 'D'};
    if (rec->kind < 1 || rec->kind > 5) continue;
    uint32_t names = outChangeNameCount(rec->kind), total = 0;
    for (uint32_t s = 0; s < names; s++) total += rec->names[s] ? (uint32_t)strlen(rec->names[s]) + 1 : 1;
    if (total > 0xFFFF) return OUT_ERR_WRITE_DATA;
    size_t at = bytes.size();
    bytes.resize(at + 7 + total);
    OutPutter out{bytes.data() + at};
    out.u8((uint8_t)letters[rec->kind]);
    out.u16(rec->word1);
    out.u16(rec->word2);
    out.u16(total);
    for (uint32_t s = 0; s < names; s++) {
      if (rec->names[s]) out.bytes(rec->names[s], strlen(rec->names[s]) + 1);
      else out.u8(0);
    }
    count++;
  }
  OutPutter head{bytes.data()};
  head.u32(count);
  return outWriteBytes(w.file, bytes.data(), (uint32_t)bytes.size());
}

int outWriteTimeSeries(Writer &w) {
  if (qORWriteOpcode(0, w.file, OUT_OP_END, 2)) return OUT_ERR_WRITE_DATA;
  std::vector<uint8_t> bytes(4);
  uint32_t total = 0;
  for (int i = 0; i < OUT_TIME_SERIES_COUNT; i++) {
    const OutlineTimeSeries *ts = w.doc->timeSeries[i];
    uint32_t length = 2;
    for (int t = 0; t < OUT_MAX_ALIAS_TABLES; t++) length += 3 + (uint32_t)strnlen(ts->aliases[t], OUT_TS_ALIAS_SIZE - 1);
    size_t at = bytes.size();
    bytes.resize(at + 4 + length);
    OutPutter out{bytes.data() + at};
    out.u32(length);
    out.u16(ts->enabled & 0xFFFF);
    for (int t = 0; t < OUT_MAX_ALIAS_TABLES; t++) {
      size_t n = strnlen(ts->aliases[t], OUT_TS_ALIAS_SIZE - 1);
      out.u16((uint32_t)n + 1);
      out.bytes(ts->aliases[t], n);
      out.u8(0);
    }
    total += 4 + length;
  }
  OutPutter head{bytes.data()};
  head.u32(total);
  return outWriteBytes(w.file, bytes.data(), (uint32_t)bytes.size());
}

// The section's entries go through the writer's buffer as they are made, after their count.
int outWriteMemberTexts(Writer &w, const MemberTexts &entries) {
  if (w.buffer.size() < kBufferSize) w.buffer.assign(kBufferSize, 0);
  OutPutter head{w.buffer.data()};
  head.u32((uint32_t)entries.size());
  w.used = 4;
  for (const MemberText &e : entries) {
    size_t n = strlen(e.text) + 1;
    if (n > 0xFFFF) return OUT_ERR_WRITE_DATA;
    if (w.used + 14 + n > w.buffer.size()) {
      int sts = flushBuffer(w);
      if (sts) return sts;
    }
    OutPutter out{w.buffer.data() + w.used};
    out.u32((uint32_t)n + 14);
    out.u32(e.dimension);
    out.u32(e.member);
    out.u16((uint32_t)n);
    out.bytes(e.text, n);
    w.used += 14 + n;
  }
  return flushBuffer(w);
}

int section(Writer &w, uint16_t opcode, uint16_t version, int (*body)(Writer &)) {
  uint32_t position;
  if (qORBeginOpcode(0, w.file, opcode, version, &position)) return OUT_ERR_WRITE_DATA;
  int sts = body(w);
  if (sts) return sts;
  return qOREndOpcode(0, w.file, position) ? OUT_ERR_WRITE : OUT_OK;
}

int writeBody(Writer &w, OutlineMember *root) {
  OutlineDocument *doc = w.doc;
  uint8_t header[OUT_FILE_HEADER_SIZE];
  const OutlineFileHeader &h = doc->header;
  memcpy(header, h.originText, 31);
  memcpy(header + 31, h.name1, 9);
  memcpy(header + 40, h.name2, 9);
  memcpy(header + 49, h.name3, 9);
  memcpy(header + 58, h.copied, 22);
  OutPutter stamp{header + 80};
  stamp.u32(h.timeStamp);
  int sts = qORWriteHeader(0, w.file, OUT_FILE_TYPE, header);
  if (!sts) sts = qORWriteOpcode(0, w.file, OUT_OP_START, 1);
  if (sts) return sts;

  uint32_t summaryPosition, summaryContent;
  if (qORBeginOpcode(0, w.file, OUT_OP_SUMMARY, 1, &summaryPosition) ||
      qORLseek(0, w.file, 0, 1, &summaryContent))
    return OUT_ERR_WRITE_DATA;
  if ((sts = outWriteInfoSection(w)) != 0) return sts;
  if (qOREndOpcode(0, w.file, summaryPosition)) return OUT_ERR_WRITE;
  if ((sts = section(w, OUT_OP_ATTR_NAMING, 1, outWriteAttributeSettings)) != 0) return sts;

  uint32_t membersPosition, p;
  if ((sts = qORBeginOpcode(0, w.file, OUT_OP_MEMBERS, OUT_MEMBER_SECTION_VERSION, &membersPosition)) != 0)
    return sts;
  if ((sts = outWriteMemberSectionHeader(w, root)) != 0) return sts;
  if (qORLseek(0, w.file, 0, 1, &p)) return OUT_ERR_WRITE_DATA;
  MemberTexts comments, secondTexts;
  if (root && root->comment) comments.push_back(memberText(root, root->comment));
  if (root && root->secondText) secondTexts.push_back(memberText(root, root->secondText));
  if (root && root->firstChild) {
    if ((sts = writeRecords(w, root->firstChild, &p, &comments, &secondTexts)) != 0) return sts;
    uint32_t d = 0;
    for (OutlineMember *dim = root->firstChild; dim; dim = dim->nextSibling, d++)
      if (doc->info->dimensionEntries && d < doc->info->dimensionCount)
        doc->info->dimensionEntries[d].recordPosition = dim->recordPosition;
  }
  if (qOREndOpcode(0, w.file, membersPosition)) return OUT_ERR_WRITE_DATA;
  if ((sts = section(w, OUT_OP_CHANGES, 1, outWriteChangeLog)) != 0) return sts;
  if ((sts = section(w, OUT_OP_TIME_SERIES, 2, outWriteTimeSeries)) != 0) return sts;
  uint32_t position;
  if (qORBeginOpcode(0, w.file, OUT_OP_COMMENTS, 2, &position)) return OUT_ERR_WRITE_DATA;
  if ((sts = outWriteMemberTexts(w, comments)) != 0) return sts;
  if (qOREndOpcode(0, w.file, position)) return OUT_ERR_WRITE_DATA;
  if (qORBeginOpcode(0, w.file, OUT_OP_SECOND_TEXTS, 2, &position)) return OUT_ERR_WRITE_DATA;
  if ((sts = outWriteMemberTexts(w, secondTexts)) != 0) return sts;
  if (qOREndOpcode(0, w.file, position)) return OUT_ERR_WRITE_DATA;
  if (qORWriteOpcode(0, w.file, OUT_OP_END, 2)) return OUT_ERR_WRITE;
  uint32_t end;
  if (qORLseek(0, w.file, 0, 1, &end) || qORLseek(0, w.file, (int32_t)summaryContent, 0, 0) ||
      outWriteInfoSection(w) || qORLseek(0, w.file, (int32_t)end, 0, 0))
    return OUT_ERR_WRITE;
  return OUT_OK;
}

}  // namespace

void outSetAttrSaveHooks(const OutlineAttrSaveHooks *hooks) {
  g_attrHooks = hooks ? *hooks : OutlineAttrSaveHooks{0, 0};
}

int outWriteBytes(QORHFILE file, const void *data, uint32_t n) {
  if (n == 0) return OUT_OK;
  return qORWrite(0, file, data, n) ? OUT_ERR_WRITE_DATA : OUT_OK;
}

uint16_t outMemberRecordKind(const OutlineMember *m) { return isDimension(m) ? 1 : 2; }

uint16_t outEncodeMemberFlags1(const OutlineMember *m) {
  if (!isDimension(m)) return m->consolidation >= 1 && m->consolidation <= 6 ? (uint16_t)(1u << (m->consolidation - 1)) : 1;
  uint16_t f = 0;
  if (m->category >= 1 && m->category <= 11) f |= (uint16_t)(m->category << 12);
  if (m->storage == OUT_STORAGE_DENSE) f |= 1;
  f |= m->dimensionType >= 2 && m->dimensionType <= 6 ? (uint16_t)(1u << m->dimensionType) : 2;
  return f;
}

uint16_t outAttributeTagMask(const OutlineMember *m) {
  if (m->attributeRole == OUT_ROLE_ATTRIBUTE_CALC) return 0;
  uint16_t mask = 0;
  if (isDimension(m)) {
    if (m->dimensionType == OUT_DIM_ATTRIBUTE) mask = 10;
    else if (associationsToWrite(m)) mask = 1;
  }
  if (m->dimensionType == OUT_DIM_ATTRIBUTE && !m->firstChild) mask |= 4;
  return mask;
}

uint32_t outMemberRecordSize(OutlineDocument *doc, OutlineMember *m) {
  return countedSize(doc, m, outGetDimension(m));
}

void outAssignRecordPositions(OutlineDocument *doc, OutlineMember *first, uint32_t *position) {
  if (first) planRecords(doc, first, position);
}

int outWriteOutlineFile(OutlineDocument *doc, OutlineMember *root, const char *path) {
  if (!doc || !path) return OUT_ERR_ARGUMENT;
  OutlineMember *savedRoot = doc->root;
  doc->root = root;
  int sts = g_attrHooks.prepare ? g_attrHooks.prepare(doc) : outNumberMembers(doc, 1);
  root = doc->root;
  if (sts) {
    doc->root = savedRoot;
    return sts;
  }
  if (!doc->info && (sts = outNewOutlineInfo(doc)) != 0) {
    doc->root = savedRoot;
    return sts;
  }
  Writer w{doc, 0, {}, 0, 0, {}};
  sts = qORCreateFile(0, &w.file, path);
  if (!sts) {
    sts = writeBody(w, root);
    if (qORCloseFile(0, w.file) && !sts) sts = OUT_ERR_WRITE;
  }
  if (g_attrHooks.finish) g_attrHooks.finish(doc);
  doc->root = savedRoot;
  return sts;
}
