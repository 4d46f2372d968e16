// The editor's font: the common font dialog kept to 8 to 18 points, the choice stored in the
// preferences and put into the draw window.
#include "out_cmd.h"
#include "out_open.h"
#include "out_prefs_win.h"

namespace {

const int kMinLineHeight = 16, kSmallestPoints = 8, kLargestPoints = 18;

OutlineDocument *docOf(HWND draw) { return reinterpret_cast<OutlineDocument *>(GetWindowLongPtrA(draw, 0)); }

// The font the window shows now, or the stored one when the window has none of its own.
void currentFont(HWND draw, OutlineDocument *doc, LOGFONTA *font) {
  OutlineEditorState *s = doc->editor;
  if (s && s->font && s->font != GetStockObject(DEFAULT_GUI_FONT) && GetObjectA(s->font, sizeof *font, font)) return;
  outReadFontPrefs(doc, font);
  (void)draw;
}

}  // namespace

void outApplyEditorFont(HWND draw, const LOGFONTA *logFont) {
  OutlineDocument *doc = docOf(draw);
  OutlineEditorState *s = doc ? doc->editor : nullptr;
  if (!s) return;
  HFONT font = CreateFontIndirectA(logFont);
  if (!font) return;
  HFONT old = s->font;
  s->font = font;
  if (old && old != GetStockObject(DEFAULT_GUI_FONT)) DeleteObject(old);
  HDC dc = GetDC(draw);
  HGDIOBJ was = SelectObject(dc, font);
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, was);
  ReleaseDC(draw, dc);
  int height = tm.tmHeight + tm.tmExternalLeading;
  s->lineHeight = height < kMinLineHeight ? kMinLineHeight : height;
  s->avgCharWidth = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 6;
  s->indentWidth = 5 * s->avgCharWidth;
  s->horizontalPos = 0;
  s->horizontalMax = -1;
  SendMessageA(draw, WM_VSCROLL, SB_TOP, 0);
  s->topRow = 0;
  SetScrollPos(draw, SB_VERT, 0, TRUE);
  SetScrollPos(draw, SB_HORZ, 0, TRUE);
  outRefreshDrawWindow(draw);
  if (s->editBox) SendMessageA(s->editBox, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void outChooseEditorFont(HWND draw) {
  OutlineDocument *doc = docOf(draw);
  if (!doc) return;
  LOGFONTA font = {};
  currentFont(draw, doc, &font);
  char style[64] = "";
  CHOOSEFONTA block = {};
  block.lStructSize = sizeof block;
  block.hwndOwner = draw;
  block.lpLogFont = &font;
  block.lpszStyle = style;
  block.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE | CF_FORCEFONTEXIST;
  block.nSizeMin = kSmallestPoints;
  block.nSizeMax = kLargestPoints;
  if (!outCmdApi().chooseFont(&block)) return;
  outWriteFontPrefs(&font);
  outApplyEditorFont(draw, &font);
}

void outFontCommand(HWND draw, OutlineDocument *, UINT) { outChooseEditorFont(draw); }
