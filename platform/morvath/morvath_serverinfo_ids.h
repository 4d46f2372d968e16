/* String ids of the server information sheet in morvath.dll; only #define lines. */
#define IDS_SI_FLAG_MULTIPROCESSOR   268
#define IDS_SI_FLAG_NETWORK          269
#define IDS_SI_FLAG_MOUSE            270
#define IDS_SI_FLAG_REMOTE           271
#define IDS_SI_STATUS_NOT_LOADED     272
#define IDS_SI_STATUS_LOADING        273
#define IDS_SI_STATUS_LOADED         274
#define IDS_SI_STATUS_UNLOADING      275
#define IDS_SI_CLOSE                 473
#define IDS_SI_REFRESH               474
#define IDS_SI_CAPTION               503
