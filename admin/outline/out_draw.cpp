// "OUT_WC_DRAW": the outline editor's draw window. It owns the document (window long 0),
// shows the expanded members one line each, indented by generation, selects on a click,
// scrolls, hosts the in-place rename box and runs posted commands through the command table.
#include <string.h>

#include <string>
#include <vector>

#include "adm_entry.h"
#include "adm_platform.h"
#include "out_attr.h"
#include "out_edit.h"
#include "out_open.h"
#include "out_presave.h"
#include "out_verify_win.h"
#include "out_walk.h"
#include "resources/wembrick_ids.h"

namespace {

const int kMinLineHeight = 16, kEditMaxChars = 80;
const char *const kBitmapNames[3] = {"BITMAP_PLUS", "BITMAP_MINUS", "BITMAP_LEAF"};

// Null before onCreate stores the document and after onDestroy clears it, so the message handlers
// have to test the result.
OutlineDocument *docOf(HWND draw) {
  return draw ? reinterpret_cast<OutlineDocument *>(GetWindowLongPtrA(draw, 0)) : nullptr;
}
OutlineEditorState *stateOf(HWND draw) {
  OutlineDocument *doc = docOf(draw);
  return doc ? doc->editor : nullptr;
}

// Counts whole rows only: a height of 100 with lines of 16 gives 6, and the 4 pixels left over
// belong to a seventh, partly visible row.
int visibleRows(const OutlineEditorState *s) { return s->lineHeight > 0 ? s->clientHeight / s->lineHeight : 0; }

OutlineRowGeometry geometryOf(const OutlineEditorState *s) {
  return {s->lineHeight, s->indentWidth, s->bitmapWidth, s->horizontalPos};
}

// The result lives in one static buffer and is overwritten by the next call, so it must be copied
// before another string is fetched. A failed load leaves an empty text.
const char *rowString(uint32_t id, void *context) {
  static char text[256];
  text[0] = 0;
  LoadStringA(static_cast<HINSTANCE>(context), id, text, sizeof text);
  return text;
}

OutlineRowStrings rowStrings(OutlineDocument *doc) { return {rowString, doc->resourceLibrary}; }

// DT_CALCRECT measures without drawing. DT_NOPREFIX matches the flags used in paintRow, so an
// ampersand takes up width here as it does on screen.
int textWidth(HDC dc, const char *text) {
  RECT rc = {0, 0, 0, 0};
  DrawTextA(dc, text, -1, &rc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  return rc.right - rc.left;
}

// Horizontal extent in indent units over every member (collapsed ones too), measured only
// when the cached maximum was dropped.
int computeWidestRow(HWND draw, OutlineDocument *doc) {
  OutlineEditorState *s = doc->editor;
  if (!doc->root || s->indentWidth <= 0) return 0;
  HDC dc = GetDC(draw);
  HGDIOBJ old = SelectObject(dc, s->font);
  const uint32_t *view = doc->viewOptions;
  const uint32_t table = doc->aliasTables.currentTable;
  int widest = 0;
  for (OutlineMember *m = doc->root; m; m = outWalkSubtree(m, doc->root)) {
    long sum = 0;
    if (m->formula) sum += textWidth(dc, m->formula) / s->indentWidth;
    for (NameEntry *e = m->udaList; e; e = e->next) sum += textWidth(dc, e->name ? e->name : "") / s->indentWidth;
    if (view[OUT_VIEW_COMMENTS] && m->comment) sum += textWidth(dc, m->comment) / s->indentWidth;
    if (view[OUT_VIEW_ALIASES] && table < OUT_MAX_ALIAS_TABLES && m->aliases[table].alias)
      sum += textWidth(dc, (std::string(doc->aliasLabel) + m->aliases[table].alias + ")").c_str()) / s->indentWidth;
    // Each piece is cut to whole indent units by itself, and the name gets one unit extra. With an
    // indent of 30, a 70 pixel name counts 2 + 1, and generation 3 brings the sum to 6.
    sum += textWidth(dc, m->name ? m->name : "") / s->indentWidth + 1;
    sum += (long)m->generation;
    // The cap keeps positions within the signed 16 bits in which WM_HSCROLL delivers the thumb
    // position; nothing wider can change the result, so the walk ends.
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
  // The current top row is requested again because the row count or the height may have changed;
  // the row actually in force is read back from the display.
  outScrollDisplay(d, doc->root, d->topRow, (uint32_t)visible);
  s->topRow = d->topRow;
  SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, s->rowCount > 0 ? s->rowCount - 1 : 0, (UINT)visible,
                   s->topRow, 0};
  SetScrollInfo(draw, SB_VERT, &si, TRUE);
  // Zero or less means not measured yet. onCreate sets -1, and an empty outline measures 0, so it
  // is measured again at the next call.
  if (s->horizontalMax <= 0) s->horizontalMax = computeWidestRow(draw, doc);
  int hPage = s->indentWidth > 0 ? s->clientWidth / s->indentWidth : 0;
  int hMax = s->horizontalMax > hPage ? s->horizontalMax - hPage : 0;
  if (s->horizontalPos > hMax) s->horizontalPos = hMax;
  if (s->horizontalPos < 0) s->horizontalPos = 0;
  // The page is one larger than hPage so that the bar stops at hMax. With a width of 60 and hPage
  // 20, the last position is 60 - 21 + 1 = 40, the same as 60 - 20.
  SCROLLINFO hi = {sizeof hi, SIF_RANGE | SIF_PAGE | SIF_POS, 0, s->horizontalMax, (UINT)(hPage + 1), s->horizontalPos, 0};
  SetScrollInfo(draw, SB_HORZ, &hi, TRUE);
}

LRESULT onCreate(HWND draw, const CREATESTRUCTA *create) {
  auto *doc = static_cast<OutlineDocument *>(create->lpCreateParams);
  if (!doc) return -1;
  auto *s = static_cast<OutlineEditorState *>(outAlloc(sizeof(OutlineEditorState)));
  if (!s) return -1;
  // From here on the window owns the document: docOf finds it, and onDestroy frees it.
  SetWindowLongPtrA(draw, 0, reinterpret_cast<LONG_PTR>(doc));
  doc->editor = s;
  s->draw = draw;
  doc->caseSensitive = 0;
  doc->sectionFlag0 = 1;
  doc->sectionFlag1 = 0;
  doc->aliasTables.listTable = -1;
  s->font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  HDC dc = GetDC(draw);
  HGDIOBJ old = SelectObject(dc, s->font);
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(draw, dc);
  s->lineHeight = tm.tmHeight + tm.tmExternalLeading < kMinLineHeight ? kMinLineHeight : tm.tmHeight + tm.tmExternalLeading;
  s->avgCharWidth = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 6;
  // This width is both the indent of one generation and the unit of horizontal scrolling.
  s->indentWidth = 5 * s->avgCharWidth;
  s->horizontalMax = -1;
  HINSTANCE lib = static_cast<HINSTANCE>(doc->resourceLibrary);
  for (int i = 0; i < 3; i++) s->bitmaps[i] = lib ? LoadBitmapA(lib, kBitmapNames[i]) : nullptr;
  BITMAP bm = {};
  if (s->bitmaps[0] && GetObjectA(s->bitmaps[0], sizeof bm, &bm)) s->bitmapWidth = bm.bmWidth;
  // Room for a page of a screen-high window now, so that painting does not allocate.
  if (outBuildPage(&s->display, nullptr, 128) != OUT_OK) return -1;
  s->editBox = CreateWindowExA(0, "edit", "", WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, 0, 50, 300, 22, draw,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(OUT_EDITBOX_ID)), create->hInstance, nullptr);
  if (s->editBox) {
    SendMessageA(s->editBox, EM_LIMITTEXT, kEditMaxChars, 0);
    SendMessageA(s->editBox, WM_SETFONT, reinterpret_cast<WPARAM>(s->font), 0);
    // The replaced procedure is kept because outInPlaceEditProc hands on to it whatever it does
    // not handle itself.
    s->editProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(s->editBox, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(outInPlaceEditProc)));
  }
  outSetUndoRecord(doc, OUT_UNDO_NONE, nullptr);
  return 0;
}

