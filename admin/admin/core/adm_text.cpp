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
  if (length <= limit) return length;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  size_t end = 0;
  while (end < length) {
    size_t next = end + (admIsLeadByte(p[end]) && end + 1 < length ? 2 : 1);
    if (next > limit) break;
    end = next;
  }
  return end;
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
  for (const char* p = admTextFindChar(text, set); p; p = admTextFindChar(p + 1, set)) last = p;
  return last;
}
