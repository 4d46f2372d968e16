/*
 * Cuts report text into pieces and chunks, works out page lengths, completes line ends, and
 * searches, replaces and appends text. Positions and lengths are bytes, but characters may take
 * two, so the walks begin at a character start and step with CharLen: a byte seen alone does not
 * tell whether it is a trail byte. Finding and replacing both leave the comparison to
 * admReportMatchAt and so agree on what a match is. No state is kept here between calls; what must
 * survive from one chunk to the next lies in the caller's AdmCrlfState.
 */
#include "adm_reptext.h"

#include <cstdio>
#include <cstring>

#include "gc_chars.h"

namespace {
// Bytes of the character at at; a lead byte without its trail byte is one.
size_t CharLen(const char* text, size_t length, size_t at) {
  return gcIsLead(static_cast<unsigned char>(text[at])) && at + 1 < length ? 2 : 1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The last character boundary at or below limit, walking from the start.
size_t BoundaryBelow(const char* text, size_t length, size_t limit) {
  size_t at = 0;
  while (at < length) {
    size_t n = CharLen(text, length, at);
    if (at + n > limit) break;
    at += n;
  }
  return at;
}
}  // namespace

// The piece ends before the blank, which then starts the rest. "ab cd ef" with limit 5 gives 5, as
// the blank stands right after the limit; with limit 4 it gives 2.
size_t admReportPieceLength(const char* text, size_t length, size_t limit) {
  if (length <= limit) return length;
  size_t at = 0, blank = 0;
  while (at < length) {
    size_t n = CharLen(text, length, at);
    if (at + n > limit) break;
    // A blank at position 0 is no place to cut, as the piece would be empty.
    if (n == 1 && at > 0 && IsBlank(text[at])) blank = at;
    at += n;
  }
  if (at == limit && IsBlank(text[at])) blank = at;
  if (blank) return blank;
  // No white space to end before: a whole-character cut, and never an empty piece.
  return at ? at : CharLen(text, length, 0);
}

// The bytes beyond the returned length belong to the next chunk. "one two" gives 4 when more of
// the file follows, so "two" is not torn from what comes after it.
size_t admReportChunkLength(const char* chunk, size_t length, bool endOfFile) {
  if (endOfFile || length == 0) return length;
  size_t at = 0, afterBlank = 0;
  while (at < length) {
    char c = chunk[at];
    if (gcIsLead(static_cast<unsigned char>(c))) {
      if (at + 1 >= length) break;  // its trail byte is still in the file
      at += 2;
    } else {
      at += 1;
      if (IsBlank(c)) afterBlank = at;
    }
  }
  if (afterBlank) return afterBlank;
  // Without a blank all whole characters are taken. Only a lone lead byte leaves at at 0;
  // returning length then keeps the result above zero.
  return at ? at : length;
}

int admReportPageLength(int32_t verticalResolution, int32_t height, int32_t externalLeading) {
  // Added in 64 bits so that large metrics cannot overflow.
  int64_t lineHeight = static_cast<int64_t>(height) + externalLeading;
  if (lineHeight <= 0) return 1;
  // A resolution of 3000 and a line height of 50 give 60 - 2 = 58 lines.
  int64_t lines = verticalResolution / lineHeight - 2;
  return lines < 1 ? 1 : static_cast<int>(lines);
}

void admAppendCrlf(AdmCrlfState* state, const char* text, size_t length, std::string& out) {
  size_t copied = 0;
  // A carriage return that ended the previous call still pairs with a line feed that starts this
  // one, so no second one is added.
  bool lastWasCR = state->lastWasCR;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] == '\n' && !lastWasCR) {
      out.append(text + copied, i - copied);
      out += '\r';
      // The line feed itself is not copied yet; it opens the next run, right after the added
      // carriage return.
      copied = i;
    }
    lastWasCR = text[i] == '\r';
  }
  out.append(text + copied, length - copied);
  state->lastWasCR = lastWasCR;
}