void onDestroy(HWND draw) {
  OutlineDocument *doc = docOf(draw);
  if (!doc) return;
  // Cleared before anything is freed, so that messages arriving during the teardown find no
  // document through docOf.
  SetWindowLongPtrA(draw, 0, 0);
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
  // Turns the bitmap size from device pixels into the logical units BitBlt expects under the
  // mapping mode copied from the target.
  DPtoLP(dc, &size, 1);
  BitBlt(dc, x, y, size.x, size.y, mem, 0, 0, SRCCOPY);
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(mem, old);
  DeleteDC(mem);
}

// The row is an index into the current page, not into the outline. Tree lines and bitmap come
// first, then the text pieces from left to right, each starting where the one before ended.
void paintRow(HDC dc, OutlineDocument *doc, OutlineMember *m, int row) {
  OutlineEditorState *s = doc->editor;
  if (m->attributeRole == OUT_ROLE_ATTRIBUTE_CALC) return;
  const OutlineRowGeometry g = geometryOf(s);
  for (const OutlineSegment &seg : outRowTreeLines(m, row, g)) {
    MoveToEx(dc, seg.x1, seg.y1, nullptr);
    LineTo(dc, seg.x2, seg.y2);
  }
  int bitmap = m->expandState == OUT_EXPAND_EXPANDED ? 1 : m->expandState == OUT_EXPAND_COLLAPSED ? 0 : 2;
  drawBitmap(dc, s->bitmaps[bitmap], outRowBitmapX(m, g), row * s->lineHeight);
  int x = outRowTextX(m, g);
  const int y = row * s->lineHeight;
  const bool selected = outIsSelected(doc, m) != 0;
  COLORREF oldBack = GetBkColor(dc);
  for (const OutlineRowPiece &p : outBuildRowText(doc, m, rowStrings(doc))) {
    RECT rc = {x, y, x, y + s->lineHeight};
    DrawTextA(dc, p.text.c_str(), (int)p.text.size(), &rc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    // Only the name is highlighted; formula, alias and other pieces of a selected row keep their
    // own colours.
    if (p.isName && selected) {
      SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      SetTextColor(dc, p.isName ? GetSysColor(COLOR_WINDOWTEXT) : p.colour);
    }
    DrawTextA(dc, p.text.c_str(), (int)p.text.size(), &rc, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    x = rc.right;
  }
  SetBkColor(dc, oldBack);
}

void onPaint(HWND draw) {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint run even without a document, because an update region left invalid
  // would bring WM_PAINT back endlessly.
  HDC dc = BeginPaint(draw, &ps);
  OutlineDocument *doc = docOf(draw);
  OutlineEditorState *s = doc ? doc->editor : nullptr;
  if (s && doc->root && s->lineHeight > 0) {
    HGDIOBJ old = SelectObject(dc, s->font);
    SetBkMode(dc, OPAQUE);
    OutlineDisplay *d = &s->display;
    // One row more than fits completely, so that the partly visible row at the bottom is drawn
    // too.
    if (outBuildPage(d, doc->root, (uint32_t)visibleRows(s) + 1) == OUT_OK) {
      s->topRow = d->topRow;
      int first = ps.rcPaint.top / s->lineHeight, last = ps.rcPaint.bottom / s->lineHeight;
      for (int i = first < 0 ? 0 : first; i <= last && i < (int)d->rowCount; i++) paintRow(dc, doc, d->rows[i], i);
    }
    SelectObject(dc, old);
  }
  EndPaint(draw, &ps);
  // Mode 3 means the rename box is open, so it gets the keyboard back after a repaint.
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
    // Read from GetScrollInfo because the message itself carries only 16 bits of the position, too
    // few for a long outline.
    case SB_THUMBPOSITION: top = si.nTrackPos; break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = s->rowCount; break;
    default: return;
  }
  // The return value is the signed number of rows really moved, which may be less than asked for;
  // 0 means there is nothing to repaint.
  int moved = outScrollDisplay(&s->display, doc->root, top, (uint32_t)visibleRows(s));
  if (!moved) return;
  s->topRow = s->display.topRow;
  // Shifts the existing pixels the opposite way and invalidates just the uncovered strip.
  // UpdateWindow then paints it at once, before another scroll can shift it.
  ScrollWindowEx(draw, 0, -s->lineHeight * moved, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
  SetScrollPos(draw, SB_VERT, s->topRow, TRUE);
  UpdateWindow(draw);
}

void scrollHorizontally(HWND draw, OutlineDocument *doc, int code, int thumb) {
  OutlineEditorState *s = doc->editor;
  // A page step is half the window width here, unlike the full page of vertical scrolling, and at
  // least one unit.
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
  // Gives the same limit as hMax in updateRanges, which set the page to one more than the units
  // that fit.
  int hMax = hi.nMax - (int)hi.nPage + 1;
  if (pos > hMax) pos = hMax;
  if (pos < 0) pos = 0;
  int moved = pos - s->horizontalPos;
  if (!moved) return;
  s->horizontalPos = pos;
  ScrollWindowEx(draw, -s->indentWidth * moved, 0, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE | SW_ERASE);
  SetScrollPos(draw, SB_HORZ, pos, TRUE);
  UpdateWindow(draw);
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
}

// The page row under a client y, -1 beyond the page (above the window included).
int rowAt(const OutlineEditorState *s, int y) {
  // Tested before dividing, since -5 / 16 is 0 in C++ and a point above the window would hit the
  // first row.
  if (y < 0 || s->lineHeight <= 0) return -1;
  int row = y / s->lineHeight;
  return row < (int)s->display.rowCount ? row : -1;
}

// Ranges and repaint after an expand or collapse of a member of the page: the count follows
// by the rows shown or hidden, without a walk from the root.
void afterToggle(HWND draw, OutlineDocument *doc, OutlineMember *m, int32_t delta) {
  OutlineDisplay *d = &doc->editor->display;
  // The delta is usable only while the page still begins at the current top member; otherwise the
  // display is told to count afresh. The index test comes first, so rows[0] is read only when the
  // page has rows.
  if (outPageIndexOf(d, m) >= 0 && d->topMember == d->rows[0]) outDisplayExpanded(d, delta);
  else outDisplayChanged(d);
  updateRanges(draw, doc);
  InvalidateRect(draw, nullptr, TRUE);
  UpdateWindow(draw);
}

void onLButtonDown(HWND draw, WPARAM wp, LPARAM lp) {
  OutlineDocument *doc = docOf(draw);
  OutlineEditorState *s = doc ? doc->editor : nullptr;
  SetFocus(draw);
  if (!s || !doc->root) return;
  SetCapture(draw);
  s->buttonDown = {(short)LOWORD(lp), (short)HIWORD(lp)};
  // The cast to short keeps coordinates signed; otherwise a point just above the window would read
  // as a very large one.
  int row = rowAt(s, (short)HIWORD(lp));
  if (row < 0 || doc->editMode == 3) {
    if (doc->editMode != 3) doc->editMode = 0;
    ReleaseCapture();
    return;
  }
  OutlineMember *m = s->display.rows[row];
  doc->editMode = 0;
  const bool control = (wp & MK_CONTROL) != 0, shift = (wp & MK_SHIFT) != 0;
  if (control && shift) return;
  if (control) {
    // A control-click on a selected member does not deselect it yet: mode 1 leaves that to
    // onLButtonUp. An unselected member is added to the selection at once.
    if (outIsSelected(doc, m)) doc->editMode = 1;
    else outGoToMember(draw, m, 2);
  } else if (shift) {
    outSelectRange(draw, m);
  } else {
    outGoToMember(draw, m, 1);
    if (m->generation == 1) ReleaseCapture();
  }
}

// Ends a click only if this window still holds the capture taken in onLButtonDown. In mode 1 it
// deselects the member under the pointer at release, provided it is selected.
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
    // Counted before the collapse, while the rows are still shown: 3 visible rows below give a
    // delta of -3. Expanding needs the opposite order, so there the state changes first.
    int32_t hidden = (int32_t)outCountShownBelow(m);
    outCollapseSubtree(m);
    afterToggle(draw, doc, m, -hidden);
  } else if (m->expandState == OUT_EXPAND_COLLAPSED) {
    m->expandState = OUT_EXPAND_EXPANDED;
    afterToggle(draw, doc, m, (int32_t)outCountShownBelow(m));
  }
}

