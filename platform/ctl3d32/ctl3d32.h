/* CTL3D32: three-dimensional dialog controls. Exported by ordinal only. */
#ifndef CTL3D32_H
#define CTL3D32_H

#include <windows.h>

#ifdef CTL3D32_BUILD
#define CTL3DAPI /* exported by the .def file, by ordinal only */
#else
#define CTL3DAPI __declspec(dllimport)
#endif

#define CTL3D_ORD_REGISTER       12
#define CTL3D_ORD_UNREGISTER     13
#define CTL3D_ORD_AUTOSUBCLASS   16
#define CTL3D_ORD_SUBCLASSDLGEX  21

#ifdef __cplusplus
extern "C" {
#endif

typedef BOOL (*Ctl3dInstanceFn)(HINSTANCE);

CTL3DAPI BOOL Ctl3dRegister(HINSTANCE instance);
CTL3DAPI BOOL Ctl3dUnregister(HINSTANCE instance);
CTL3DAPI BOOL Ctl3dAutoSubclass(HINSTANCE instance);
/* The controls of one dialog (a find or replace dialog) take the 3-D look. */
CTL3DAPI BOOL Ctl3dSubclassDlgEx(HWND dialog, DWORD flags);
typedef BOOL (*Ctl3dSubclassDlgExFn)(HWND, DWORD);

#ifdef __cplusplus
}
#endif

#endif
