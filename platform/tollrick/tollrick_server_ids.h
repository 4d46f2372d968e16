/* Controls of the server settings dialog in tollrick.dll; only #define lines. */
#define IDC_SVRSET_SERVER        101
#define IDC_SVRSET_IDLE_LOGOFF   102
#define IDC_SVRSET_IDLE_CHECK    103
#define IDC_SVRSET_PASSWORD_DAYS 104
#define IDC_SVRSET_INACTIVE_DAYS 105
#define IDC_SVRSET_LOGIN_TRIES   106
#define IDC_SVRSET_HELP          998
