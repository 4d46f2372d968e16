/* String ids of the substitution-variables and location-alias dialogs in morvath.dll; only #define lines. */
#define IDS_BAD_VARIABLE_NAME        468
#define IDS_BAD_ALIAS_NAME           491
#define IDS_EMPTY_ALIAS_USER         492
#define IDS_EMPTY_ALIAS_PASSWORD     493
#define IDS_EMPTY_ALIAS_NAME         494
