// Rule records in rules files: qORWriteRule and qORReadRule (encoding in qorapin.h).
#include <stdlib.h>
#include <string.h>

#include <string>

#include "qor_rule_layout.h"
#include "qorapin.h"

using namespace qorrule;

namespace {

// Writer and reader share this bound, so a written rule is never refused for its body count, and a
// damaged count cannot cause a huge allocation.
constexpr uint32_t kMaxBodies = 16;

using Encoder = PayloadWriter;

// Reads items in file order with a lasting failure state: after the first error the file is no
// longer read and numbers come back as 0. Callers can therefore read a run of items and check ok()
// once.
class Decoder {
 public:
  Decoder(QORHFILE file) : file_(file) {}
  bool ok() const { return ok_; }
  bool noMemory() const { return noMemory_; }
  uint32_t u8() { uint8_t b[1] = {0}; read(b, 1); return b[0]; }
  uint32_t u16() { uint8_t b[2] = {0, 0}; read(b, 2); return getU16(b, 0); }
  // The low half needs its own statement, because C++ does not fix which operand of | is evaluated
  // first.
  uint32_t u32() { uint32_t lo = u16(); return lo | (u16() << 16); }
  double f64() { uint8_t b[8] = {}; read(b, 8); return getF64(b, 0); }
  // A text item as a new malloc'd text, or none for L = 0.
  char* text() {
    // The stored length includes the NUL, so "abc" has 4 and a kept empty text has 1; 0 means no
    // text.
    uint32_t n = u16();
    if (!ok_ || n == 0) return nullptr;
    char* t = static_cast<char*>(malloc(n + 1));
    if (!t) {
      fail(true);
      return nullptr;
    }
    read(t, n);
    // Ends the text even when the file's bytes contain no NUL.
    t[n] = '\0';
    if (!ok_) {
      free(t);
      return nullptr;
    }
    return t;
  }
  // Zeroed memory keeps text pointers null until they are read, so a half-filled block can be
  // freed. Size 0 becomes 1 because calloc(0) may return null, which would pass for lack of
  // memory.
  void* block(uint32_t size) {
    void* b = calloc(1, size ? size : 1);
    if (!b) fail(true);
    return b;
  }
  // Lack of memory also clears ok_, so one ok() check covers both causes; noMemory_ only selects
  // the status returned.
  void fail(bool memory = false) {
    ok_ = false;
    noMemory_ = noMemory_ || memory;
  }

