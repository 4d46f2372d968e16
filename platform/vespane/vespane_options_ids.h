/* Resource numbers of the rules' settings dialogs in vespane.dll. */
#ifndef VESPANE_OPTIONS_IDS_H
#define VESPANE_OPTIONS_IDS_H

/* Strings */
#define IDS_DAT_DIM_IN_OUTLINE     98
#define IDS_DAT_BAD_ENTRY_NUMBER   100
#define IDS_DAT_ENTRY_EXISTS       101
#define IDS_DAT_HEADER_RECORD_SET  102
#define IDS_DAT_NO_OPTION_TEXT     119
#define IDS_DAT_NO_OPTION_DIM      120
#define IDS_DAT_OPT_TAB0           169
#define IDS_DAT_BLD_TAB0           174
#define IDS_DAT_PROP_TAB0          178
#define IDS_DAT_NO_ATTR_TYPE       195
#define IDS_DAT_NO_BACKUP          246
/* The attribute types, in the order of the type combo: codes 10, 8, 9, 11. */
#define IDS_DAT_ATTR_TYPE0         290

/* The tab strips: strip and page frame (the strip's key) */
#define IDC_DAT_TABSTRIP     1001
#define IDC_DAT_TABFRAME     1000
#define IDC_DATPROP_TABSTRIP 2001
#define IDC_DATPROP_TABFRAME 2000
#define IDC_DAT_SETTINGS_HELP 998

/* "DAT_OPTGLOBAL_DLG": page 0 101-113, page 1 201-212, page 2 301-309 */
#define IDC_DATOPT_CHOICE2_1   102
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
#define IDC_DATOPT_MEMBERS1    208
#define IDC_DATOPT_ASSOC1      209
#define IDC_DATOPT_HEADER      302
#define IDC_DATOPT_DIMS2       304
#define IDC_DATOPT_MEMBERS2    306
#define IDC_DATOPT_ASSOC2      307
#define IDC_DATOPT_HEADER_NOTE 309

#endif
