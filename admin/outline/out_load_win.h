// The console's side of loading outlines for other editors.
#ifndef OUT_LOAD_WIN_H
#define OUT_LOAD_WIN_H

#include <windows.h>

#include "out_lookup.h"

// The console's outline selection: 0 with a local path (256 characters), the temporary
// and on-server flags; 1 cancelled, 5 missing outputs, 6 failure.
typedef int (*OutSelectOutlineFileFn)(void* unused, HWND window, char* path, int* temporary,
                                      int* onServer, ObjectSelection* preset);
// Until the console's selection is there, a stand-in that records its calls and cancels.
extern OutSelectOutlineFileFn g_outSelectOutlineFile;
struct OutSelectCall {
  HWND window;
  ObjectSelection preset;
};
unsigned outRecordedSelectCount();
const OutSelectCall* outRecordedSelect(unsigned index);
void outClearRecordedSelects();

// Installs the console's selection, the client library's state and object calls, temporary
// files and the wait cursor as the loaders' hooks.
void outInstallConsoleLoadHooks();

#endif
