/* Column headers of the server information sheet's grids in the console's own resources;
 * only #define lines (the resource compiler reads it too). */
#define IDS_SI_COL_APPLICATION   2031
#define IDS_SI_COL_APP_STATUS    2032
#define IDS_SI_COL_DATABASE      2033
#define IDS_SI_COL_DB_STATUS     2034
#define IDS_SI_COL_VARIABLE      2035
#define IDS_SI_COL_VALUE         2036
