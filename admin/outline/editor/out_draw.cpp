// "OUT_WC_DRAW": the outline editor's draw window. It owns the document (window long 0),
// shows the expanded members one line each, indented by generation, selects on a click,
// scrolls, hosts the in-place rename box and runs posted commands through the command table.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "adm_editor.h"
#include "adm_entry.h"
#include "adm_limtext.h"
#include "adm_platform.h"
#include "gc_chars.h"
#include "out_attr.h"
#include "out_attrtest.h"
#include "out_cmd.h"
#include "out_confirm.h"
#include "out_edit.h"
#include "out_open.h"
#include "out_prefs_win.h"
#include "out_presave.h"
#include "out_print.h"
#include "out_toolbar.h"
#include "out_uda.h"
#include "out_verify_win.h"
#include "out_walk.h"
#include "resources/wembrick_ids.h"

namespace {

const int kMinLineHeight = 16, kEditMaxChars = 80, kEditStatusText = 8, kAliasLabelText = 295;
const char *const kBitmapNames[3] = {"BITMAP_PLUS", "BITMAP_MINUS", "BITMAP_LEAF"};
enum { kCursorMoveChild, kCursorPasteChild, kCursorMoveSibling, kCursorPasteSibling, kCursorNoMove };
const char *const kCursorNames[5] = {"MoveChildCursor", "PasteChildCursor", "MoveSiblingCursor",
                                     "PasteSiblingCursor", "NomoveCursor"};

OutlineDocument *docOf(HWND draw) {
  return draw ? reinterpret_cast<OutlineDocument *>(GetWindowLongPtrA(draw, 0)) : nullptr;
}
OutlineEditorState *stateOf(HWND draw) {
  OutlineDocument *doc = docOf(draw);
  return doc ? doc->editor : nullptr;
}

void placeEditBox(HWND draw, OutlineEditorState *s, const OutlineMember *member);
OutlineMember *firstSelected(OutlineDocument *doc);

int visibleRows(const OutlineEditorState *s) { return s->lineHeight > 0 ? s->clientHeight / s->lineHeight : 0; }

OutlineRowGeometry geometryOf(const OutlineEditorState *s) {
  return {s->lineHeight, s->indentWidth, s->bitmapWidth, s->horizontalPos};
}

const char *rowString(uint32_t id, void *context) {
  static char text[256];
  text[0] = 0;
  LoadStringA(static_cast<HINSTANCE>(context), id, text, sizeof text);
  return text;
}

OutlineRowStrings rowStrings(OutlineDocument *doc) { return {rowString, doc->resourceLibrary}; }

// Single-line text drawing stops after about a thousand characters (under Wine): long row
// texts are measured and drawn in pieces of whole characters.
const size_t kPieceBytes = 256;

size_t pieceEnd(const std::string &text, size_t at) {
  size_t end = at;
  while (end < text.size()) {
    const size_t len = (size_t)gcCharLen(text.c_str() + end);
    if (end - at + len > kPieceBytes) break;
    end += len ? len : 1;
  }
  return end > at ? end : text.size();
}

int textWidth(HDC dc, const std::string &text) {
  int width = 0;
  for (size_t at = 0, end; at < text.size(); at = end) {
    end = pieceEnd(text, at);
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, text.c_str() + at, (int)(end - at), &size);
    width += size.cx;
  }
  return width;
}

// Widths of texts in the DC's font from each character's advance, asked of GDI once per
// character: measuring every row of a large outline with one call per piece took seconds
// under Wine. Row texts are drawn without kerning, so the sum is the drawn width.
class CharWidths {
 public:
  explicit CharWidths(HDC dc) : dc_(dc), widths_(65536, -1) {}
  int of(const std::string &text) {
    int width = 0;
    for (size_t at = 0; at < text.size();) {
      const unsigned char lead = (unsigned char)text[at];
      const size_t n = gcIsLead(lead) && at + 1 < text.size() ? 2 : 1;
      const unsigned code = n == 2 ? (lead << 8) | (unsigned char)text[at + 1] : lead;
      int &known = widths_[code];
      if (known < 0) {
        SIZE size = {0, 0};
        GetTextExtentPoint32A(dc_, text.c_str() + at, (int)n, &size);
        known = size.cx;
      }
      width += known;
      at += n;
    }
    return width;
  }

 private:
  HDC dc_;
  std::vector<int> widths_;
};

// Draws text at (x, y) with the DC's colours; returns the x after it.
int drawPieces(HDC dc, int x, int y, const std::string &text) {
  for (size_t at = 0, end; at < text.size(); at = end) {
    end = pieceEnd(text, at);
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, text.c_str() + at, (int)(end - at), &size);
    TextOutA(dc, x, y, text.c_str() + at, (int)(end - at));
    x += size.cx;
  }
  return x;
}

// Horizontal extent in indent units over every member (collapsed ones too): the row as it is
// drawn, every annotation the view options show included. Measured again whenever the cached
// maximum was dropped (font, view options, alias table).
int computeWidestRow(HWND draw, OutlineDocument *doc) {
  OutlineEditorState *s = doc->editor;
  if (!doc->root || s->indentWidth <= 0) return 0;
  HDC dc = GetDC(draw);
  HGDIOBJ old = SelectObject(dc, s->font);
  OutlineRowGeometry g = geometryOf(s);
  g.horizontalPos = 0;
  const OutlineRowStrings strings = rowStrings(doc);
  CharWidths widths(dc);
  std::vector<OutlineRowPiece> pieces;
  int widest = 0;
  for (OutlineMember *m = doc->root; m; m = outWalkSubtree(m, doc->root)) {
    long pixels = 0;
    outBuildRowTextInto(doc, m, strings, pieces);
    for (const OutlineRowPiece &p : pieces) pixels += widths.of(p.text);
    const long sum = ((long)outRowTextX(m, g) + pixels + s->indentWidth - 1) / s->indentWidth + 1;
    if (sum > 32767) {
      widest = 32767;
      break;
    }
    if (sum > widest) widest = (int)sum;
  }
  SelectObject(dc, old);
  ReleaseDC(draw, dc);
  return widest;
}

