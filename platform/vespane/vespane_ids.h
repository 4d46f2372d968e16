/* Resource numbers of vespane.dll, the rules editor's library. */
#ifndef VESPANE_IDS_H
#define VESPANE_IDS_H

/* Strings */
#define IDS_DAT_LABEL_C          24
/* The string numbers of the library are spread over this header, vespane_fields.h,
   vespane_options_ids.h and vespane_records.h. Check a new number against the four of them; 102 is
   the one number with two names. */
#define IDS_DAT_LABEL_C2         26
#define IDS_DAT_NO_DATABASE      87
#define IDS_DAT_SOURCE_MISSING   95
#define IDS_DAT_BAD_BUILD_HEADER 103
#define IDS_DAT_NO_SOURCES       116
#define IDS_DAT_NO_RECORDS       117
#define IDS_DAT_DATA_FIELD       142
#define IDS_DAT_FIELD            177
#define IDS_DAT_OVERFLOW         185
#define IDS_DAT_TOO_MANY_FIELDS  190

/* "DAT_SQL": the SQL data source */
#define IDC_DATSQL_SOURCES   101
#define IDC_DATSQL_A         102
#define IDC_DATSQL_B         103
#define IDC_DATSQL_C         104
#define IDC_DATSQL_D         105
#define IDC_DATSQL_E         106
#define IDC_DATSQL_F         107
#define IDC_DATSQL_KEEP      108
/* Each label is its control plus 7: 102 has label 109 and 105 has label 112. The rule ends there,
   as 106 plus 7 is 113, which is IDC_DATSQL_G. */
#define IDC_DATSQL_LABEL_A   109
#define IDC_DATSQL_LABEL_B   110
#define IDC_DATSQL_LABEL_C   111
#define IDC_DATSQL_LABEL_D   112
#define IDC_DATSQL_G         113
#define IDC_DATSQL_HELP      998

/* "DAT_GETSQLUSER": the SQL log-in */
#define IDC_DATLOGIN_USER        101
#define IDC_DATLOGIN_PASSWORD    102
/* Server, login, application and database have the same numbers, 103 to 106, in "DAT_SRVRAPPDB"
   below. Renumbering one dialog alone ends that match. */
#define IDC_DATLOGIN_SERVER      103
#define IDC_DATLOGIN_LOGIN       104
#define IDC_DATLOGIN_APPLICATION 105
#define IDC_DATLOGIN_DATABASE    106
#define IDC_DATLOGIN_HELP        998

/* "DAT_VERIFY": the verification results */
#define IDC_DATVER_ENTRIES  101
#define IDC_DATVER_LINES    102
#define IDC_DATVER_AGAIN    103
#define IDC_DATVER_KIND     104
#define IDC_DATVER_HEADER   105
#define IDC_DATVER_NAMES    106
#define IDC_DATVER_HELP     998

/* The rules editor's window: strings, commands of "MdiMenuDPrep" and toolbar buttons */
#define IDS_DAT_CANNOT_READ      3
#define IDS_DAT_UNDO_NOTHING     33
#define IDS_DAT_OLD_SQL          92
#define IDS_DAT_OLD_SQL_CAPTION  93
#define IDS_DAT_NOT_ACTIVE       94
#define IDS_DAT_VIEW_MEMORY      97
#define IDS_DAT_TITLE            141
#define IDS_DAT_NEW_TITLE        181

/* These numbers belong to this editor's window. The calc editor uses some of them for other
   commands: 331 is DAT_CMD_JOIN here and CLB_CMD_NEXTERROR there, so a command number has to be
   read together with the window it came from. */
#define DAT_CMD_FILEATTR      301
#define DAT_CMD_VERIFY        303
#define DAT_CMD_ASSOCIATE     304
#define DAT_CMD_GLOBAL        305
#define DAT_CMD_DIMBUILD      306
#define DAT_CMD_OPENDATA      320
#define DAT_CMD_OPENSQL       321
#define DAT_CMD_JOIN          331
#define DAT_CMD_SPLIT         332
#define DAT_CMD_CREATE        333
#define DAT_CMD_FIELDPROP     335
#define DAT_CMD_MOVE          337
#define DAT_CMD_CREATETEXT    338
#define DAT_CMD_RECSELECT     350
#define DAT_CMD_RECREJECT     351
#define DAT_CMD_VIEWCOUNT     352
#define DAT_CMD_TOOLBAR       370
#define DAT_CMD_SHOWIGNORED   371
#define DAT_CMD_GRIDOPTION    372
#define DAT_CMD_SOURCETEXT    373
#define DAT_CMD_DATALOADVIEW  374
#define DAT_CMD_DIMBUILDVIEW  375
/* The same number as IDM_EDIT_UNDO in tollrick_ids.h and CLB_CMD_UNDO in tormaveld_ids.h. */
#define DAT_CMD_UNDO          57643

/* "DAT_SRVRAPPDB": the database of an SQL source */
#define IDC_DATDB_SERVER      103
#define IDC_DATDB_LOGIN       104
#define IDC_DATDB_APPLICATION 105
#define IDC_DATDB_DATABASE    106
#define IDC_DATDB_HELP        998

#include "vespane_fields.h"

#endif