 private:
  void read(void* buf, uint32_t n) {
    if (ok_ && qORRead(nullptr, file_, buf, n)) fail();
  }
  QORHFILE file_;
  bool ok_ = true;
  bool noMemory_ = false;
};

void encodeCriteria(Encoder& e, uint32_t kind, const void* head) {
  uint32_t count = getU16(head, kHeadCount);
  e.u16(getU16(head, kHeadField));
  e.u16(getU16(head, kHeadJoin));
  const char* entries = getPtr(head, kHeadCriteria);
  // Without entries the count is written as 0, because the reader expects as many entries as the
  // count says.
  if (!entries) count = 0;
  e.u16(count);
  uint32_t size = critEntrySize(kind);
  for (uint32_t i = 0; i < count; ++i) {
    const char* entry = entries + i * size;
    e.u16(getU16(entry, kCritOp));
    if (kind == 5) e.u8(getU8(entry, kCritType));
    e.text(getPtr(entry, critValueOffset(kind)));
  }
}

// Writes the numbers before the count (none for a join, the position for a create), then the count
// and the field numbers.
void encodeFieldList(Encoder& e, const void* d, uint32_t countOff) {
  for (uint32_t i = 0; i < countOff; i += 2) e.u16(getU16(d, i));
  uint32_t n = getU16(d, countOff);
  e.u16(n);
  for (uint32_t i = 0; i < n; ++i) e.u16(getU16(d, countOff + 2 + 2 * i));
}

void encodeBody(Encoder& e, const QORRULEBODY* b) {
  e.u32(b->subtype);
  const void* d = b->data;
  // A subtype without data is stored as its number alone; decodeBody uses the same size test and
  // so stops at the same place.
  uint32_t size = (b->subtype >= 1 && b->subtype <= 25) ? createdDataSize(b->subtype) : 0;
  if (!size) return;
  if (!d) {
    // Missing data is written as zero numbers and absent texts. The largest block, subtype 18,
    // takes 40 bytes with 8-byte pointers, so 64 are enough.
    static const uint8_t zeros[64] = {};
    d = zeros;
  }
  // The order of items here is the file format, and decodeBody must follow it case by case.
  switch (b->subtype) {
    case 1: e.u8(getU8(d, 0)); break;
    case 2: case 5: case 22: e.u16(getU16(d, 0)); e.u16(getU16(d, 2)); break;
    case 6: encodeFieldList(e, d, 0); break;
    case 7: encodeFieldList(e, d, 2); break;
    case 9:
      e.u16(getU16(d, kRepField));
      e.u8(getU8(d, kRepOptA));
      e.u8(getU8(d, kRepWhole));
      e.u8(getU8(d, kRepOptC));
      e.text(getPtr(d, kRepFind));
      e.text(getPtr(d, kRepWith));
      break;
    case 12: case 13: e.text(getPtr(d, kAffixText)); e.u16(getU16(d, kAffixField)); break;
    case 16: e.f64(getF64(d, kScaleValue)); e.u16(getU16(d, kScaleField)); break;
    case 17: case 25: e.u16(getU16(d, kNameField)); e.text(getPtr(d, kNameText)); break;
    case 18:
      e.u16(getU16(d, kBuildField));
      e.u16(getU16(d, kBuildType));
      e.text(getPtr(d, kBuildAttr));
      e.u16(getU16(d, kBuildNumber));
      e.text(getPtr(d, kBuildDim));
      e.u8(getU8(d, kBuildOn));
      e.f64(getF64(d, kBuildB));
      e.f64(getF64(d, kBuildA));
      e.u8(getU8(d, kBuildOption));
      break;
    // The subtypes left over all have 2-byte blocks holding a single number.
    default: e.u16(getU16(d, 0)); break;
  }
}

// On a failure after the head is allocated it still returns the head, so that the rule owns it and
// qORFreeRule can release what was read.
void* decodeCriteria(Decoder& dec, uint32_t kind) {
  void* head = dec.block(kHeadSize);
  if (!head) return nullptr;
  putU16(head, kHeadField, dec.u16());
  putU16(head, kHeadJoin, dec.u16());
  uint32_t count = dec.u16();
  // The count starts at 0 and grows with each entry read, so freeCriteria visits only entries that
  // are complete.
  putU16(head, kHeadCount, 0);
  if (!dec.ok() || count == 0) return head;
  uint32_t size = critEntrySize(kind);
  char* entries = static_cast<char*>(dec.block(count * size));
  if (!entries) return head;
  putPtr(head, kHeadCriteria, entries);
  for (uint32_t i = 0; i < count && dec.ok(); ++i) {
    char* entry = entries + i * size;
    putU16(entry, kCritOp, dec.u16());
    if (kind == 5) putU8(entry, kCritType, dec.u8());
    char* value = dec.text();
    putPtr(entry, critValueOffset(kind), value);
    if (dec.ok()) putU16(head, kHeadCount, i + 1);
    else free(value);
  }
  return head;
}

void* decodeFieldList(Decoder& dec, uint32_t countOff, uint32_t minSize) {
  // countOff is 0 or 2, so at most one number stands before the count.
  uint32_t lead[1] = {0};
  for (uint32_t i = 0; i < countOff / 2; ++i) lead[i] = dec.u16();
  uint32_t n = dec.u16();
  if (!dec.ok()) return nullptr;
  // The block's size depends on the count, so the numbers before it are read first: a create with
  // 3 sources needs 2 + 2 + 6 = 10 bytes. It is never smaller than the block as created.
  uint32_t size = countOff + 2 + 2 * n;
  void* d = dec.block(size < minSize ? minSize : size);
  if (!d) return nullptr;
  for (uint32_t i = 0; i < countOff / 2; ++i) putU16(d, 2 * i, lead[i]);
  putU16(d, countOff, n);
  for (uint32_t i = 0; i < n; ++i) putU16(d, countOff + 2 + 2 * i, dec.u16());
  return d;
}

// May return a partly filled block when reading fails; the caller must attach it to the body and
// check dec.ok().
void* decodeBody(Decoder& dec, uint32_t subtype) {
  uint32_t size = (subtype >= 1 && subtype <= 25) ? createdDataSize(subtype) : 0;
  if (!size) return nullptr;
  if (subtype == 6) return decodeFieldList(dec, 0, size);
  if (subtype == 7) return decodeFieldList(dec, 2, size);
  void* d = dec.block(size);
  if (!d) return nullptr;
  switch (subtype) {
    case 1: putU8(d, 0, dec.u8()); break;
    case 2: case 5: case 22: putU16(d, 0, dec.u16()); putU16(d, 2, dec.u16()); break;
    case 9:
      putU16(d, kRepField, dec.u16());
      putU8(d, kRepOptA, dec.u8());
      putU8(d, kRepWhole, dec.u8());
      putU8(d, kRepOptC, dec.u8());
      putPtr(d, kRepFind, dec.text());
      putPtr(d, kRepWith, dec.text());
      break;
    case 12: case 13: putPtr(d, kAffixText, dec.text()); putU16(d, kAffixField, dec.u16()); break;
    case 16: putF64(d, kScaleValue, dec.f64()); putU16(d, kScaleField, dec.u16()); break;
    case 17: case 25: putU16(d, kNameField, dec.u16()); putPtr(d, kNameText, dec.text()); break;
    case 18:
      putU16(d, kBuildField, dec.u16());
      putU16(d, kBuildType, dec.u16());
      putPtr(d, kBuildAttr, dec.text());
      putU16(d, kBuildNumber, dec.u16());
      putPtr(d, kBuildDim, dec.text());
      putU8(d, kBuildOn, dec.u8());
      putF64(d, kBuildB, dec.f64());
      putF64(d, kBuildA, dec.f64());
      putU8(d, kBuildOption, dec.u8());
      break;
    default: putU16(d, 0, dec.u16()); break;
  }
  return d;
}

}  // namespace

