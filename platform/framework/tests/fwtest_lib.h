// The exports of the framework's test library: a library with its own application object
// whose frame holds a tree view and a nested splitter with a form view.
#ifndef FWTEST_LIB_H
#define FWTEST_LIB_H

#include <windows.h>

#define FWTEST_FRAME_CLASS "QORFWTESTFRAME"

extern "C" {
// How many times the library's InitInstance ran (the call itself starts nothing).
typedef int(WINAPI* FwtStartCountFn)();
// Starts the library, creates its frame once and shows it; the frame's window.
typedef HWND(WINAPI* FwtShowFrameFn)();
// Whether the library's framework has an object attached to the window.
typedef BOOL(WINAPI* FwtOwnsWindowFn)(HWND);
// The runtime class name of the library's object on the window, or "".
typedef const char*(WINAPI* FwtClassOfFn)(HWND);
// The command ids the frame's command target (the tree view) received.
typedef int(WINAPI* FwtTreeCommandsFn)(UINT* ids, int max);
}

#endif
