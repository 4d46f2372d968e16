// GDI wrappers: fonts, bitmaps and device contexts owning their handles, and the wait cursor.
#ifndef QOR_FW_GDI_H
#define QOR_FW_GDI_H

// A font object owning its handle (deleted with the object unless detached).
class CFont {
 public:
  CFont() = default;
  ~CFont() { DeleteObject(); }
  CFont(const CFont&) = delete;
  CFont& operator=(const CFont&) = delete;

  BOOL CreateFontIndirect(const LOGFONTA* font);
  // Escapement and orientation in tenths of a degree (900: text running upwards).
  BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                  BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision,
                  BYTE clipPrecision, BYTE quality, BYTE pitchAndFamily, const char* faceName);
  // Height in tenths of a point at the screen's resolution.
  BOOL CreatePointFont(int pointSizeTenths, const char* faceName);
  BOOL Attach(HFONT font);
  HFONT Detach();
  BOOL DeleteObject();
  HFONT GetSafeHandle() const { return m_hObject; }
  operator HFONT() const { return m_hObject; }

  HFONT m_hObject = nullptr;
};

// A bitmap owning its handle.
class CBitmap {
 public:
  CBitmap() = default;
  ~CBitmap() { DeleteObject(); }
  CBitmap(const CBitmap&) = delete;
  CBitmap& operator=(const CBitmap&) = delete;

  // From the resource library.
  BOOL LoadBitmap(UINT id);
  // The same from the given module.
  BOOL LoadBitmap(HINSTANCE module, UINT id);
  BOOL CreateCompatibleBitmap(HDC dc, int cx, int cy);
  BOOL DeleteObject();
  // The dimension a program keeps with the bitmap (its size in its own units); the previous
  // one is returned. (0, 0) until set.
  SIZE SetBitmapDimension(int cx, int cy);
  SIZE GetBitmapDimension() const;
  // The bitmap's header (size in pixels, depth); FALSE without a bitmap.
  BOOL GetBitmap(BITMAP* info) const;
  operator HBITMAP() const { return m_hObject; }

  HBITMAP m_hObject = nullptr;
};

// A device context; the object deletes a memory context it created, and the derived paint
// and client contexts end or release theirs.
class CDC {
 public:
  CDC() = default;
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // A memory context compatible with dc (the screen when null).
  BOOL CreateCompatibleDC(HDC dc);
  BOOL DeleteDC();
  operator HDC() const { return m_hDC; }

  HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
  BOOL BitBlt(int x, int y, int cx, int cy, HDC source, int xSrc, int ySrc, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, cx, cy, source, xSrc, ySrc, rop);
  }
  void FillSolidRect(const RECT& rect, COLORREF colour);
  // The top and left edges in one colour, the bottom and right edges in the other.
  void Draw3dRect(const RECT& rect, COLORREF topLeft, COLORREF bottomRight);
  int DrawText(const char* text, RECT* rect, UINT format) { return ::DrawTextA(m_hDC, text, -1, rect, format); }
  BOOL TextOut(int x, int y, const char* text) { return ::TextOutA(m_hDC, x, y, text, lstrlenA(text)); }
  SIZE GetTextExtent(const char* text) const;
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }
  COLORREF SetTextColor(COLORREF colour) { return ::SetTextColor(m_hDC, colour); }
  COLORREF SetBkColor(COLORREF colour) { return ::SetBkColor(m_hDC, colour); }
  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }

  HDC m_hDC = nullptr;

 protected:
  BOOL m_bMemory = FALSE;
};

class CPaintDC : public CDC {
 public:
  explicit CPaintDC(HWND wnd);
  ~CPaintDC() override;
  PAINTSTRUCT m_ps = {};

 private:
  HWND m_hWnd;
};

class CClientDC : public CDC {
 public:
  explicit CClientDC(HWND wnd);
  ~CClientDC() override;

 private:
  HWND m_hWnd;
};

// Shows the wait cursor for the object's lifetime; Restore shows it again after something
// (a message box) put the arrow back.
class CWaitCursor {
 public:
  CWaitCursor();
  ~CWaitCursor();
  CWaitCursor(const CWaitCursor&) = delete;
  CWaitCursor& operator=(const CWaitCursor&) = delete;
  void Restore();

 private:
  HCURSOR m_previous;
};

#endif
