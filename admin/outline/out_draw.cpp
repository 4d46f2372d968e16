// "OUT_WC_DRAW": the outline editor's draw window. It owns the document (window long 0),
// shows the expanded members one line each, indented by generation, selects on a click,
// scrolls, hosts the in-place rename box and runs posted commands through the command table.
#include <string.h>

#include <string>

#include "adm_entry.h"
#include "adm_platform.h"
#include "out_attr.h"
#include "out_edit.h"
#include "out_open.h"
#include "out_presave.h"
#include "out_verify_win.h"
#include "resources/wembrick_ids.h"

namespace {

const int kMinLineHeight = 16, kLeftMargin = 4, kEditMaxChars = 80;

OutlineDocument *docOf(HWND draw) {
  return draw ? reinterpret_cast<OutlineDocument *>(GetWindowLongPtrA(draw, 0)) : nullptr;
}
OutlineEditorState *stateOf(HWND draw) {
  OutlineDocument *doc = docOf(draw);
  return doc ? doc->editor : nullptr;
}

int rowsPerPage(HWND draw, const OutlineEditorState *s) {
  RECT rc;
  GetClientRect(draw, &rc);
  return s->lineHeight > 0 ? rc.bottom / s->lineHeight : 0;
}

void updateScrollRange(HWND draw, OutlineDocument *doc) {
  OutlineEditorState *s = doc->editor;
  s->rowCount = doc->root ? (int)outCountVisibleMembers(doc->root) : 0;
  int page = rowsPerPage(draw, s);
  int maxTop = s->rowCount > page ? s->rowCount - page : 0;
  if (s->topRow > maxTop) s->topRow = maxTop;
  if (s->topRow < 0) s->topRow = 0;
  SCROLLINFO si = {sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, s->rowCount > 0 ? s->rowCount - 1 : 0, (UINT)page,
                   s->topRow, 0};
  SetScrollInfo(draw, SB_VERT, &si, TRUE);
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
  s->font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  HDC dc = GetDC(draw);
  HGDIOBJ old = SelectObject(dc, s->font);
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(draw, dc);
  s->lineHeight = tm.tmHeight + tm.tmExternalLeading < kMinLineHeight ? kMinLineHeight : tm.tmHeight + tm.tmExternalLeading;
  s->indentWidth = 5 * (tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 6);
  s->editBox = CreateWindowExA(0, "edit", "", WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, 0, 50, 300, 22, draw,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(OUT_EDITBOX_ID)), create->hInstance, nullptr);
  if (s->editBox) {
    SendMessageA(s->editBox, EM_LIMITTEXT, kEditMaxChars, 0);
    SendMessageA(s->editBox, WM_SETFONT, reinterpret_cast<WPARAM>(s->font), 0);
    s->editProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(s->editBox, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(outInPlaceEditProc)));
  }
  outSetUndoRecord(doc, OUT_UNDO_NONE, nullptr);
  return 0;
}

void onDestroy(HWND draw) {
  OutlineDocument *doc = docOf(draw);
  if (!doc) return;
  SetWindowLongPtrA(draw, 0, 0);
  outFreeEditorDocument(draw, doc, 1);
  outFreeOutlineDocument(doc);
}

void onPaint(HWND draw) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(draw, &ps);
  OutlineDocument *doc = docOf(draw);
  OutlineEditorState *s = doc ? doc->editor : nullptr;
  if (s && doc->root) {
    RECT rc;
    GetClientRect(draw, &rc);
    HGDIOBJ old = SelectObject(dc, s->font);
    SetBkMode(dc, TRANSPARENT);
    OutlineMember *m = doc->root;
    for (int skip = s->topRow; m && skip > 0; --skip) m = outNextVisibleMember(m, 1);
    for (int y = 0; m && y < rc.bottom; y += s->lineHeight, m = outNextVisibleMember(m, 1)) {
      int x = kLeftMargin + (int)(m->generation > 0 ? m->generation - 1 : 0) * s->indentWidth;
      const char *name = m->name ? m->name : "";
      SIZE extent = {};
      GetTextExtentPoint32A(dc, name, lstrlenA(name), &extent);
      bool selected = outIsSelected(doc, m) != 0;
      if (selected) {
        RECT hl = {x - 2, y, x + extent.cx + 2, y + s->lineHeight};
        FillRect(dc, &hl, GetSysColorBrush(COLOR_HIGHLIGHT));
      }
      SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      TextOutA(dc, x, y, name, lstrlenA(name));
    }
    SelectObject(dc, old);
  }
  EndPaint(draw, &ps);
}

void onVScroll(HWND draw, int code) {
  OutlineDocument *doc = docOf(draw);
  OutlineEditorState *s = doc ? doc->editor : nullptr;
  if (!s) return;
  SCROLLINFO si = {};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  GetScrollInfo(draw, SB_VERT, &si);
  int page = rowsPerPage(draw, s), top = s->topRow;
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
  s->topRow = top;
  updateScrollRange(draw, doc);
  InvalidateRect(draw, nullptr, TRUE);
}

// A click selects the member of its line alone.
void onLButtonDown(HWND draw, LPARAM lp) {
  OutlineDocument *doc = docOf(draw);
  OutlineEditorState *s = doc ? doc->editor : nullptr;
  SetFocus(draw);
  if (!s || !doc->root || doc->editMode == 3) return;
  int row = s->topRow + (short)HIWORD(lp) / s->lineHeight;
  OutlineMember *m = doc->root;
  for (; m && row > 0; --row) m = outNextVisibleMember(m, 1);
  outClearSelection(doc);
  if (m) outAddToSelection(doc, m);
  InvalidateRect(draw, nullptr, TRUE);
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

void outRefreshDrawWindow(HWND draw) {
  OutlineDocument *doc = docOf(draw);
  if (!doc || !doc->editor) return;
  updateScrollRange(draw, doc);
  InvalidateRect(draw, nullptr, TRUE);
}

void outFreeEditorDocument(HWND draw, OutlineDocument *doc, int freeAll) {
  if (!doc) return;
  AdmWaitCursor wait;
  doc->changeTracking = 0;
  doc->caseSensitive = 0;
  if (doc->menu) CheckMenuItem(static_cast<HMENU>(doc->menu), OUT_CMD_CASE_SENSITIVE, MF_BYCOMMAND | MF_UNCHECKED);
  outClearSelection(doc);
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
    case WM_SIZE: outRefreshDrawWindow(wnd); return 0;
    case WM_PAINT: onPaint(wnd); return 0;
    case WM_VSCROLL: onVScroll(wnd, LOWORD(wp)); return 0;
    case WM_LBUTTONDOWN: onLButtonDown(wnd, lp); return 0;
    case WM_COMMAND:
      if (OutlineDocument *doc = docOf(wnd)) outRunDrawCommand(wnd, doc, LOWORD(wp));
      return 0;
    case OUTM_ENDEDIT:
    case OUTM_CANCELEDIT: onEndEdit(wnd); return 0;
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
    if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return 1;
  }
  registered = true;
  return 0;
}
