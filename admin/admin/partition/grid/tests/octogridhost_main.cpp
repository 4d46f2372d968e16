// octogridhost: the partition grid in a dialog, set up as the partition dialogs set up theirs
// (one header row and column, row selection, double buffering), filled with labels and
// scrolled down a few rows, for pictures and for trying it by hand. With the argument
// "cells": the notifying grid with Japanese texts wrapped in their cells, right-aligned
// times, centred texts and picture cells.
#include <cstdio>
#include <cstring>

#include "ox_notifygrid.h"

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

// Texts in code page 932.
const char kKind[] = "\x8E\xED\x97\xDE";                                      // 種類
const char kPartition[] = "\x83\x70\x81\x5B\x83\x65\x83\x42\x83\x56\x83\x87\x83\x93";  // パーティション
const char kUpdated[] = "\x8D\x58\x90\x56\x8E\x9E\x8D\x8F";                   // 更新時刻
const char kState[] = "\x8F\xF3\x91\xD4";                                     // 状態
const char kChoice[] = "\x91\x49\x91\xF0";                                    // 選択
const char kInSync[] = "\x93\xAF\x8A\xFA\x8D\xCF\x82\xDD";                    // 同期済み
const char kOutOfSync[] = "\x96\xA2\x93\xAF\x8A\xFA";                         // 未同期
const char* const kNames[] = {
    // 東京サーバー:販売:実績 から大阪サーバー:販売:予算 への複製
    "\x93\x8C\x8B\x9E\x83\x54\x81\x5B\x83\x6F\x81\x5B\x3A\x94\xCC\x94\x84\x3A\x8E\xC0\x90\xD1\x20\x82\xA9\x82\xE7"
    "\x91\xE5\x8D\xE3\x83\x54\x81\x5B\x83\x6F\x81\x5B\x3A\x94\xCC\x94\x84\x3A\x97\x5C\x8E\x5A\x20\x82\xD6\x82\xCC"
    "\x95\xA1\x90\xBB",
    // 名古屋:在庫:月次
    "\x96\xBC\x8C\xC3\x89\xAE\x3A\x8D\xDD\x8C\xC9\x3A\x8C\x8E\x8E\x9F",
    // 福岡サーバー:会計:年次集計 の透過区域
    "\x95\x9F\x89\xAA\x83\x54\x81\x5B\x83\x6F\x81\x5B\x3A\x89\xEF\x8C\x76\x3A\x94\x4E\x8E\x9F\x8F\x57\x8C\x76"
    "\x20\x82\xCC\x93\xA7\x89\xDF\x8B\xE6\x88\xE6",
    "Sapporo:Retail:Brews",
};

// The notifying grid as a partition dialog fills it: a kind picture, a name that wraps, a
// right-aligned time, a centred state and a check box.
void FillCells(COXNotifyGrid* grid) {
  LOGFONTA font = {};
  font.lfHeight = -12;
  font.lfCharSet = SHIFTJIS_CHARSET;
  std::strcpy(font.lfFaceName, "IPAPGothic");
  grid->SetFont(&font, FALSE);
  grid->SetSelectionMode(1);
  grid->SetBodyGridLines(TRUE, FALSE);
  const char* const headers[] = {kKind, kPartition, kUpdated, kState, kChoice};
  const UINT widths[] = {36, 190, 80, 80, 44};
  for (int c = 0; c < 5; ++c) {
    grid->SetCenteredText(0, c, headers[c], FALSE);
    grid->SetColumnWidth(c, widths[c]);
  }
  static const char* const times[] = {"9:05:12", "12:34:56", "23:59:01", "0:00:30"};
  for (int r = 1; r < grid->GetRowCount(); ++r) {
    const int i = (r - 1) % 4;
    grid->SetCell(r, 0, new COXBitmapCell(214, OXCELL_ALIGN_CENTER), FALSE);
    grid->SetCellText(r, 1, kNames[i], FALSE);
    grid->SetRightAlignedText(r, 2, times[i], FALSE);
    grid->SetCenteredText(r, 3, i % 2 ? kOutOfSync : kInSync, FALSE);
    grid->SetCell(r, 4, new COXBitmapCell(i % 2 ? 213 : 212, OXCELL_ALIGN_CENTER), FALSE);
    grid->SetRowHeight(r, i == 0 ? 52 : i == 2 ? 36 : 20);
  }
  grid->SetRowHeight(0, 20);
  grid->RecalcScrollBars();
  grid->Invalidate();
}

INT_PTR CALLBACK HostProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_CLOSE) {
    DestroyWindow(dialog);
    PostQuitMessage(0);
    return TRUE;
  }
  return message == WM_INITDIALOG;
}

}  // namespace

int RunCells(HINSTANCE instance);

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdLine, int) {
  COXBaseGrid::RegisterWindowClass(instance);
  if (cmdLine && std::strstr(cmdLine, "cells")) return RunCells(instance);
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

int RunCells(HINSTANCE instance) {
  HWND dialog = CreateDialogParamA(instance, MAKEINTRESOURCEA(100), nullptr, HostProc, 0);
  if (!dialog) return 1;
  SetWindowTextA(dialog, "OCTOGRID cells");
  CWnd parent;
  parent.m_hWnd = dialog;
  COXNotifyGrid grid(9, 5, 1, 0);
  if (!grid.Attach(1001, &parent)) return 1;
  FillCells(&grid);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (IsDialogMessageA(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  parent.m_hWnd = nullptr;
  return 0;
}
