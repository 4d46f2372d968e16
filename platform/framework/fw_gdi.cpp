/*
 * Wraps GDI handles so that a font or bitmap object holds at most one: creating or loading deletes
 * the old handle first, and a failure leaves the object empty. CDC draws through m_hDC wherever it
 * came from, but deletes it just when m_bMemory says it was made here. Paint and client contexts
 * get their handle in the constructor, then give it back and null it before the CDC destructor
 * runs.
 */
#include "framework.h"

BOOL CFont::CreateFontIndirect(const LOGFONTA* font) {
  DeleteObject();
  m_hObject = font ? ::CreateFontIndirectA(font) : nullptr;
  return m_hObject != nullptr;
}

BOOL CFont::CreatePointFont(int pointSizeTenths, const char* faceName) {
  LOGFONTA font = {};
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  // Tenths of a point make 720 to the inch, and a negative height asks for character height
  // without internal leading: 120 at 96 dpi gives -16.
  font.lfHeight = -MulDiv(pointSizeTenths, dpi, 720);
  font.lfCharSet = DEFAULT_CHARSET;
  if (faceName) lstrcpynA(font.lfFaceName, faceName, LF_FACESIZE);
  return CreateFontIndirect(&font);
}

BOOL CFont::Attach(HFONT font) {
  // Refusing when a font is already held keeps that handle from being lost; on FALSE the caller
  // still owns the one passed.
  if (m_hObject || !font) return FALSE;
  m_hObject = font;
  return TRUE;
}

HFONT CFont::Detach() {
  HFONT font = m_hObject;
  m_hObject = nullptr;
  return font;
}

BOOL CFont::DeleteObject() {
  if (!m_hObject) return FALSE;
  const BOOL deleted = ::DeleteObject(m_hObject);
  m_hObject = nullptr;
  return deleted;
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight,
                       BYTE italic, BYTE underline, BYTE strikeOut, BYTE charSet,
                       BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                       BYTE pitchAndFamily, const char* faceName) {
  DeleteObject();
  m_hObject = ::CreateFontA(height, width, escapement, orientation, weight, italic, underline,
                            strikeOut, charSet, outPrecision, clipPrecision, quality,
                            pitchAndFamily, faceName);
  return m_hObject != nullptr;
}

BOOL CBitmap::LoadBitmap(UINT id) { return LoadBitmap(fwGetResourceHandle(), id); }

BOOL CBitmap::LoadBitmap(HINSTANCE module, UINT id) {
  DeleteObject();
  m_hObject = ::LoadBitmapA(module, MAKEINTRESOURCEA(id));
  return m_hObject != nullptr;
}

BOOL CBitmap::CreateCompatibleBitmap(HDC dc, int cx, int cy) {
  DeleteObject();
  m_hObject = ::CreateCompatibleBitmap(dc, cx, cy);
  return m_hObject != nullptr;
}

SIZE CBitmap::SetBitmapDimension(int cx, int cy) {
  SIZE old = {0, 0};
  if (m_hObject) ::SetBitmapDimensionEx(m_hObject, cx, cy, &old);
  return old;
}

SIZE CBitmap::GetBitmapDimension() const {
  SIZE size = {0, 0};
  if (m_hObject) ::GetBitmapDimensionEx(m_hObject, &size);
  return size;
}

BOOL CBitmap::GetBitmap(BITMAP* info) const {
  // GetObjectA returns the number of bytes written, so only a complete BITMAP counts as success.
  return m_hObject && info && ::GetObjectA(m_hObject, sizeof *info, info) == sizeof *info;
}

BOOL CBitmap::DeleteObject() {
  if (!m_hObject) return FALSE;
  const BOOL deleted = ::DeleteObject(m_hObject);
  m_hObject = nullptr;
  return deleted;
}

CDC::~CDC() { DeleteDC(); }

BOOL CDC::CreateCompatibleDC(HDC dc) {
  DeleteDC();
  m_hDC = ::CreateCompatibleDC(dc);
  m_bMemory = m_hDC != nullptr;
  return m_bMemory;
}

BOOL CDC::DeleteDC() {
  if (!m_hDC || !m_bMemory) return FALSE;
  const BOOL deleted = ::DeleteDC(m_hDC);
  m_hDC = nullptr;
  m_bMemory = FALSE;
  return deleted;
}

// Draws no text: ETO_OPAQUE fills the rectangle with the background colour, so no brush is needed,
// and the old colour is put back.
void CDC::FillSolidRect(const RECT& rect, COLORREF colour) {
  const COLORREF old = ::SetBkColor(m_hDC, colour);
  ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
  ::SetBkColor(m_hDC, old);
}

void CDC::Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight) {
  const int cx = rect.right - rect.left, cy = rect.bottom - rect.top;
  // The top and left lines stop one pixel short, leaving the corners they share to bottomRight:
  // for (0, 0, 10, 5) the top covers x 0 to 8 and the left y 0 to 3.
  FillSolidRect(RECT{rect.left, rect.top, rect.left + cx - 1, rect.top + 1}, topLeft);
  FillSolidRect(RECT{rect.left, rect.top, rect.left + 1, rect.top + cy - 1}, topLeft);
  FillSolidRect(RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, bottomRight);
  FillSolidRect(RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, bottomRight);
}

SIZE CDC::GetTextExtent(const char* text) const {
  SIZE size = {0, 0};
  ::GetTextExtentPoint32A(m_hDC, text, lstrlenA(text), &size);
  return size;
}

// BeginPaint validates the update region, so this belongs in a WM_PAINT handler.
CPaintDC::CPaintDC(HWND wnd) : m_hWnd(wnd) { m_hDC = ::BeginPaint(wnd, &m_ps); }

CPaintDC::~CPaintDC() {
  ::EndPaint(m_hWnd, &m_ps);
  m_hDC = nullptr;
}

CClientDC::CClientDC(HWND wnd) : m_hWnd(wnd) { m_hDC = ::GetDC(wnd); }

CClientDC::~CClientDC() {
  ::ReleaseDC(m_hWnd, m_hDC);
  m_hDC = nullptr;
}

CWaitCursor::CWaitCursor() : m_previous(::SetCursor(::LoadCursor(nullptr, IDC_WAIT))) {}

// SetCursor returns null when no cursor was set before; the arrow stands in then.
CWaitCursor::~CWaitCursor() { ::SetCursor(m_previous ? m_previous : ::LoadCursor(nullptr, IDC_ARROW)); }

// m_previous is left alone, so the destructor still puts back the cursor from before the object.
void CWaitCursor::Restore() { ::SetCursor(::LoadCursor(nullptr, IDC_WAIT)); }
