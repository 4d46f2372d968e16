/* Resource names and ids of tollrick.dll, the console's dialog, menu and icon library.
   Included by the resource script and by the console; only #define lines. */
#ifndef TOLLRICK_IDS_H
#define TOLLRICK_IDS_H

#define TOLLRICK_FILE_NAME "tollrick.dll"

/* Menus (by name) and the position of each one's Window popup. */
#define TOLLRICK_MENU_INIT   "MdiMenuInit"
#define TOLLRICK_MENU_REPORT "MdiMenuReport"
#define TOLLRICK_MENU_FOLDER "MdiMenuFolder"
#define TOLLRICK_MENU_LOG    "MdiMenuLog"
#define TOLLRICK_WINDOWPOS_INIT   3
#define TOLLRICK_WINDOWPOS_REPORT 3
#define TOLLRICK_WINDOWPOS_FOLDER 5
#define TOLLRICK_WINDOWPOS_LOG    1

/* Icons, bitmaps and the frame resource. */
#define TOLLRICK_ICON_REPORT        "Report_ICON"
#define TOLLRICK_ICON_LOG           "Log_ICON"
#define TOLLRICK_ICON_FOLDERLOCAL   "FOLDERLOCAL_ICON"
#define TOLLRICK_ICON_FOLDERSERVER  "FOLDERSERVER_ICON"
#define TOLLRICK_ICON_FRAME         "PELWICK_ICON"
#define TOLLRICK_BITMAP_STARTUP     "STARTUP_BITMAP"
/* Frame resource id: an icon and a title string under this id. */
#define TOLLRICK_IDR_FRAME          2

/* Dialog templates (by name). */
#define TOLLRICK_DLG_STARTUP "ADM_STARTUP"
#define TOLLRICK_DLG_ABOUT   "ABOUT_DLG"
#define TOLLRICK_DLG_LOGOUT  "ADM_LOGOUT"
#define TOLLRICK_DLG_DBSELECT "ADM_DBSELECT"

/* Controls of "ABOUT_DLG". */
#define IDC_ABOUT_PICTURE  102
#define IDC_ABOUT_TEXT     103

/* Controls of "ADM_LOGOUT". */
#define IDC_LOGOUT_SERVER  101
#define IDC_LOGOUT_USER    102

/* Controls of "ADM_DBSELECT"; the prompt's text is a format with one "%s". */
#define IDC_DBSEL_PROMPT      101
#define IDC_DBSEL_SERVERSIDE  102
#define IDC_DBSEL_CLIENTSIDE  103
#define IDC_DBSEL_SERVERLABEL 104
#define IDC_DBSEL_SERVER      105
#define IDC_DBSEL_APPLICATION 106
#define IDC_DBSEL_DATABASE    107
#define IDC_DBSEL_LOGIN       108

/* Help button of every console dialog. */
#define IDC_DLG_HELP       998

/* Commands handled by the console's dispatcher. */
#define IDM_NEW_APPLICATION     1
#define IDM_NEW_DATABASE        2
#define IDM_NEW_CALCSCRIPT      3
#define IDM_NEW_REPORTSCRIPT    4
#define IDM_NEW_RULESFILE       5
#define IDM_FILE_OPEN           6
#define IDM_FILE_SAVE           7
#define IDM_FILE_SAVEAS         8
#define IDM_FILE_CLOSE          9
#define IDM_OBJECT_COPY         10
#define IDM_OBJECT_RENAME       11
#define IDM_OBJECT_DELETE       12
#define IDM_OBJECT_UNLOCK       13
#define IDM_FILE_IMPORT         14
#define IDM_FILE_EXPORT         15
#define IDM_PRINT_SETUP         17
#define IDM_EXIT                22
#define IDM_SERVER_CONNECT      30
#define IDM_SERVER_DISCONNECT   31
#define IDM_SERVER_INFO         32
#define IDM_SERVER_SETTINGS     33
#define IDM_SERVER_VIEWLOG      34
#define IDM_SERVER_DELETELOG    35
#define IDM_SUBST_VARIABLES     36
#define IDM_HELP_CONTENTS       37
#define IDM_HELP_SUPPORT        39
#define IDM_HELP_FUNCTIONS      40
#define IDM_HELP_CALCCOMMANDS   41
#define IDM_HELP_REPORTCOMMANDS 42
#define IDM_ABOUT               43
#define IDM_WINDOW_TILEVERT     44
#define IDM_WINDOW_TILEHORZ     45
#define IDM_WINDOW_CASCADE      46
#define IDM_WINDOW_ARRANGE      47
#define IDM_HELP_ADMINLANGUAGE  48
#define IDM_HELP_QORCMD         49
#define IDM_DB_SETTINGS         202
#define IDM_DB_COPY             203
#define IDM_DB_RENAME           204
#define IDM_DB_DELETE           205
#define IDM_DB_INFO             206
#define IDM_DB_CLEARALL         207
#define IDM_DB_CLEARUPPER       208
#define IDM_DB_CLEARNONINPUT    209
#define IDM_DB_DATALOAD         210
#define IDM_DB_LOADUNLOAD       211
#define IDM_DB_EXPORT           212
#define IDM_DB_SETALIAS         213
#define IDM_DB_CALCULATE        214
#define IDM_DB_ARCHIVE          215
#define IDM_DB_RESTORE          216
#define IDM_DB_DEFAULTCALC      217
#define IDM_DB_NOTE             218
#define IDM_DB_LINKEDOBJECTS    219
#define IDM_APP_SETTINGS        222
#define IDM_APP_COPY            223
#define IDM_APP_RENAME          224
#define IDM_APP_DELETE          225
#define IDM_APP_LOADUNLOAD      226
#define IDM_APP_INFO            227
#define IDM_APP_VIEWLOG         228
#define IDM_APP_DELETELOG       229
#define IDM_PARTITION_MANAGER   230
#define IDM_REPLICATE_TO        231
#define IDM_REPLICATE_FROM      232
#define IDM_OUTLINE_SYNC        233
#define IDM_LOCATION_ALIASES    234
#define IDM_SEC_USERSGROUPS     240
#define IDM_SEC_APPACCESS       241
#define IDM_SEC_DBACCESS        242
#define IDM_SEC_FILTERS         243
#define IDM_SEC_SESSIONS        244
#define IDM_SEC_INACTIVEUSERS   245
#define IDM_SEC_LOCKS           246
#define IDM_MACRO_MANAGER       32775
#define IDM_FUNCTION_MANAGER    32776

/* Commands in the console's menus that only the editors handle. */
#define IDM_PRINT               16
#define IDM_EDIT_DELETE         27
#define IDM_EDIT_FIND           28
#define IDM_EDIT_REPLACE        29
#define IDM_EDITOR_18           18
#define IDM_EDITOR_19           19
#define IDM_EDITOR_20           20
#define IDM_EDITOR_21           21
#define IDM_REFRESH_FUNCTIONS   32772
#define IDM_REFRESH_MACROS      32773
#define IDM_REPORT_OPTIONS      261
#define IDM_REPORT_SELECTDB     262
#define IDM_REPORT_RUN          263
#define IDM_EDIT_COPY           57634
#define IDM_EDIT_CUT            57635
#define IDM_EDIT_PASTE          57637
#define IDM_EDIT_UNDO           57643

/* Posted by the console to a dialog whose help key was pressed. */
#define IDM_DIALOG_HELP         998

#endif
