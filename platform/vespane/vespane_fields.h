/* vespane: the field dialogs of the rules editor (split, join, create, create with text,
   move, field properties, number buckets) and their strings. */
#ifndef VESPANE_FIELDS_H
#define VESPANE_FIELDS_H

/* Strings */
#define IDS_DAT_SPLIT_POSITION   1
#define IDS_DAT_NO_FIELD         2
#define IDS_DAT_BAD_SCALE        4
#define IDS_DAT_NO_BUILD_DIM     56
#define IDS_DAT_BAD_BUILD_NUMBER 57
/* String 102 has a second name, IDS_DAT_HEADER_RECORD_SET in vespane_options_ids.h. Both names
   load the same text, so its number and wording have to suit both dialogs. */
#define IDS_DAT_FROM_HEADER      102
#define IDS_DAT_TYPE_FIRST       152 /* "GEN" .. "UDA": 152 to 165 */
/* The type names end at 165 and this follows at once, so a fifteenth type name cannot simply be
   added to the run. */
#define IDS_DAT_TAB_GENERAL      166
#define IDS_DAT_TAB_DATALOAD     167
#define IDS_DAT_TAB_DIMBUILD     168
#define IDS_DAT_TYPE_NONE        184
#define IDS_DAT_TYPE_ATTRPARENT  186
#define IDS_DAT_TYPE_REFUSED     196
#define IDS_DAT_BAD_BUCKET_B     197
#define IDS_DAT_BAD_BUCKET_A     198

/* "DAT_SPLIT_DLG", "DAT_JOIN_DLG", "DAT_CREATE_DLG", "DAT_CREATETEXT_DLG", "DAT_MOVE_DLG" */
#define IDC_DATOP_POSITION   101
#define IDC_DATOP_CAPTION    102
/* 101 also stands for the position and the text. A control number has a meaning only within its
   own dialog, so pair each name with the handle of the dialog that has that control. */
#define IDC_DATOP_FIELDS     101
#define IDC_DATOP_TEXT       101
#define IDC_DATMOVE_FIELDS   102
#define IDC_DATMOVE_UP       103
#define IDC_DATMOVE_DOWN     104
#define IDC_DATOP_HELP       998

/* "DAT_FIELDPROP_DLG": page 0 */
#define IDC_DATFP_CASE_GROUP   103
/* The hundreds of a number give the page of the field properties: 1xx for page 0, 2xx for page 1
   and 3xx for page 2. The frame's own controls lie outside these ranges. */
#define IDC_DATFP_CASE_KEEP    104
#define IDC_DATFP_CASE_B       105
#define IDC_DATFP_CASE_A       106
#define IDC_DATFP_PREFIX_LABEL 107
#define IDC_DATFP_PREFIX       108
#define IDC_DATFP_SUFFIX_LABEL 109
#define IDC_DATFP_SUFFIX       110
#define IDC_DATFP_REP_GROUP    111
#define IDC_DATFP_REP_ADD      112
#define IDC_DATFP_REP_CHANGE   113
#define IDC_DATFP_REP_DELETE   114
#define IDC_DATFP_FIND_LABEL   115
#define IDC_DATFP_FIND         116
#define IDC_DATFP_WITH_LABEL   117
#define IDC_DATFP_WITH         118
#define IDC_DATFP_OPT_A        119
#define IDC_DATFP_WHOLE        120
#define IDC_DATFP_OPT_C        121
#define IDC_DATFP_REP_HEAD1    122
#define IDC_DATFP_REP_HEAD2    123
#define IDC_DATFP_REP_HEAD3    124
#define IDC_DATFP_REPLACES     125
#define IDC_DATFP_IGNORE_LOAD  126
#define IDC_DATFP_IGNORE_BUILD 127
#define IDC_DATFP_BLANKS       128
#define IDC_DATFP_TRIM         129
#define IDC_DATFP_SCALE_SET    130
#define IDC_DATFP_SCALE        131
#define IDC_DATFP_DATAFIELD    132
/* page 1 */
#define IDC_DATFP_LOAD_NAME    201
#define IDC_DATFP_LOAD_DIMS    202
#define IDC_DATFP_LOAD_MEMBERS 203
#define IDC_DATFP_LOAD_OUTLINE 204
#define IDC_DATFP_LOAD_LABEL1  205
#define IDC_DATFP_LOAD_LABEL2  206
#define IDC_DATFP_LOAD_LABEL3  207
#define IDC_DATFP_LOAD_HEADER  209
/* page 2 */
#define IDC_DATFP_TYPES        301
#define IDC_DATFP_BUILD_DIM    302
#define IDC_DATFP_BUILD_NUMBER 303
/* Page 2 is not page 1 plus 100. The outline (204, 304) and the header (209, 309) do match that
   way, but the labels 205 to 207 become 306 to 308, so use the names and not an offset. */
#define IDC_DATFP_BUILD_OUTLINE 304
#define IDC_DATFP_BUILD_CLEAR  305
#define IDC_DATFP_BUILD_LABEL1 306
#define IDC_DATFP_BUILD_LABEL2 307
#define IDC_DATFP_BUILD_LABEL3 308
#define IDC_DATFP_BUILD_HEADER 309
#define IDC_DATFP_BUCKETS      311
/* the frame */
#define IDC_DATFP_PREVIOUS     501
#define IDC_DATFP_NEXT         502
#define IDC_DATFP_COLUMNS      504
/* The strip and frame numbers 1001 and 1000 are also those of IDC_DAT_TABSTRIP and
   IDC_DAT_TABFRAME in vespane_options_ids.h. */
#define IDC_DATFP_TABS         1001
#define IDC_DATFP_FRAME        1000

/* "DAT_NUMBUCKET_DLG" */
#define IDC_DATNB_DIMENSION    132
/* The numbers of this dialog overlap the range of the field properties: 132 is the dimension here
   and IDC_DATFP_DATAFIELD there. */
#define IDC_DATNB_ATTRIBUTE    134
#define IDC_DATNB_ON           135
#define IDC_DATNB_B_LABEL      136
#define IDC_DATNB_A_LABEL      137
#define IDC_DATNB_B            138
#define IDC_DATNB_GROUP        139
#define IDC_DATNB_A            140
#define IDC_DATNB_OPTION       141
#define IDC_DATNB_OPTION_TEXT  142

#endif
