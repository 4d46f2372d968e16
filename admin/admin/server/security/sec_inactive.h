// The inactive users of a server ("SEC_INACTIVEUSERS" of the security library): a supervisor
// makes selected ones active again.
#ifndef SEC_INACTIVE_H
#define SEC_INACTIVE_H

#include <windows.h>

// Private message, posted by the dialog to itself: (re)fill the list from the server.
#define SEC_INACTIVE_FILL (WM_USER + 260)

// Parameter: a state (mode 0) naming the connection. While the dialog is open the state's
// user record holds the server's array of user records, each list entry the address of its
// record. Activate clears the inactive flag of the selected users one by one in list order,
// stops at the first the server refuses, and reads the list again. Its calls go through
// secUserApi().
INT_PTR CALLBACK secInactiveUsersDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

#endif
