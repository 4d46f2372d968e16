#include <windows.h>

/* The library is resources only: nothing to set up or tear down, so loading never fails. */
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}
