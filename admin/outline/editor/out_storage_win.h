// The outline editor's storage dialogs: dense/sparse storage with its recommendation, the
// check before a save, and the dynamic time series of the time dimension.
#ifndef OUT_STORAGE_WIN_H
#define OUT_STORAGE_WIN_H

#include <windows.h>

// 0 to go on with the save, 1 to stop it.
int outCheckStorageBeforeSave(HWND editor);

// "OUT_DATASTORAGE"; the parameter is the draw window.
INT_PTR CALLBACK outDataStorageDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Runs "OUT_DATASTORAGE" over the draw window's outline.
INT_PTR outDataStorageDialog(HWND drawWindow);

// "OUT_DTSINFO" over the draw window's outline; 0 when OK changed the series.
INT_PTR outDtsDialog(HWND drawWindow);
INT_PTR CALLBACK outDtsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#endif
