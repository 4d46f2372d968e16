/* PICS32: picture controls of the console (log viewer date control). Exported by ordinal only. */
#ifndef PICS32_H
#define PICS32_H

#include <windows.h>

#ifdef PICS32_BUILD
#define PICSAPI /* exported by the .def file, by ordinal only */
#else
#define PICSAPI __declspec(dllimport)
#endif

#define PICS_ORD_SETMONTHNAMES   11
#define PICS_ORD_INITIALIZE      187
#define PICS_ORD_SETDATEPICTURE  281

#ifdef __cplusplus
extern "C" {
#endif

typedef BOOL (*PicsInitializeFn)(void);

/* Called once at start-up without arguments; the result is not examined. */
PICSAPI BOOL picsInitialize(void);
/* Date control: its picture text (at most 128 characters). */
PICSAPI BOOL picsSetDatePicture(HWND dateControl, const char *picture);
/* Date control: twelve zero-terminated month names one after another. */
PICSAPI BOOL picsSetMonthNames(HWND dateControl, const char *monthNames);

#ifdef __cplusplus
}
#endif

#endif
