/* Resource numbers of vespane's data-file attributes, record criteria and view count dialogs. */
#ifndef VESPANE_RECORDS_H
#define VESPANE_RECORDS_H

/* Strings */
#define IDS_DAT_VIEW_COUNT_RANGE   5
#define IDS_DAT_FIRST_RECORD       6
#define IDS_DAT_SKIP_NUMBER        7
#define IDS_DAT_HEADER_NUMBER      99
#define IDS_DAT_HEADER_EQUAL       118
#define IDS_DAT_NO_DELIMITER       122
#define IDS_DAT_HEADER_RANGE       123
#define IDS_DAT_WIDTH_RANGE        124
/* The five operation texts are in another order than the commands in vespane_ids.h. Join is 143
   and 331, split is 146 and 332, so a text cannot be found from a command by a fixed offset. */
#define IDS_DAT_OP_JOIN            143
#define IDS_DAT_OP_CREATE          144
#define IDS_DAT_OP_CREATETEXT      145
#define IDS_DAT_OP_SPLIT           146
#define IDS_DAT_OP_MOVE            147
/* The four tab texts, 148 to 151, match the four pages of "DAT_FILEATTR_DLG". The next number is
   IDS_DAT_TYPE_FIRST, so the text of a fifth tab would need a number outside this run. */
#define IDS_DAT_TAB_DELIMITER      148
#define IDS_DAT_TAB_OPERATIONS     149
#define IDS_DAT_TAB_HEADERS        150
#define IDS_DAT_TAB_TEXTS          151

/* "DAT_FILEATTR_DLG": four pages on the tab strip 1001 over the frame 1000 */
#define IDC_DATFA_COMMA       101
#define IDC_DATFA_TAB         102
#define IDC_DATFA_OTHER       103
#define IDC_DATFA_CHAR        104
#define IDC_DATFA_WIDTH       105
#define IDC_DATFA_CHAR_EDIT   106
#define IDC_DATFA_WIDTH_EDIT  107
#define IDC_DATFA_GROUP       108
#define IDC_DATFA_WIDTH_LABEL 109
/* The page of a control is its hundreds digit minus 1: 201 is on page 1 and 401 on page 3. */
#define IDC_DATFA_OPS_LABEL   201
#define IDC_DATFA_OPS_KIND    202
#define IDC_DATFA_OPS_FIELDS  203
#define IDC_DATFA_OPS_PLACE   204
#define IDC_DATFA_OPS         205
#define IDC_DATFA_TAKEBACK    206
#define IDC_DATFA_SKIP_LABEL  301
#define IDC_DATFA_SKIP        303
#define IDC_DATFA_HDR_LABEL   305
#define IDC_DATFA_HEADER      306
#define IDC_DATFA_LOAD_LABEL  307
#define IDC_DATFA_DATALOAD    308
#define IDC_DATFA_BUILD_LABEL 309
#define IDC_DATFA_DIMBUILD    310
#define IDC_DATFA_HDR_GROUP   311
#define IDC_DATFA_TEXT_LABEL  401
#define IDC_DATFA_TEXT        403
#define IDC_DATFA_ADD         404
#define IDC_DATFA_CHANGE      405
#define IDC_DATFA_DELETE      406
#define IDC_DATFA_TEXTS       407
#define IDC_DATFA_TEXTS_LABEL 408
#define IDC_DATFA_FRAME       1000
#define IDC_DATFA_STRIP       1001
#define IDC_DATFA_HELP        998

/* "DAT_RECSELECT_DLG" and "DAT_RECREJECT_DLG" */
#define IDC_DATRC_VALUE     101
/* The eight comparisons take 102 to 109 without a gap, with the value at 101 before them and the
   value's kind from 110 on. A ninth comparison would not fit into the run. */
#define IDC_DATRC_EQ        102
#define IDC_DATRC_NE        103
#define IDC_DATRC_GT        104
#define IDC_DATRC_GE        105
#define IDC_DATRC_LT        106
#define IDC_DATRC_LE        107
#define IDC_DATRC_IN        108
#define IDC_DATRC_NOTIN     109
#define IDC_DATRC_TYPED     110
#define IDC_DATRC_UNTYPED   111
#define IDC_DATRC_VALUETYPE 112
#define IDC_DATRC_CAPTION   114
/* And and or form a pair of their own, apart from the comparisons, so setting one group by its
   number range leaves the other as it was. */
#define IDC_DATRC_AND       115
#define IDC_DATRC_OR        116
#define IDC_DATRC_ADD       117
#define IDC_DATRC_CHANGE    118
#define IDC_DATRC_DELETE    119
#define IDC_DATRC_LIST      120
#define IDC_DATRC_HELP      998

/* "DAT_RECVIEWCOUNT_DLG" */
#define IDC_DATVC_COUNT 101
#define IDC_DATVC_FIRST 102
#define IDC_DATVC_HELP  998

#endif
