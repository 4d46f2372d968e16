// The outline editor's console entry points until its window lands.
#include "adm_entry.h"

BOOL outIsInPlaceEdit(HWND) { return FALSE; }

int outGetMenuPosition(HWND, int) { return 0xFFFF; }

void outGetEditorMenu(HWND, HMENU* out) { *out = nullptr; }
