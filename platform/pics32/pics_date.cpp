// The date control: a date shown in its picture, one field (year, month or day) at a time
// chosen with Left and Right and changed with Up and Down or typed digits.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pics32.h"
#include "pics_controls.h"

namespace {
// Keys change one of three separate numbers, and the picture decides how they are drawn and in
// which order the arrows visit them. The window procedure keeps a DateState in the window's extra
// bytes from WM_CREATE to WM_DESTROY; the exported setters reach the same state through the window
// handle. The picture is stored as text and parsed again for each paint and each field move, so a
// new picture needs no other update than a repaint. These constants index the value array.
enum Field { kYear = 0, kMonth = 1, kDay = 2 };

// For a field, token is the picture code that was matched, such as "mmm"; for literal text it is
// the text to draw.
struct Piece {
  int field;  // -1 for literal text
  std::string token;
};

struct DateState {
  WORD value[3] = {1970, 1, 1};
  // 128 characters and the closing NUL; longer pictures are cut to fit.
  char picture[129] = "yyyy/mm/dd";
  // Empty until the names are set; "mmm" then shows the month as a number.
  char months[12][32] = {};
  int field = kYear;
  // Zero means that the next digit replaces the field's value instead of extending it.
  int typed = 0;  // digits typed into the field so far
};

// Null before WM_CREATE has stored the state and again once WM_DESTROY has cleared it.
DateState* stateOf(HWND wnd) { return reinterpret_cast<DateState*>(GetWindowLongPtrA(wnd, 0)); }

std::vector<Piece> parse(const char* picture) {
  std::vector<Piece> out;
  // Longer codes stand before their own prefixes: with "yy" first, "yyyy" would be read as two
  // short years.
  static const struct { const char* token; int field; } kTokens[] = {
      {"yyyy", kYear}, {"yy", kYear}, {"mmm", kMonth}, {"mm", kMonth}, {"dd", kDay}};
  for (const char* p = picture; *p;) {
    bool matched = false;
    for (const auto& t : kTokens)
      if (strncmp(p, t.token, strlen(t.token)) == 0) {
        out.push_back({t.field, t.token});
        p += strlen(t.token);
        matched = true;
        break;
      }
    if (matched) continue;
    // Neighbouring literal characters join one piece, so "yyyy/mm/dd" gives five pieces: year,
    // "/", month, "/", day.
    if (out.empty() || out.back().field != -1) out.push_back({-1, ""});
    out.back().token += *p++;
  }
  return out;
}

// A month without a usable name, because it lies outside 1 to 12 or its name is empty, falls
// through to the two-digit form at the end.
std::string pieceText(const DateState& s, const Piece& piece) {
  char text[40];
  if (piece.field == -1) return piece.token;
  if (piece.token == "yyyy") snprintf(text, sizeof text, "%04u", s.value[kYear] % 10000u);
  else if (piece.token == "yy") snprintf(text, sizeof text, "%02u", s.value[kYear] % 100u);
  else if (piece.token == "mmm" && s.value[kMonth] >= 1 && s.value[kMonth] <= 12 && s.months[s.value[kMonth] - 1][0])
    snprintf(text, sizeof text, "%s", s.months[s.value[kMonth] - 1]);
  else if (piece.token == "dd") snprintf(text, sizeof text, "%02u", s.value[kDay] % 100u);
  else snprintf(text, sizeof text, "%02u", s.value[kMonth] % 100u);
  return text;
}

void onPaint(HWND wnd, DateState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(wnd, &ps);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(GetParent(wnd), WM_GETFONT, 0, 0)));
  RECT rc;
  GetClientRect(wnd, &rc);
  bool enabled = IsWindowEnabled(wnd) != FALSE;
  FillRect(dc, &rc, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  int x = 3;
  bool focused = GetFocus() == wnd;
  for (const Piece& piece : parse(s.picture)) {
    std::string text = pieceText(s, piece);
    SIZE size;
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    RECT band = {x, 1, x + size.cx, rc.bottom - 1};
    // Literal pieces carry -1 and so are not highlighted; a field that the picture shows twice is
    // highlighted in both places.
    bool current = focused && enabled && piece.field == s.field;
    if (current) FillRect(dc, &band, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(current ? COLOR_HIGHLIGHTTEXT : enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &band, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    x += size.cx;
  }
  SelectObject(dc, old);
  EndPaint(wnd, &ps);
}

// Wraps at both ends of the field's range: month 12 plus 1 gives 1, year 1900 minus 1 gives 9999.
// A typed month of 45 also comes back into range, since 46 is above 12 and becomes 1.
void step(HWND wnd, DateState& s, int delta) {
  static const int kLow[3] = {1900, 1, 1}, kHigh[3] = {9999, 12, 31};
  int v = s.value[s.field] + delta;
  if (v < kLow[s.field]) v = kHigh[s.field];
  if (v > kHigh[s.field]) v = kLow[s.field];
  s.value[s.field] = static_cast<WORD>(v);
  s.typed = 0;
  InvalidateRect(wnd, nullptr, TRUE);
}

// Fields in the order the picture shows them.
std::vector<int> fieldOrder(const DateState& s) {
  std::vector<int> order;
  for (const Piece& piece : parse(s.picture))
    if (piece.field != -1) order.push_back(piece.field);
  // A picture of literals only still yields three fields, which keeps the modulo in moveField from
  // dividing by zero and gives picsDateSetPicture a first element.
  if (order.empty()) order = {kYear, kMonth, kDay};
  return order;
}

void moveField(HWND wnd, DateState& s, int direction) {
  std::vector<int> order = fieldOrder(s);
  size_t at = 0;
  while (at < order.size() && order[at] != s.field) ++at;
  // Adding the size first lets a step left from the first field wrap: with three fields, (0 + 3 -
  // 1) % 3 is 2.
  at = (at + order.size() + direction) % order.size();
  s.field = order[at];
  s.typed = 0;
  InvalidateRect(wnd, nullptr, TRUE);
}

void typeDigit(HWND wnd, DateState& s, int digit) {
  int width = s.field == kYear ? 4 : 2;
  // Typing 1, 9, 9, 9 into the year stores 1, 19, 199 and 1999; the fourth digit then moves on to
  // the next field, which also resets the count.
  int v = s.typed == 0 ? digit : s.value[s.field] * 10 + digit;
  s.value[s.field] = static_cast<WORD>(v);
  if (++s.typed == width) moveField(wnd, s, 1);
  InvalidateRect(wnd, nullptr, TRUE);
}

LRESULT CALLBACK DateProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CREATE) {
    DateState* s = new DateState;
    SYSTEMTIME now;
    GetLocalTime(&now);
    s->value[kYear] = now.wYear;
    s->value[kMonth] = now.wMonth;
    s->value[kDay] = now.wDay;
    SetWindowLongPtrA(wnd, 0, reinterpret_cast<LONG_PTR>(s));
    return 0;
  }
  DateState* s = stateOf(wnd);
  // Windows sends some messages before WM_CREATE, when there is no state yet.
  if (!s) return DefWindowProcA(wnd, msg, wp, lp);
  switch (msg) {
    case WM_DESTROY: SetWindowLongPtrA(wnd, 0, 0); delete s; return 0;
    case WM_PAINT: onPaint(wnd, *s); return 0;
    // Without this a dialog would use the arrow keys to move between its controls.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    // Gaining or losing the focus ends a half-typed number; the digits entered so far stay as the
    // value.
    case WM_ENABLE: s->typed = 0; InvalidateRect(wnd, nullptr, TRUE); return 0;
    case WM_LBUTTONDOWN: SetFocus(wnd); return 0;
    case WM_KEYDOWN:
      if (wp == VK_LEFT) moveField(wnd, *s, -1);
      else if (wp == VK_RIGHT) moveField(wnd, *s, 1);
      else if (wp == VK_UP) step(wnd, *s, 1);
      else if (wp == VK_DOWN) step(wnd, *s, -1);
      return 0;
    case WM_CHAR:
      if (wp >= '0' && wp <= '9') typeDigit(wnd, *s, static_cast<int>(wp - '0'));
      return 0;
    case PICS_DATE_GET: {
      auto* date = reinterpret_cast<PICS_DATE*>(lp);
      if (!date) return FALSE;
      date->month = s->value[kMonth];
      date->day = s->value[kDay];
      date->year = s->value[kYear];
      return TRUE;
    }
    case PICS_DATE_SET: {
      auto* date = reinterpret_cast<const PICS_DATE*>(lp);
      if (!date) return FALSE;
      s->value[kMonth] = date->month;
      s->value[kDay] = date->day;
      s->value[kYear] = date->year;
      s->typed = 0;
      InvalidateRect(wnd, nullptr, TRUE);
      return TRUE;
    }
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}

// Guards the cast in stateOf: the extra bytes of a window of another class do not hold a
// DateState.
bool isDateControl(HWND control) {
  char name[32] = "";
  return control && GetClassNameA(control, name, sizeof name) && lstrcmpiA(name, PICS_DATE_CLASS) == 0;
}
}  // namespace

