/*
 * Holds text as bytes but searches, trims and folds it by character. The scans step forward with
 * gcCharLen from the start, because a byte taken alone does not tell whether it is a lead or a
 * trail byte. Mid, Left and Right cut at plain byte offsets, the same measure the searches return.
 * GetBuffer and ReleaseBuffer work as a pair: between the two calls the length includes the
 * padding.
 */
#include "fw_string.h"

#include <cstdio>
#include <cstring>

#include "gc_chars.h"

namespace {
bool IsBlank(unsigned int code) { return code == ' ' || code == '\t' || code == '\r' || code == '\n'; }

// The character boundary at or after offset.
int BoundaryFrom(const char* text, int offset) {
  // An offset inside a two-byte character moves on to the next one: offset 1 in a text that opens
  // with such a character gives 2. An offset past the end gives the terminator.
  int at = 0;
  while (at < offset && text[at]) at += gcCharLen(text + at);
  return at;
}
}  // namespace

int CString::Compare(const char* text) const { return gcCompareText(m_text.c_str(), text ? text : "", false); }

int CString::CompareNoCase(const char* text) const {
  return gcCompareText(m_text.c_str(), text ? text : "", true);
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  if (first < 0) first = 0;
  // substr throws when the start lies past the end, so that case leaves first; a count that runs
  // past the end is cut there.
  if (first >= GetLength() || count <= 0) return CString();
  return CString(m_text.substr(first, count).c_str());
}

CString CString::Left(int count) const { return count <= 0 ? CString() : CString(m_text.substr(0, count).c_str()); }

CString CString::Right(int count) const {
  if (count <= 0) return CString();
  if (count >= GetLength()) return *this;
  return CString(m_text.c_str() + GetLength() - count);
}

int CString::Find(char ch, int start) const {
  const char* text = m_text.c_str();
  // The length test keeps ch from matching a lead byte.
  for (int at = BoundaryFrom(text, start < 0 ? 0 : start); text[at]; at += gcCharLen(text + at))
    if (gcCharLen(text + at) == 1 && text[at] == ch) return at;
  return -1;
}

int CString::Find(const char* sub, int start) const {
  if (!sub) return -1;
  const char* text = m_text.c_str();
  const int length = static_cast<int>(std::strlen(sub));
  for (int at = BoundaryFrom(text, start < 0 ? 0 : start); text[at]; at += gcCharLen(text + at)) {
    if (std::strncmp(text + at, sub, length) != 0) continue;
    // The match must end where a character of the text ends.
    int end = at;
    while (end < at + length) end += gcCharLen(text + end);
    // A one-byte sub equal to a lead byte gives end = at + 2 against at + 1, so the search goes
    // on.
    if (end == at + length) return at;
  }
  // An empty sub gets here only when no character begins at or after start: in a text of 3 bytes,
  // start 3 gives 3 and start 4 gives -1.
  return length == 0 && start <= GetLength() ? BoundaryFrom(text, start < 0 ? 0 : start) : -1;
}

int CString::ReverseFind(char ch) const {
  const char* text = m_text.c_str();
  int found = -1;
  for (int at = 0; text[at]; at += gcCharLen(text + at))
    if (gcCharLen(text + at) == 1 && text[at] == ch) found = at;
  return found;
}

int CString::FindOneOf(const char* set) const {
  if (!set) return -1;
  const char* text = m_text.c_str();
  for (int at = 0; text[at]; at += gcCharLen(text + at)) {
    const unsigned int code = gcCharCode(text + at);
    for (const char* s = set; *s; s += gcCharLen(s))
      if (gcCharCode(s) == code) return at;
  }
  return -1;
}

void CString::MakeUpper() {
  for (size_t at = 0; at < m_text.size(); at += gcCharLen(&m_text[at])) {
    // Folding keeps the byte count. For a two-byte character only the trail byte is stored, so the
    // folded code must have the same lead byte.
    const unsigned int code = gcFoldUpper(gcCharCode(&m_text[at]));
    if (gcCharLen(&m_text[at]) == 2) m_text[at + 1] = static_cast<char>(code & 0xFF);
    else m_text[at] = static_cast<char>(code);
  }
}

void CString::MakeLower() {
  for (size_t at = 0; at < m_text.size(); at += gcCharLen(&m_text[at])) {
    const unsigned int code = gcFoldLower(gcCharCode(&m_text[at]));
    if (gcCharLen(&m_text[at]) == 2) m_text[at + 1] = static_cast<char>(code & 0xFF);
    else m_text[at] = static_cast<char>(code);
  }
}

void CString::TrimLeft() {
  size_t at = 0;
  while (at < m_text.size() && IsBlank(static_cast<unsigned char>(m_text[at]))) ++at;
  m_text.erase(0, at);
}

void CString::TrimLeft(char ch) {
  size_t at = 0;
  while (at < m_text.size() && gcCharLen(&m_text[at]) == 1 && m_text[at] == ch) ++at;
  m_text.erase(0, at);
}

// Walks forward so that a trail byte equal to a blank or to ch is never taken for one.
void CString::TrimRight() {
  const char* text = m_text.c_str();
  // The end of the last character to keep: 2 for "ab" followed by two blanks, 0 for blanks alone,
  // which empties the string.
  int keep = 0;
  for (int at = 0; text[at]; at += gcCharLen(text + at))
    if (gcCharLen(text + at) == 2 || !IsBlank(static_cast<unsigned char>(text[at]))) keep = at + gcCharLen(text + at);
  m_text.resize(keep);
}

void CString::TrimRight(char ch) {
  const char* text = m_text.c_str();
  int keep = 0;
  for (int at = 0; text[at]; at += gcCharLen(text + at))
    if (gcCharLen(text + at) == 2 || text[at] != ch) keep = at + gcCharLen(text + at);
  m_text.resize(keep);
}

void CString::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::FormatV(const char* format, va_list args) {
  va_list copy;
  // Measuring uses up a va_list, so it runs on a copy and leaves args intact for the second pass.
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (length < 0) {
    m_text.clear();
    return;
  }
  // The extra byte takes the terminator and is dropped again below. Writing to a separate string
  // lets an argument point into this string's own text.
  std::string out(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(&out[0], out.size(), format, args);
  out.resize(length);
  m_text.swap(out);
}

char* CString::GetBuffer(int minLength) {
  // Only grows, so the present text stays; the added bytes are zeros, which lets ReleaseBuffer(-1)
  // find the end of a shorter text.
  if (minLength > GetLength()) m_text.resize(minLength);
  return &m_text[0];
}

char* CString::GetBufferSetLength(int length) {
  m_text.resize(length > 0 ? length : 0);
  return &m_text[0];
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) newLength = static_cast<int>(std::strlen(m_text.c_str()));
  // Clamped so that the resize can only shorten the string.
  if (newLength > GetLength()) newLength = GetLength();
  m_text.resize(newLength);
}