// Ranges and positions of both bars from the counted rows and the measured width.
void updateRanges(HWND draw, OutlineDocument *doc) {
  OutlineEditorState *s = doc->editor;
  OutlineDisplay *d = &s->display;
  const int visible = visibleRows(s);
  s->rowCount = doc->root ? (int)outDisplayRows(d, doc->root) : 0;
  outScrollDisplay(d, doc->root, d->topRow, (uint32_t)visible);
  s->topRow = d->topRow;
  SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, s->rowCount > 0 ? s->rowCount - 1 : 0, (UINT)visible,
                   s->topRow, 0};
  SetScrollInfo(draw, SB_VERT, &si, TRUE);
  if (s->horizontalMax <= 0) s->horizontalMax = computeWidestRow(draw, doc);
  int hPage = s->indentWidth > 0 ? s->clientWidth / s->indentWidth : 0;
  int hMax = s->horizontalMax > hPage ? s->horizontalMax - hPage : 0;
  if (s->horizontalPos > hMax) s->horizontalPos = hMax;
  if (s->horizontalPos < 0) s->horizontalPos = 0;
  SCROLLINFO hi = {sizeof hi, SIF_RANGE | SIF_PAGE | SIF_POS, 0, s->horizontalMax, (UINT)(hPage + 1), s->horizontalPos, 0};
  SetScrollInfo(draw, SB_HORZ, &hi, TRUE);
}

// The window's state and what it holds: edit box, bitmaps, font, page and print options.
void freeEditorState(OutlineDocument *doc) {
  OutlineEditorState *s = doc->editor;
  if (!s) return;
  if (s->editBox) DestroyWindow(s->editBox);
  for (HBITMAP &b : s->bitmaps)
    if (b) DeleteObject(b);
  if (s->font && s->font != static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))) DeleteObject(s->font);
  outFreeDisplay(&s->display);
  outFree(s->printOptions);
  outFree(s);
  doc->editor = nullptr;
}

// A creation that cannot finish hands the document back to its caller as it came: the
// window lets go of it before it is destroyed.
LRESULT abandonCreate(HWND draw, OutlineDocument *doc) {
  SetWindowLongPtrA(draw, 0, 0);
  freeEditorState(doc);
  return -1;
}

LRESULT onCreate(HWND draw, const CREATESTRUCTA *create) {
  auto *doc = static_cast<OutlineDocument *>(create->lpCreateParams);
  if (!doc) return -1;
  auto *s = static_cast<OutlineEditorState *>(outAlloc(sizeof(OutlineEditorState)));
  if (!s) return -1;
  SetWindowLongPtrA(draw, 0, reinterpret_cast<LONG_PTR>(doc));
  doc->editor = s;
  s->draw = draw;
  doc->caseSensitive = 0;
  doc->sectionFlag0 = 1;
  doc->sectionFlag1 = 0;
  doc->aliasTables.listTable = -1;
  // The user's editor font; the dialog font when it cannot be made.
  outReadFontPrefs(doc, &s->logFont);
  s->font = CreateFontIndirectA(&s->logFont);
  if (!s->font) s->font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  HDC dc = GetDC(draw);
  HGDIOBJ old = SelectObject(dc, s->font);
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(draw, dc);
  s->lineHeight = tm.tmHeight + tm.tmExternalLeading < kMinLineHeight ? kMinLineHeight : tm.tmHeight + tm.tmExternalLeading;
  s->avgCharWidth = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 6;
  s->indentWidth = 5 * s->avgCharWidth;
  s->horizontalMax = -1;
  HINSTANCE lib = static_cast<HINSTANCE>(doc->resourceLibrary);
  for (int i = 0; i < 3; i++) s->bitmaps[i] = lib ? LoadBitmapA(lib, kBitmapNames[i]) : nullptr;
  // The label before a member's alias: " (" + the alias word + ": ", none without the word.
  char aliasWord[48] = "";
  if (lib) LoadStringA(lib, kAliasLabelText, aliasWord, sizeof aliasWord);
  doc->aliasLabel[0] = 0;
  if (aliasWord[0]) snprintf(doc->aliasLabel, sizeof doc->aliasLabel, " (%s: ", aliasWord);
  for (int i = 0; i < 5; i++) s->cursors[i] = lib ? LoadCursorA(lib, kCursorNames[i]) : nullptr;
  BITMAP bm = {};
  if (s->bitmaps[0] && GetObjectA(s->bitmaps[0], sizeof bm, &bm)) s->bitmapWidth = bm.bmWidth;
  // Room for a page of a screen-high window now, so that painting does not allocate.
  if (outBuildPage(&s->display, nullptr, 128) != OUT_OK) return abandonCreate(draw, doc);
  s->editBox = CreateWindowExA(0, "edit", "", WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, 0, 50, 300, 22, draw,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(OUT_EDITBOX_ID)), create->hInstance, nullptr);
  if (s->editBox) {
    admLimitTextChars(s->editBox, kEditMaxChars);
    SendMessageA(s->editBox, WM_SETFONT, reinterpret_cast<WPARAM>(s->font), 0);
    s->editProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(s->editBox, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(outInPlaceEditProc)));
  }
  s->printOptions = static_cast<PrintOptions *>(outAlloc(sizeof(PrintOptions)));
  if (!s->printOptions) return abandonCreate(draw, doc);
  outInitPrintOptions(s->printOptions, draw);
  outSetUndoRecord(doc, OUT_UNDO_NONE, nullptr);
  return 0;
}

void onDestroy(HWND draw) {
  OutlineDocument *doc = docOf(draw);
  outFreeSearchHost(draw);
  if (!doc) return;
  SetWindowLongPtrA(draw, 0, 0);
  outFreeUdaUsageList(static_cast<UdaUsage *>(doc->udaUsage));
  doc->udaUsage = nullptr;
  outFreeEditorDocument(draw, doc, 1);
  outFreeOutlineDocument(doc);
}

