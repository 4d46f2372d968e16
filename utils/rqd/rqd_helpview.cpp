// The help pane: a rich-text page and a picture for whatever the navigation tree selects;
// the rich-edit pane both the help and the welcome page use.
#include <cstring>
#include <string>

#include "rqd_views.h"

IMPLEMENT_DYNCREATE(CHelpView, CFormView)

namespace {

int rqdDisplayPaletteSize() {
  HDC dc = GetDC(nullptr);
  if (!dc) return 0;
  const int size = (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) ? GetDeviceCaps(dc, SIZEPALETTE) : 0;
  ReleaseDC(nullptr, dc);
  return size;
}

// The text still to stream; each call takes what the control asks for from its front.
struct RqdStreamText {
  const char* data;
  size_t left;
};

DWORD CALLBACK rqdStreamCallback(DWORD_PTR cookie, LPBYTE buffer, LONG wanted, LONG* given) {
  RqdStreamText* text = reinterpret_cast<RqdStreamText*>(cookie);
  const size_t n = wanted > 0 && static_cast<size_t>(wanted) < text->left ? static_cast<size_t>(wanted) : text->left;
  memcpy(buffer, text->data, n);
  text->data += n;
  text->left -= n;
  *given = static_cast<LONG>(n);
  return 0;
}

}  // namespace

int (*g_rqdPaletteSize)() = rqdDisplayPaletteSize;

// The rich-edit class the help and welcome templates name; the library's start loads it, a
// process that holds the views without the library (a test) gets it here, once.
void rqdEnsureRichEdit() {
  static HMODULE library = GetModuleHandleA("RICHED32.DLL") ? nullptr : LoadLibraryA("RICHED32.DLL");
  (void)library;
}

UINT rqdPictureFor(UINT picture, int paletteSize) {
  UINT id = picture == 0 || picture == static_cast<UINT>(-1) ? RQD_HELP_DEFAULT_PICTURE : picture;
  if (paletteSize >= 1 && paletteSize <= 256 && id % 2 == 0) ++id;
  return id;
}

BOOL CRichTextPane::Attach(UINT id, CWnd* parent) {
  if (!SubclassDlgItem(id, parent)) return FALSE;
  SetBackgroundColor(FALSE, GetSysColor(COLOR_3DFACE));
  return TRUE;
}

void rqdStreamPage(CRichEditCtrl& control, const char* resource) {
  if (!control.m_hWnd) return;
  HMODULE module = fwGetResourceHandle();
  HRSRC found = FindResourceA(module, resource, "RQD_RTF_TEXT");
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const char* data = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
  // The resource may carry no terminator; only its own bytes are streamed.
  RqdStreamText text = {data ? data : "", data ? SizeofResource(module, found) : 0};
  ::SetWindowTextA(control.m_hWnd, "");
  if (text.left == 0) return;
  EDITSTREAM stream = {reinterpret_cast<DWORD_PTR>(&text), 0, rqdStreamCallback};
  control.StreamIn(SF_RTF, stream);
}

CHelpView::~CHelpView() {
  for (CHelpBitmap& b : m_bitmaps)
    if (b.bitmap) DeleteObject(b.bitmap);
}

void RqdFill::Attach(HWND c, CFormView* form) {
  control = c;
  if (!control) return;
  const SIZE made = form->GetTemplateSize();
  RECT r;
  ::GetWindowRect(control, &r);
  MapWindowPoints(nullptr, form->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
  // The form was already moved to its place; its controls stand where the template put them.
  right = made.cx - r.right;
  bottom = made.cy - r.bottom;
  RECT client;
  ::GetClientRect(form->m_hWnd, &client);
  Fit(client.right, client.bottom);
}

void RqdFill::Fit(int cx, int cy) const {
  if (!control) return;
  RECT r;
  ::GetWindowRect(control, &r);
  MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT*>(&r), 2);
  const int width = cx - right - r.left, height = cy - bottom - r.top;
  ::SetWindowPos(control, nullptr, 0, 0, width > 0 ? width : 0, height > 0 ? height : 0,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The page fills the pane beside the picture.
BOOL CHelpView::CreateChildWindow(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  rqdEnsureRichEdit();
  if (!CFormView::CreateChildWindow(style, rect, parent, id)) return FALSE;
  if (m_text.Attach(RQD_HELP_TEXT, this)) m_fill.Attach(m_text.m_hWnd, this);
  return TRUE;
}

void CHelpView::ShowPage(UINT page, BOOL force) {
  m_page = page;
  if (!m_text.m_hWnd && !(force && m_hWnd)) return;
  rqdStreamPage(m_text, MAKEINTRESOURCEA(page ? page : RQD_HELP_DEFAULT_PAGE));
}

void CHelpView::ShowPicture(UINT picture) {
  if (picture == m_picture) return;
  m_picture = picture;
  const UINT id = rqdPictureFor(picture, g_rqdPaletteSize());
  HBITMAP bitmap = nullptr;
  for (const CHelpBitmap& b : m_bitmaps)
    if (b.id == id) bitmap = b.bitmap;
  if (!bitmap) {
    bitmap = static_cast<HBITMAP>(LoadImageA(fwGetResourceHandle(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, 0));
    if (bitmap) m_bitmaps.push_back(CHelpBitmap{id, bitmap});
  }
  m_shown = bitmap ? id : 0;
  if (m_hWnd) SendDlgItemMessageA(m_hWnd, RQD_HELP_PICTURE, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
}

// The page is read, not edited: with the focus its selection collapses to the start and no
// caret shows.
void CHelpView::OnTextCommand(UINT code) {
  if (code == EN_SETFOCUS) {
    m_text.SetSel(0, 0);
    ::HideCaret(m_text.m_hWnd);
  } else if (code == EN_KILLFOCUS) {
    ::ShowCaret(m_text.m_hWnd);
  }
}

LRESULT CHelpView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED) m_fill.Fit(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
      break;
    case WM_COMMAND:
      if (LOWORD(wParam) == RQD_HELP_TEXT) OnTextCommand(HIWORD(wParam));
      break;
  }
  return CFormView::WindowProc(message, wParam, lParam);
}
