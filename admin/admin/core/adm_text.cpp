/*
 * Decides whether bytes form valid code page 932 text and measures, copies or searches it without
 * splitting a double-byte character. The three byte tests at the top carry the rule; firstInvalid
 * applies them for both names and scripts, and the field checks build on its answer. The functions
 * share no state.
 */
#include "adm_text.h"

bool admIsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool admIsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

bool admIsStrayByte(unsigned char c) { return c == 0x80 || c == 0xA0 || c >= 0xFD; }

namespace {
size_t firstInvalid(const char* text, size_t length, bool controls) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  for (size_t i = 0; i < length; ++i) {
    if (admIsLeadByte(p[i])) {
      if (i + 1 == length || !admIsTrailByte(p[i + 1])) return i;
      // The trail byte is skipped, not judged by itself: 0x80 is stray when alone but valid after
      // 0x81.
      ++i;
    } else if (admIsStrayByte(p[i]) || (!controls && (p[i] < 0x20 || p[i] == 0x7F))) {
      return i;
    }
  }
  return length;
}
}  // namespace

size_t admTextFirstInvalid(const char* text, size_t length) { return firstInvalid(text, length, false); }

size_t admScriptFirstInvalid(const char* text, size_t length) { return firstInvalid(text, length, true); }

size_t admTextLineOf(const char* text, size_t offset) {
  size_t line = 1;
  for (size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') ++line;
  return line;
}

bool admTextIsValid(const char* text, size_t length) { return admTextFirstInvalid(text, length) == length; }

size_t admTextFit(const char* text, size_t length, size_t limit) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  size_t end = 0;
  while (end < length) {
    // A lead byte without its trail byte is no character: the text ends before it.
    if (admIsLeadByte(p[end]) && (end + 1 == length || !admIsTrailByte(p[end + 1]))) break;
    size_t next = end + (admIsLeadByte(p[end]) ? 2 : 1);
    // A character is kept whole or not at all: "a" and a double-byte character with limit 2 give
    // 1.
    if (next > limit) break;
    end = next;
  }
  return end;
}

size_t admTextChars(const char* text, size_t length) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  size_t chars = 0;
  // The byte after a lead byte is not checked as a trail byte, so the count relies on well-formed
  // text, which admTextCheckFieldChars establishes first.
  for (size_t i = 0; i < length; ++chars) i += admIsLeadByte(p[i]) && i + 1 < length ? 2 : 1;
  return chars;
}

AdmFieldFit admTextCheckField(const char* text, size_t length, size_t limit) {
  // Form is judged before length, so a text that is both malformed and too long reports
  // ADM_FIELD_MALFORMED.
  if (!admTextIsValid(text, length)) return ADM_FIELD_MALFORMED;
  return length <= limit ? ADM_FIELD_FITS : ADM_FIELD_TOO_LONG;
}

AdmFieldFit admTextCheckFieldChars(const char* text, size_t length, size_t limitChars) {
  if (!admTextIsValid(text, length)) return ADM_FIELD_MALFORMED;
  return admTextChars(text, length) <= limitChars ? ADM_FIELD_FITS : ADM_FIELD_TOO_LONG;
}

AdmFieldFit admTextCopyField(char* field, size_t size, const char* text) {
  if (!text) text = "";
  size_t length = 0;
  while (text[length]) ++length;
  // A size of 0 is answered here because size - 1 would wrap round to a huge limit.
  AdmFieldFit fit = size ? admTextCheckField(text, length, size - 1) : ADM_FIELD_TOO_LONG;
  if (fit != ADM_FIELD_FITS) return fit;
  for (size_t i = 0; i < size; ++i) field[i] = i < length ? text[i] : '\0';
  return fit;
}

namespace {
bool inSet(unsigned char c, const char* set) {
  for (; *set; ++set)
    if (static_cast<unsigned char>(*set) == c) return true;
  return false;
}
}  // namespace

const char* admTextFindChar(const char* text, const char* set) {
  if (!text) return nullptr;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  for (; *p; ++p) {
    // A lead byte right before the terminator is treated as a single byte; skipping two would step
    // over the end.
    if (admIsLeadByte(*p) && p[1]) {
      ++p;
      continue;
    }
    if (inSet(*p, set)) return reinterpret_cast<const char*>(p);
  }
  return nullptr;
}

const char* admTextFindLastChar(const char* text, const char* set) {
  const char* last = nullptr;
  // A hit is a single byte, so p + 1 is again a character boundary and the search can restart
  // there. A null text yields no hit and returns nullptr.
  for (const char* p = admTextFindChar(text, set); p; p = admTextFindChar(p + 1, set)) last = p;
  return last;
}
