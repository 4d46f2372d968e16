// Entry filters of name and number fields, and the range check of number fields.
#include <cstring>

#include "adm_main.h"
#include "adm_services.h"
#include "gc_chars.h"

namespace {
// The single-byte characters no object, application or database name may hold.
const char kForbiddenNameChars[] = ":;.,=+*?/[]|<>\"'\\";

// Removes the byte at text + at by moving the rest one place left.
void RemoveAt(char* text, size_t at) { memmove(text + at, text + at + 1, strlen(text + at + 1) + 1); }

// The control's text in a block of the heap (the caller frees it), null when empty or no memory.
char* ReadText(HWND control) {
  int length = GetWindowTextLengthA(control);
  if (length <= 0) return nullptr;
  char* text = static_cast<char*>(memAlloc(static_cast<size_t>(length) + 1, __FILE__, __LINE__));
  if (!text) return nullptr;
  GetWindowTextA(control, text, length + 1);
  return text;
}

// Puts the filtered text back, keeping the caret where the removed character was.
void ReplaceText(HWND dlg, int id, BOOL isEdit, const char* text) {
  HWND control = GetDlgItem(dlg, id);
  MessageBeep(0);
  DWORD start = 0;
  DWORD end = 0;
  if (isEdit) {
    SendMessageA(control, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  } else {
    LRESULT sel = SendMessageA(control, CB_GETEDITSEL, 0, 0);
    start = LOWORD(sel);
    end = HIWORD(sel);
  }
  SetWindowTextA(control, text);
  WPARAM newStart = start ? start - 1 : 0;
  LPARAM newEnd = end ? end - 1 : 0;
  if (isEdit)
    SendMessageA(control, EM_SETSEL, newStart, newEnd);
  else
    SendMessageA(control, CB_SETEDITSEL, 0, MAKELPARAM(newStart, newEnd));
}

void TrimSpaces(char* text) {
  size_t lead = strspn(text, " ");
  if (lead) memmove(text, text + lead, strlen(text + lead) + 1);
  size_t n = strlen(text);
  while (n && text[n - 1] == ' ') text[--n] = '\0';
}
}  // namespace

int admStripNameChars(char* text, BOOL allowBlanks) {
  int removed = 0;
  size_t at = 0;
  while (text[at]) {
    int width = gcCharLen(text + at);
    if (width == 2) {
      at += 2;
      continue;
    }
    char c = text[at];
    if (strchr(kForbiddenNameChars, c) || (c == ' ' && !allowBlanks)) {
      RemoveAt(text, at);
      ++removed;
    } else {
      ++at;
    }
  }
  return removed;
}

int admStripNonDigits(char* text) {
  int removed = 0;
  size_t at = 0;
  while (text[at]) {
    if (text[at] >= '0' && text[at] <= '9') {
      ++at;
    } else {
      RemoveAt(text, at);
      ++removed;
    }
  }
  return removed;
}

int admNumberWithinLimit(const char* number, const char* limit) {
  size_t size = strlen(number) + 1;
  char* text = static_cast<char*>(memAlloc(size, __FILE__, __LINE__));
  if (!text) return 0;
  memcpy(text, number, size);
  TrimSpaces(text);
  int result;
  if (text[0] == '-') {
    result = strcmp(text, "-1") == 0 ? 1 : 0;
  } else {
    // Numbers, not texts: leading zeros say nothing of the size.
    const char* digits = text;
    while (digits[0] == '0' && digits[1]) ++digits;
    while (limit[0] == '0' && limit[1]) ++limit;
    size_t n = strlen(digits);
    size_t m = strlen(limit);
    if (n != m)
      result = n < m ? 1 : 0;
    else
      result = strcmp(digits, limit) <= 0 ? 1 : 0;
  }
  memFree(text, __FILE__, __LINE__);
  return result;
}

void admFilterNameChars(HWND dlg, int id, BOOL isEdit, BOOL allowBlanks) {
  char* text = ReadText(GetDlgItem(dlg, id));
  if (!text) return;
  if (admStripNameChars(text, allowBlanks)) ReplaceText(dlg, id, isEdit, text);
  memFree(text, __FILE__, __LINE__);
}

void admFilterDigits(HWND dlg, int id) {
  char* text = ReadText(GetDlgItem(dlg, id));
  if (!text) return;
  if (admStripNonDigits(text)) ReplaceText(dlg, id, TRUE, text);
  memFree(text, __FILE__, __LINE__);
}

int admCheckNumberLimit(HWND edit, const char* limit) {
  int length = GetWindowTextLengthA(edit);
  char* text = static_cast<char*>(memAlloc(static_cast<size_t>(length > 0 ? length : 0) + 1, __FILE__, __LINE__));
  if (!text) return 0;
  text[0] = '\0';
  GetWindowTextA(edit, text, length + 1);
  int result = admNumberWithinLimit(text, limit);
  memFree(text, __FILE__, __LINE__);
  return result;
}
