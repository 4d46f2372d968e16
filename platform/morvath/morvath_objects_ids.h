/* String ids of the object selection dialog, object rename and delete and the application and
   database commands in morvath.dll; only #define lines. */
#ifndef MORVATH_OBJECTS_IDS_H
#define MORVATH_OBJECTS_IDS_H

#define IDS_EMPTY_APPLICATION_NAME  75
#define IDS_NO_SERVER_CHOSEN        76
#define IDS_EMPTY_DATABASE_NAME     79
#define IDS_OVERWRITE_FORMAT        83
#define IDS_NAME_NOT_IN_LIST        91
#define IDS_NAME_PATH_CHARS         92
#define IDS_OBJDLG_FILES            93
#define IDS_OBJDLG_LOGIN            94
#define IDS_EMPTY_NEW_OBJECT_NAME   104
#define IDS_DELETE_OBJECT_FORMAT    105
#define IDS_DELETE_CAPTION          106
#define IDS_DELETE_APP_FORMAT       107
#define IDS_DELETE_DB_FORMAT        108
#define IDS_EMPTY_OBJECT_NAME       128
#define IDS_NO_APPLICATION_CHOSEN   225
#define IDS_NAME_TOO_LONG           475
#define IDS_TEXT_NOT_FITTING        476
#define IDS_STORAGE_TYPE_2          500
#define IDS_STORAGE_TYPE_1          501
#define IDS_STORAGE_TYPE_0          502

#endif
