// The about box "ABOUT_DLG": the start-up picture with the console's build label on it.
#ifndef ADM_ABOUT_H
#define ADM_ABOUT_H

#include <windows.h>

// The label painted on the picture.
#define ADM_BUILD_LABEL "Qor65P0B143"

// Left edge of a label t pixels wide, centred in the right three fifths of a picture w wide.
inline int admAboutLabelX(int w, int t) { return 2 * w / 5 + (3 * w / 5 - t) / 2; }

INT_PTR CALLBACK admAboutDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

#endif
