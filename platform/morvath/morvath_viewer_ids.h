/* String ids of the log and report viewer and of text printing (morvath.dll). */
#ifndef MORVATH_VIEWER_IDS_H
#define MORVATH_VIEWER_IDS_H

#define IDS_DELETE_LOG_QUESTION   148
#define IDS_DELETE_LOG_CAPTION    149
#define IDS_REPORT_PRINT_FAILED   157
#define IDS_PRINT_FAILED          164
#define IDS_LOG_TRUNCATED         209
#define IDS_LOG_TRUNCATED_CAPTION 210
#define IDS_REPORT_VIEWER_TITLE   419
#define IDS_REPORT_PRINT_DOCUMENT 420
#define IDS_LOG_VIEWER_TITLE      423
#define IDS_DATE_PICTURE          505
#define IDS_MONTH_FIRST           506 /* 506..517: January..December */
#define IDS_LOG_DATE_BAD_MONTH    530
#define IDS_LOG_DATE_BAD_DAY      531
#define IDS_LOG_DATE_TOO_LATE     532

#endif
