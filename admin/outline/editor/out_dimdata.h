// The dialog "OUT_DIMADDDELETE" of the save road: for each dimension added or deleted since
// the outline was last saved to the server, the member that takes its data.
#ifndef OUT_DIMDATA_H
#define OUT_DIMDATA_H

#include <windows.h>

#include "out_model.h"

enum { OUT_DIMDATA_ADDED = 1, OUT_DIMDATA_DELETED = 2 };

struct DimAddDeleteEntry {
  OutlineMember *dimension;
  OutlineMember *dataMember;  // the dimension itself until the user chooses
};
// The dialog's parameter: the editor's draw window (whose document answers the list's row
// requests), the mode, and count entries.
struct DimAddDeleteRequest {
  HWND ownerView;
  uint32_t mode;
  uint32_t count;
  DimAddDeleteEntry entries[1];
};
// A request of count empty entries for the caller to fill; free with outFree.
DimAddDeleteRequest *outNewDimAddDeleteRequest(HWND ownerView, uint32_t mode, uint32_t count);

// Ends with IDOK (1) when every choice holds, IDCANCEL (2) otherwise.
INT_PTR CALLBACK outDimAddDeleteDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#endif
