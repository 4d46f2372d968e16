/*
 * Numbers shared by the code that loads or handles the outline editor's resources and by the
 * resources compiled into the library. Both sides must be built from the same values, because a
 * compiled menu or template holds the number and not the name. Commands, property pages, dialog
 * controls and strings are separate kinds of id, so one number may occur in several of them: 300
 * is a command and also lies within the string range.
 */
#ifndef WEMBRICK_IDS_H
#define WEMBRICK_IDS_H

/* Identifiers of the outline editor resource library (wembrick.dll). */

/* Menu and accelerator commands of the outline editor. */
#define OUT_CMD_NEW_APPLICATION            1
#define OUT_CMD_NEW_DATABASE               2
#define OUT_CMD_NEW_CALC_SCRIPT            3
#define OUT_CMD_NEW_REPORT_SCRIPT          4
#define OUT_CMD_NEW_RULES_FILE             5
#define OUT_CMD_OPEN                       6
#define OUT_CMD_SAVE                       7
#define OUT_CMD_SAVE_AS                    8
#define OUT_CMD_CLOSE                      9
#define OUT_CMD_PRINT                      16
#define OUT_CMD_PRINT_SETUP                17
#define OUT_CMD_EXIT                       22
#define OUT_CMD_DELETE                     27
#define OUT_CMD_FIND                       28
#define OUT_CMD_REPLACE                    29
#define OUT_CMD_HELP_CONTENTS              37
#define OUT_CMD_HELP_SUPPORT               39
#define OUT_CMD_HELP_FUNCTIONS             40
#define OUT_CMD_HELP_CALC_COMMANDS         41
#define OUT_CMD_HELP_REPORT_COMMANDS       42
#define OUT_CMD_ABOUT                      43
#define OUT_CMD_TILE_VERTICAL              44
#define OUT_CMD_TILE_HORIZONTAL            45
#define OUT_CMD_CASCADE                    46
#define OUT_CMD_ARRANGE_ICONS              47
#define OUT_CMD_HELP_QORCMD                49
#define OUT_CMD_IMPORT_ALIASES             300
#define OUT_CMD_EXPORT_ALIASES             301
#define OUT_CMD_UPDATE_OUTLINE             302
#define OUT_CMD_FORMULA                    310
#define OUT_CMD_PROPERTIES                 311
#define OUT_CMD_ADD_CHILD                  312
#define OUT_CMD_ADD_SIBLING                313
#define OUT_CMD_PASTE_SIBLING              315
#define OUT_CMD_SORT_ASCENDING             316
#define OUT_CMD_SORT_DESCENDING            317
/* The view commands are one unbroken run, 330 to 337; the two later ones, associations and
   attribute types, sit apart at 500 and 501, so a range test on the run misses them. */
#define OUT_CMD_VIEW_CONSOLIDATION         330
#define OUT_CMD_VIEW_FORMULAS              331
#define OUT_CMD_VIEW_DIMENSION_TAGS        332
#define OUT_CMD_VIEW_TOOLBAR               333
#define OUT_CMD_VIEW_PROPERTY_BAR          334
#define OUT_CMD_VIEW_ALIASES               335
#define OUT_CMD_VIEW_MEMBER_PROPERTIES     336
#define OUT_CMD_VIEW_COMMENTS              337
#define OUT_CMD_CONFIRMATIONS              350
#define OUT_CMD_FONT                       351
#define OUT_CMD_SERVER_FORMULA_CHECK       352
#define OUT_CMD_CASE_SENSITIVE             355
#define OUT_CMD_DATA_STORAGE               356
#define OUT_CMD_ATTRIBUTE_NAMES            357
#define OUT_CMD_EXPAND_CHILDREN            360
#define OUT_CMD_EXPAND_DESCENDANTS         361
#define OUT_CMD_EXPAND_ALL                 362
#define OUT_CMD_COLLAPSE                   363
#define OUT_CMD_ALIAS_SET_TABLE            364
#define OUT_CMD_ALIAS_CREATE_TABLE         365
#define OUT_CMD_ALIAS_COPY_TABLE           366
#define OUT_CMD_ALIAS_DELETE_TABLE         367
#define OUT_CMD_ALIAS_CLEAR_TABLE          368
#define OUT_CMD_ALIAS_RENAME_TABLE         369
#define OUT_CMD_VERIFY                     370
#define OUT_CMD_GENERATE_CURRENCY          371
#define OUT_CMD_GEN_LEVEL_NAMES            374
#define OUT_CMD_TIME_SERIES                376
#define OUT_CMD_PAGE_DOWN                  401
#define OUT_CMD_PAGE_UP                    402
#define OUT_CMD_LINE_UP                    403
#define OUT_CMD_LINE_DOWN                  404
#define OUT_CMD_LEFT                       405
#define OUT_CMD_RIGHT                      406
#define OUT_CMD_HOME                       407
#define OUT_CMD_END                        408
#define OUT_CMD_VIEW_ASSOCIATIONS          500
#define OUT_CMD_VIEW_ATTRIBUTE_TYPES       501
/* The ids from here to undo exceed 32767, so they must be kept unsigned or in a wider type.
   WM_COMMAND carries the id in the low 16 bits of wParam; read as a signed 16-bit number, 57634
   would become -7902 and match no case. */
#define OUT_CMD_COPY                       57634
#define OUT_CMD_CUT                        57635
/* The two paste commands lie far apart: pasting as a child is 57637, pasting as a sibling is 315. */
#define OUT_CMD_PASTE_CHILD                57637
#define OUT_CMD_UNDO                       57643

/* Property-page templates. */
#define OUT_PAGE_MEMBER_INFO               1300
#define OUT_PAGE_ACCOUNTS_INFO             1301
#define OUT_PAGE_USER_ATTRIBUTES           1302
#define OUT_PAGE_ALIAS_COMBINATIONS        1303
#define OUT_PAGE_ATTRIBUTE_DIMENSIONS      1304
#define OUT_PAGE_MEMBER_ATTRIBUTES         1305
#define OUT_PAGE_ATTR_NAME_FORMAT          2000
#define OUT_PAGE_ATTR_CALCULATIONS         2001
#define OUT_PAGE_ATTR_BOOLEAN_DATE         2002
#define OUT_PAGE_ATTR_NUMERIC_RANGES       2003

/* Buttons shared by the dialogs; 998 also arrives as WM_COMMAND for F1. */
#define OUT_IDC_HELP                       998
/* A number of its own, so a handler that tests for 998 alone does not see this button. */
#define OUT_IDC_FIND_HELP                  1038

/* First and last string id; the ids 9, 10, 27-29, 74, 76, 78, 138, 162 and 406-408 are unused. */
#define OUT_STR_FIRST                      1
/* A loop from first to last covers 424 ids, 13 of them unused, so it must accept LoadString
   returning 0. The ids do not run parallel to the commands either: command 9 exists while string 9
   does not. */
#define OUT_STR_LAST                       424

#endif
