// "fpViewText": a read-only view of lines it asks its parent for, one request per shown line,
// so a text of any length costs the view one line buffer. It scrolls, and selects whole lines
// with the mouse or Shift and the arrows; Ctrl+C copies the selected lines. A caller may
// instead push the lines into the view itself (FPVT_ADDLINE and its neighbours).
#include <string>
#include <vector>

#include "pics32.h"
#include "pics_controls.h"

namespace {
// Lines reach the screen by one route, lineText, which either asks the parent or reads the lines
// pushed into the view. Keys, mouse and scroll bars turn into a wanted top line, left column or
// caret; scrollTo stores them, clamps them through updateScrollBars and invalidates the window,
// and onPaint then fetches just the rows in sight. All state sits in one View per window, held in
// the window's extra bytes. Once lines are pushed or cleared, the view does not return to asking
// its parent.
const int kMargin = 2;

struct View {
  HFONT font = nullptr;
  // Only a font created by the view itself may be deleted; a stock font or one received by
  // WM_SETFONT is left alone.
  bool ownFont = false;
  int charWidth = 8, lineHeight = 16;
  // widest is the longest line's length plus one, in both modes, so it also serves as a buffer
  // size with the NUL.
  int widest = 0, lineCount = 0;
  int top = 0, left = 0;           // first shown line, first shown column
  // The anchor stays put while the caret moves, so either may be the larger; users of the range
  // sort them first.
  int anchor = -1, caret = -1;     // selected lines anchor..caret, -1 none
  bool dragging = false;
  // Overwritten by each request to the parent, so a pointer from lineText holds only until the
  // next call.
  std::vector<char> buffer;
  // Lines pushed into the view; once a line was pushed or the view cleared, the view shows
  // these instead of asking its parent.
  bool pushed = false;
  std::vector<std::string> lines;
  int margin = kMargin;
  int tabChars = 8;
  // An entry counts only where the matching flag in coloured is set; otherwise the system colour
  // is used.
  COLORREF colours[FPVT_ATTRIBUTE_COUNT] = {};
  bool coloured[FPVT_ATTRIBUTE_COUNT] = {};
};

View* viewOf(HWND wnd) { return reinterpret_cast<View*>(GetWindowLongPtrA(wnd, 0)); }

// Counts whole rows, and at least one so that paging still moves in a tiny window. A height of 100
// with lines of 16 gives 6, although onPaint also draws the cut-off seventh.
int rowsShown(HWND wnd, const View& v) {
  RECT rc;
  GetClientRect(wnd, &rc);
  int rows = (rc.bottom - rc.top) / v.lineHeight;
  return rows > 0 ? rows : 1;
}
int columnsShown(HWND wnd, const View& v) {
  RECT rc;
  GetClientRect(wnd, &rc);
  int columns = (rc.right - rc.left - kMargin) / v.charWidth;
  return columns > 0 ? columns : 1;
}

// Has to follow each change of font. Both sizes are kept at 1 or more because other functions
// divide by them.
void measure(HWND wnd, View& v) {
  HDC dc = GetDC(wnd);
  HGDIOBJ old = SelectObject(dc, v.font);
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(wnd, dc);
  v.charWidth = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 1;
  v.lineHeight = tm.tmHeight + tm.tmExternalLeading > 0 ? tm.tmHeight + tm.tmExternalLeading : 1;
}

// The line's text from the parent; empty when it has none.
const char* lineText(HWND wnd, View& v, int line) {
  if (v.pushed) return line >= 0 && line < v.lineCount ? v.lines[static_cast<size_t>(line)].c_str() : "";
  // The buffer is zeroed before each request, so a parent that does not answer yields an empty
  // line.
  v.buffer.assign(static_cast<size_t>(v.widest) + 1, '\0');
  FPVT_LINEREQUEST request = {static_cast<short>(line), v.buffer.data()};
  // The control id in wParam lets a parent with several views tell which one is asking.
  SendMessageA(GetParent(wnd), FPVT_GETLINE, static_cast<WPARAM>(GetDlgCtrlID(wnd)), reinterpret_cast<LPARAM>(&request));
  // Ends the text even if the parent filled the buffer to its last byte.
  v.buffer.back() = '\0';
  return v.buffer.data();
}

// The lower bound is applied last because the upper one can be negative: 5 lines in 20 rows give a
// maxTop of -15, which must end as 0.
void clampScroll(HWND wnd, View& v) {
  int maxTop = v.lineCount - rowsShown(wnd, v);
  if (v.top > maxTop) v.top = maxTop;
  if (v.top < 0) v.top = 0;
  int maxLeft = v.widest - columnsShown(wnd, v);
  if (v.left > maxLeft) v.left = maxLeft;
  if (v.left < 0) v.left = 0;
}

void updateScrollBars(HWND wnd, View& v) {
  clampScroll(wnd, v);
  // SIF_DISABLENOSCROLL greys out an unneeded bar instead of hiding it, so the client area keeps
  // its size.
  SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
  // The range is inclusive and the system subtracts the page: 100 lines in 20 rows give nMax 99
  // and a last position of 80, the same as maxTop in clampScroll.
  si.nMax = v.lineCount > 0 ? v.lineCount - 1 : 0;
  si.nPage = static_cast<UINT>(rowsShown(wnd, v));
  si.nPos = v.top;
  SetScrollInfo(wnd, SB_VERT, &si, TRUE);
  si.nMax = v.widest > 0 ? v.widest - 1 : 0;
  si.nPage = static_cast<UINT>(columnsShown(wnd, v));
  si.nPos = v.left;
  SetScrollInfo(wnd, SB_HORZ, &si, TRUE);
}

// Asks the parent for the text's dimensions; an unanswered request leaves the view empty.
void askDimensions(HWND wnd, View& v) {
  // Pushed lines have already set the dimensions, so only the scroll bars and the picture need
  // renewing.
  if (v.pushed) {
    updateScrollBars(wnd, v);
    InvalidateRect(wnd, nullptr, TRUE);
    return;
  }
  if (!(GetWindowLongPtrA(wnd, GWL_STYLE) & FPVT_STYLE_PARENTLINES)) return;
  FPVT_DIMENSIONS d = {0, 0};
  SendMessageA(GetParent(wnd), FPVT_GETDIMENSIONS, static_cast<WPARAM>(GetDlgCtrlID(wnd)), reinterpret_cast<LPARAM>(&d));
  v.widest = d.widest > 0 ? d.widest : 0;
  v.lineCount = d.lineCount > 0 ? d.lineCount : 0;
  // If the new text is too short for the caret, the whole selection goes rather than pointing at
  // lines that no longer exist.
  if (v.caret >= v.lineCount) v.anchor = v.caret = -1;
  updateScrollBars(wnd, v);
  InvalidateRect(wnd, nullptr, TRUE);
}

// Callers may pass positions outside the text, such as -1 or the line count; updateScrollBars
// clamps them before they are used.
void scrollTo(HWND wnd, View& v, int top, int left) {
  v.top = top;
  v.left = left;
  updateScrollBars(wnd, v);
  InvalidateRect(wnd, nullptr, TRUE);
}

void moveCaret(HWND wnd, View& v, int line, bool extend) {
  if (v.lineCount == 0) return;
  if (line < 0) line = 0;
  if (line >= v.lineCount) line = v.lineCount - 1;
  // Without extend the anchor follows the caret, which selects a single line.
  if (!extend || v.anchor < 0) v.anchor = line;
  v.caret = line;
  int rows = rowsShown(wnd, v);
  int top = v.top;
  if (line < top) top = line;
  if (line >= top + rows) top = line - rows + 1;
  scrollTo(wnd, v, top, v.left);
}

void copySelection(HWND wnd, View& v) {
  if (v.caret < 0) return;
  int from = v.anchor < v.caret ? v.anchor : v.caret;
  int to = v.anchor < v.caret ? v.caret : v.anchor;
  std::string text;
  // All text is gathered before the clipboard is opened, since fetching a line may send a message
  // to the parent. Each line is copied into the string at once because the next request reuses the
  // buffer.
  for (int i = from; i <= to; ++i) text += std::string(lineText(wnd, v, i)) + "\r\n";
  if (!OpenClipboard(wnd)) return;
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (block) {
    memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    // After a successful call the system owns the block; it is freed here only if the clipboard
    // refused it.
    if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
  }
  CloseClipboard();
}

COLORREF colourOf(const View& v, int attribute, int systemColour) {
  return v.coloured[attribute] ? v.colours[attribute] : GetSysColor(systemColour);
}

void onPaint(HWND wnd, View& v) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(wnd, &ps);
  HGDIOBJ old = SelectObject(dc, v.font);
  RECT rc;
  GetClientRect(wnd, &rc);
  bool enabled = IsWindowEnabled(wnd) != FALSE;
  int from = v.anchor < v.caret ? v.anchor : v.caret;
  int to = v.anchor < v.caret ? v.caret : v.anchor;
  // Runs while a row's top edge is inside the window, so a partly visible last row is drawn too.
  // The area below the last line keeps the class background.
  for (int row = 0; row * v.lineHeight < rc.bottom; ++row) {
    int line = v.top + row;
    if (line >= v.lineCount) break;
    RECT band = {0, row * v.lineHeight, rc.right, (row + 1) * v.lineHeight};
    bool selected = v.caret >= 0 && line >= from && line <= to;
    HBRUSH back = CreateSolidBrush(colourOf(v, selected ? FPVT_ATTR_SELECTBACK : FPVT_ATTR_BACK,
                                            selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    FillRect(dc, &band, back);
    DeleteObject(back);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, enabled ? colourOf(v, selected ? FPVT_ATTR_SELECTTEXT : FPVT_ATTR_TEXT,
                                        selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT)
                             : GetSysColor(COLOR_GRAYTEXT));
    const char* text = lineText(wnd, v, line);
    int length = lstrlenA(text);
    if (length > 0)
    {
      int tab = v.tabChars * v.charWidth;
      // The text starts left of the window by the scrolled columns: margin 2, left 3 and width 8
      // give -22. Passing the same origin for the tabs makes the tab stops scroll with the text.
      TabbedTextOutA(dc, v.margin - v.left * v.charWidth, band.top, text, length, 1, &tab, v.margin - v.left * v.charWidth);
    }
  }
  SelectObject(dc, old);
  EndPaint(wnd, &ps);
}

// Results may lie outside the text, as SB_BOTTOM shows by returning the full count; scrollTo
// brings them back.
int scrollPosition(HWND wnd, int bar, int code, int current, int page, int count) {
  SCROLLINFO si = {sizeof si, SIF_TRACKPOS, 0, 0, 0, 0, 0};
  switch (code) {
    case SB_LINEUP: return current - 1;
    case SB_LINEDOWN: return current + 1;
    case SB_PAGEUP: return current - page;
    case SB_PAGEDOWN: return current + page;
    case SB_TOP: return 0;
    case SB_BOTTOM: return count;
    case SB_THUMBTRACK:
    // The thumb position is read from the scroll bar because the message itself carries only 16
    // bits of it.
    case SB_THUMBPOSITION: GetScrollInfo(wnd, bar, &si); return si.nTrackPos;
  }
  return current;
}

void onKey(HWND wnd, View& v, WPARAM key) {
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool control = GetKeyState(VK_CONTROL) < 0;
  int rows = rowsShown(wnd, v);
  // With nothing selected, keyboard movement starts from the first shown line.
  int at = v.caret < 0 ? v.top : v.caret;
  switch (key) {
    case VK_UP: moveCaret(wnd, v, at - 1, shift); break;
    // The first Down selects the top line itself instead of skipping to the one below.
    case VK_DOWN: moveCaret(wnd, v, v.caret < 0 ? at : at + 1, shift); break;
    case VK_PRIOR: moveCaret(wnd, v, at - rows, shift); break;
    case VK_NEXT: moveCaret(wnd, v, at + rows, shift); break;
    case VK_HOME: control ? moveCaret(wnd, v, 0, shift) : scrollTo(wnd, v, v.top, 0); break;
    case VK_END: control ? moveCaret(wnd, v, v.lineCount - 1, shift) : scrollTo(wnd, v, v.top, v.widest); break;
    case VK_LEFT: scrollTo(wnd, v, v.top, v.left - 1); break;
    case VK_RIGHT: scrollTo(wnd, v, v.top, v.left + 1); break;
    case 'C': if (control) copySelection(wnd, v); break;
    // Setting the anchor first and then extending to the last line selects the whole text.
    case 'A': if (control && v.lineCount) { v.anchor = 0; moveCaret(wnd, v, v.lineCount - 1, true); } break;
  }
}

// Pushed lines: clear, add, attributes, tab width, margin, and the update after a fill.
LRESULT onPush(HWND wnd, View& v, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case FPVT_CLEAR:
      // Set even though no line exists yet, so that an emptied view stays empty instead of asking
      // its parent.
      v.pushed = true;
      v.lines.clear();
      v.lineCount = v.widest = v.top = v.left = 0;
      v.anchor = v.caret = -1;
      break;
    case FPVT_ADDLINE: {
      if (v.lineCount >= 32767) return -1;  // the view counts its lines in 16 bits
      v.pushed = true;
      v.lines.emplace_back(lp ? reinterpret_cast<const char*>(lp) : "");
      v.lineCount = static_cast<int>(v.lines.size());
      // The extra byte keeps widest in the same terms as the parent's answer, with room for the
      // NUL.
      int width = static_cast<int>(v.lines.back().size()) + 1;
      if (width > v.widest) v.widest = width < 32767 ? width : 32767;
      return v.lineCount - 1;
    }
    case FPVT_SETATTRIBUTES: {
      const LONG* words = reinterpret_cast<const LONG*>(lp);
      for (int i = 0; words && i < FPVT_ATTRIBUTE_COUNT; ++i) {
        v.coloured[i] = words[i] != -1;
        v.colours[i] = static_cast<COLORREF>(words[i]);
      }
      break;
    }
    case FPVT_SETTABWIDTH: v.tabChars = wp > 0 && wp < 64 ? static_cast<int>(wp) : 8; break;
    case FPVT_SETMARGIN: v.margin = wp < 64 ? static_cast<int>(wp) : kMargin; break;
    case FPVT_UPDATE: break;
    default: return 0;
  }
  // With WM_SETREDRAW off the window counts as not visible, so a long fill costs no repainting.
  // FPVT_ADDLINE returns before this point, which is why a fill must end with FPVT_UPDATE.
  if (IsWindowVisible(wnd)) {
    updateScrollBars(wnd, v);
    InvalidateRect(wnd, nullptr, TRUE);
  }
  return 0;
}