void drawBitmap(HDC dc, HBITMAP bitmap, int x, int y) {
  if (!bitmap) return;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bitmap);
  SetMapMode(mem, GetMapMode(dc));
  BITMAP bm = {};
  GetObjectA(bitmap, sizeof bm, &bm);
  POINT size = {bm.bmWidth, bm.bmHeight};
  DPtoLP(dc, &size, 1);
  BitBlt(dc, x, y, size.x, size.y, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
}

// path: the ancestors of the rows painted before this one; width: the client area's.
void paintRow(HDC dc, OutlineDocument *doc, OutlineMember *m, int row, OutlineLinePath *path, int width) {
  OutlineEditorState *s = doc->editor;
  if (m->attributeRole == OUT_ROLE_ATTRIBUTE_CALC) return;
  const OutlineRowGeometry g = geometryOf(s);
  for (const OutlineSegment &seg : outPageRowTreeLines(path, m, row, g, width)) {
    MoveToEx(dc, seg.x1, seg.y1, nullptr);
    LineTo(dc, seg.x2, seg.y2);
  }
  // A row indented past the window's right edge shows only its ancestors' lines.
  if (outRowBitmapX(m, g) >= width) return;
  int bitmap = m->expandState == OUT_EXPAND_EXPANDED ? 1 : m->expandState == OUT_EXPAND_COLLAPSED ? 0 : 2;
  drawBitmap(dc, s->bitmaps[bitmap], outRowBitmapX(m, g), row * s->lineHeight);
  int x = outRowTextX(m, g);
  const int y = row * s->lineHeight;
  const bool selected = outIsSelected(doc, m) != 0;
  COLORREF oldBack = GetBkColor(dc);
  RECT nameRect = {0, 0, 0, 0};
  for (const OutlineRowPiece &p : outBuildRowText(doc, m, rowStrings(doc))) {
    RECT rc = {x, y, x + textWidth(dc, p.text), y + s->lineHeight};
    if (p.isName && selected) {
      SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      SetTextColor(dc, p.isName ? GetSysColor(COLOR_WINDOWTEXT) : p.colour);
    }
    drawPieces(dc, x, y, p.text);
    if (p.isName) nameRect = rc;
    x = rc.right;
  }
  SetBkColor(dc, oldBack);
  // The drop target of a drag is framed unless it is selected.
  if (m == s->dropTarget && !selected && nameRect.right > nameRect.left) {
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, nameRect.left, nameRect.top, nameRect.right, nameRect.bottom);
    SelectObject(dc, oldBrush);
  }
}

void onPaint(HWND draw) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(draw, &ps);
  OutlineDocument *doc = docOf(draw);
  OutlineEditorState *s = doc ? doc->editor : nullptr;
  if (s && doc->root && s->lineHeight > 0) {
    HGDIOBJ old = SelectObject(dc, s->font);
    SetBkMode(dc, OPAQUE);
    OutlineDisplay *d = &s->display;
    if (outBuildPage(d, doc->root, (uint32_t)visibleRows(s) + 1) == OUT_OK) {
      s->topRow = d->topRow;
      int first = ps.rcPaint.top / s->lineHeight, last = ps.rcPaint.bottom / s->lineHeight;
      RECT client;
      GetClientRect(draw, &client);
      OutlineLinePath path;
      for (int i = first < 0 ? 0 : first; i <= last && i < (int)d->rowCount; i++)
        paintRow(dc, doc, d->rows[i], i, &path, client.right);
    }
    SelectObject(dc, old);
  }
  EndPaint(draw, &ps);
  if (doc && doc->editMode == 3 && s && s->editBox) SetFocus(s->editBox);
}

