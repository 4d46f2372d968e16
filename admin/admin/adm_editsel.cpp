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

bool hasDoubleByte(const char* text, size_t length) {
  for (size_t at = 0; at < length && text[at]; ++at)
    if (gcCharLen(text + at) == 2) return true;
  return false;
}

}  // namespace

// The control's count of its text against the bytes, read from its last line so that the
// selection is not touched: selecting the whole text redraws and measures it again.
BOOL admEditCountsCharacters(HWND edit) {
  LRESULT lastLine = SendMessageA(edit, EM_GETLINECOUNT, 0, 0) - 1;
  LRESULT lastStart = SendMessageA(edit, EM_LINEINDEX, static_cast<WPARAM>(lastLine < 0 ? 0 : lastLine), 0);
  if (lastStart < 0) lastStart = 0;
  LRESULT units = lastStart + SendMessageA(edit, EM_LINELENGTH, static_cast<WPARAM>(lastStart), 0);
  return units != GetWindowTextLengthA(edit);
}

// Where no double-byte character comes first, characters and bytes are the same positions and
// the control need not be asked how it counts.
size_t admEditUnitsOfBytes(HWND edit, const char* text, size_t bytes) {
  size_t characters = charactersIn(text, bytes);
  if (characters == bytes) return bytes;
  return admEditCountsCharacters(edit) ? characters : bytes;
}

size_t admEditBytesOfUnits(HWND edit, const char* text, size_t length, size_t units) {
  if (hasDoubleByte(text, length) && admEditCountsCharacters(edit)) return bytesOfCharacters(text, length, units);
  return units < length ? units : length;
}

void admEditGetSelection(HWND edit, const char* text, size_t length, size_t* first, size_t* last) {
  DWORD a = 0, b = 0;
  SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  const bool characters = hasDoubleByte(text, length) && admEditCountsCharacters(edit) != FALSE;
  *first = characters ? bytesOfCharacters(text, length, a) : (a < length ? a : length);
  *last = characters ? bytesOfCharacters(text, length, b) : (b < length ? b : length);
}

void admEditSetSelection(HWND edit, const char* text, size_t first, size_t last) {
  size_t firstUnits = charactersIn(text, first), lastUnits = charactersIn(text, last);
  const bool characters = lastUnits != last && admEditCountsCharacters(edit) != FALSE;
  SendMessageA(edit, EM_SETSEL, characters ? firstUnits : first, characters ? lastUnits : last);
}
