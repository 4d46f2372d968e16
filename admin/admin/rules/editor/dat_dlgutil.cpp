// Helpers the rules editor's tabbed dialogs share: showing a page by its id range and filling
// a list or combo box with the dimensions a dialog offers.
#include "dat_window.h"

#include <algorithm>
#include <cstring>

namespace {

void setRange(HWND dlg, int first, int last, bool on) {
  for (int id = first; id <= last; ++id) {
    HWND control = GetDlgItem(dlg, id);
    if (!control) continue;
    EnableWindow(control, on);
    ShowWindow(control, on ? SW_SHOW : SW_HIDE);
  }
}

struct BoxMessages {
  UINT reset, add, setData, setSel;
};
const BoxMessages kListBox = {LB_RESETCONTENT, LB_ADDSTRING, LB_SETITEMDATA, LB_SETCURSEL};
const BoxMessages kComboBox = {CB_RESETCONTENT, CB_ADDSTRING, CB_SETITEMDATA, CB_SETCURSEL};

// Adds the chosen names with their item data into storage sized for them; the widest name sets
// a list box's extent, which only a list box with a horizontal scroll bar uses (its style bit
// comes and goes with the bar).
void fill(HWND box, const DatDimension* dims, bool isListBox, bool reset, DatDimensionKind kind,
          uint32_t mode, LPARAM fixedData) {
  const BoxMessages& m = isListBox ? kListBox : kComboBox;
  size_t count = 0, bytes = 0;
  for (const DatDimension* d = dims; d; d = d->next)
    if (d->name && datDimensionChosen(d, kind, mode)) {
      ++count;
      bytes += strlen(d->name) + 1;
    }
  // Redraw off: without it each item added updates the scroll bars.
  const bool hidden = (GetWindowLongPtrA(box, GWL_STYLE) & WS_VISIBLE) == 0;
  SendMessageA(box, WM_SETREDRAW, FALSE, 0);
  if (reset) SendMessageA(box, m.reset, 0, 0);
  SendMessageA(box, isListBox ? LB_INITSTORAGE : CB_INITSTORAGE, static_cast<WPARAM>(count), static_cast<LPARAM>(bytes));
  HDC dc = nullptr;
  HGDIOBJ oldFont = nullptr;
  bool measure = isListBox;
  if (measure) {
    dc = GetDC(box);
    oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(box, WM_GETFONT, 0, 0)));
  }
  LONG widest = measure && !reset ? static_cast<LONG>(SendMessageA(box, LB_GETHORIZONTALEXTENT, 0, 0)) : 0;
  for (const DatDimension* d = dims; d; d = d->next) {
    if (!d->name || !datDimensionChosen(d, kind, mode)) continue;
    LRESULT at = SendMessageA(box, m.add, 0, reinterpret_cast<LPARAM>(d->name));
    if (at < 0) continue;
    SendMessageA(box, m.setData, static_cast<WPARAM>(at), fixedData ? fixedData : reinterpret_cast<LPARAM>(d));
    if (measure) {
      SIZE size = {};
      GetTextExtentPoint32A(dc, d->name, static_cast<int>(strlen(d->name)), &size);
      widest = std::max(widest, size.cx + 4);
    }
  }
  if (SendMessageA(box, isListBox ? LB_GETCOUNT : CB_GETCOUNT, 0, 0) > 0) SendMessageA(box, m.setSel, 0, 0);
  if (measure) {
    SelectObject(dc, oldFont);
    ReleaseDC(box, dc);
    SendMessageA(box, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest), 0);
  }
  SendMessageA(box, WM_SETREDRAW, TRUE, 0);
  // Where the default procedure sees redraw on it marks the box visible: a page not shown
  // keeps its box hidden.
  if (hidden) SetWindowLongPtrA(box, GWL_STYLE, GetWindowLongPtrA(box, GWL_STYLE) & ~WS_VISIBLE);
  InvalidateRect(box, nullptr, TRUE);
}

}  // namespace

void datHideControls(HWND dlg, int first, int last) { setRange(dlg, first, last, false); }

void datShowControls(HWND dlg, int first, int last) { setRange(dlg, first, last, true); }

void datFillDimensionList(HWND box, const DatDimension* dims, int isListBox, uint32_t mode) {
  fill(box, dims, isListBox != 0, true, DAT_DIMS_ALL, mode, 0);
}

void datFillStandardDimensions(HWND box, const DatDimension* dims, int isListBox, uint32_t mode) {
  fill(box, dims, isListBox != 0, true, DAT_DIMS_STANDARD, mode, 0);
}

// Adds to what the list holds: the field-type list puts its fixed types first.
void datFillAttributeDimensions(HWND list, const DatDimension* dims, int, uint32_t mode) {
  fill(list, dims, true, false, DAT_DIMS_ATTRIBUTE, mode, 16);
}

std::string datDialogText(HWND dlg, int id) {
  HWND control = GetDlgItem(dlg, id);
  const int length = GetWindowTextLengthA(control);
  std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
  GetWindowTextA(control, &text[0], static_cast<int>(text.size()));
  text.resize(strlen(text.c_str()));
  return text;
}

void datPostSelChange(HWND dlg, int id) {
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

void datCentreOnOwner(HWND dlg) {
  RECT r, owner;
  GetWindowRect(dlg, &r);
  if (HWND parent = GetParent(dlg)) GetWindowRect(parent, &owner);
  else SystemParametersInfoA(SPI_GETWORKAREA, 0, &owner, 0);
  const int x = owner.left + ((owner.right - owner.left) - (r.right - r.left)) / 2;
  const int y = owner.top + ((owner.bottom - owner.top) - (r.bottom - r.top)) / 2;
  SetWindowPos(dlg, nullptr, x < 0 ? 0 : x, y < 0 ? 0 : y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