// qORWriteRule
QORFUNC(QORSTS) qORWriteRule(void*, QORHFILE hFile, const QORRULE* rule) {
  if (!hFile || !rule || !rule->head || rule->bodyCount < 1 || rule->bodyCount > kMaxBodies)
    return QOR_RULE_BADARG;
  // Empty texts are kept, so a rule read back still tells "" from no text.
  Encoder e(true);
  uint32_t kind = rule->head->kind;
  e.u32(kind);
  e.u32(rule->bodyCount);
  if (kind == 5 || kind == 6) {
    // A criteria rule without head data is written as field 0, join 0 and no criteria.
    static const uint8_t emptyHead[kHeadSize] = {};
    encodeCriteria(e, kind, rule->head->headData ? rule->head->headData : emptyHead);
  }
  for (uint32_t i = 0; i < rule->bodyCount; ++i) {
    if (!rule->body[i]) return QOR_RULE_BADARG;
    encodeBody(e, rule->body[i]);
  }
  // Fails when a text with its NUL exceeds the 16-bit length, 65535 bytes.
  if (!e.ok()) return QOR_RULE_BADARG;
  const std::string& b = e.bytes();
  // The record is complete in memory before this single write, so a rejected rule puts nothing
  // into the file.
  return qORWrite(nullptr, hFile, b.data(), static_cast<uint32_t>(b.size())) ? QOR_RULE_IO : 0;
}

// qORReadRule
QORFUNC(QORSTS) qORReadRule(void*, QORHFILE hFile, QORRULE** rule, uint32_t) {
  if (!hFile || !rule) return QOR_RULE_BADARG;
  *rule = nullptr;
  Decoder dec(hFile);
  uint32_t kind = dec.u32();
  uint32_t bodies = dec.u32();
  if (!dec.ok() || bodies < 1 || bodies > kMaxBodies) return QOR_RULE_IO;
  // QORRULE already has room for one body pointer, hence bodies - 1. Zeroing leaves bodyCount at 0
  // until bodies are attached.
  QORRULE* r = static_cast<QORRULE*>(
      calloc(1, sizeof(QORRULE) + (bodies - 1) * sizeof(QORRULEBODY*)));
  if (!r) return QOR_RULE_NOMEM;
  r->head = static_cast<QORRULEHEAD*>(dec.block(sizeof(QORRULEHEAD)));
  if (r->head) {
    r->head->kind = kind;
    if (kind == 5 || kind == 6) r->head->headData = decodeCriteria(dec, kind);
  }
  for (uint32_t i = 0; i < bodies && dec.ok(); ++i) {
    QORRULEBODY* b = static_cast<QORRULEBODY*>(dec.block(sizeof(QORRULEBODY)));
    if (!b) break;
    // Counted and attached before its content is read, so qORFreeRule also finds the body whose
    // decoding fails.
    r->bodyCount = i + 1;
    r->body[i] = b;
    b->subtype = dec.u32();
    if (dec.ok()) b->data = decodeBody(dec, b->subtype);
  }
  // Also catches the failed allocations above, since block() marks the decoder failed; *rule stays
  // null.
  if (!dec.ok()) {
    qORFreeRule(nullptr, r);
    return dec.noMemory() ? QOR_RULE_NOMEM : QOR_RULE_IO;
  }
  *rule = r;
  return 0;
}