// Until naming in place lands, the box closes without changing the member.
void onEndEdit(HWND draw) {
  OutlineDocument *doc = docOf(draw);
  if (!doc || !doc->editor) return;
  ShowWindow(doc->editor->editBox, SW_HIDE);
  doc->editMode = 0;
  SetFocus(draw);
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

// Does nothing for a member outside the current page. UpdateWindow repaints immediately, so the
// member's selection state must already be final when this is called.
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

// Replaces the selection with the shown rows from the anchor to the member. If the anchor is the
// member itself or is not shown, it acts as a plain click.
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
  // With the anchor on row 10 and a click on row 13, down arrives after three steps. A side that
  // runs off its end turns null while the other goes on; if both do, the selection stays as it
  // was.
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
  // The clicked member becomes the new anchor, so the next shift-click starts from here. Mode 2
  // then brings it into view without clearing the range.
  doc->selectionAnchor = member;
  outGoToMember(draw, member, 2);
  InvalidateRect(draw, nullptr, TRUE);
  UpdateWindow(draw);
}

// Selects the member and scrolls it into view if needed. Mode 1 replaces the selection, other
// modes add to it. A first pass that finds the member out of view scrolls and rebuilds the page,
// and the second pass selects it.
void outGoToMember(HWND draw, OutlineMember *member, int mode) {
  OutlineDocument *doc = docOf(draw);
  OutlineEditorState *s = doc ? doc->editor : nullptr;
  if (!s || !member) return;
  if (mode == 1) {
    std::vector<OutlineMember *> was;
    // Members are noted first because clearing empties the list. Their rows are invalidated only
    // afterwards, since each call repaints at once and would still draw them as selected.
    for (MemberRef *e = doc->selection; e; e = e->next) was.push_back(e->member);
    outClearSelection(doc);
    for (OutlineMember *m : was) outInvalidateMemberRow(draw, m);
  }
  OutlineDisplay *d = &s->display;
  for (int pass = 0; pass < 2; pass++) {
    int at = outPageIndexOf(d, member);
    // Leaves out the extra, partly visible row of the page, so a member there is scrolled fully
    // into view.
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
    // The located row counts from 1, with 0 for not found, so this puts the member on the last
    // whole row: row 30 with 10 visible asks for top row 20, showing zero-based rows 20 to 29.
    outScrollDisplay(d, doc->root, (int32_t)row - visible, (uint32_t)visible);
    s->topRow = d->topRow;
    SetScrollPos(draw, SB_VERT, s->topRow, TRUE);
    if (outBuildPage(d, doc->root, (uint32_t)visible + 1) != OUT_OK) return;
    InvalidateRect(draw, nullptr, TRUE);
    UpdateWindow(draw);
  }
}

