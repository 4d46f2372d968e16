// The framework's 8-bit string: texts in the system code page (932), searched, trimmed,
// compared and ordered by whole characters, never by a trail byte that happens to look like
// an ASCII one.
#ifndef QOR_FW_STRING_H
#define QOR_FW_STRING_H

#include <cstdarg>
#include <string>

#include "fw_types.h"

class CString {
 public:
  CString() = default;
  CString(const char* text) : m_text(text ? text : "") {}
  CString(const char* text, int length) : m_text(text ? std::string(text, length > 0 ? length : 0) : "") {}
  CString(char ch, int repeat = 1) : m_text(repeat > 0 ? repeat : 0, ch) {}

  int GetLength() const { return static_cast<int>(m_text.size()); }
  BOOL IsEmpty() const { return m_text.empty(); }
  void Empty() { m_text.clear(); }
  char GetAt(int index) const { return m_text[index]; }
  char operator[](int index) const { return m_text[index]; }
  void SetAt(int index, char ch) { m_text[index] = ch; }
  operator const char*() const { return m_text.c_str(); }

  CString& operator=(const char* text) { m_text = text ? text : ""; return *this; }
  CString& operator=(char ch) { m_text.assign(1, ch); return *this; }
  CString& operator+=(const CString& text) { m_text += text.m_text; return *this; }
  CString& operator+=(const char* text) { if (text) m_text += text; return *this; }
  CString& operator+=(char ch) { m_text += ch; return *this; }
  friend CString operator+(const CString& a, const CString& b) { CString r(a); r += b; return r; }
  friend CString operator+(const CString& a, const char* b) { CString r(a); r += b; return r; }
  friend CString operator+(const char* a, const CString& b) { CString r(a); r += b; return r; }
  friend CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }

  // Order by whole characters (a double-byte character by its lead, then its trail byte);
  // negative, 0 or positive. Collate orders the same way.
  int Compare(const char* text) const;
  int CompareNoCase(const char* text) const;
  int Collate(const char* text) const { return Compare(text); }

  // Byte offsets and counts, as the callers measure them.
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;

  // Offsets of the first match at or after start, or -1; a match starts and ends on
  // character boundaries.
  int Find(char ch, int start = 0) const;
  int Find(const char* sub, int start = 0) const;
  int ReverseFind(char ch) const;
  int FindOneOf(const char* set) const;

  void MakeUpper();
  void MakeLower();
  // Trimming removes blanks, tabs and line ends, or the one character given.
  void TrimLeft();
  void TrimLeft(char ch);
  void TrimRight();
  void TrimRight(char ch);

  void Format(const char* format, ...);
  void FormatV(const char* format, va_list args);
  // Reads string resource id from the resource module; FALSE (and empty) when missing.
  BOOL LoadString(UINT id);
  // The same from the given module (an HINSTANCE), for code whose strings live elsewhere.
  BOOL LoadString(void* module, UINT id);

  // Room for at least minLength characters plus the terminator; ReleaseBuffer takes the
  // length back (up to the first zero when -1).
  char* GetBuffer(int minLength);
  char* GetBufferSetLength(int length);
  void ReleaseBuffer(int newLength = -1);

 private:
  std::string m_text;
};

inline bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
inline bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
inline bool operator==(const CString& a, const CString& b) { return a.Compare(b) == 0; }
inline bool operator!=(const CString& a, const char* b) { return a.Compare(b) != 0; }
inline bool operator!=(const char* a, const CString& b) { return b.Compare(a) != 0; }
inline bool operator!=(const CString& a, const CString& b) { return a.Compare(b) != 0; }
inline bool operator<(const CString& a, const CString& b) { return a.Compare(b) < 0; }
inline bool operator>(const CString& a, const CString& b) { return a.Compare(b) > 0; }
inline bool operator<=(const CString& a, const CString& b) { return a.Compare(b) <= 0; }
inline bool operator>=(const CString& a, const CString& b) { return a.Compare(b) >= 0; }

#endif
