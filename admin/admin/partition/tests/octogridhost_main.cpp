// octogridhost: the partition grid in a dialog, set up as the partition dialogs set up theirs
// (one header row and column, row selection, double buffering), filled with labels and
// scrolled down a few rows, for pictures and for trying it by hand.
#include <cstdio>

#include "ox_basegrid.h"

namespace {

// The base grid draws placeholders; this one labels its cells.
class LabelGrid : public COXBaseGrid {
 public:
  LabelGrid() : COXBaseGrid(60, 6, 1, 1) {}

 protected:
  void DrawCell(int row, int column, CDC* dc, int x, int y) override {
    char text[32];
    if (row == 0 && column == 0)
      text[0] = 0;
    else if (row == 0)
      std::snprintf(text, sizeof text, "Column %d", column);
    else if (column == 0)
      std::snprintf(text, sizeof text, "%d", row);
    else
      std::snprintf(text, sizeof text, "Cell %d.%d", row, column);
    dc->TextOut(x, y, text);
  }
};

INT_PTR CALLBACK HostProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_CLOSE) {
    DestroyWindow(dialog);
    PostQuitMessage(0);
    return TRUE;
  }
  return message == WM_INITDIALOG;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  COXBaseGrid::RegisterWindowClass(instance);
  HWND dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(100), nullptr, HostProc, 0);
  if (!dialog) return 1;
  CWnd parent;
  parent.m_hWnd = dialog;
  LabelGrid grid;
  if (!grid.Attach(1001, &parent)) return 1;
  grid.SetSelectionMode(1);
  grid.SetDoubleBuffer(TRUE);
  grid.SetSelectionBackground(GetSysColor(COLOR_HIGHLIGHT), FALSE);
  grid.SetSelectionText(GetSysColor(COLOR_HIGHLIGHTTEXT), FALSE);
  grid.SetColumnWidth(0, 40);
  for (int c = 1; c < grid.GetColumnCount(); ++c) grid.SetColumnWidth(c, 100);
  for (int r = 0; r < grid.GetRowCount(); ++r) grid.SetRowHeight(r, 20);
  grid.RecalcScrollBars();
  for (int i = 0; i < 5; ++i) grid.SendMessage(WM_VSCROLL, SB_LINEDOWN);
  grid.Invalidate();
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (IsDialogMessageA(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  parent.m_hWnd = nullptr;
  return 0;
}
