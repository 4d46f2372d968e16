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
  font.lfHeight = -MulDiv(pointSizeTenths, dpi, 720);
  font.lfCharSet = DEFAULT_CHARSET;
  if (faceName) lstrcpynA(font.lfFaceName, faceName, LF_FACESIZE);
  return CreateFontIndirect(&font);
}

BOOL CFont::Attach(HFONT font) {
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
