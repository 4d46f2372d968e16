/* String ids of the console's editor services in morvath.dll; only #define lines. */
#define IDS_SAVE_CHANGES_FORMAT      62
#define IDS_SAVE_CHANGES_CAPTION     63
#define IDS_UNTITLED_OBJECT          87
#define IDS_KIND_CALC_SCRIPT         213
#define IDS_KIND_REPORT_SCRIPT       214
#define IDS_KIND_RULES_FILE          215
#define IDS_KIND_OUTLINE             216
#define IDS_NO_SERVER_NAME           407
#define IDS_NO_APPLICATION_NAME      408
#define IDS_FILE_NAME_FORBIDDEN      504
