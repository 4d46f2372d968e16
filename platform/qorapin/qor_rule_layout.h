/* Byte layout of rule data blocks, shared by QORAPIN and the rules editor.
 *
 * Blocks are packed; integers little-endian; a text item is a char pointer of the
 * platform's width (4 bytes in the Windows build, so the sizes below match the 32-bit
 * layout there). Items are read and written with memcpy, never through casts.
 */
#ifndef QOR_RULE_LAYOUT_H
#define QOR_RULE_LAYOUT_H

#include <stdint.h>
#include <string.h>

#include <string>

namespace qorrule {

constexpr uint32_t kPtr = sizeof(char*);

// Head data of criteria rules (kinds 5 and 6).
constexpr uint32_t kHeadField = 0, kHeadJoin = 2, kHeadCount = 4, kHeadCriteria = 6;
constexpr uint32_t kHeadSize = 6 + kPtr;
// Criteria entries: kind 5 {u16 operator, u8 value type, value}, kind 6 {u16 operator, value}.
constexpr uint32_t kCritOp = 0, kCritType = 2;
constexpr uint32_t critValueOffset(uint32_t kind) { return kind == 5 ? 3 : 2; }
constexpr uint32_t critEntrySize(uint32_t kind) { return critValueOffset(kind) + kPtr; }

// Subtype 9 (replace): u16 field, u8 option A, u8 whole word, u8 option C, find, replacement.
constexpr uint32_t kRepField = 0, kRepOptA = 2, kRepWhole = 3, kRepOptC = 4, kRepFind = 5,
                   kRepWith = 5 + kPtr, kRepSize = 5 + 2 * kPtr;
// Subtypes 12, 13: text, u16 field.
constexpr uint32_t kAffixText = 0, kAffixField = kPtr, kAffixSize = kPtr + 2;
// Subtype 16: f64 scale, u16 field.
constexpr uint32_t kScaleValue = 0, kScaleField = 8, kScaleSize = 10;
// Subtypes 17 and 25: u16 field, text.
constexpr uint32_t kNameField = 0, kNameText = 2, kNameSize = 2 + kPtr;
// Subtype 18: u16 field, u16 type, attribute, u16 number, dimension, u8 buckets on,
// f64 value B, f64 value A, u8 option.
constexpr uint32_t kBuildField = 0, kBuildType = 2, kBuildAttr = 4, kBuildNumber = 4 + kPtr,
                   kBuildDim = 6 + kPtr, kBuildOn = 6 + 2 * kPtr, kBuildB = 7 + 2 * kPtr,
                   kBuildA = 15 + 2 * kPtr, kBuildOption = 23 + 2 * kPtr,
                   kBuildSize = 24 + 2 * kPtr;

// Size of a subtype's data block as created; 0 for subtypes without data.
constexpr uint32_t createdDataSize(uint32_t subtype) {
  switch (subtype) {
    case 1: return 1;
    case 2: case 5: case 6: case 22: return 4;
    case 3: case 4: case 10: case 14: case 15: case 23: case 24: return 2;
    case 7: return 6;
    case 9: return kRepSize;
    case 12: case 13: return kAffixSize;
    case 16: return kScaleSize;
    case 17: case 25: return kNameSize;
    case 18: return kBuildSize;
    default: return 0;
  }
}

inline uint16_t getU16(const void* block, uint32_t off) {
  uint8_t b[2];
  memcpy(b, static_cast<const uint8_t*>(block) + off, 2);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}
inline void putU16(void* block, uint32_t off, uint32_t v) {
  uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  memcpy(static_cast<uint8_t*>(block) + off, b, 2);
}
inline uint8_t getU8(const void* block, uint32_t off) {
  return static_cast<const uint8_t*>(block)[off];
}
inline void putU8(void* block, uint32_t off, uint32_t v) {
  static_cast<uint8_t*>(block)[off] = static_cast<uint8_t>(v);
}
inline double getF64(const void* block, uint32_t off) {
  uint8_t b[8];
  memcpy(b, static_cast<const uint8_t*>(block) + off, 8);
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[i];
  double d;
  memcpy(&d, &bits, 8);
  return d;
}
inline void putF64(void* block, uint32_t off, double d) {
  uint64_t bits;
  memcpy(&bits, &d, 8);
  uint8_t b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<uint8_t>(bits >> (8 * i));
  memcpy(static_cast<uint8_t*>(block) + off, b, 8);
}
inline char* getPtr(const void* block, uint32_t off) {
  char* p;
  memcpy(&p, static_cast<const uint8_t*>(block) + off, kPtr);
  return p;
}
inline void putPtr(void* block, uint32_t off, const void* p) {
  memcpy(static_cast<uint8_t*>(block) + off, &p, kPtr);
}

// Builds a record payload: little-endian integers and counted texts (an absent text is a
// length of 0 and no bytes; so is an empty one unless empty texts are kept, as rule records
// keep them). A text too long for its 16-bit length marks the payload failed, never cut.
class PayloadWriter {
 public:
  explicit PayloadWriter(bool keepEmptyTexts = false) : keepEmpty_(keepEmptyTexts) {}
  bool ok() const { return ok_; }
  void u8(uint32_t v) { out_.push_back(static_cast<char>(v)); }
  void u16(uint32_t v) { u8(v); u8(v >> 8); }
  void u32(uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); }
  void f64(double d) {
    uint8_t b[8];
    putF64(b, 0, d);
    out_.append(reinterpret_cast<char*>(b), 8);
  }
  void text(const char* t) {
    size_t n = (t && (*t || keepEmpty_)) ? strlen(t) + 1 : 0;
    if (n > 0xFFFF) {
      ok_ = false;
      n = 0;
    }
    u16(static_cast<uint32_t>(n));
    if (n) out_.append(t, n);
  }
  const std::string& bytes() const { return out_; }

 private:
  std::string out_;
  bool keepEmpty_;
  bool ok_ = true;
};

}  // namespace qorrule

#endif