BOOL picsRegisterDate() {
  WNDCLASSA wc = {};
  // A class that is already registered counts as success, so a repeated call does no harm.
  if (GetClassInfoA(picsInstance(), PICS_DATE_CLASS, &wc)) return TRUE;
  // Lets other modules of the process create the control by its class name alone.
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = DateProc;
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hInstance = picsInstance();
  wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
  wc.lpszClassName = PICS_DATE_CLASS;
  return RegisterClassA(&wc) != 0;
}

BOOL picsDateSetPicture(HWND control, const char* picture) {
  DateState* s = isDateControl(control) ? stateOf(control) : nullptr;
  if (!s || !picture) return FALSE;
  lstrcpynA(s->picture, picture, sizeof s->picture);
  // The old field may be absent from the new picture, so the choice restarts at its first field,
  // the day for "dd.mm.yyyy".
  s->field = fieldOrder(*s)[0];
  InvalidateRect(control, nullptr, TRUE);
  return TRUE;
}

BOOL picsDateSetMonthNames(HWND control, const char* names) {
  DateState* s = isDateControl(control) ? stateOf(control) : nullptr;
  if (!s || !names) return FALSE;
  for (int i = 0; i < 12; ++i) {
    lstrcpynA(s->months[i], names, sizeof s->months[i]);
    // Steps by the full length of the name even if the copy was cut to 31 characters; the caller
    // must supply all twelve strings.
    names += strlen(names) + 1;
  }
  InvalidateRect(control, nullptr, TRUE);
  return TRUE;
}
