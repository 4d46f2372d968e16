/* Strings of the database operation dialogs in morvath.dll; only #define lines. */
#define IDS_DBOPS_NAME_MISSING      168
/* Archive and restore strings come in pairs, the restore id one above the archive id: titles 169
   and 170, option labels 171 and 172. */
#define IDS_ARCHIVE_TITLE           169
#define IDS_RESTORE_TITLE           170
#define IDS_ARCHIVE_OPTION_LABEL    171
#define IDS_RESTORE_OPTION_LABEL    172
#define IDS_DEFCALC_TEXT_MISSING    179
#define IDS_DEFCALC_SCRIPT_MISSING  180
/* The three data status ids are consecutive, 206 to 208. */
#define IDS_DATASTATUS_NONE         206
#define IDS_DATASTATUS_INPUT        207
#define IDS_DATASTATUS_CALCULATED   208
#define IDS_RESTORE_QUESTION        211
#define IDS_RESTORE_QUESTION_TITLE  212
#define IDS_ARCHIVE_EXISTS          232
#define IDS_ARCHIVE_EXISTS_TITLE    233
#define IDS_DEFAULT_CALC_ENTRY      429
