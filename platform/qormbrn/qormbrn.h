/* QORMBRN: the member-list control library ("qORMbrList"). */
#ifndef QORMBRN_H
#define QORMBRN_H

#include <windows.h>
#include <stdint.h>

#ifdef QORMBRN_BUILD
#define MLBAPI __declspec(dllexport)
#else
#define MLBAPI __declspec(dllimport)
#endif

#define MLB_WINDOW_CLASS "qORMbrList"
/* Registered message the control sends its owner for each row it draws or acts on. */
#define MLB_SELECT_MESSAGE "qORMemberSelect"

/* Besides these the control answers the list-box messages: LB_RESETCONTENT, LB_GETCOUNT,
   LB_SETSEL, LB_GETSEL, LB_GETSELCOUNT, LB_GETSELITEMS, LB_SETCURSEL, LB_GETCURSEL,
   LB_SETTOPINDEX, LB_GETTOPINDEX, LB_SETCARETINDEX, LB_GETCARETINDEX, LB_GETITEMDATA,
   LB_GETITEMRECT, LB_GETITEMHEIGHT, LB_ITEMFROMPOINT, LB_SETHORIZONTALEXTENT, and
   LB_FINDSTRING with wParam -1 and lParam a member pointer (the row showing it, or LB_ERR). */
#define MLB_INSERTMEMBER 1125 /* wParam row or -1 to append, lParam member: new row, LB_ERR */
#define MLB_DELETEROW    1126 /* wParam row: rows left, LB_ERR for a bad row */
#define MLB_GETMEMBER    1127 /* wParam row: the row's member, -1 for a bad row */

/* WM_COMMAND notifications to the owner (high word of wParam). Selection and double-click
   come with the control's window in lParam as from a list box; expand and collapse with the
   row in lParam. */
#define MLBN_SELCHANGE 1
#define MLBN_DBLCLK    2
#define MLBN_EXPAND    100
#define MLBN_COLLAPSE  101

/* Row states the owner answers. */
#define MLB_STATE_LEAF      1
#define MLB_STATE_EXPANDED  2
#define MLB_STATE_COLLAPSED 3

/* The request of the registered message (wParam = row): the control fills control and clears
   the rest; the owner fills text (valid during the call), indent and state. */
typedef struct MemberListItem {
    HWND control;
    int32_t indent;
    uint32_t state;
    char *text;
    uint32_t reserved[3];
} MemberListItem;

#ifdef __cplusplus
extern "C" {
#endif

/* Registers the "qORMbrList" class (a second call finds it registered); 1 when ready. */
MLBAPI int mlbInitialize(void);

#ifdef __cplusplus
}
#endif

#endif