void scrollVertically(HWND draw, OutlineDocument *doc, int code) {
  OutlineEditorState *s = doc->editor;
  SCROLLINFO si = {};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  GetScrollInfo(draw, SB_VERT, &si);
  int page = visibleRows(s) > 1 ? visibleRows(s) : 1, top = s->display.topRow;
  switch (code) {
    case SB_LINEUP: top--; break;
    case SB_LINEDOWN: top++; break;
    case SB_PAGEUP: top -= page; break;
    case SB_PAGEDOWN: top += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: top = si.nTrackPos; break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = s->rowCount; break;
    default: return;
  }
  int moved = outScrollDisplay(&s->display, doc->root, top, (uint32_t)visibleRows(s));
  if (!moved) return;
  s->topRow = s->display.topRow;
  ScrollWindowEx(draw, 0, -s->lineHeight * moved, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
  SetScrollPos(draw, SB_VERT, s->topRow, TRUE);
  UpdateWindow(draw);
}

void scrollHorizontally(HWND draw, OutlineDocument *doc, int code, int thumb) {
  OutlineEditorState *s = doc->editor;
  int hPage = s->indentWidth > 0 ? s->clientWidth / (2 * s->indentWidth) : 1;
  if (hPage < 1) hPage = 1;
  int pos = s->horizontalPos;
  switch (code) {
    case SB_LINEUP: pos--; break;
    case SB_LINEDOWN: pos++; break;
    case SB_PAGEUP: pos -= hPage; break;
    case SB_PAGEDOWN: pos += hPage; break;
    case SB_THUMBPOSITION: pos = thumb; break;
    default: return;
  }
  SCROLLINFO hi = {};
  hi.cbSize = sizeof hi;
  hi.fMask = SIF_RANGE | SIF_PAGE;
  GetScrollInfo(draw, SB_HORZ, &hi);
  int hMax = hi.nMax - (int)hi.nPage + 1;
  if (pos > hMax) pos = hMax;
  if (pos < 0) pos = 0;
  int moved = pos - s->horizontalPos;
  if (!moved) return;
  s->horizontalPos = pos;
  ScrollWindowEx(draw, -s->indentWidth * moved, 0, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
  SetScrollPos(draw, SB_HORZ, pos, TRUE);
  UpdateWindow(draw);
  if (doc->editMode == 3) placeEditBox(draw, s, firstSelected(doc));
}

void onVScroll(HWND draw, int code) {
  OutlineDocument *doc = docOf(draw);
  if (doc && doc->editor) scrollVertically(draw, doc, code);
}

void onHScroll(HWND draw, int code, int thumb) {
  OutlineDocument *doc = docOf(draw);
  if (doc && doc->editor) scrollHorizontally(draw, doc, code, thumb);
}

void onSize(HWND draw, int width, int height) {
  OutlineDocument *doc = docOf(draw);
  if (!doc || !doc->editor) return;
  doc->editor->clientWidth = width;
  doc->editor->clientHeight = height;
  updateRanges(draw, doc);
  InvalidateRect(draw, nullptr, TRUE);
  if (doc->editMode == 3) placeEditBox(draw, doc->editor, firstSelected(doc));
}

// The page row under a client y, -1 beyond the page (above the window included).
int rowAt(const OutlineEditorState *s, int y) {
  if (y < 0 || s->lineHeight <= 0) return -1;
  int row = y / s->lineHeight;
  return row < (int)s->display.rowCount ? row : -1;
}

// Ranges and repaint after an expand or collapse of a member of the page: the count follows
// by the rows shown or hidden, without a walk from the root.
void afterToggle(HWND draw, OutlineDocument *doc, OutlineMember *m, int32_t delta) {
  OutlineDisplay *d = &doc->editor->display;
  if (outPageIndexOf(d, m) >= 0 && d->topMember == d->rows[0]) outDisplayExpanded(d, delta);
  else outDisplayChanged(d);
  updateRanges(draw, doc);
  InvalidateRect(draw, nullptr, TRUE);
  UpdateWindow(draw);
}

const UINT_PTR kAutoScrollTimer = 1;
const UINT kAutoScrollMs = 100;
const int kDragThreshold = 4;

// A drop on a member's bitmap or left of it puts the selection after it (not after the root);
// anywhere else makes it the member's first children.
int dropModeAt(const OutlineEditorState *s, const OutlineMember *target, int x) {
  const int g = (int)target->generation;
  const bool onBitmap = s->horizontalPos * s->indentWidth + x <= (g - 1) * s->indentWidth + s->bitmapWidth;
  return onBitmap && g > 1 ? OUT_LINK_AFTER : OUT_LINK_FIRST_CHILD;
}

HCURSOR dragCursor(const OutlineEditorState *s, POINT pt, bool move) {
  int row = rowAt(s, pt.y);
  if (row < 0) return s->cursors[kCursorNoMove];
  bool sibling = dropModeAt(s, s->display.rows[row], pt.x) == OUT_LINK_AFTER;
  return s->cursors[sibling ? (move ? kCursorMoveSibling : kCursorPasteSibling)
                            : (move ? kCursorMoveChild : kCursorPasteChild)];
}

void setDropTarget(HWND draw, OutlineEditorState *s, OutlineMember *target) {
  if (target == s->dropTarget) return;
  OutlineMember *old = s->dropTarget;
  s->dropTarget = target;
  if (old) outInvalidateMemberRow(draw, old);
  if (target) outInvalidateMemberRow(draw, target);
}

void stopAutoScroll(HWND draw, OutlineEditorState *s) {
  if (!s->autoScroll) return;
  s->autoScroll = 0;
  KillTimer(draw, kAutoScrollTimer);
}

// The drag is over: frame, timer and cursor go.
void endDrag(HWND draw, OutlineDocument *doc) {
  OutlineEditorState *s = doc->editor;
  setDropTarget(draw, s, nullptr);
  stopAutoScroll(draw, s);
  doc->editMode = 0;
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

void onMouseMove(HWND draw, LPARAM lp) {
  OutlineDocument *doc = docOf(draw);
  OutlineEditorState *s = doc ? doc->editor : nullptr;
  if (!s || GetCapture() != draw) return;
  POINT pt = {(short)LOWORD(lp), (short)HIWORD(lp)};
  if (doc->editMode == 0) {
    const int dx = abs(pt.x - s->buttonDown.x), dy = abs(pt.y - s->buttonDown.y);
    if ((dx <= kDragThreshold && dy <= kDragThreshold) || !doc->selection || outSelectionHasRoot(doc) ||
        !outSelectionInOneDimension(doc) || !outSelectionAtOneGeneration(doc))
      return;
    doc->editMode = 2;
  }
  if (doc->editMode != 2) return;
  SetCursor(dragCursor(s, pt, true));
  RECT rc;
  GetClientRect(draw, &rc);
  if (!s->autoScroll && !PtInRect(&rc, pt)) {
    s->autoScroll = 1;
    SetTimer(draw, kAutoScrollTimer, kAutoScrollMs, nullptr);
  }
  int row = rowAt(s, pt.y);
  setDropTarget(draw, s, row >= 0 ? s->display.rows[row] : nullptr);
}

// The question before a move: the association question when the selection carries
// associations, except where the move keeps them (within a dimension, onto a dimension, a
// dimension among dimensions).
int confirmDrop(HWND draw, OutlineDocument *doc, OutlineMember *target, int mode) {
  if (!outSelectionHasAssociations(doc->selection)) return outConfirmMove(draw);
  OutlineMember *first = doc->selection->member;
  const uint32_t tg = target->generation, fg = first->generation;
  const bool ordinary = (tg > 2 && outGetDimension(first) == outGetDimension(target)) ||
                        (tg == 2 && mode == OUT_LINK_FIRST_CHILD) ||
                        (fg == 2 && tg == 2 && mode == OUT_LINK_AFTER) ||
                        (fg == 2 && tg == 1 && mode == OUT_LINK_FIRST_CHILD);
  return ordinary ? outConfirmMove(draw) : outConfirmMoveAssociations(draw);
}

void drop(HWND draw, OutlineDocument *doc, OutlineMember *target, int x) {
  OutlineEditorState *s = doc->editor;
  if (!target || outIsSelected(doc, target) || !doc->selection) return;
  const int mode = dropModeAt(s, target, x);
  if (!confirmDrop(draw, doc, target, mode)) return;
  AdmWaitCursor wait;
  outSortSelectionByTree(doc, &doc->selection);
  outRecordUndoMove(doc, doc->selection);
  outMoveSelection(doc, target, doc->selection, mode);
  outRefreshDrawWindow(draw);
  if (outEditorHooks().updateCommandStates) outEditorHooks().updateCommandStates(doc);
}

// Timer 1 during a drag outside the window: one row or column per tick towards the cursor.
void onTimer(HWND draw, WPARAM id) {
  OutlineDocument *doc = docOf(draw);
  OutlineEditorState *s = doc ? doc->editor : nullptr;
  if (!s || id != kAutoScrollTimer) return;
  POINT pt;
  GetCursorPos(&pt);
  ScreenToClient(draw, &pt);
  RECT rc;
  GetClientRect(draw, &rc);
  UINT msg = 0;
  WPARAM code = 0;
  if (GetCapture() == draw) {
    if (pt.y >= rc.bottom) msg = WM_VSCROLL, code = SB_LINEDOWN;
    else if (pt.y < rc.top) msg = WM_VSCROLL, code = SB_LINEUP;
    else if (pt.x >= rc.right) msg = WM_HSCROLL, code = SB_LINEDOWN;
    else if (pt.x < rc.left) msg = WM_HSCROLL, code = SB_LINEUP;
  }
  if (!msg) {
    stopAutoScroll(draw, s);
    return;
  }
  SendMessageA(draw, msg, code, 0);
}

void onCaptureChanged(HWND draw) {
  OutlineDocument *doc = docOf(draw);
  if (doc && doc->editor && doc->editMode == 2) endDrag(draw, doc);
}

void onLButtonDown(HWND draw, WPARAM wp, LPARAM lp) {
  OutlineDocument *doc = docOf(draw);
  OutlineEditorState *s = doc ? doc->editor : nullptr;
  SetFocus(draw);
  if (!s || !doc->root) return;
  SetCapture(draw);
  s->buttonDown = {(short)LOWORD(lp), (short)HIWORD(lp)};
  int row = rowAt(s, (short)HIWORD(lp));
  if (row < 0) {
    if (doc->editMode != 3) doc->editMode = 0;
    ReleaseCapture();
    return;
  }
  // A click elsewhere names what the box holds first; a refused name keeps the box.
  if (doc->editMode == 3) {
    if (outCommitEditOnClick(draw) || (row = rowAt(s, (short)HIWORD(lp))) < 0) {
      ReleaseCapture();
      return;
    }
    SetCapture(draw);
  }
  OutlineMember *m = s->display.rows[row];
  doc->editMode = 0;
  const bool control = (wp & MK_CONTROL) != 0, shift = (wp & MK_SHIFT) != 0;
  if (control && shift) return;
  if (control) {
    if (outIsSelected(doc, m)) doc->editMode = 1;
    else outGoToMember(draw, m, 2);
  } else if (shift) {
    outSelectRange(draw, m);
  } else {
    outGoToMember(draw, m, 1);
    if (m->generation == 1) ReleaseCapture();
  }
}

void onLButtonUp(HWND draw, LPARAM lp) {
  OutlineDocument *doc = docOf(draw);
  OutlineEditorState *s = doc ? doc->editor : nullptr;
  if (!s || GetCapture() != draw) return;
  int row = rowAt(s, (short)HIWORD(lp));
  OutlineMember *m = row >= 0 ? s->display.rows[row] : nullptr;
  if (doc->editMode == 1 && m && outIsSelected(doc, m)) {
    outDeselectMember(doc, m, 0);
    outInvalidateMemberRow(draw, m);
    if (outEditorHooks().updateCommandStates) outEditorHooks().updateCommandStates(doc);
  }
  if (doc->editMode == 2) {
    setDropTarget(draw, s, nullptr);
    drop(draw, doc, m, (short)LOWORD(lp));
  }
  // Ending the drag first keeps the capture-loss handler from seeing it.
  if (doc->editMode == 2) endDrag(draw, doc);
  ReleaseCapture();
  if (doc->editMode != 3) doc->editMode = 0;
}

// Double-click on the first selected member: expanded collapses with its subtree, collapsed
// opens one level.
void onLButtonDblClk(HWND draw, WPARAM wp) {
  OutlineDocument *doc = docOf(draw);
  if (!doc || !doc->editor || doc->editMode == 3 || (wp & MK_CONTROL) || !doc->selection) return;
  OutlineMember *m = doc->selection->member;
  AdmWaitCursor wait;
  if (m->expandState == OUT_EXPAND_EXPANDED) {
    int32_t hidden = (int32_t)outCountShownBelow(m);
    outCollapseSubtree(m);
    afterToggle(draw, doc, m, -hidden);
  } else if (m->expandState == OUT_EXPAND_COLLAPSED) {
    m->expandState = OUT_EXPAND_EXPANDED;
    afterToggle(draw, doc, m, (int32_t)outCountShownBelow(m));
  }
}

// The box's place on its member's row: after the bitmap, at most 40 characters wide.
void placeEditBox(HWND draw, OutlineEditorState *s, const OutlineMember *member) {
  if (!member) return;
  int at = outPageIndexOf(&s->display, member);
  if (at < 0) return;
  const int x = outRowBitmapX(member, geometryOf(s)) + s->bitmapWidth;
  int avg = s->avgCharWidth;
  HDC dc = GetDC(s->editBox);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(s->editBox, WM_GETFONT, 0, 0)));
  TEXTMETRICA tm = {};
  if (GetTextMetricsA(dc, &tm) && tm.tmAveCharWidth > 0) avg = tm.tmAveCharWidth;
  SelectObject(dc, old);
  ReleaseDC(s->editBox, dc);
  RECT rc;
  GetClientRect(draw, &rc);
  const int width = rc.right - x < 40 * avg ? rc.right - x : 40 * avg;
  const int height = s->lineHeight + 8 > 22 ? s->lineHeight + 8 : 22;
  MoveWindow(s->editBox, x, at * s->lineHeight - 2, width, height, TRUE);
}

OutlineMember *firstSelected(OutlineDocument *doc) { return doc->selection ? doc->selection->member : nullptr; }

bool isNewMemberEdit(const OutlineEditorState *s) {
  return s->editKind == OUT_EDIT_NEW_CHILD || s->editKind == OUT_EDIT_NEW_SIBLING;
}

// Closes the box: menus, status bar, accelerators and focus back to the editor.
void closeEditBox(HWND draw, OutlineDocument *doc) {
  OutlineEditorState *s = doc->editor;
  ShowWindow(s->editBox, SW_HIDE);
  doc->editMode = 0;
  outEnableEditorMenus(draw, 1);
  admSetStatusText(nullptr, nullptr, 0);
  admSetAccelerator(LoadAcceleratorsA(static_cast<HINSTANCE>(doc->resourceLibrary), "OUTLINEACCELERATORS"));
  SetFocus(draw);
}

// A new member named: its undo record, log record and modification; false when the add was
// refused.
bool nameNewMember(HWND draw, OutlineDocument *doc, OutlineMember *m, const char *text) {
  OutlineEditorState *s = doc->editor;
  if (!outConfirmAdd(draw)) return false;
  if (outSetText(&m->name, text) != OUT_OK) return false;
  outRecordUndoAdd(doc, m, s->editKind);
  outResetChangeCount(doc);
  outLogAddMember(doc, m, m->parent, m->previousSibling);
  if (s->frame) outSetModified(s->frame, OUT_MODIFIED_STRUCTURE);
  outRefreshAttrMember(m, doc);
  return true;
}

// A rename, asked first when the name changed; the very same text changes nothing.
void renameMember(HWND draw, OutlineDocument *doc, OutlineMember *m, const char *text) {
  OutlineEditorState *s = doc->editor;
  const char *was = m->name ? m->name : "";
  if (strcmp(was, text) == 0 || !outConfirmRename(draw, draw, was, text)) return;
  char *oldName = outStrDup(was);
  if (!oldName) return;
  if (outSetText(&m->name, text) == OUT_OK) {
    outRecordUndoRename(doc, m, oldName);
    outResetChangeCount(doc);
    outLogRenameMember(doc, m, oldName);
    if (s->frame) outSetModified(s->frame, OUT_MODIFIED_PROPERTY);
    outRenameAttrMember(m, doc);
  }
  outFree(oldName);
}

// Return in the box, or a click elsewhere (onClick): 1 when the name is refused and the box
// stays open with the focus.
int commitEdit(HWND draw, OutlineDocument *doc, bool onClick) {
  OutlineEditorState *s = doc->editor;
  if (doc->editMode != 3) return 0;
  // The box's whole text: one too long for a name is refused by the name check below, never
  // cut. Room after it for a numeric name that grows when it is normalised (".5" -> "0.5").
  std::string typed = admGetText(s->editBox);
  std::vector<char> buffer(typed.begin(), typed.end());
  buffer.resize(buffer.size() + 2, '\0');
  char *text = buffer.data();
  admTrimSpaces(text);
  OutlineMember *m = firstSelected(doc);
  if (!text[0] && isNewMemberEdit(s)) {
    SendMessageA(draw, OUTM_CANCELEDIT, 0, 0);
    return 0;
  }
  if (!m || (!isNewMemberEdit(s) && s->editKind != OUT_EDIT_RENAME)) {
    closeEditBox(draw, doc);
    return 0;
  }
  if (outIsNumericAttrLeaf(m)) outNormalizeNumericName(text);
  // Checked against every other name and alias: a rename must not make a twin.
  if (outValidateMemberName(draw, draw, m, text, 0) != 0) {
    SetFocus(s->editBox);
    return 1;
  }
  if (isNewMemberEdit(s)) {
    if (!nameNewMember(draw, doc, m, text)) {
      SendMessageA(draw, OUTM_CANCELEDIT, 0, 0);
      return 0;
    }
    closeEditBox(draw, doc);
    // The next sibling's name can be typed at once.
    if (!onClick) PostMessageA(draw, WM_COMMAND, OUT_CMD_ADD_SIBLING, 0);
    outRefreshDrawWindow(draw);
    return 0;
  }
  renameMember(draw, doc, m, text);
  closeEditBox(draw, doc);
  outRefreshDrawWindow(draw);
  return 0;
}

// Escape: the box closes; a member added for naming is taken out again and the one before
// it (or its parent) becomes current.
void cancelEdit(HWND draw, OutlineDocument *doc) {
  OutlineEditorState *s = doc->editor;
  if (doc->editMode != 3) return;
  closeEditBox(draw, doc);
  OutlineMember *m = firstSelected(doc);
  if (!isNewMemberEdit(s) || !m || m->generation <= 1) return;
  s->editKind = 0;
  OutlineMember *show = m->previousSibling ? m->previousSibling : m->parent;
  outDeselectMember(doc, m, 0);
  outUnlinkMember(doc, m);
  outFreeMember(m, doc->aliasTables.count);
  outRefreshDrawWindow(draw);
  outGoToMember(draw, show, 1);
  SetFocus(draw);
}

// A printable character on the one selected member (not the root) starts a rename with it.
void onChar(HWND draw, WPARAM ch) {
  OutlineDocument *doc = docOf(draw);
  if (!doc || !doc->editor) return;
  OutlineMember *m = firstSelected(doc);
  if (doc->editMode != 0 || outCountSelection(doc) != 1 || !m || m->generation == 1 || ch < 33 || ch > 126 ||
      ch == '"') {
    MessageBeep(0);
    return;
  }
  doc->editor->editKind = OUT_EDIT_RENAME;
  outBeginInPlaceEdit(draw, m);
  if (doc->editMode == 3) PostMessageA(doc->editor->editBox, WM_CHAR, ch, 1);
}

// Right-click: the row's member becomes current and, unless it is the root, is renamed.
void onRButtonDown(HWND draw, LPARAM lp) {
  OutlineDocument *doc = docOf(draw);
  OutlineEditorState *s = doc ? doc->editor : nullptr;
  if (!s || !doc->root || doc->editMode == 2) return;
  int row = rowAt(s, (short)HIWORD(lp));
  if (row < 0) return;
  if (doc->editMode == 3 && outCommitEditOnClick(draw)) return;
  // The commit may have changed the tree: the row is looked up after it.
  row = rowAt(s, (short)HIWORD(lp));
  if (row < 0) return;
  OutlineMember *m = s->display.rows[row];
  outGoToMember(draw, m, 1);
  if (m->generation == 1) {
    MessageBeep(0);
    return;
  }
  s->editKind = OUT_EDIT_RENAME;
  outBeginInPlaceEdit(draw, m);
}

}  // namespace

