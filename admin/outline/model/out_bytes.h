// Little-endian cursors over record buffers of the outline file. A reading cursor never
// passes its end: a take beyond it fails and every later take fails too.
#ifndef OUT_BYTES_H
#define OUT_BYTES_H

#include <stdint.h>
#include <string.h>

struct OutCursor {
  const uint8_t *p;
  const uint8_t *end;
  bool ok;

  OutCursor(const uint8_t *data, size_t size) : p(data), end(data + size), ok(true) {}

  size_t left() const { return ok ? (size_t)(end - p) : 0; }

  bool need(size_t n) {
    if (!ok || (size_t)(end - p) < n) ok = false;
    return ok;
  }
  bool skip(size_t n) {
    if (!need(n)) return false;
    p += n;
    return true;
  }
  uint8_t u8() {
    if (!need(1)) return 0;
    return *p++;
  }
  uint16_t u16() {
    if (!need(2)) return 0;
    uint16_t v = (uint16_t)(p[0] | (p[1] << 8));
    p += 2;
    return v;
  }
  uint32_t u32() {
    if (!need(4)) return 0;
    uint32_t v = (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
    p += 4;
    return v;
  }
  // n little-endian words into to; on such a host one copy.
  void u32s(uint32_t *to, size_t n) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if (n > left() / 4) {
      ok = false;
      return;
    }
    if (!n) return;
    memcpy(to, p, n * 4);
    p += n * 4;
#else
    for (size_t i = 0; i < n; i++) to[i] = u32();
#endif
  }
  double f64() {
    uint32_t lo = u32(), hi = u32();
    uint64_t bits = ((uint64_t)hi << 32) | lo;
    double v;
    memcpy(&v, &bits, sizeof v);
    return v;
  }
  // A counted string: u16 length with its stored NUL, 0 for an absent text. Sets *data to
  // the text inside the buffer (null when absent); fails when the NUL is not where the
  // length says.
  bool text(const char **data, uint16_t *length) {
    uint16_t n = u16();
    *data = 0;
    *length = n;
    if (!ok) return false;
    if (n == 0) return true;
    if (!need(n) || p[n - 1] != 0) return ok = false;
    *data = (const char *)p;
    p += n;
    return true;
  }
};

struct OutPutter {
  uint8_t *p;
  void u8(uint32_t v) { *p++ = (uint8_t)v; }
  void u16(uint32_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
    p += 2;
  }
  void u32(uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  }
  void f64(double v) {
    uint64_t bits;
    memcpy(&bits, &v, sizeof bits);
    u32((uint32_t)bits);
    u32((uint32_t)(bits >> 32));
  }
  void bytes(const void *data, size_t n) {
    if (n) memcpy(p, data, n);
    p += n;
  }
  // Words in file order (little-endian): a copy where the host keeps them so.
  void u32s(const uint32_t *v, size_t n) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    bytes(v, n * 4);
#else
    for (size_t i = 0; i < n; i++) u32(v[i]);
#endif
  }
  // Counted string; the caller has checked that the length fits in 16 bits.
  void text(const char *s) {
    if (!s) {
      u16(0);
      return;
    }
    size_t n = strlen(s) + 1;
    u16((uint32_t)n);
    bytes(s, n);
  }
};

// Bytes of a counted string.
inline uint32_t outTextSize(const char *s) { return s ? 2 + (uint32_t)strlen(s) + 1 : 2; }
// True when a text can be stored as a counted string.
inline bool outTextFits(const char *s) { return !s || strlen(s) < 0xFFFF; }

#endif
