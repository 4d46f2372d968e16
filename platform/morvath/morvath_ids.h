/* String ids of morvath.dll, the console's message-string library.
   Included by the resource script and by the console; only #define lines. */
#ifndef MORVATH_IDS_H
#define MORVATH_IDS_H

/* A bare name without a path, so LoadLibrary finds the file by the DLL search order. */
#define MORVATH_FILE_NAME "morvath.dll"

/* Status-bar help of the standard popups 1..9 of the menu bars. */
#define IDS_POPUP_FILE        1
/* The resource test loads strings 1 to 9 in a loop, so this range must stay without gaps. */
#define IDS_POPUP_EDIT        2
#define IDS_POPUP_EDITOR      3
#define IDS_POPUP_SERVER      4
#define IDS_POPUP_APPLICATION 5
#define IDS_POPUP_DATABASE    6
#define IDS_POPUP_SECURITY    7
#define IDS_POPUP_WINDOW      8
#define IDS_POPUP_HELP        9

/* Status-bar help of menu commands (the command id is in the comment). */
#define IDS_HELP_NEW_APPLICATION     10  /* 1 */
/* The list is ordered by string id, and the command id can't be computed from it: string 11
   belongs to command 6, string 18 to command 11. The resource test repeats these pairs as bare
   numbers, so a change here must be made there too. */
#define IDS_HELP_FILE_OPEN           11  /* 6 */
#define IDS_HELP_FILE_SAVE           12  /* 7 */
#define IDS_HELP_FILE_SAVEAS         13  /* 8 */
#define IDS_HELP_FILE_CLOSE          14  /* 9 */
#define IDS_HELP_OBJECT_COPY         15  /* 10 */
/* The step from 15 to 18 leaves room for 16 and 17, which are the close-refused text and its
   caption further down. */
#define IDS_HELP_OBJECT_RENAME       18  /* 11 */
#define IDS_HELP_OBJECT_DELETE       19  /* 12 */
#define IDS_HELP_FILE_IMPORT         20  /* 14 */
#define IDS_HELP_FILE_EXPORT         21  /* 15 */
#define IDS_HELP_PRINT               22  /* 16 */
#define IDS_HELP_PRINT_SETUP         23  /* 17 */
#define IDS_HELP_EDITOR_18           24  /* 18 */
#define IDS_HELP_EDITOR_19           25  /* 19 */
#define IDS_HELP_EDITOR_20           26  /* 20 */
#define IDS_HELP_EDITOR_21           27  /* 21 */
#define IDS_HELP_EXIT                28  /* 22 */
#define IDS_HELP_NEW_DATABASE        29  /* 2 */
#define IDS_HELP_NEW_CALCSCRIPT      30  /* 3 */
#define IDS_HELP_NEW_REPORTSCRIPT    31  /* 4 */
#define IDS_HELP_NEW_RULESFILE       32  /* 5 */
#define IDS_HELP_DB_NOTE             34  /* 218 */
#define IDS_HELP_SERVER_CONNECT      35  /* 30 */
#define IDS_HELP_SERVER_DISCONNECT   36  /* 31 */
#define IDS_HELP_DB_DEFAULTCALC      37  /* 217 */
#define IDS_HELP_DB_SETTINGS         38  /* 202 */
#define IDS_HELP_DB_COPY             39  /* 203 */
#define IDS_HELP_DB_RENAME           40  /* 204 */
#define IDS_HELP_DB_DELETE           41  /* 205 */
#define IDS_HELP_DB_INFO             42  /* 206 */
/* 44 is not free: IDS_FOLDER_NEW in morvath_folder_ids.h, included at the end, has it. */
#define IDS_HELP_APP_SETTINGS        45  /* 222 */
#define IDS_HELP_APP_COPY            46  /* 223 */
#define IDS_HELP_APP_RENAME          47  /* 224 */
#define IDS_HELP_APP_DELETE          48  /* 225 */
#define IDS_HELP_APP_LOADUNLOAD      49  /* 226 */
#define IDS_HELP_APP_INFO            50  /* 227 */
#define IDS_HELP_SEC_USERSGROUPS     51  /* 240 */
#define IDS_HELP_SEC_APPACCESS       52  /* 241 */
#define IDS_HELP_SEC_DBACCESS        53  /* 242 */
#define IDS_HELP_SEC_FILTERS         54  /* 243 */
#define IDS_HELP_SEC_SESSIONS        55  /* 244 */
#define IDS_HELP_OBJECT_UNLOCK       56  /* 13 */
#define IDS_HELP_WINDOW_TILEVERT     57  /* 44 */
#define IDS_HELP_WINDOW_TILEHORZ     58  /* 45 */
#define IDS_HELP_WINDOW_CASCADE      59  /* 46 */
#define IDS_HELP_WINDOW_ARRANGE      60  /* 47 */
#define IDS_HELP_ABOUT               61  /* 43 */
/* From here on the ids leave the compact block; 62 and 63, next after the last one, belong to the
   save-changes strings of morvath_editor_ids.h. */