int outVisibleRows(HWND draw) {
  OutlineEditorState *s = stateOf(draw);
  return s ? visibleRows(s) : 0;
}

void outRefreshDrawWindow(HWND draw) {
  OutlineDocument *doc = docOf(draw);
  if (!doc || !doc->editor) return;
  outDisplayChanged(&doc->editor->display);
  updateRanges(draw, doc);
  InvalidateRect(draw, nullptr, TRUE);
  UpdateWindow(draw);
}

void outRemeasureDrawWindow(HWND draw) {
  OutlineDocument *doc = docOf(draw);
  if (!doc || !doc->editor) return;
  doc->editor->horizontalMax = -1;
  outRefreshDrawWindow(draw);
}

void outInvalidateMemberRow(HWND draw, const OutlineMember *member) {
  OutlineEditorState *s = stateOf(draw);
  if (!s) return;
  int at = outPageIndexOf(&s->display, member);
  if (at < 0) return;
  RECT rc = {0, at * s->lineHeight, s->clientWidth, (at + 1) * s->lineHeight};
  InvalidateRect(draw, &rc, TRUE);
  UpdateWindow(draw);
}

void outInvalidateSelectedRows(HWND draw) {
  OutlineDocument *doc = docOf(draw);
  if (!doc || !doc->editor) return;
  for (MemberRef *e = doc->selection; e; e = e->next) outInvalidateMemberRow(draw, e->member);
}

