/* Resource numbers of vespane.dll, the rules editor's library. */
#ifndef VESPANE_IDS_H
#define VESPANE_IDS_H

/* Strings */
#define IDS_DAT_LABEL_C          24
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
#define IDC_DATSQL_LABEL_A   109
#define IDC_DATSQL_LABEL_B   110
#define IDC_DATSQL_LABEL_C   111
#define IDC_DATSQL_LABEL_D   112
#define IDC_DATSQL_G         113
#define IDC_DATSQL_HELP      998

/* "DAT_GETSQLUSER": the SQL log-in */
#define IDC_DATLOGIN_USER        101
#define IDC_DATLOGIN_PASSWORD    102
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

#endif