#define IDS_HELP_SEC_LOCKS           183 /* 246 */
#define IDS_HELP_HELP_CONTENTS       196 /* 37 */
#define IDS_HELP_HELP_FUNCTIONS      198 /* 40 */
#define IDS_HELP_HELP_CALCCOMMANDS   199 /* 41 */
#define IDS_HELP_HELP_REPORTCOMMANDS 200 /* 42 */
#define IDS_HELP_HELP_SUPPORT        201 /* 39 */
#define IDS_HELP_DB_CLEARALL         235 /* 207 */
#define IDS_HELP_DB_CLEARUPPER       236 /* 208 */
#define IDS_HELP_DB_CLEARNONINPUT    237 /* 209 */
#define IDS_HELP_SERVER_INFO         258 /* 32 */
/* The order differs from that of the commands: strings 321, 322 and 323 go with commands 34, 35
   and 33. */
#define IDS_HELP_SERVER_VIEWLOG      321 /* 34 */
#define IDS_HELP_SERVER_DELETELOG    322 /* 35 */
#define IDS_HELP_SERVER_SETTINGS     323 /* 33 */
#define IDS_HELP_APP_VIEWLOG         362 /* 228 */
#define IDS_HELP_APP_DELETELOG       363 /* 229 */
#define IDS_HELP_DB_SETALIAS         364 /* 213 */
#define IDS_HELP_DB_DATALOAD         365 /* 210 */
#define IDS_HELP_DB_CALCULATE        366 /* 214 */
#define IDS_HELP_DB_EXPORT           368 /* 212 */
#define IDS_HELP_DB_LOADUNLOAD       369 /* 211 */
#define IDS_HELP_PARTITION_MANAGER   453 /* 230 */
#define IDS_HELP_SUBST_VARIABLES     454 /* 36 */
#define IDS_HELP_REPLICATE_TO        461 /* 231 */
#define IDS_HELP_REPLICATE_FROM      462 /* 232 */
#define IDS_HELP_OUTLINE_SYNC        463 /* 233 */
#define IDS_HELP_SEC_INACTIVEUSERS   464 /* 245 */
#define IDS_HELP_DB_LINKEDOBJECTS    466 /* 219 */
#define IDS_HELP_HELP_QORCMD         498 /* 49 */
/* Strings 518 and 519 run against their commands, 32776 and 32775, while 520 and 521 run with
   theirs, 32772 and 32773. Swapping a pair would show the wrong help without any load failing. */
#define IDS_HELP_FUNCTION_MANAGER    518 /* 32776 */
#define IDS_HELP_MACRO_MANAGER       519 /* 32775 */
#define IDS_HELP_REFRESH_FUNCTIONS   520 /* 32772 */
#define IDS_HELP_REFRESH_MACROS      521 /* 32773 */

/* Frame and start-up. */
#define IDS_CLOSE_REFUSED            16
/* The resource test allows a caption 99 bytes in code page 932 and the message text 299. */
#define IDS_CLOSE_REFUSED_CAPTION    17
/* Held to 39 bytes by the resource test, the two labels below to 19 each; a double-byte character
   uses up two. */
#define IDS_FRAME_TITLE              67
#define IDS_APPLICATION_LEVEL        85
#define IDS_CLIENT_LABEL             86
#define IDS_LOGOUT_NO_CONNECTION     88
#define IDS_API_INIT_FAILED          101
/* The data-load dialog's two preloaded texts: a short title and the out-of-memory text. */
#define IDS_DATALOAD_TEXT1           436
#define IDS_DATALOAD_TEXT2           437
/* A second name for string 437, not a string of its own: rewording one changes both uses, and the
   127-byte limit tested for IDS_DATALOAD_TEXT2 holds here too. */
#define IDS_OUT_OF_MEMORY            IDS_DATALOAD_TEXT2

/* What the database selection dialog's prompt names: a calc script or a report script. */
#define IDS_DBSELECT_CALC            72
#define IDS_DBSELECT_REPORT          73

/* Server settings refused for a connection without supervisor access. */
#define IDS_SVRSETTINGS_NO_ACCESS    325
#define IDS_SVRSETTINGS_NO_ACCESS_CAPTION 326

/* Console font: decimal numbers except the face name. */
#define IDS_FONT_HEIGHT              444
/* The ids from height to pitch and family must stay consecutive and in this order, because the
   resource test walks them as a range and finds the charset by the difference 447 - 444 = 3. Each
   string must be a bare decimal number, with nothing after the digits. */
#define IDS_FONT_WEIGHT              445
#define IDS_FONT_WIDTH               446
#define IDS_FONT_CHARSET             447
#define IDS_FONT_OUTPRECISION        448
#define IDS_FONT_CLIPPRECISION       449
#define IDS_FONT_QUALITY             450
#define IDS_FONT_PITCHFAMILY         451
/* Follows the numeric range but isn't part of it, so a loop over the numbers has to stop at 451.
   The tested limit of 31 bytes leaves one for the terminator in the 32 of a LOGFONT face name. */
#define IDS_FONT_FACE                452

/* Captions of server message boxes by message level. */
#define IDS_SERVER_MSG_LEVEL3        477
/* No single offset leads from level to id: levels 3 and 4 are 474 below their ids, levels 7 and 8
   only 472, since 5 and 6 have no caption. */
#define IDS_SERVER_MSG_LEVEL4        478
#define IDS_SERVER_MSG_LEVEL7        479
#define IDS_SERVER_MSG_LEVEL8        480

/* Strings of the editor services, the progress dialogs and the server browser. */
#include "morvath_editor_ids.h"
#include "morvath_progress_ids.h"
#include "morvath_folder_ids.h"

#endif
