// The about box: sized around the start-up picture of the dialog library, its OK button
// centred below the picture, and the build label painted in white over the picture's right
// three fifths, 60 pixels above its bottom edge.
#include "adm_about.h"

#include "adm_editor.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "tollrick_ids.h"

namespace {

// Runs a dialog that shows a bitmap with a text label drawn over it. WM_INITDIALOG loads the
// bitmap, keeps its handle in the dialog's DWLP_USER slot and fits the window to it; WM_PAINT
// reads the slot back for every repaint, and WM_DESTROY deletes the bitmap and clears the slot.
// That slot is the only state the handlers share, so nothing else may be stored in it.
enum { kPicture = IDC_ABOUT_PICTURE, kText = IDC_ABOUT_TEXT };

HBITMAP pictureOf(HWND dlg) { return reinterpret_cast<HBITMAP>(GetWindowLongPtrA(dlg, DWLP_USER)); }

SIZE bitmapSize(HBITMAP bitmap) {
  BITMAP bm = {};
  if (!bitmap || !GetObjectA(bitmap, sizeof bm, &bm)) return SIZE{0, 0};
  return SIZE{bm.bmWidth, bm.bmHeight};
}

// The rectangle of a child in the dialog's client coordinates.
RECT childRect(HWND dlg, int id) {
  RECT r = {0, 0, 0, 0};
  GetWindowRect(GetDlgItem(dlg, id), &r);
  MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

BOOL OnInit(HWND dlg) {
  admTraceCall("admAboutDlgProc");
  HBITMAP bitmap = LoadBitmapA(g_hDialogLib, TOLLRICK_BITMAP_STARTUP);
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(bitmap));
  SetDlgItemTextA(dlg, kText, "");
  ShowWindow(GetDlgItem(dlg, kText), SW_HIDE);
  const SIZE picture = bitmapSize(bitmap);
  // Without its picture the box keeps the template's layout.
  if (picture.cx > 0 && picture.cy > 0) {
    const int w = picture.cx, h = picture.cy;
    MoveWindow(GetDlgItem(dlg, kPicture), 0, 0, w, h, FALSE);
    HWND ok = GetDlgItem(dlg, IDOK);
    RECT button;
    GetWindowRect(ok, &button);
    const int c = button.right - button.left, b = button.bottom - button.top;
    // A 400 by 300 picture and an 80 by 24 button put the button at (160, 312), half its height
    // below the picture.
    MoveWindow(ok, (w - c) / 2, h + b / 2, c, b, FALSE);
    RECT window, client;
    GetWindowRect(dlg, &window);
    GetClientRect(dlg, &client);
    const int frameX = (window.right - window.left) - client.right;
    const int frameY = (window.bottom - window.top) - client.bottom;
    // SetWindowPos takes outer sizes, so the frame is added to the client size. In the same
    // example the client height is 300 + 12 + 36 = 348, which leaves 12 pixels under the button.
    SetWindowPos(dlg, nullptr, 0, 0, w + frameX, h + b / 2 + (3 * b) / 2 + frameY, SWP_NOMOVE | SWP_NOZORDER);
  }
  admCenterWindow(dlg);
  return TRUE;
}

void OnPaint(HWND dlg) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(dlg, &ps);
  HBITMAP bitmap = pictureOf(dlg);
  const SIZE picture = bitmapSize(bitmap);
  if (dc && bitmap && picture.cx > 0) {
    const RECT frame = childRect(dlg, kPicture);
    admDrawBitmap(dc, bitmap, frame.left, frame.top);
    HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS,
                             DRAFT_QUALITY, VARIABLE_PITCH | FF_SWISS, "Arial");
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    const COLORREF oldColor = SetTextColor(dc, RGB(255, 255, 255));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const char* label = ADM_BUILD_LABEL;
    const int length = lstrlenA(label);
    SIZE text = {0, 0};
    GetTextExtentPoint32A(dc, label, length, &text);
    // For a picture 400 wide and a label 100 wide the offset is 160 + (240 - 100) / 2 = 230.
    TextOutA(dc, frame.left + admAboutLabelX(picture.cx, text.cx), frame.top + picture.cy - 60, label, length);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColor);
    if (font) {
      // A font must not be deleted while it is selected into a DC, so the old one goes back first.
      SelectObject(dc, oldFont);
      DeleteObject(font);
    }
  }
  EndPaint(dlg, &ps);
}

void OnDestroy(HWND dlg) {
  if (HBITMAP bitmap = pictureOf(dlg)) DeleteObject(bitmap);
  SetWindowLongPtrA(dlg, DWLP_USER, 0);
}

}  // namespace

INT_PTR CALLBACK admAboutDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: return OnInit(dlg);
    case WM_PAINT: OnPaint(dlg); return TRUE;
    case WM_COMMAND:
      // The whole wParam is compared, so only a notification code of 0, a button click, can close
      // the box.
      if (wp == IDOK || wp == IDCANCEL) EndDialog(dlg, static_cast<INT_PTR>(wp));
      return TRUE;
    case WM_DESTROY: OnDestroy(dlg); return FALSE;
  }
  return FALSE;
}