int admReportMatchAt(const AdmSearch& search, const char* text, size_t length, size_t at) {
  size_t n = search.patternLength;
  // Written as a subtraction so that a huge pattern length cannot wrap around.
  if (at > length || n > length - at) return 0;
  size_t end = at;
  while (end < at + n) end += CharLen(text, length, end);
  if (end != at + n) return 0;  // the span would end inside a character
  // An exact match compares bytes and does not ask search.compare.
  if (search.matchCase) return memcmp(text + at, search.pattern, n) == 0;
  // The comparisons below take no length, so they need a copy that ends in a zero. Up to 255 bytes
  // fit here; longer candidates go to the heap.
  char small[256];
  std::string large;
  char* candidate = small;
  if (n >= sizeof small) {
    large.assign(text + at, n);
    candidate = &large[0];
  } else {
    memcpy(small, text + at, n);
    small[n] = 0;
  }
  if (search.compare) return search.compare(candidate, search.pattern, search.data) == 0;
  return gcCompareText(candidate, search.pattern, true) == 0;
}

// An offset inside a double-byte character goes back to its lead byte: 1 in a text that starts
// with such a character gives 0.
size_t admReportCharStart(const char* text, size_t length, size_t at) {
  if (at >= length) return length;
  size_t start = BoundaryBelow(text, length, at);
  return start;
}

// Forward finds the first match at or after from, which must be a character start; backward finds
// the last one that starts before from, though it may reach past it. An empty pattern matches at
// from.
long admReportFind(const AdmSearch& search, const char* text, size_t length, size_t from, int direction) {
  if (from > length) from = length;
  if (search.patternLength == 0) return static_cast<long>(from);
  if (direction >= 0) {
    for (size_t at = from; at < length && search.patternLength <= length - at; at += CharLen(text, length, at))
      if (admReportMatchAt(search, text, length, at)) return static_cast<long>(at);
    return -1;
  }
  // Characters cannot be walked backwards reliably, so the search runs from the start and keeps
  // the latest match.
  long found = -1;
  for (size_t at = 0; at < from && search.patternLength <= length - at; at += CharLen(text, length, at))
    if (admReportMatchAt(search, text, length, at)) found = static_cast<long>(at);
  return found;
}

// out receives the whole text, with changes only between begin and end, so text must not point
// into out. Matches do not overlap and replacements are not searched again: "aa" in "aaaa" counts
// 2. An empty pattern changes nothing.
size_t admReportReplaceRange(const AdmSearch& search, const char* text, size_t length, size_t begin, size_t end,
                             const char* replacement, std::string& out) {
  out.clear();
  if (end > length) end = length;
  if (begin > end) begin = end;
  size_t count = 0, copied = 0, at = begin;
  size_t n = search.patternLength;
  size_t replacementLength = strlen(replacement);
  out.reserve(length);
  // A match must end by end, not merely start before it.
  while (n && at < end && n <= end - at) {
    if (admReportMatchAt(search, text, length, at)) {
      out.append(text + copied, at - copied);
      out.append(replacement, replacementLength);
      at += n;
      copied = at;
      ++count;
    } else {
      at += CharLen(text, length, at);
    }
  }
  out.append(text + copied, length - copied);
  return count;
}

int admAppendReportMessage(char* buffer, size_t size, long number, const char* text) {
  if (!buffer || size == 0) return 0;
  // Searching only size - 1 bytes leaves room for the zero written next, even if the buffer came
  // without one.
  size_t used = strnlen(buffer, size - 1);
  buffer[used] = 0;
  // The limit applies to what is already there: at 7499 bytes one more message is still added, and
  // it may go beyond that.
  if (used > 7499 || used + 1 >= size) return 0;
  char head[32];
  snprintf(head, sizeof head, "-- %ld: ", number);
  std::string line = head;
  line += text ? text : "";
  line += "\r\n";
  size_t room = size - 1 - used;
  // A line that does not fit is cut between characters, perhaps losing its line end, and the
  // result is still 1.
  size_t n = line.size() <= room ? line.size() : BoundaryBelow(line.data(), line.size(), room);
  memcpy(buffer + used, line.data(), n);
  buffer[used + n] = 0;
  return 1;
}
