/* The database information dialog's grid headers in the console's own strings; only #define
 * lines (the resource compiler reads it too). The volume headers are the database settings
 * sheet's (2039-2042), "名前" the custom definitions' (2014), "値" the server information's
 * (2036). */
#define IDS_DBI_COL_PARAMETER    2043
#define IDS_DBI_COL_TYPE         2044
#define IDS_DBI_COL_SIZE         2045
#define IDS_DBI_COL_STATUS       2046
#define IDS_DBI_COL_OPERATION    2047
#define IDS_DBI_COL_USER         2048
#define IDS_DBI_COL_START        2049
#define IDS_DBI_COL_END          2050
#define IDS_DBI_COL_NOTE         2051
