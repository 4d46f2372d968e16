/* String ids of the console's application and database commands in morvath.dll; only #define lines. */
#define IDS_LOAD_APP_QUESTION        116
/* Each question is followed by its caption, from 116 and 117 for loading an application to 122 and
   123 for unloading a database. */
#define IDS_LOAD_APP_CAPTION         117
#define IDS_UNLOAD_APP_QUESTION      118
#define IDS_UNLOAD_APP_CAPTION       119
#define IDS_LOAD_DB_QUESTION         120
#define IDS_LOAD_DB_CAPTION          121
#define IDS_UNLOAD_DB_QUESTION       122
#define IDS_UNLOAD_DB_CAPTION        123
#define IDS_CLEAR_DONE               204
#define IDS_CLEAR_DONE_CAPTION       205
#define IDS_CLEAR_ALL_QUESTION       238
#define IDS_CLEAR_UPPER_QUESTION     239
#define IDS_CLEAR_NONINPUT_QUESTION  240
/* A single caption id follows the three clear questions, unlike the pairs above. */
#define IDS_CLEAR_CAPTION            241
#define IDS_SVRSET_TIME_ORDER        332
#define IDS_SVRSET_CAPTION           333
#define IDS_SVRSET_BAD_NUMBER        465
