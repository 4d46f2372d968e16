// The console's side of loading outlines for other editors.
#ifndef OUT_LOAD_WIN_H
#define OUT_LOAD_WIN_H

#include <windows.h>

#include "out_lookup.h"

// The console's outline selection: 0 with a local path (ADM_CLIENT_PATH_MAX + 1 characters),
// the temporary and on-server flags; 1 cancelled, 5 missing outputs, 6 failure (a client path
// past the limit was refused with its message). The preset is read as the first choice and
// gets the user's choice back; a client path longer than its object name holds leaves it
// without a name, never with a cut one.
typedef int (*OutSelectOutlineFileFn)(void* unused, HWND window, char* path, int* temporary,
                                      int* onServer, ObjectSelection* preset);
// The console's object dialog (admSelectOutlineFile); tests may put another in its place.
extern OutSelectOutlineFileFn g_outSelectOutlineFile;

// Installs the console's selection, the client library's state and object calls, temporary
// files and the wait cursor as the loaders' hooks.
void outInstallConsoleLoadHooks();

#endif
