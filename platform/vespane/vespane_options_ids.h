/* Resource numbers of the rules' settings dialogs in vespane.dll. */
#ifndef VESPANE_OPTIONS_IDS_H
#define VESPANE_OPTIONS_IDS_H

/* Strings */
#define IDS_DAT_DIM_IN_OUTLINE     98
#define IDS_DAT_BAD_ENTRY_NUMBER   100
#define IDS_DAT_ENTRY_EXISTS       101
#define IDS_DAT_HEADER_RECORD_SET  102  /* the text is in vespane_fields.rc: shared with the field properties */
#define IDS_DAT_NO_OPTION_TEXT     119
#define IDS_DAT_NO_OPTION_DIM      120
#define IDS_DAT_OPT_TAB0           169
/* Three texts counted up from here end at 176, directly before IDS_DAT_FIELD at 177. A fourth in
   the same run would load that string. */
#define IDS_DAT_BLD_TAB0           174
/* The same limit holds here: 178 to 180 are free of other names, and 181 is IDS_DAT_NEW_TITLE. */
#define IDS_DAT_PROP_TAB0          178
#define IDS_DAT_NO_ATTR_TYPE       195
#define IDS_DAT_NO_BACKUP          246
#define IDS_DAT_NO_EDIT_BACKUP     247  /* an entry list shared with the kept records could not be copied */
/* The attribute types, in the order of the type combo: codes 10, 8, 9, 11. */
#define IDS_DAT_ATTR_TYPE0         290

/* The tab strips: strip and page frame (the strip's key) */
#define IDC_DAT_TABSTRIP     1001
/* In both pairs the frame is the strip minus 1: 1001 and 1000, 2001 and 2000. The frame is the
   strip's key, so pass the frame and strip of the same pair. */
#define IDC_DAT_TABFRAME     1000
#define IDC_DATPROP_TABSTRIP 2001
#define IDC_DATPROP_TABFRAME 2000
#define IDC_DAT_SETTINGS_HELP 998

/* "DAT_OPTGLOBAL_DLG": page 0 101-113, page 1 201-212, page 2 301-309 */
#define IDC_DATOPT_CHOICE2_1   102
/* The suffixes of this group start at 1, so the control is 101 plus the suffix: 3 gives 104.
   CHOICE1 below starts at 0 and is 106 plus the suffix. */
#define IDC_DATOPT_CHOICE2_2   103
#define IDC_DATOPT_CHOICE2_3   104
#define IDC_DATOPT_CHOICE1_0   106
#define IDC_DATOPT_CHOICE1_1   107
#define IDC_DATOPT_FLAG        109
#define IDC_DATOPT_TEXT2       110
#define IDC_DATOPT_DIMENSION   112
#define IDC_DATOPT_TEXT        202
#define IDC_DATOPT_TEXTS       203
#define IDC_DATOPT_ADD         204
#define IDC_DATOPT_CHANGE      205
#define IDC_DATOPT_DELETE      206
#define IDC_DATOPT_DIMS1       207
/* The suffix 1 or 2 tells the page, and the distance between the pages varies: the dimensions go
   from 207 to 304, the members from 208 to 306. No offset leads from one page to the other. */
#define IDC_DATOPT_MEMBERS1    208
#define IDC_DATOPT_ASSOC1      209
#define IDC_DATOPT_HEADER      302
#define IDC_DATOPT_DIMS2       304
#define IDC_DATOPT_MEMBERS2    306
#define IDC_DATOPT_ASSOC2      307
#define IDC_DATOPT_HEADER_NOTE 309

/* "DAT_OUTUPDATE": page 0 101-111, page 1 201-231, page 2 301-312 */
#define IDC_DATBLD_ALIAS       103
#define IDC_DATBLD_ASSOC0      104
#define IDC_DATBLD_VALUE1_0    106
#define IDC_DATBLD_VALUE1_1    107
#define IDC_DATBLD_CHOICE1_0   109
#define IDC_DATBLD_CHOICE1_1   110
#define IDC_DATBLD_DIMS        202
#define IDC_DATBLD_ASSOC1      203
#define IDC_DATBLD_GEN         205
#define IDC_DATBLD_LEVEL       206
#define IDC_DATBLD_PARENT      207
#define IDC_DATBLD_SIBLING     208
#define IDC_DATBLD_CHILD       209
/* 210 is left out between the child and the reference method, so a loop from 205 to 211 also meets
   a number that has no name here. */
#define IDC_DATBLD_REFERENCE   211
#define IDC_DATBLD_METHODTEXT  212
#define IDC_DATBLD_MEMBERS     213
#define IDC_DATBLD_A1          215
/* The suffix is no offset in this group: A1 is 215, but A3 is 216 and not 217. */
#define IDC_DATBLD_A3          216
#define IDC_DATBLD_B1          218
#define IDC_DATBLD_C           219
#define IDC_DATBLD_D           220
#define IDC_DATBLD_E           221
/* Here the suffix does count: the control is 222 plus the suffix, so F3 is 225. */
#define IDC_DATBLD_F1          223
#define IDC_DATBLD_F2          224
#define IDC_DATBLD_F3          225
#define IDC_DATBLD_DUPLICATES  227
/* B2 stands ten numbers after B1 at 218, so the pair has to be addressed by name. */
#define IDC_DATBLD_B2          228
#define IDC_DATBLD_G           230
#define IDC_DATBLD_H           231
#define IDC_DATBLD_OUTLINE     304
#define IDC_DATBLD_RULESONLY   305
#define IDC_DATBLD_NEWNAME     306
#define IDC_DATBLD_DIMLIST     307
#define IDC_DATBLD_ADD         308
#define IDC_DATBLD_REMOVE      309
#define IDC_DATBLD_PROPERTIES  310
#define IDC_DATBLD_ASSOC2      311

/* "DAT_DIMATTR_DLG": page 0 101-122, page 1 201-223, page 2 301-314 */
#define IDC_DATPROP_NAME       502
/* A run counted up from a name ending in 0 has to stop before the next name. From 102 that leaves
   five numbers, up to 106, as 107 is IDC_DATPROP_LLABEL; from 117 it leaves three, up to 119. */
#define IDC_DATPROP_K0         102
#define IDC_DATPROP_LLABEL     107
#define IDC_DATPROP_L          108
#define IDC_DATPROP_N0         110
#define IDC_DATPROP_M0         117
#define IDC_DATPROP_O          120
#define IDC_DATPROP_ATTRDIMS   122
/* The runs of page 1 follow one another without a spare number: 202 to 207, 208 to 212, 213 to 216
   and 217 to 220. Adding a control to one of them means renumbering those behind it. */
#define IDC_DATPROP_P0         202
#define IDC_DATPROP_Q0         208
#define IDC_DATPROP_R0         213
#define IDC_DATPROP_S0         217
#define IDC_DATPROP_TLABEL     221
#define IDC_DATPROP_T          222
#define IDC_DATPROP_LISTU      302
#define IDC_DATPROP_LISTV      303
#define IDC_DATPROP_NUMBER     305
#define IDC_DATPROP_TEXT       307
#define IDC_DATPROP_ADD        308
#define IDC_DATPROP_CHANGE     309
#define IDC_DATPROP_DELETE     310
#define IDC_DATPROP_ENTRIES    313

/* "DAT_ATTRDIMDEF_DLG" */
#define IDC_DATADEF_BASE       105
#define IDC_DATADEF_NAME       109
#define IDC_DATADEF_TYPE       113
#define IDC_DATADEF_LIST       115
#define IDC_DATADEF_ADD        130
#define IDC_DATADEF_DELETE     131

#endif
