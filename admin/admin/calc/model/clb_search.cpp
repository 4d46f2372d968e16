// Find and replace over the editor's text, kept free of the window so it runs natively.
#include "clb_search.h"

#include <cstring>

#include "gc_chars.h"

namespace {

// Bytes of the character at position, never running past length.
size_t charLenAt(const char* text, size_t length, size_t position) {
  // A lead byte that is the last byte of the text counts as one character, so stepping by this
  // result stops exactly at length. position must be below length, because the byte there is read
  // at once.
  const unsigned char c = static_cast<unsigned char>(text[position]);
  return gcIsLead(c) && position + 1 < length ? 2 : 1;
}

unsigned codeAt(const char* p, size_t n) {
  return n == 2 ? (static_cast<unsigned char>(p[0]) << 8) | static_cast<unsigned char>(p[1])
                : static_cast<unsigned char>(p[0]);
}

}  // namespace

int clbMatchAt(const char* text, size_t length, size_t position, const char* search, int matchCase) {
  if (!text || !search) return 0;
  size_t n = strlen(search);
  // The position is tested first, since length - position would wrap around if position were
  // larger. With length 5, position 3 and a three-byte search, 2 < 3 gives no match.
  if (position > length || length - position < n) return 0;
  const char* at = text + position;
  if (matchCase) return memcmp(at, search, n) == 0 ? 1 : 0;
  size_t i = 0;
  while (i < n) {
    size_t ls = static_cast<size_t>(gcCharLen(search + i));
    size_t lt = charLenAt(text, length, position + i);
    // Characters of different width never match, and the second test keeps a two-byte character
    // from reaching past the end of search.
    if (ls != lt || i + lt > n) return 0;
    if (gcFoldLower(codeAt(search + i, ls)) != gcFoldLower(codeAt(at + i, lt))) return 0;
    i += ls;
  }
  return 1;
}

int clbFindText(const char* text, size_t length, const char* search, int direction, int matchCase, int mode,
                size_t selStart, size_t selEnd, size_t* match) {
  if (!text || !search || !search[0]) return 0;
  size_t start = 0;
  if (mode == CLB_SEARCH_FROM_END)
    start = length;
  else if (mode == CLB_SEARCH_FROM_SELECTION)
    start = direction > 0 ? selEnd : selStart;
  if (start > length) start = length;
  // Down from the start or the selection the starting point is a candidate itself; otherwise
  // candidates begin with the character before it.
  bool inclusive = direction > 0 && mode != CLB_SEARCH_FROM_END;
  size_t n = strlen(search);
  // Characters are found from the front: a double-byte character cannot be stepped back over.
  const size_t none = static_cast<size_t>(-1);
  if (direction < 0) {
    size_t last = none;
    // Only the beginning of a match must lie before start. In "abab" with start 3, "ab" is found
    // at 2 although it ends at 4; with start 2 the answer is 0.
    for (size_t p = 0; p < start; p += charLenAt(text, length, p))
      if (clbMatchAt(text, length, p, search, matchCase)) last = p;
    if (last == none) return 0;
    *match = last;
    return 1;
  }
  size_t first = none, previous = none, p = 0;
  for (; p < length; p += charLenAt(text, length, p)) {
    if (p >= start) break;
    previous = p;
  }
  // Going down from the end, start equals length, so the last character is the one place tested
  // first. An empty text leaves no candidate.
  first = inclusive ? (p < length ? p : none) : (previous != none ? previous : (p < length ? p : none));
  if (first == none) return 0;
  for (p = first; p < length && length - p >= n; p += charLenAt(text, length, p)) {
    if (clbMatchAt(text, length, p, search, matchCase)) {
      *match = p;
      return 1;
    }
  }
  return 0;
}

size_t clbReplaceRange(const char* text, size_t length, size_t from, size_t to, const char* search,
                       const char* replacement, int matchCase, std::string* out, size_t* lastEnd) {
  // out is emptied before text is read, so text must not point into out.
  out->clear();
  if (!text || !search || !search[0]) {
    if (text) out->assign(text, length);
    return 0;
  }
  if (to > length) to = length;
  size_t n = strlen(search);
  size_t r = replacement ? strlen(replacement) : 0;
  out->reserve(length + length / 8);
  size_t count = 0;
  size_t p = 0, copied = 0;
  // The walk begins at 0 even when from is larger, so p stays on character boundaries. Replacing X
  // by yy in "aXbX" appends "a", "yy", "b", "yy": count is 2 and *lastEnd is 6. Without a
  // replacement *lastEnd keeps its old value.
  while (p < length) {
    if (p >= from && p + n <= to && clbMatchAt(text, length, p, search, matchCase)) {
      out->append(text + copied, p - copied);
      out->append(replacement ? replacement : "", r);
      p += n;
      copied = p;
      ++count;
      if (lastEnd) *lastEnd = out->size();
      continue;
    }
    if (p >= to) break;
    p += charLenAt(text, length, p);
  }
  out->append(text + copied, length - copied);
  return count;
}
