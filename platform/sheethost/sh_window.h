// The host's window: its books and sheets (active sheet, last script) and the journal,
// with menus for the spreadsheet commands and the composer.
#ifndef SH_WINDOW_H
#define SH_WINDOW_H

#include <windows.h>

#include "sh_host.h"

#define SH_WINDOW_CLASS "QorSheetHost"

// The two lists, the menu commands and the prompt's edit box.
enum {
  IDC_SH_BOOKS = 100,
  IDC_SH_JOURNAL = 101,
  IDM_SH_ADD_BOOK = 1001,
  IDM_SH_ADD_SHEET,
  IDM_SH_INSERT_SHEET,
  IDM_SH_MOVE_SHEET,
  IDM_SH_COPY_SHEET,
  IDM_SH_RENAME,
  IDM_SH_CLOSE,
  IDM_SH_LOGOUT,
  IDM_SH_ACTIVATE,
  IDM_SH_LOGIN_USER,
  IDM_SH_LOGIN_SHEET,
  IDM_SH_SHEET_DATABASE,
  IDM_SH_CREATE_REGFREE = 1101,
  IDM_SH_CREATE_REGISTERED,
  IDM_SH_SHOW,
  IDM_SH_HIDE,
  IDM_SH_DESIGN_MODE,
  IDM_SH_GRAY_MENU,
  IDM_SH_API_STATUS,
  IDM_SH_QUERY_OPEN,
  IDM_SH_RELEASE,
  IDM_SH_SOURCE2,
  IDM_SH_REFUSE_CONTEXT,
  IDC_SH_PROMPT_EDIT = 200,
};

// quitOnClose: the program's window, whose closing ends the message loop.
HWND shCreateHostWindow(HINSTANCE instance, ShHost* host, bool quitOnClose);
// Fills the lists again from the host.
void shRefreshHostWindow(HWND window);

#endif
