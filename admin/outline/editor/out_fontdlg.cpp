// The editor's font: the common font dialog kept to 8 to 18 points, the choice stored in the
// preferences and put into the draw window.
#include <string.h>

#include "out_cmd.h"
#include "out_open.h"
#include "out_prefs_win.h"

namespace {

const int kMinLineHeight = 16, kSmallestPoints = 8, kLargestPoints = 18;

OutlineDocument *docOf(HWND draw) { return reinterpret_cast<OutlineDocument *>(GetWindowLongPtrA(draw, 0)); }

// Never a vertical-writing face: its horizontal twin.
void fontDlgHorizontalFace(LOGFONTA *font) {
  size_t skip = 0;
  while (skip < LF_FACESIZE && font->lfFaceName[skip] == '@') skip++;
  if (skip) memmove(font->lfFaceName, font->lfFaceName + skip, LF_FACESIZE - skip);
  font->lfFaceName[LF_FACESIZE - 1] = 0;
}

// The face and size the window draws with. The stored face may be only a substitute for the
// face the system picked (under Wine it can resolve to a vertical-writing face, "@" first), so
// the dialog starts from what a DC holding the font reports.
void currentFont(HWND draw, OutlineDocument *doc, LOGFONTA *font) {
  OutlineEditorState *s = doc->editor;
  HFONT shown = s && s->font && s->font != GetStockObject(DEFAULT_GUI_FONT) ? s->font : nullptr;
  HFONT made = nullptr;
  if (!shown || !GetObjectA(shown, sizeof *font, font)) {
    outReadFontPrefs(doc, font);
    shown = made = CreateFontIndirectA(font);
  }
  HDC dc = GetDC(draw);
  if (dc && shown) {
    HGDIOBJ was = SelectObject(dc, shown);
    char face[LF_FACESIZE] = "";
    if (GetTextFaceA(dc, LF_FACESIZE, face) > 0 && face[0]) lstrcpynA(font->lfFaceName, face, LF_FACESIZE);
    TEXTMETRICA tm = {};
    if (GetTextMetricsA(dc, &tm) && tm.tmHeight > tm.tmInternalLeading) {
      font->lfHeight = -(tm.tmHeight - tm.tmInternalLeading);
      font->lfWidth = 0;
    }
    SelectObject(dc, was);
  }
  if (dc) ReleaseDC(draw, dc);
  if (made) DeleteObject(made);
  fontDlgHorizontalFace(font);
}

// The face list of the common font dialog.
const int kFontDlgFaceList = 0x470;

// The dialog offers no vertical-writing face ("@" first, every character drawn on its side);
// when the one it selected was such a face, the horizontal twin (or the first face) is chosen.
UINT_PTR CALLBACK fontDlgHorizontalFacesHook(HWND dlg, UINT msg, WPARAM, LPARAM lp) {
  if (msg != WM_INITDIALOG) return 0;
  HWND list = GetDlgItem(dlg, kFontDlgFaceList);
  if (!list) return 0;
  const bool hadSelection = SendMessageA(list, CB_GETCURSEL, 0, 0) != CB_ERR;
  for (LRESULT i = SendMessageA(list, CB_GETCOUNT, 0, 0) - 1; i >= 0; --i) {
    char face[LF_FACESIZE + 1] = "";
    if (SendMessageA(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) > LF_FACESIZE) continue;
    SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(face));
    if (face[0] == '@') SendMessageA(list, CB_DELETESTRING, static_cast<WPARAM>(i), 0);
  }
  if (SendMessageA(list, CB_GETCURSEL, 0, 0) != CB_ERR || !hadSelection) return 0;
  const CHOOSEFONTA *block = reinterpret_cast<const CHOOSEFONTA *>(lp);
  LOGFONTA wanted = block && block->lpLogFont ? *block->lpLogFont : LOGFONTA{};
  fontDlgHorizontalFace(&wanted);
  LRESULT at = SendMessageA(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(wanted.lfFaceName));
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(at == CB_ERR ? 0 : at), 0);
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(kFontDlgFaceList, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  return 0;
}

// What the dialog lets the user change: face, size and style.
// Sizes count in whole points, as the dialog shows them.
int points(LONG height) {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return MulDiv(height < 0 ? -height : height, 72, dpi > 0 ? dpi : 96);
}

bool sameChoice(const LOGFONTA &a, const LOGFONTA &b) {
  return lstrcmpiA(a.lfFaceName, b.lfFaceName) == 0 && points(a.lfHeight) == points(b.lfHeight) && (a.lfWeight ? a.lfWeight : FW_NORMAL) == (b.lfWeight ? b.lfWeight : FW_NORMAL) &&
         a.lfItalic == b.lfItalic && a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut;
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
  const LOGFONTA offered = font;
  char style[64] = "";
  CHOOSEFONTA block = {};
  block.lStructSize = sizeof block;
  block.hwndOwner = draw;
  block.lpLogFont = &font;
  block.lpszStyle = style;
  block.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE | CF_FORCEFONTEXIST | CF_ENABLEHOOK;
  block.lpfnHook = fontDlgHorizontalFacesHook;
  block.nSizeMin = kSmallestPoints;
  block.nSizeMax = kLargestPoints;
  if (!outCmdApi().chooseFont(&block)) return;
  fontDlgHorizontalFace(&font);
  // OK without a change keeps the stored font as it is.
  if (sameChoice(font, offered)) return;
  outWriteFontPrefs(&font);
  outApplyEditorFont(draw, &font);
}

void outFontCommand(HWND draw, OutlineDocument *, UINT) { outChooseEditorFont(draw); }
