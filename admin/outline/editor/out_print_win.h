// Printing the outline from the editor: the options dialog "OUT_PRINT", the printing loop on
// the console's printer with the modeless cancel dialog "OUT_PRINTABORT" and its abort procedure.
#ifndef OUT_PRINT_WIN_H
#define OUT_PRINT_WIN_H

#include <windows.h>

#include "out_print.h"

// The print command of the draw window; 0 when printed, 1 when the dialog was cancelled,
// the printer refused or the user cancelled the print.
int outPrintOutline(HWND draw);
INT_PTR CALLBACK outPrintDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK outPrintCancelDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
BOOL CALLBACK outPrintAbortProc(HDC dc, int code);
void outShowPrinterName(HWND dlg);

// Prints the document's outline into dc, which any device may stand behind (a printer, a
// metafile), with the metrics of the font selected there; the walk's result, or
// OUT_ERR_ARGUMENT when the device's lines do not fit its page.
int outPrintOutlineToDC(HDC dc, OutlineDocument *doc, PrintOptions *options);

#endif
