// The host's window: its books and sheets (active sheet, last script) and the journal,
// with menus for the spreadsheet commands and the composer.
#ifndef SH_WINDOW_H
#define SH_WINDOW_H

#include <windows.h>

#include "sh_host.h"

#define SH_WINDOW_CLASS "QorSheetHost"

HWND shCreateHostWindow(HINSTANCE instance, ShHost* host);
// Fills the lists again from the host.
void shRefreshHostWindow(HWND window);

#endif
