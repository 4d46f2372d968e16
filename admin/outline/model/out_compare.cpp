// Name comparisons and character steps for code page 932 texts, under the product's one
// case rule (gc_chars.h), so that the model orders names as the locale library does.
#include "gc_chars.h"
#include "out_model.h"

int outIsLeadByte(unsigned char c) { return gcIsLead(c) ? 1 : 0; }

size_t outCharLength(const char *text) { return text ? (size_t)gcCharLen(text) : 0; }

size_t outCountChars(const char *text) {
  size_t n = 0;
  for (size_t step; text && (step = outCharLength(text)) != 0; text += step) n++;
  return n;
}

int outCompareIgnoreCase(const char *a, const char *b) {
  return gcCompareText(a ? a : "", b ? b : "", true);
}

int outCompareNames(const char *a, const char *b, int caseSensitive) {
  if (!caseSensitive) return outCompareIgnoreCase(a, b);
  const unsigned char *p = (const unsigned char *)(a ? a : "");
  const unsigned char *q = (const unsigned char *)(b ? b : "");
  while (*p && *p == *q) p++, q++;
  return (int)*p - (int)*q;
}
