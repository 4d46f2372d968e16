/* Templates, controls and strings of the custom definition managers and editors in the
 * console's own resources; only #define lines (the resource compiler reads it too). The
 * unknown status and the runtime column's yes and no are the partition module's 1020, 1113
 * and 1114, which hold the same texts. */
#ifndef ADM_CUSTOMDEF_IDS_H
#define ADM_CUSTOMDEF_IDS_H

/* Each template number is passed to the dialog base by the constructor of the class that goes with
   it; a template and its class have to change together. */
#define IDD_CUSTOM_MACRO_EDITOR      1400
#define IDD_CUSTOM_FUNCTION_EDITOR   1401
#define IDD_CUSTOM_MACRO_MANAGER     1402
#define IDD_CUSTOM_FUNCTION_MANAGER  1403

/* Managers. */
#define IDC_CD_APPLICATION           1420
/* The editors use this id for their own server combo too, and the same goes for the help button,
   so the editor templates must carry both numbers. */
#define IDC_CD_SERVER                1422
#define IDC_CD_NEW                   1412
#define IDC_CD_EDIT                  1413
#define IDC_CD_DELETE                1414
#define IDC_CD_REFRESH               1445
#define IDC_CD_HELP                  1457
/* The manager creates this window itself in OnInitDialog and gives it this id. */
#define IDC_CD_GRID                  1219

/* Editors. */
#define IDC_CDE_SERVER_LABEL         1433
#define IDC_CDE_SCOPE                1404
/* Name to comment, 1405 to 1409, must stay consecutive and free of other controls: the macro
   editor tests for a live field with this range. */
#define IDC_CDE_NAME                 1405
#define IDC_CDE_SIGNATURE            1406
#define IDC_CDE_EXPANSION            1407
#define IDC_CDE_SPEC                 1408
#define IDC_CDE_COMMENT              1409
#define IDC_CDE_CLASS                1410
#define IDC_CDE_METHOD               1411
#define IDC_CDE_PREVIEW_LABEL1       1415
#define IDC_CDE_PREVIEW_LABEL2       1416
#define IDC_CDE_PREVIEW              1417
/* Its caption is swapped between the show and hide texts each time the preview is toggled. */
#define IDC_CDE_TOGGLE_PREVIEW       1418
#define IDC_CDE_RUNTIME              1421

/* Help topics. */
#define ADM_HELP_MACRO_MANAGER       49503
/* Help topics are handed to the dialog constructors and opened by the help button. */
#define ADM_HELP_FUNCTION_MANAGER    49504
#define ADM_HELP_FUNCTION_EDITOR     49505
#define ADM_HELP_MACRO_EDITOR        49506

#define IDS_CD_UNKNOWN               1020
#define IDS_CD_YES                   1113
#define IDS_CD_NO                    1114
#define IDS_CD_GLOBAL                2000
#define IDS_CD_SHOW_PREVIEW          2001
#define IDS_CD_HIDE_PREVIEW          2002
#define IDS_CD_CREATE_FUNCTION       2003
#define IDS_CD_QUOTE                 2004
#define IDS_CD_AS                    2005
/* Joins scope and name in the drop question; a global definition is shown without it. */
#define IDS_CD_POINT                 2006
#define IDS_CD_SPEC                  2007
#define IDS_CD_COMMENT               2008
#define IDS_CD_RUNTIME_PROPERTY      2009
#define IDS_CD_CREATE_MACRO          2010
#define IDS_CD_OPEN                  2011
#define IDS_CD_CLOSE                 2012
#define IDS_CD_COL_SCOPE             2013
#define IDS_CD_COL_NAME              2014
#define IDS_CD_COL_SIGNATURE         2015
#define IDS_CD_COL_EXPANSION         2016
#define IDS_CD_COL_SPEC              2017
#define IDS_CD_COL_COMMENT           2018
#define IDS_CD_ASK_DROP_MACRO        2019
/* Ends the drop question of functions and macros alike, after the name. */
#define IDS_CD_ASK_END               2020
#define IDS_CD_DROP_MACRO            2021
#define IDS_CD_COL_CLASS             2022
#define IDS_CD_COL_METHOD            2023
#define IDS_CD_COL_RUNTIME           2024
#define IDS_CD_ASK_DROP_FUNCTION     2025
#define IDS_CD_DROP_FUNCTION         2026
#define IDS_CD_LIST_FUNCTIONS        2027
#define IDS_CD_LIST_MACROS           2028
#define IDS_CD_CONTEXT_LOST          2052
#define IDS_CD_ASK_START             2053
#define IDS_CD_NO_APPLICATION        2055
#define IDS_CD_COL_STATUS            2089
/* Shown when OK finds a comment but an empty specification. */
#define IDS_CD_COMMENT_NEEDS_SPEC    2114
#define IDS_CD_NOT_LOADED            2116
#define IDS_CD_LOADED                2117
#define IDS_CD_REPLACED              2118
#define IDS_CD_SIGNATURE_REFUSED     2119
/* This text and the next are formatted with the application's name as their one argument, so a
   translation must keep its place. */
#define IDS_CD_REFRESHED             2120
#define IDS_CD_REFRESH_FAILED        2121
#define IDS_CD_ERROR_CAPTION         2122

#endif
