/* Ids of the calc editor's resource library: menu commands, toolbar buttons and strings. */
#ifndef TORMAVELD_IDS_H
#define TORMAVELD_IDS_H

/* Console commands the editor's menus carry. */
#define CLB_CMD_OPEN            6
/* The numbers from here to 47 equal the console's own commands in tollrick_ids.h; 7, for example,
   is also IDM_FILE_SAVE. A change has to be made in both headers, or the menus of the two send
   different commands. */
#define CLB_CMD_SAVE            7
#define CLB_CMD_SAVEAS          8
#define CLB_CMD_CLOSE           9
#define CLB_CMD_PRINT           16
#define CLB_CMD_PRINTSETUP      17
#define CLB_CMD_EXIT            22
#define CLB_CMD_DELETE          27
#define CLB_CMD_FIND            28
#define CLB_CMD_REPLACE         29
#define CLB_CMD_HELPCONTENTS    37
#define CLB_CMD_HELPSUPPORT     39
#define CLB_CMD_HELPFUNCTIONS   40
#define CLB_CMD_HELPCALC        41
#define CLB_CMD_HELPREPORT      42
#define CLB_CMD_ABOUT           43
#define CLB_CMD_TILEVERT        44
#define CLB_CMD_TILEHORZ        45
#define CLB_CMD_CASCADE         46
#define CLB_CMD_ARRANGE         47

/* The editor's own commands. */
#define CLB_CMD_OUTLINE         310
#define CLB_CMD_FONT            311
#define CLB_CMD_SUBSTVAR        312
#define CLB_CMD_PASTEFUNCTION   320
#define CLB_CMD_CHECKSYNTAX     330
#define CLB_CMD_NEXTERROR       331
#define CLB_CMD_PREVERROR       332
#define CLB_CMD_VERIFY          333
#define CLB_CMD_MEMBERPANE      340
#define CLB_CMD_TOOLBAR         341
/* The four clipboard and undo numbers are again those of tollrick_ids.h: 57634 is also
   IDM_EDIT_COPY. */
#define CLB_CMD_COPY            57634
#define CLB_CMD_CUT             57635
#define CLB_CMD_PASTE           57637
#define CLB_CMD_UNDO            57643

/* Strings of the window, its commands and the checks' texts that are not messages. */
#define CLB_IDS_SUCCESS         1
#define CLB_IDS_NOFURTHER       2
#define CLB_IDS_CHECKFAILED     3
#define CLB_IDS_SAVEFORMULA     200
#define CLB_IDS_SAVECAPTION     201
#define CLB_IDS_READMEMORY      252
#define CLB_IDS_READOPEN        253
#define CLB_IDS_READSHORT       254
#define CLB_IDS_FORMULAERRORS   255
#define CLB_IDS_TITLE           256
#define CLB_IDS_FORMULATITLE    260
#define CLB_IDS_NOMEMBER        261
/* The run takes nine numbers. Only 271 and 272 are left behind it before CLB_IDS_DEFAULTFACE at
   273. */
#define CLB_IDS_PANEFONT        262  /* 262 to 270 */
/* The four titles end at 229, directly before the toolbar texts at 230, so this run has no room to
   grow. */
#define CLB_IDS_PRINTTITLE      226  /* 226, 227 script; 228, 229 formula */
/* Button 100 has string 230 and button 110 has string 240. Button 122 would reach 252, which is
   CLB_IDS_READMEMORY, so button ids in this scheme have to stay within 100 to 121. */
#define CLB_IDS_TOOLBARHELP     230  /* 230 + button id - 100 */
#define CLB_IDS_DEFAULTFACE     273
#define CLB_IDS_DEFAULTCHARSET  274
#define CLB_IDS_FINDFROMTOP     210
#define CLB_IDS_FINDFROMEND     211
#define CLB_IDS_FINDNONE        212
#define CLB_IDS_FINDCAPTION     213
/* The list is not in numeric order: 283 stands here and 284 at the end. Search the whole list
   before taking a new number. */
#define CLB_IDS_FORMULAWARNINGS 283
#define CLB_IDS_READNUL         285
#define CLB_IDS_READINVALID     286
#define CLB_IDS_SAVEINVALID     287
#define CLB_IDS_FINDTOOLONG     288  /* %u: the limit in bytes */
#define CLB_IDS_DIMENSIONSLABEL 215
#define CLB_IDS_MEMBERSLABEL    216
#define CLB_IDS_MEMBERNOTFOUND  217
#define CLB_IDS_MEMBERNONE      218
#define CLB_IDS_MEMBERFIND      277
#define CLB_IDS_EXPANDALL       278
#define CLB_IDS_SHOWALIASES     279
#define CLB_IDS_ALIASTABLE      280
#define CLB_IDS_NOTLOADED       284

#endif
