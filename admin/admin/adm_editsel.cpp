// Selections in an EDIT control by byte offsets of its text, whichever way the control counts.
#include "adm_editor.h"
#include "gc_chars.h"

namespace {

size_t charactersIn(const char* text, size_t bytes) {
  size_t count = 0;
  for (size_t at = 0; at < bytes && text[at]; at += static_cast<size_t>(gcCharLen(text + at))) ++count;
  return count;
}

size_t bytesOfCharacters(const char* text, size_t length, size_t characters) {
  size_t at = 0;
  for (size_t n = 0; n < characters && at < length && text[at]; ++n) at += static_cast<size_t>(gcCharLen(text + at));
  return at < length ? at : length;
}

}  // namespace

// A whole selection ends at the text's length in bytes only where the control counts bytes.
BOOL admEditCountsCharacters(HWND edit) {
  DWORD start = 0, end = 0, all = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  SendMessageA(edit, EM_SETSEL, 0, -1);
  SendMessageA(edit, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&all));
  SendMessageA(edit, EM_SETSEL, start, end);
  return static_cast<int>(all) != GetWindowTextLengthA(edit);
}

size_t admEditUnitsOfBytes(HWND edit, const char* text, size_t bytes) {
  return admEditCountsCharacters(edit) ? charactersIn(text, bytes) : bytes;
}

size_t admEditBytesOfUnits(HWND edit, const char* text, size_t length, size_t units) {
  if (admEditCountsCharacters(edit)) return bytesOfCharacters(text, length, units);
  return units < length ? units : length;
}

void admEditGetSelection(HWND edit, const char* text, size_t length, size_t* first, size_t* last) {
  DWORD a = 0, b = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  const bool characters = admEditCountsCharacters(edit) != FALSE;
  *first = characters ? bytesOfCharacters(text, length, a) : (a < length ? a : length);
  *last = characters ? bytesOfCharacters(text, length, b) : (b < length ? b : length);
}

void admEditSetSelection(HWND edit, const char* text, size_t first, size_t last) {
  const bool characters = admEditCountsCharacters(edit) != FALSE;
  SendMessageA(edit, EM_SETSEL, characters ? charactersIn(text, first) : first,
               characters ? charactersIn(text, last) : last);
}
