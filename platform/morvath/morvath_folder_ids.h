/* String ids of the console's folder services in morvath.dll; only #define lines. */
#define IDS_FOLDER_NEW            44
#define IDS_FOLDER_DATABASES      95
#define IDS_FOLDER_OPEN           97
#define IDS_FOLDER_RUN            98
#define IDS_FOLDER_HELP           99
#define IDS_FOLDER_LOCK           100
#define IDS_FOLDER_CALC_LABEL     109
#define IDS_FOLDER_REPORT_LABEL   110
#define IDS_FOLDER_RULES_LABEL    111
#define IDS_FOLDER_OUTLINE_LABEL  112
#define IDS_FOLDER_APPLICATIONS   113
