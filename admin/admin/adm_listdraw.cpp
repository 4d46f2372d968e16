// Owner-drawn list-box items with tab-separated columns, each cut to its width.
#include <cstring>

#include "adm_main.h"
#include "gc_chars.h"

namespace {
const char kEllipsis[] = "...";

struct FitContext {
  HDC dc;
  int width;
};

// Works as the test that DrawColumn hands to admShortenToFit: data must point to a FitContext, and
// the text is measured in the font selected into its dc.
bool FitsWidth(const char* text, void* data) {
  const FitContext* fit = static_cast<const FitContext*>(data);
  SIZE size = {};
  GetTextExtentPoint32A(fit->dc, text, lstrlenA(text), &size);
  return size.cx <= fit->width;
}

// Length of the text without its last character (a double-byte character counts as one).
size_t WithoutLastCharacter(const char* text, size_t length) {
  // The walk starts at the first byte because a trail byte can have the value of a lead byte, so
  // looking backwards could split a character. With "ab" and one double-byte character, length 4,
  // last goes 0, 1, 2 and 2 is returned.
  size_t last = 0;
  for (size_t i = 0; i < length;) {
    last = i;
    i += (gcIsLead(static_cast<unsigned char>(text[i])) && i + 1 < length) ? 2 : 1;
  }
  return last;
}

size_t CountCharacters(const char* text, size_t length) {
  size_t count = 0;
  for (size_t i = 0; i < length; ++count)
    i += (gcIsLead(static_cast<unsigned char>(text[i])) && i + 1 < length) ? 2 : 1;
  return count;
}

void DrawColumn(HDC dc, const char* begin, size_t length, int left, int width, int top, int bottom) {
  char* text = static_cast<char*>(memAlloc(length + sizeof kEllipsis, "admlist", __LINE__));
  if (!text) return;
  memcpy(text, begin, length);
  text[length] = '\0';
  FitContext fit = {dc, width};
  admShortenToFit(text, FitsWidth, &fit);
  // The clip ends one pixel before the next column. It also cuts texts under four characters,
  // which admShortenToFit leaves as they are.
  RECT clip = {left, top, left + width - 1, bottom};
  ExtTextOutA(dc, left, top + 1, ETO_CLIPPED, &clip, text, lstrlenA(text), nullptr);
  memFree(text, "admlist", __LINE__);
}

void DrawItemText(const DRAWITEMSTRUCT* item, int columns, const int* widths) {
  LRESULT length = SendMessageA(item->hwndItem, LB_GETTEXTLEN, item->itemID, 0);
  if (length == LB_ERR) return;
  char* text = static_cast<char*>(memAlloc(static_cast<size_t>(length) + 1, "admlist", __LINE__));
  if (!text) return;
  text[0] = '\0';
  SendMessageA(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
  text[length] = '\0';
  int left = item->rcItem.left;
  const char* p = text;
  // An item with fewer tabs than columns ends the loop early, and text after the last column is
  // not drawn. An empty part still moves left by its width.
  for (int column = 0; column < columns && p; ++column) {
    const char* tab = strchr(p, '\t');
    size_t part = tab ? static_cast<size_t>(tab - p) : strlen(p);
    DrawColumn(item->hDC, p, part, left, widths[column], item->rcItem.top, item->rcItem.bottom);
    left += widths[column];
    p = tab ? tab + 1 : nullptr;
  }
  memFree(text, "admlist", __LINE__);
}
}  // namespace

void admShortenToFit(char* text, AdmTextFitsFn fits, void* data) {
  size_t kept = strlen(text);
  size_t keptChars = CountCharacters(text, kept);
  if (keptChars < 4 || fits(text, data)) return;
  // Three characters go before the dots come, so the result never outgrows the buffer. If six
  // single-byte characters fit, "abcdefgh" becomes "abcde...", "abcd...", then "abc...".
  for (int i = 0; i < 3; ++i, --keptChars) kept = WithoutLastCharacter(text, kept);
  for (;;) {
    memcpy(text + kept, kEllipsis, sizeof kEllipsis);
    // With no character left the bare dots stay, even if they do not fit.
    if (keptChars == 0 || fits(text, data)) return;
    kept = WithoutLastCharacter(text, kept);
    --keptChars;
  }
}

void admDrawListItem(const DRAWITEMSTRUCT* item, int, int columns, const int* widths) {
  if (!item || item->CtlType != ODT_LISTBOX) return;
  // DrawFocusRect inverts pixels, so a second call on the same rectangle removes it; repainting
  // the item here would break that pairing.
  if (item->itemAction == ODA_FOCUS) {
    DrawFocusRect(item->hDC, &item->rcItem);
    return;
  }
  if (item->itemID == static_cast<UINT>(-1)) return;
  HDC dc = item->hDC;
  int saved = SaveDC(dc);
  bool disabled = !IsWindowEnabled(item->hwndItem);
  COLORREF back;
  if (item->itemState & ODS_SELECTED) {
    SetTextColor(dc, disabled ? GetSysColor(COLOR_GRAYTEXT) : RGB(255, 255, 255));
    back = GetSysColor(COLOR_HIGHLIGHT);
  } else {
    SetTextColor(dc, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    back = RGB(255, 255, 255);
  }
  SetBkColor(dc, back);
  HBRUSH brush = CreateSolidBrush(back);
  FillRect(dc, &item->rcItem, brush);
  DeleteObject(brush);
  if (widths && columns > 0) DrawItemText(item, columns, widths);
  RestoreDC(dc, saved);
}
