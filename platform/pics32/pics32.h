/* PICS32: the picture controls of the console: the text view "fpViewText" that shows the
   lines its parent hands it, and the date control of the log date dialog. Exported by
   ordinal only; picsInitialize (187) registers both classes for the whole process. */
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

/* Text view. Style bit FPVT_STYLE_PARENTLINES: the lines come from the parent, which the view
   asks for its dimensions (FPVT_GETDIMENSIONS, once created and on every resize) and for each
   line it shows (FPVT_GETLINE, buffer of at least widest + 1 bytes). */
#define PICS_VIEWTEXT_CLASS      "fpViewText"
#define FPVT_STYLE_PARENTLINES   0x0001L
#define FPVT_GETDIMENSIONS       1296
#define FPVT_GETLINE             1297
typedef struct FPVT_DIMENSIONS {
    short widest;     /* bytes of the longest line + 1 */
    short lineCount;
} FPVT_DIMENSIONS;
typedef struct FPVT_LINEREQUEST {
    short line;       /* from 0 */
    char *buffer;     /* the parent copies the line here, NUL-terminated */
} FPVT_LINEREQUEST;

/* Lines pushed into the view (the view keeps copies; a cleared view no longer asks its
   parent): FPVT_CLEAR empties it; FPVT_ADDLINE appends the text of lParam and returns its
   line number; FPVT_SETATTRIBUTES takes FPVT_ATTRIBUTE_COUNT colour words at lParam, -1 for
   the system colour (text, background, selected text, selected background, frame, two
   reserved); FPVT_SETTABWIDTH the tab stop in characters (wParam); FPVT_SETMARGIN the left
   margin in pixels (wParam); FPVT_UPDATE shows the lines pushed (after WM_SETREDRAW).
   FPVT_GETLINECOUNT and FPVT_GETLINETEXT (wParam line, lParam buffer of widest bytes) read
   the lines back. */
#define FPVT_ADDLINE             1024
#define FPVT_CLEAR               1025
#define FPVT_UPDATE              1033
#define FPVT_SETTABWIDTH         1036
#define FPVT_SETATTRIBUTES       1037
#define FPVT_SETMARGIN           1040
#define FPVT_GETLINECOUNT        1041
#define FPVT_GETLINETEXT         1042
#define FPVT_ATTRIBUTE_COUNT     7
#define FPVT_ATTR_TEXT           0
#define FPVT_ATTR_BACK           1
#define FPVT_ATTR_SELECTTEXT     2
#define FPVT_ATTR_SELECTBACK     3

/* Date control: PICS_DATE_GET fills and PICS_DATE_SET takes the date of lParam. It shows
   the date in its picture ("yyyy", "yy", "mmm" month name, "mm", "dd"; other characters as
   they stand); Left and Right choose a field, Up and Down or digits change it. */
#define PICS_DATE_CLASS          "picsDate"
#define PICS_DATE_GET            0x489
#define PICS_DATE_SET            0x48A
typedef struct PICS_DATE {
    WORD month;
    WORD day;
    WORD year;
} PICS_DATE;

#ifdef __cplusplus
extern "C" {
#endif

typedef BOOL (*PicsInitializeFn)(void);
typedef BOOL (*PicsSetDatePictureFn)(HWND dateControl, const char *picture);
typedef BOOL (*PicsSetMonthNamesFn)(HWND dateControl, const char *monthNames);

/* Called once at start-up without arguments; registers the two controls. */
PICSAPI BOOL picsInitialize(void);
/* Date control: its picture text (at most 128 characters). */
PICSAPI BOOL picsSetDatePicture(HWND dateControl, const char *picture);
/* Date control: twelve zero-terminated month names one after another. */
PICSAPI BOOL picsSetMonthNames(HWND dateControl, const char *monthNames);

#ifdef __cplusplus
}
#endif

#endif