// The coordinate is read as signed: dragging above the window, y = -20 with lines of 16 gives one
// line above the top, and the view scrolls up.
int lineAt(View& v, LPARAM lp) { return v.top + static_cast<short>(HIWORD(lp)) / v.lineHeight; }

LRESULT onCreate(HWND wnd) {
  View* v = new View;
  // Stored before the set-up goes on, because askDimensions sends a message to the parent, which
  // may call back into the view.
  SetWindowLongPtrA(wnd, 0, reinterpret_cast<LONG_PTR>(v));
  LOGFONTA lf = {};
  lf.lfHeight = -13;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  v->font = CreateFontIndirectA(&lf);
  v->ownFont = v->font != nullptr;
  if (!v->font) v->font = static_cast<HFONT>(GetStockObject(ANSI_FIXED_FONT));
  measure(wnd, *v);
  askDimensions(wnd, *v);
  return 0;
}

void onDestroy(HWND wnd) {
  View* v = viewOf(wnd);
  // Cleared before the state is freed, so later messages find no View and get the default
  // handling.
  SetWindowLongPtrA(wnd, 0, 0);
  if (v && v->ownFont) DeleteObject(v->font);
  delete v;
}

LRESULT CALLBACK ViewTextProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CREATE) return onCreate(wnd);
  View* v = viewOf(wnd);
  if (!v) return DefWindowProcA(wnd, msg, wp, lp);
  switch (msg) {
    case WM_DESTROY: onDestroy(wnd); return 0;
    case WM_SIZE: askDimensions(wnd, *v); return 0;
    case WM_PAINT: onPaint(wnd, *v); return 0;
    case WM_VSCROLL:
      scrollTo(wnd, *v, scrollPosition(wnd, SB_VERT, LOWORD(wp), v->top, rowsShown(wnd, *v), v->lineCount), v->left);
      return 0;
    case WM_HSCROLL:
      scrollTo(wnd, *v, v->top, scrollPosition(wnd, SB_HORZ, LOWORD(wp), v->left, columnsShown(wnd, *v), v->widest));
      return 0;
    // One notch of 120 moves three lines. Multiplying before dividing keeps finer wheels working:
    // a delta of 40 still moves one line.
    case WM_MOUSEWHEEL: scrollTo(wnd, *v, v->top - 3 * GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA, v->left); return 0;
    case WM_KEYDOWN: onKey(wnd, *v, wp); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_COPY: copySelection(wnd, *v); return 0;
    case WM_LBUTTONDOWN:
      SetFocus(wnd);
      moveCaret(wnd, *v, lineAt(*v, lp), (wp & MK_SHIFT) != 0);
      v->dragging = true;
      // Capture keeps the mouse moves coming when a drag leaves the window, and WM_LBUTTONUP
      // releases it.
      SetCapture(wnd);
      return 0;
    case WM_MOUSEMOVE:
      if (v->dragging) moveCaret(wnd, *v, lineAt(*v, lp), true);
      return 0;
    case WM_LBUTTONUP:
      v->dragging = false;
      ReleaseCapture();
      return 0;
    case WM_SETFONT:
      if (v->ownFont) DeleteObject(v->font);
      // The sender keeps ownership and must keep the font alive while the view uses it.
      v->font = reinterpret_cast<HFONT>(wp);
      v->ownFont = false;
      measure(wnd, *v);
      updateScrollBars(wnd, *v);
      if (LOWORD(lp)) InvalidateRect(wnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(v->font);
    case WM_ENABLE: InvalidateRect(wnd, nullptr, TRUE); return 0;
    case FPVT_ADDLINE: case FPVT_CLEAR: case FPVT_UPDATE: case FPVT_SETTABWIDTH:
    case FPVT_SETATTRIBUTES: case FPVT_SETMARGIN:
      return onPush(wnd, *v, msg, wp, lp);
    case FPVT_GETLINECOUNT: return v->lineCount;
    case FPVT_GETLINETEXT: {
      const char* text = lineText(wnd, *v, static_cast<int>(wp));
      // The copy is limited to widest bytes with the NUL, the size the caller has to provide.
      if (lp) lstrcpynA(reinterpret_cast<char*>(lp), text, v->widest > 0 ? v->widest : 1);
      return lstrlenA(text);
    }
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}
}  // namespace

HINSTANCE picsInstance() {
  HMODULE module = nullptr;
  // Looks up the module by an address inside it, which gives the library and not the program that
  // loaded it. The reference count is unchanged, so nothing has to be released.
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&picsInstance), &module);
  return module;
}

BOOL picsRegisterViewText() {
  WNDCLASSA wc = {};
  if (GetClassInfoA(picsInstance(), PICS_VIEWTEXT_CLASS, &wc)) return TRUE;
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
  wc.lpfnWndProc = ViewTextProc;
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hInstance = picsInstance();
  wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = PICS_VIEWTEXT_CLASS;
  return RegisterClassA(&wc) != 0;
}