void outBeginInPlaceEdit(HWND draw, OutlineMember *member) {
  OutlineDocument *doc = docOf(draw);
  OutlineEditorState *s = doc ? doc->editor : nullptr;
  if (!s || !s->editBox || !member) return;
  SetWindowTextA(s->editBox, member->name ? member->name : "");
  if (outPageIndexOf(&s->display, member) < 0) return;
  doc->editMode = 3;
  admSetStatusText(nullptr, static_cast<HINSTANCE>(doc->resourceLibrary), kEditStatusText);
  outEnableEditorMenus(draw, 0);
  placeEditBox(draw, s, member);
  SendMessageA(s->editBox, EM_SETSEL, 0, -1);
  ShowWindow(s->editBox, SW_SHOW);
  SetFocus(s->editBox);
  // Keys must reach the box, not the editor's accelerators.
  admSetAccelerator(nullptr);
}

void outCommitInPlaceEdit(HWND draw) {
  OutlineDocument *doc = docOf(draw);
  if (doc && doc->editor) commitEdit(draw, doc, false);
}

void outCancelInPlaceEdit(HWND draw) {
  OutlineDocument *doc = docOf(draw);
  if (doc && doc->editor) cancelEdit(draw, doc);
}

int outCommitEditOnClick(HWND draw) {
  OutlineDocument *doc = docOf(draw);
  return doc && doc->editor ? commitEdit(draw, doc, true) : 0;
}

