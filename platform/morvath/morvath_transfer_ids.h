/* String ids of object transfer and locking: open, copy, import, save, save as and text
   export in morvath.dll; only #define lines. */
#ifndef MORVATH_TRANSFER_IDS_H
#define MORVATH_TRANSFER_IDS_H

/* These ids name the strings that the open, copy, import, save and export dialogs load from the
   string table of morvath.dll, so each number must match its entry there. Texts come in pairs: a
   message box text is followed by its caption, as 218 and 219, and a server-side text by its
   client-side twin, as 382 and 383. The numbers rise through the list but leave gaps. */
#define IDS_NO_EDITOR_FOR_TYPE      69
#define IDS_SERVER_NOT_CONNECTED    81
#define IDS_OPEN_NO_LOCK            114
#define IDS_OPEN_NO_LOCK_CAPTION    115
#define IDS_OUTLINE_LOCKED_OTHER    138
#define IDS_OUTLINE_LOCK            139
#define IDS_OUTLINE_LOCK_CAPTION    140
#define IDS_UNLOCK_OLD              181
#define IDS_UNLOCK_OLD_CAPTION      182
#define IDS_TARGET_LOCKED_OTHER     217
#define IDS_REPLACE_TARGET          218
#define IDS_REPLACE_TARGET_CAPTION  219
#define IDS_TARGET_OPEN_ELSEWHERE   220
/* The filter ids run from 370 to 381 with no name for 376, so a loop from the first to the last
   would ask for an id that is not defined here. */
#define IDS_FILTER_OUTLINE          370
#define IDS_FILTER_CALC             371
#define IDS_FILTER_REPORT           372
#define IDS_FILTER_RULES            373
#define IDS_FILTER_STRUCT_TEXT      374
#define IDS_FILTER_ALIAS_TABLE      375
#define IDS_FILTER_WK4              377
#define IDS_FILTER_WK3              378
#define IDS_FILTER_WK1              379
#define IDS_FILTER_XLS              380
#define IDS_FILTER_TEXT             381
/* In each of the seven server and client pairs the client id is the server id plus one, as 397 and
   398; renumbering one half means renumbering the other. */
#define IDS_OPEN_SERVER_SIDE        382
#define IDS_OPEN_CLIENT_SIDE        383
#define IDS_OUTLINE_SERVER_SIDE     384
#define IDS_OUTLINE_CLIENT_SIDE     385
#define IDS_LOAD_SERVER_SIDE        388
#define IDS_LOAD_CLIENT_SIDE        389
#define IDS_SAVE_SERVER_SIDE        390
#define IDS_SAVE_CLIENT_SIDE        391
#define IDS_OPEN_TITLE              392
#define IDS_COPY_SERVER_SIDE        393
#define IDS_COPY_CLIENT_SIDE        394
#define IDS_EXPORT_SERVER_SIDE      395
#define IDS_EXPORT_CLIENT_SIDE      396
#define IDS_EXPORT_SERVER_SIDE2     397
#define IDS_EXPORT_CLIENT_SIDE2     398
#define IDS_EXPORT_TEXT_TITLE       399
#define IDS_EXPORT_ALIAS_TITLE      400
#define IDS_OUTLINE_TITLE           409
#define IDS_SAVEAS_TITLE            410
#define IDS_LOAD_TITLE              412
#define IDS_RULES_TITLE             413
#define IDS_COPY_TITLE              414
#define IDS_COPY_FROM_FORMAT        415
#define IDS_COPY_TO                 416
#define IDS_VERIFY_WARNINGS         455
#define IDS_VERIFY_ERRORS           456
#define IDS_WRITER_FAILED           472
#define IDS_CLIENT_PATH_TOO_LONG    533

#endif
