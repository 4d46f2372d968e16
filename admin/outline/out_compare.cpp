// Name comparisons and character steps for code page 932 texts.
#include "out_model.h"

// Bytes 0xA0 to 0xDF between the two ranges count as single-byte characters.
int outIsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

size_t outCharLength(const char *text) {
  const unsigned char *p = (const unsigned char *)text;
  if (!p || !p[0]) return 0;
  // A lead byte right before the terminator counts as one byte, so stepping by this length cannot
  // jump past the end.
  return outIsLeadByte(p[0]) && p[1] ? 2 : 1;
}

size_t outCountChars(const char *text) {
  size_t n = 0;
  for (size_t step; text && (step = outCharLength(text)) != 0; text += step) n++;
  return n;
}

// Folds ASCII letters only. Callers must not pass trail bytes, which can have the same values as
// letters.
static unsigned foldCase(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c; }

int outCompareIgnoreCase(const char *a, const char *b) {
  const unsigned char *p = (const unsigned char *)(a ? a : "");
  const unsigned char *q = (const unsigned char *)(b ? b : "");
  for (;;) {
    // The text that ends first sorts first; null counts as empty.
    if (!*p || !*q) return (int)*p - (int)*q;
    size_t lp = outCharLength((const char *)p), lq = outCharLength((const char *)q);
    if (lp == 1 && lq == 1) {
      unsigned x = foldCase(*p), y = foldCase(*q);
      if (x != y) return x < y ? -1 : 1;
    } else {
      // A double-byte character against anything orders by its bytes, never split.
      unsigned x = (unsigned)p[0] << 8 | (lp == 2 ? p[1] : 0);
      unsigned y = (unsigned)q[0] << 8 | (lq == 2 ? q[1] : 0);
      // A single byte takes the high half: 'b' gives 0x4200, below 0x82A0. Since a trail byte is
      // never zero, equal values also mean equal lengths, and both pointers advance together.
      if (lp == 1) x = foldCase(*p) << 8;
      if (lq == 1) y = foldCase(*q) << 8;
      if (x != y) return x < y ? -1 : 1;
    }
    p += lp;
    q += lq;
  }
}

int outCompareNames(const char *a, const char *b, int caseSensitive) {
  if (!caseSensitive) return outCompareIgnoreCase(a, b);
  const unsigned char *p = (const unsigned char *)(a ? a : "");
  const unsigned char *q = (const unsigned char *)(b ? b : "");
  while (*p && *p == *q) p++, q++;
  return (int)*p - (int)*q;
}