void outSelectRange(HWND draw, OutlineMember *member) {
  OutlineDocument *doc = docOf(draw);
  if (!doc || !doc->editor || !member) return;
  OutlineMember *anchor = doc->selectionAnchor;
  if (anchor == member || !outIsMemberShown(doc->root, anchor)) {
    outGoToMember(draw, member, 1);
    return;
  }
  // Out from the anchor both ways until the clicked member, so the cost is the range's.
  OutlineMember *down = anchor, *up = anchor;
  bool below = false;
  while (down || up) {
    if (down == member) {
      below = true;
      break;
    }
    if (up == member) break;
    if (down) down = outDisplayNext(down);
    if (up) up = outDisplayPrev(up);
  }
  if (!down && !up) return;
  outClearSelection(doc);
  OutlineMember *from = below ? anchor : member, *to = below ? member : anchor;
  for (OutlineMember *m = from; m; m = outDisplayNext(m)) {
    outAddToSelection(doc, m);
    if (m == to) break;
  }
  doc->selectionAnchor = member;
  outGoToMember(draw, member, 2);
  InvalidateRect(draw, nullptr, TRUE);
  UpdateWindow(draw);
}

void outGoToMember(HWND draw, OutlineMember *member, int mode) {
  OutlineDocument *doc = docOf(draw);
  OutlineEditorState *s = doc ? doc->editor : nullptr;
  if (!s || !member) return;
  if (mode == 1) {
    std::vector<OutlineMember *> was;
    for (MemberRef *e = doc->selection; e; e = e->next) was.push_back(e->member);
    outClearSelection(doc);
    for (OutlineMember *m : was) outInvalidateMemberRow(draw, m);
  }
  OutlineDisplay *d = &s->display;
  for (int pass = 0; pass < 2; pass++) {
    int at = outPageIndexOf(d, member);
    int shown = visibleRows(s) < (int)d->rowCount ? visibleRows(s) : (int)d->rowCount;
    if (at >= 0 && at < shown && d->topMember == d->rows[0]) {
      if (!outIsSelected(doc, member)) outAddToSelection(doc, member);
      if (outEditorHooks().updateCommandStates) outEditorHooks().updateCommandStates(doc);
      outInvalidateMemberRow(draw, member);
      return;
    }
    uint32_t row = outLocateRow(d, doc->root, member);
    if (!row) return;
    int visible = visibleRows(s) > 0 ? visibleRows(s) : 1;
    outScrollDisplay(d, doc->root, (int32_t)row - visible, (uint32_t)visible);
    s->topRow = d->topRow;
    SetScrollPos(draw, SB_VERT, s->topRow, TRUE);
    if (outBuildPage(d, doc->root, (uint32_t)visible + 1) != OUT_OK) return;
    InvalidateRect(draw, nullptr, TRUE);
    UpdateWindow(draw);
  }
}

