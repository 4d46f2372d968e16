// Payload items of rules-file records: little-endian integers and counted texts.
#ifndef DAT_FILE_IO_H
#define DAT_FILE_IO_H

#include <stdint.h>
#include <string.h>

#include <string>

#include "dat_model.h"
#include "qor_rule_layout.h"

// Builds one record's payload.
using DatPayloadWriter = qorrule::PayloadWriter;

// Reads one record's payload; any item past the end marks the payload bad.
class DatPayloadReader {
 public:
  DatPayloadReader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  bool ok() const { return ok_; }
  bool noMemory() const { return noMemory_; }
  size_t left() const { return n_ - pos_; }
  uint32_t u16() {
    if (!need(2)) return 0;
    uint32_t v = qorrule::getU16(p_, static_cast<uint32_t>(pos_));
    pos_ += 2;
    return v;
  }
  // A u16 item of a setting whose "none" value is -1.
  uint32_t u16Setting() {
    uint32_t v = u16();
    return v == 0xFFFF ? kDatSettingNone : v;
  }
  uint32_t u32() {
    uint32_t lo = u16();
    return lo | (u16() << 16);
  }
  double f64() {
    if (!need(8)) return 0;
    double d = qorrule::getF64(p_, static_cast<uint32_t>(pos_));
    pos_ += 8;
    return d;
  }
  // A text item as a new text (none for length 0); the copy always ends with a NUL.
  char* text() {
    uint32_t n = u16();
    if (!n || !need(n)) return nullptr;
    char* t = static_cast<char*>(datAlloc(n + 1));
    if (!t) {
      ok_ = false;
      noMemory_ = true;
      return nullptr;
    }
    memcpy(t, p_ + pos_, n);
    t[n] = '\0';
    pos_ += n;
    return t;
  }
  // A text item copied into a fixed field of size bytes, cut to fit.
  void textInto(char* field, size_t size) {
    uint32_t n = u16();
    field[0] = '\0';
    if (!n || !need(n)) return;
    size_t len = strnlen(reinterpret_cast<const char*>(p_ + pos_), n);
    if (len > size - 1) len = size - 1;
    memcpy(field, p_ + pos_, len);
    field[len] = '\0';
    pos_ += n;
  }
  void fail() { ok_ = false; }

 private:
  bool need(size_t n) {
    if (!ok_ || n > n_ - pos_) {
      ok_ = false;
      return false;
    }
    return true;
  }
  const uint8_t* p_;
  size_t n_;
  size_t pos_ = 0;
  bool ok_ = true;
  bool noMemory_ = false;
};

// Record payload writers and readers (return 0, DAT_IO_ERROR or DAT_NO_MEMORY).
void datWriteGlobalRecord(const DatEditorState* s, DatPayloadWriter& w);
void datWriteViewRecord(const DatEditorState* s, DatPayloadWriter& w);
void datWriteSqlRecord(const DatEditorState* s, DatPayloadWriter& w);
int datReadGlobalRecord(DatEditorState* s, DatPayloadReader& r, uint32_t version);
int datReadViewRecord(DatEditorState* s, DatPayloadReader& r);
int datReadSqlRecord(DatEditorState* s, DatPayloadReader& r, uint32_t version);

#endif
