// Templates of the dialog and property-sheet tests.
#ifndef FWDLG_RES_H
#define FWDLG_RES_H

#define IDD_FWDLG_CONTROLS 300
#define IDD_FWDLG_PAGE_A 301
#define IDD_FWDLG_PAGE_B 302
#define IDD_FWDLG_PAGE_C 303

#define IDC_FWDLG_RADIO1 1001
#define IDC_FWDLG_RADIO2 1002
#define IDC_FWDLG_RADIO3 1003
#define IDC_FWDLG_AFTER 1004
#define IDC_FWDLG_CHECK 1005
#define IDC_FWDLG_TRISTATE 1006
#define IDC_FWDLG_TEXT 1007
#define IDC_FWDLG_NUMBER 1008
#define IDC_FWDLG_COMBO 1009
#define IDC_FWDLG_LIST 1010
#define IDC_FWDLG_PAGE_EDIT 1020

// The modeless dialog with a menu and a bitmap button.
#define IDD_FWDLG_MODELESS 304
#define IDM_FWDLG_MODELESS 305
#define IDM_FWDLG_ITEM 40001
#define IDC_FWDLG_PICTURE 1021
#define IDC_FWDLG_EDIT 1022

#endif
