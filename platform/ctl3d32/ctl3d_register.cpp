// Registration of a program with the 3-D control library. The dialogs already draw with
// the system's own three-dimensional look, so registering changes nothing visible.
#define CTL3D32_BUILD
#include "ctl3d32.h"
#include "standin_trace.h"

// Ctl3dRegister
CTL3DAPI BOOL Ctl3dRegister(HINSTANCE instance)
{
    standinTrace("ctl3d32", "Ctl3dRegister");
    return instance != NULL;
}

// Ctl3dUnregister
CTL3DAPI BOOL Ctl3dUnregister(HINSTANCE instance)
{
    standinTrace("ctl3d32", "Ctl3dUnregister");
    return instance != NULL;
}

// Ctl3dAutoSubclass
CTL3DAPI BOOL Ctl3dAutoSubclass(HINSTANCE instance)
{
    standinTrace("ctl3d32", "Ctl3dAutoSubclass");
    return instance != NULL;
}

// Ctl3dSubclassDlgEx
CTL3DAPI BOOL Ctl3dSubclassDlgEx(HWND dialog, DWORD flags)
{
    (void)flags;
    (void)dialog;
    standinTrace("ctl3d32", "Ctl3dSubclassDlgEx");
    return TRUE;
}
