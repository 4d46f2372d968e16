// The two window classes of PICS32 and the date control's set-up, inside the library.
#ifndef PICS_CONTROLS_H
#define PICS_CONTROLS_H

#include <windows.h>

HINSTANCE picsInstance();
BOOL picsRegisterViewText();
BOOL picsRegisterDate();
BOOL picsDateSetPicture(HWND control, const char* picture);
BOOL picsDateSetMonthNames(HWND control, const char* names);

#endif
