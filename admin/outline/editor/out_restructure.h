// "OUT_RESTRUCTURE": how a restructure of the saved outline keeps the server's data.
#ifndef OUT_RESTRUCTURE_H
#define OUT_RESTRUCTURE_H

#include <windows.h>

#include <stdint.h>

// Restructure options: keep all, level-0 or input data, or discard all; the same four with
// the warning about hybrid analysis; no restructure needed.
enum {
  OUT_RS_KEEP_ALL = 1,
  OUT_RS_DISCARD_ALL = 2,
  OUT_RS_KEEP_LEVEL0 = 3,
  OUT_RS_KEEP_INPUT = 4,
  OUT_RS_NONE = 5,
  OUT_RS_DISCARD_ALL_WARN = 7,
  OUT_RS_KEEP_ALL_WARN = 6,
  OUT_RS_KEEP_LEVEL0_WARN = 8,
  OUT_RS_KEEP_INPUT_WARN = 9
};

// The dialog's parameter is the editor's draw window (window long 0 the document). Ends
// with the option, or 0 on Cancel.
INT_PTR CALLBACK outRestructureDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the dialog for the editor (child 102 its draw window) with wembrick loaded around
// it: 0 with the option; 8 cancelled; 7 no document; 9 wembrick missing.
int outRunRestructureDialog(HWND editor, uint16_t *option);

#endif