// With freeAll 0 the document stays usable but empty: alias tables are set up again, while editor
// state, menu and resource library remain. Otherwise those go too, and only the document structure
// itself is left to the caller.
void outFreeEditorDocument(HWND draw, OutlineDocument *doc, int freeAll) {
  if (!doc) return;
  AdmWaitCursor wait;
  doc->changeTracking = 0;
  doc->caseSensitive = 0;
  if (doc->menu) CheckMenuItem(static_cast<HMENU>(doc->menu), OUT_CMD_CASE_SENSITIVE, MF_BYCOMMAND | MF_UNCHECKED);
  outClearSelection(doc);
  if (doc->editor) outDisplayChanged(&doc->editor->display);
  // Needs the alias table count, so it has to run before outFreeAliasTables.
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
  if (OutlineEditorState *s = doc->editor) {
    if (s->editBox) DestroyWindow(s->editBox);
    for (HBITMAP &b : s->bitmaps)
      if (b) DeleteObject(b);
    outFreeDisplay(&s->display);
    outFree(s);
    doc->editor = nullptr;
  }
  if (doc->menu) DestroyMenu(static_cast<HMENU>(doc->menu));
  doc->menu = nullptr;
  if (doc->resourceLibrary) FreeLibrary(static_cast<HMODULE>(doc->resourceLibrary));
  doc->resourceLibrary = nullptr;
}

