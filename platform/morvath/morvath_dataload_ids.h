/* String ids of the data-load dialog in morvath.dll; only #define lines. */
#define IDS_DLOAD_NO_RULES           131
#define IDS_DLOAD_SQL_NEEDS_RULES    132
#define IDS_DLOAD_BUILD_NEEDS_RULES  133
#define IDS_DLOAD_NEED_ERROR_FILE    134
#define IDS_DLOAD_NO_FILES           135
#define IDS_DLOAD_BAD_FILE_TYPE      136
#define IDS_DLOAD_NO_DATABASE        137
#define IDS_DLOAD_NOTHING_TO_DO      159
#define IDS_DLOAD_BAD_ERROR_FILE     227
#define IDS_DLOAD_NAME_REFUSED       231
#define IDS_DLOAD_ERROR_FILE_EXISTS  242
#define IDS_DLOAD_ERROR_FILE_CAPTION 243
#define IDS_DLOAD_RUN_PENDING        3140
