/* Dialogs of the object selection dialog, object rename and the application and database
   commands in tollrick.dll; only #define lines. */
#ifndef TOLLRICK_OBJECTS_IDS_H
#define TOLLRICK_OBJECTS_IDS_H

#define TOLLRICK_DLG_FILEOPEN     "ADMFILEOPEN"
#define TOLLRICK_DLG_COPYOBJECT   "ADMCOPYOBJECT"
#define TOLLRICK_DLG_OBJRENAME    "ADM_OBJRENAME"
#define TOLLRICK_DLG_APPNEW       "APPNEWSTORAGETYPE_DLG"
#define TOLLRICK_DLG_DBNEW        "DATABASENEW_DLG"
#define TOLLRICK_DLG_APPCOPY      "APPCOPY_DLG"
#define TOLLRICK_DLG_DBCOPY       "DBCOPY_DLG"
#define TOLLRICK_DLG_APPRENAME    "APPRENAME_DLG"
#define TOLLRICK_DLG_DBRENAME     "DBRENAME_DLG"

/* Controls of "ADMFILEOPEN" and "ADMCOPYOBJECT"; 214 of the copy is a format with one "%s". */
#define IDC_OBJDLG_SERVERSIDE   201
#define IDC_OBJDLG_CLIENTSIDE   202
#define IDC_OBJDLG_SERVER       204
#define IDC_OBJDLG_BUTTON       205
#define IDC_OBJDLG_TYPES        206
#define IDC_OBJDLG_APPLICATION  207
#define IDC_OBJDLG_DATABASE     208
#define IDC_OBJDLG_LOCK         209
#define IDC_OBJDLG_SERVERLABEL  210
#define IDC_OBJDLG_NAME         211
#define IDC_OBJDLG_LIST         212
#define IDC_OBJDLG_MULTILIST    213
#define IDC_OBJDLG_PROMPT       214

/* Controls of "ADM_OBJRENAME". */
#define IDC_OBJREN_SERVER       101
#define IDC_OBJREN_APPLICATION  102
#define IDC_OBJREN_DATABASE     103
#define IDC_OBJREN_OBJECT       104
#define IDC_OBJREN_NEWNAME      105

/* Controls of "APPNEWSTORAGETYPE_DLG". */
#define IDC_APPNEW_NAME         101
#define IDC_APPNEW_SERVERSIDE   102
#define IDC_APPNEW_CLIENTSIDE   103
#define IDC_APPNEW_SERVERLABEL  104
#define IDC_APPNEW_SERVER       105
#define IDC_APPNEW_CONNECT      106
#define IDC_APPNEW_STORAGE      107
#define IDC_APPNEW_STORAGELABEL 108

/* Controls of "DATABASENEW_DLG". */
#define IDC_DBNEW_NAME          101
#define IDC_DBNEW_SERVER        102
#define IDC_DBNEW_APPLICATION   103
#define IDC_DBNEW_NORMAL        104
#define IDC_DBNEW_SECOND        105

/* Controls of "APPCOPY_DLG" and "DBCOPY_DLG". */
#define IDC_COPY_SOURCE         101
#define IDC_COPY_TARGETAPP      102
#define IDC_COPY_NEWAPP         103
#define IDC_COPY_NEWDB          104

/* Controls of "APPRENAME_DLG" and "DBRENAME_DLG". */
#define IDC_RENAME_SERVER       101
#define IDC_RENAME_APPLICATION  102
#define IDC_RENAME_OLDNAME      103
#define IDC_RENAME_NEWNAME      104

#endif