LRESULT CALLBACK outInPlaceEditProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  HWND draw = GetParent(wnd);
  OutlineEditorState *s = stateOf(draw);
  if (msg == WM_CHAR && (wp == VK_RETURN || wp == VK_ESCAPE)) {
    // Posted rather than sent, so the key message is finished before onEndEdit hides the box and
    // moves the focus. The key is not passed on, as a single-line edit control would beep at it.
    PostMessageA(draw, wp == VK_RETURN ? OUTM_ENDEDIT : OUTM_CANCELEDIT, 0, 0);
    return 0;
  }
  WNDPROC own = s ? s->editProc : nullptr;
  return own ? CallWindowProcA(own, wnd, msg, wp, lp) : DefWindowProcA(wnd, msg, wp, lp);
}

LRESULT CALLBACK outDrawWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: return onCreate(wnd, reinterpret_cast<const CREATESTRUCTA *>(lp));
    case WM_DESTROY: onDestroy(wnd); return 0;
    case WM_SIZE: onSize(wnd, LOWORD(lp), HIWORD(lp)); return 0;
    case WM_PAINT: onPaint(wnd); return 0;
    case WM_VSCROLL: onVScroll(wnd, LOWORD(wp)); return 0;
    case WM_HSCROLL: onHScroll(wnd, LOWORD(wp), (short)HIWORD(wp)); return 0;
    // The member travels as a bare pointer, so it must still belong to the outline when the
    // message is handled.
    case OUTM_GOTOMEMBER: outGoToMember(wnd, reinterpret_cast<OutlineMember *>(lp), 1); return 0;
    // Moves only the thumb of the bar; the display's top row and the horizontal position stay
    // unchanged.
    case OUTM_SETSCROLLPOS: SetScrollPos(wnd, (int)wp, (int)lp, TRUE); return 0;
    case WM_LBUTTONDOWN: onLButtonDown(wnd, wp, lp); return 0;
    case WM_LBUTTONUP: onLButtonUp(wnd, lp); return 0;
    case WM_LBUTTONDBLCLK: onLButtonDblClk(wnd, wp); return 0;
    case WM_COMMAND:
      if (OutlineDocument *doc = docOf(wnd)) outRunDrawCommand(wnd, doc, LOWORD(wp));
      return 0;
    case OUTM_ENDEDIT:
    case OUTM_CANCELEDIT: onEndEdit(wnd); return 0;
  }
  return DefWindowProcA(wnd, msg, wp, lp);
}