void outFreeEditorDocument(HWND draw, OutlineDocument *doc, int freeAll) {
  if (!doc) return;
  AdmWaitCursor wait;
  doc->changeTracking = 0;
  doc->caseSensitive = 0;
  if (doc->menu) CheckMenuItem(static_cast<HMENU>(doc->menu), OUT_CMD_CASE_SENSITIVE, MF_BYCOMMAND | MF_UNCHECKED);
  outClearSelection(doc);
  if (doc->editor) outDisplayChanged(&doc->editor->display);
  outFreeMemberTree(doc->root, doc->aliasTables.count);
  doc->root = nullptr;
  outFreeAttrMgr(doc);
  outFreeAliasTables(doc);
  if (!freeAll) outInitAliasTables(doc);
  if (doc->verifyWindow) DestroyWindow(static_cast<HWND>(doc->verifyWindow));
  doc->verifyWindow = nullptr;
  outFreeChangeLog(doc);
  if (draw) outSetUndoRecord(doc, OUT_UNDO_NONE, nullptr);
  if (!freeAll) return;
  freeEditorState(doc);
  if (doc->menu) DestroyMenu(static_cast<HMENU>(doc->menu));
  doc->menu = nullptr;
  if (doc->resourceLibrary) FreeLibrary(static_cast<HMODULE>(doc->resourceLibrary));
  doc->resourceLibrary = nullptr;
}

LRESULT CALLBACK outInPlaceEditProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  HWND draw = GetParent(wnd);
  OutlineEditorState *s = stateOf(draw);
  if (msg == WM_CHAR && (wp == VK_RETURN || wp == VK_ESCAPE)) {
    PostMessageA(draw, wp == VK_RETURN ? OUTM_ENDEDIT : OUTM_CANCELEDIT, 0, 0);
    return 0;
  }
  // The right-click that opened the box comes up over it: no edit menu then.
  if (msg == WM_CONTEXTMENU) return 0;
  WNDPROC own = s ? s->editProc : nullptr;
  return own ? CallWindowProcA(own, wnd, msg, wp, lp) : DefWindowProcA(wnd, msg, wp, lp);
}

LRESULT CALLBACK outDrawWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The Find and Replace dialog's registered message has no fixed number.
  if (outOnSearchMessage(wnd, msg, wp, lp)) return 0;
  switch (msg) {
    case WM_CREATE: return onCreate(wnd, reinterpret_cast<const CREATESTRUCTA *>(lp));
    case WM_DESTROY: onDestroy(wnd); return 0;
    case WM_SIZE: onSize(wnd, LOWORD(lp), HIWORD(lp)); return 0;
    case WM_PAINT: onPaint(wnd); return 0;
    case WM_VSCROLL: onVScroll(wnd, LOWORD(wp)); return 0;
    case WM_HSCROLL: onHScroll(wnd, LOWORD(wp), (short)HIWORD(wp)); return 0;
    case OUTM_GOTOMEMBER: outGoToMember(wnd, reinterpret_cast<OutlineMember *>(lp), 1); return 0;
    case OUTM_SETSCROLLPOS: SetScrollPos(wnd, (int)wp, (int)lp, TRUE); return 0;
    case OUTM_TOOLBUTTON: outRunToolButton(wnd, (UINT)wp); return 0;
    case WM_LBUTTONDOWN: onLButtonDown(wnd, wp, lp); return 0;
    case WM_LBUTTONUP: onLButtonUp(wnd, lp); return 0;
    case WM_MOUSEMOVE: onMouseMove(wnd, lp); return 0;
    case WM_TIMER: onTimer(wnd, wp); return 0;
    case WM_CAPTURECHANGED: onCaptureChanged(wnd); return 0;
    case WM_LBUTTONDBLCLK: onLButtonDblClk(wnd, wp); return 0;
    case WM_COMMAND:
      if (OutlineDocument *doc = docOf(wnd)) outRunDrawCommand(wnd, doc, LOWORD(wp));
      return 0;
    case OUTM_ENDEDIT: outCommitInPlaceEdit(wnd); return 0;
    case OUTM_CANCELEDIT: outCancelInPlaceEdit(wnd); return 0;
    case WM_CHAR: onChar(wnd, wp); return 0;
    case WM_RBUTTONDOWN: onRButtonDown(wnd, lp); return 0;
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}

int outRegisterClasses(HINSTANCE instance) {
  static bool registered = false;
  if (registered) return 0;
  struct Class {
    const char *name;
    WNDPROC proc;
    UINT style;
    int extra;
    HBRUSH brush;
  } classes[] = {
      {OUT_MDI_CLASS, outMdiWndProc, 0, OUT_EDITOR_EXTRA, reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1)},
      {OUT_TOOLBAR_CLASS, outToolbarWndProc, CS_BYTEALIGNCLIENT, (int)sizeof(LONG_PTR), static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH))},
      {OUT_ATTRBAR_CLASS, outPropertyBarWndProc, CS_BYTEALIGNCLIENT, (int)sizeof(LONG_PTR), static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH))},
      {OUT_DRAW_CLASS, outDrawWndProc, CS_BYTEALIGNCLIENT | CS_DBLCLKS, (int)sizeof(LONG_PTR), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)},
      {OUT_DATAWINDOW_CLASS, outDataWindowProc, 0, 3 * (int)sizeof(LONG_PTR), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)},
  };
  for (const Class &c : classes) {
    WNDCLASSA wc = {};
    wc.style = c.style;
    wc.lpfnWndProc = c.proc;
    wc.cbWndExtra = c.extra;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = c.brush;
    wc.lpszClassName = c.name;
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return 1;
  }
  registered = true;
  return 0;
}