// Returns 0 on success and 1 on failure. Once all classes are in place, later calls return
// immediately.
int outRegisterClasses(HINSTANCE instance) {
  static bool registered = false;
  if (registered) return 0;
  // The extra bytes hold the pointers windows keep at their long offsets, such as the draw
  // window's document at 0. Without CS_DBLCLKS the draw window would receive no WM_LBUTTONDBLCLK.
  struct Class {
    const char *name;
    WNDPROC proc;
    UINT style;
    int extra;
    HBRUSH brush;
  } classes[] = {
      {OUT_MDI_CLASS, outMdiWndProc, 0, OUT_EDITOR_EXTRA, reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1)},
      {OUT_TOOLBAR_CLASS, DefWindowProcA, CS_BYTEALIGNCLIENT, (int)sizeof(LONG_PTR), static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH))},
      {OUT_ATTRBAR_CLASS, DefWindowProcA, CS_BYTEALIGNCLIENT, (int)sizeof(LONG_PTR), static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH))},
      {OUT_DRAW_CLASS, outDrawWndProc, CS_BYTEALIGNCLIENT | CS_DBLCLKS, (int)sizeof(LONG_PTR), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)},
      {OUT_DATAWINDOW_CLASS, DefWindowProcA, 0, 3 * (int)sizeof(LONG_PTR), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)},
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
    // An existing class counts as success, so a call after a partial failure can pass over those
    // already registered and go on with the rest.
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return 1;
  }
  registered = true;
  return 0;
}
