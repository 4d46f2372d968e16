// Resource ids of the composer library.
#ifndef TIFFEK_RES_H
#define TIFFEK_RES_H

#define IDR_RQD_GRIDDESIGNER 102
#define IDR_RQD_SSBOOK 108
#define IDR_RQD_SSSHEET 112

#define IDI_RQD_FRAME 214

#define IDS_RQD_HELP_FILE 172
#define IDS_RQD_HELP_VARIABLE 173
#define IDS_RQD_SPREADSHEET 176
#define IDS_RQD_CAPTION 177
#define IDS_RQD_HELP_NODE 178
#define IDS_RQD_MESSAGES_NODE 204
#define IDS_RQD_APPNAME 215
#define IDS_RQD_ALREADY_RUNNING 217

#define IDS_RQD_DIMENSIONS 113
#define IDS_RQD_PAGE 114
#define IDS_RQD_ROW 115
#define IDS_RQD_COLUMN 116
#define IDS_RQD_AVAILABLE 117
#define IDS_RQD_SORT_NODE 205
#define IDS_RQD_ASCENDING 207
#define IDS_RQD_DESCENDING 208
#define IDS_RQD_FILTER_NODE 251
#define IDS_RQD_BASE_LABEL 345
// The face of row buttons' upward text and what ends a shortened button text.
#define IDS_RQD_TILE_FONT 209
#define IDS_RQD_ELLIPSIS 218
#define IDS_RQD_MESSAGE_FIRST 1000

#define IDS_RQD_SCRIPT_NOT_MADE 347
#define IDS_RQD_SCRIPT_NOT_WRITTEN 349

// Why a report script was not built: the format (item kind, text) and the item kinds.
#define IDS_RQD_SCRIPT_REFUSED 2000
#define IDS_RQD_ITEM_DIMENSION 2001
#define IDS_RQD_ITEM_MEMBER 2002
#define IDS_RQD_ITEM_ALIAS_TABLE 2003
#define IDS_RQD_ITEM_GENERATION 2004
#define IDS_RQD_ITEM_LEVEL 2005
#define IDS_RQD_ITEM_SORT_DIMENSION 2006
#define IDS_RQD_ITEM_RANKING_DIMENSION 2007
#define IDS_RQD_ITEM_FILTER_VALUE 2008
#define IDS_RQD_ITEM_RESTRICTION_VALUE 2009

// The navigation tree's checks and the save question.
#define IDS_RQD_NEED_ROW_AND_COLUMN 213
#define IDS_RQD_SAVE_CHANGES 332
#define IDS_RQD_RANK_COUNT 352
#define IDS_RQD_SAVE_FAILED 2010
// A new query's name before its number, and what sorting and data filtering need (the
// limit in force for its %u).
#define IDS_RQD_NEW_QUERY 219
#define IDS_RQD_NEED_COMBINATIONS 333

// The message form and its check list.
#define IDD_RQD_MESSAGES 209
#define IDC_RQD_MESSAGE_LIST 246

// The dimension-layout form: labels and the page, row and column tiles.
#define IDD_RQD_LAYOUT 205
#define IDC_RQD_LABEL_PAGE 205
#define IDC_RQD_LABEL_ROW 207
#define IDC_RQD_LABEL_COLUMN 209
#define IDC_RQD_TILE_PAGE 220
#define IDC_RQD_TILE_ROW 221
#define IDC_RQD_TILE_COLUMN 222

// The panes: help, summary, welcome, information, member preview.
#define IDD_RQD_HELP 204
#define IDC_RQD_HELP_PICTURE 213
#define IDC_RQD_HELP_TEXT 215
#define IDD_RQD_SUMMARY 207
#define IDC_RQD_SUMMARY_TUTORIAL 230
#define IDC_RQD_SUMMARY_TUTORIAL_256 231
#define IDC_RQD_SUMMARY_CONTENTS 232
#define IDC_RQD_SUMMARY_CONTENTS_256 233
#define IDD_RQD_WELCOME 214
#define IDC_RQD_WELCOME_TEXT 287
#define IDD_RQD_INFO 215
#define IDC_RQD_INFO_NAME 425
#define IDC_RQD_INFO_LOCATION 426
#define IDC_RQD_INFO_CONNECTION 427
#define IDC_RQD_INFO_CREATED_FOR 428
#define IDC_RQD_INFO_MODIFIED 429
#define IDC_RQD_INFO_LOCKED 430
#define IDD_RQD_PREVIEW 250
#define IDC_RQD_PREVIEW_COUNT 227
#define IDC_RQD_PREVIEW_MEMBERS 228
#define IDS_RQD_TUTORIAL_FOLDER 174
#define IDS_RQD_PREVIEW_COUNT 195
#define IDS_RQD_YES 334
#define IDS_RQD_NO 335
#define IDS_RQD_QUERY_LABEL 341
#define IDS_RQD_WIZARD_LABEL 342
// The summary's pictures: tutorial and help contents, each full colour then 256 colours.
#define IDB_RQD_SUMMARY_TUTORIAL 290
#define IDB_RQD_SUMMARY_TUTORIAL_256 291
#define IDB_RQD_SUMMARY_CONTENTS 292
#define IDB_RQD_SUMMARY_CONTENTS_256 293

// The query location dialog: template, controls, strings and help topics.
#define IDD_RQD_QUERY_LOCATION 311
#define IDC_RQD_QL_SERVER_SIDE 301
#define IDC_RQD_QL_CLIENT_SIDE 302
#define IDC_RQD_QL_NAME 303
#define IDC_RQD_QL_OBJECTS 304
#define IDC_RQD_QL_APPLICATIONS 305
#define IDC_RQD_QL_DATABASES 306
#define IDC_RQD_QL_CONN_APPLICATION 307
#define IDC_RQD_QL_CONN_DATABASE 308
#define IDC_RQD_QL_FILE_SYSTEM 309
#define IDC_RQD_QL_LOCK 310
#define IDC_RQD_QL_CONN_SERVER 312
#define IDC_RQD_QL_HELP 313
#define IDC_RQD_QL_KIND 340
#define IDS_RQD_QL_SAVE_FILTER 314
#define IDS_RQD_QL_QUERY_PATTERN 315
#define IDS_RQD_QL_ALL_DATABASES 316
#define IDS_RQD_QL_NEED_NAME 317
#define IDS_RQD_QL_NO_SUCH_QUERY 318
#define IDS_RQD_QL_NEED_APPLICATION 319
#define IDS_RQD_QL_NOT_LOCKED 320
#define IDS_RQD_QL_OVERWRITE 321
#define IDS_RQD_QL_LOCKED_BY_OTHER 322
#define IDS_RQD_QL_OPEN_CAPTION 323
#define IDS_RQD_QL_PATH_TOO_LONG 324
#define IDS_RQD_QL_LOCK_LABEL 325
#define IDS_RQD_QL_SAVE_CAPTION 326
#define IDS_RQD_QL_OPEN_EXTENSION 331
#define IDS_RQD_QL_OLD_PATTERN 339
#define IDS_RQD_QL_SAVE_EXTENSION 343
#define IDS_RQD_QL_OPEN_FILTER 344
#define IDH_RQD_QL_OPEN 80055
#define IDH_RQD_QL_SAVE 80056
// The member-selection form: the member tree, its label and the rules tree; the tree menus;
// the latest-period dialog; the relation words of a rule's text and the preview's limit.
#define IDD_RQD_MEMBER_SELECT 206
#define IDC_RQD_MEMBER_TREE 211
#define IDC_RQD_RULES_TREE 212
#define IDC_RQD_RULES_LABEL 432
#define IDM_RQD_MEMBER_TREE 207
#define IDM_RQD_RULES_TREE 208
#define IDD_RQD_LATEST_PERIOD 256
#define IDC_RQD_LATEST_PERIOD 250
// The find-member dialog: pattern combo, Find, Find Next, Add Rule; the not-found message.
#define IDD_RQD_FIND_MEMBER 257
#define IDC_RQD_FIND_PATTERN 257
#define IDC_RQD_FIND 258
#define IDC_RQD_FIND_NEXT 259
#define IDC_RQD_FIND_ADD_RULE 260
#define IDS_RQD_FIND_NOT_FOUND 210
// The member information sheet: its five pages, the upper block's statics (member,
// dimension, generation, level, storage) and each page's text; caption, close button,
// storage settings by share option (198 to 203) and the separator of its lines.
#define IDD_RQD_MI_ATTRIBUTES 251
#define IDD_RQD_MI_FORMULA 252
#define IDD_RQD_MI_COMMENT 253
#define IDD_RQD_MI_ALIASES 254
#define IDD_RQD_MI_UDAS 255
#define IDC_RQD_MI_MEMBER 236
#define IDC_RQD_MI_DIMENSION 237
#define IDC_RQD_MI_GENERATION 238
#define IDC_RQD_MI_LEVEL 239
#define IDC_RQD_MI_STORAGE 240
#define IDC_RQD_MI_ALIASES 241
#define IDC_RQD_MI_ATTRIBUTES 242
#define IDC_RQD_MI_COMMENT 243
#define IDC_RQD_MI_FORMULA 244
#define IDC_RQD_MI_UDAS 245
#define IDS_RQD_MI_CAPTION 196
#define IDS_RQD_MI_CLOSE 197
#define IDS_RQD_MI_STORE 198
#define IDS_RQD_MI_SEPARATOR 214
#define IDS_RQD_RULE_CHILDREN 153
#define IDS_RQD_RULE_CHILDREN_MEMBER 154
#define IDS_RQD_RULE_DESCENDANTS 155
#define IDS_RQD_RULE_DESCENDANTS_MEMBER 156
#define IDS_RQD_RULE_SEPARATOR 157
#define IDS_RQD_PREVIEW_LIMIT 216
#define RQD_HELP_MEMBER_TREE 80007
#define RQD_HELP_RULES_TREE 80008

// The member-filter form: method, operator and value combos, the labels of the last two;
// method labels (158 to 161), operator labels (162 to 171) and symbols (184 to 192), the
// date formats (193, 194) and the refusal of a typed value.
#define IDD_RQD_SUBSET 208
#define IDC_RQD_SUBSET_METHOD 216
#define IDC_RQD_SUBSET_OPERATOR 217
#define IDC_RQD_SUBSET_VALUE 218
#define IDC_RQD_SUBSET_OPERATOR_LABEL 433
#define IDC_RQD_SUBSET_VALUE_LABEL 434
#define IDS_RQD_METHOD_GENERATION 158
#define IDS_RQD_METHOD_LEVEL 159
#define IDS_RQD_METHOD_UDA 160
#define IDS_RQD_METHOD_PATTERN 161
#define IDS_RQD_OP_IS 162
#define IDS_RQD_OP_IS_NOT 163
#define IDS_RQD_OP_CONTAINS 164
#define IDS_RQD_OP_NOT_CONTAINS 165
#define IDS_RQD_OP_EQUAL 166
#define IDS_RQD_OP_NOT_EQUAL 167
#define IDS_RQD_OP_LESS 168
#define IDS_RQD_OP_GREATER 169
#define IDS_RQD_OP_LESS_EQUAL 170
#define IDS_RQD_OP_GREATER_EQUAL 171
#define IDS_RQD_SYMBOL_IS 184
#define IDS_RQD_SYMBOL_IS_NOT 185
#define IDS_RQD_SYMBOL_EQUAL 186
#define IDS_RQD_SYMBOL_NOT_EQUAL 187
#define IDS_RQD_SYMBOL_LESS 188
#define IDS_RQD_SYMBOL_GREATER 189
#define IDS_RQD_SYMBOL_LESS_EQUAL 190
#define IDS_RQD_SYMBOL_GREATER_EQUAL 191
#define IDS_RQD_SYMBOL_CONTAINS 192
#define IDS_RQD_DATE_MONTH_FIRST 193
#define IDS_RQD_DATE_DAY_FIRST 194
#define IDS_RQD_FILTER_VALUE_REFUSED 2011
// Query files: a damaged member filter dropped, an invalid query object, a query not opened
// or not saved with the status, and a text too long for its field.
#define IDS_RQD_DAMAGED_FILTER 338
#define IDS_RQD_INVALID_QUERY 357
// An older query whose member filters mixed AND and OR in one group.
#define IDS_RQD_MIXED_FILTERS 355
#define IDS_RQD_QUERY_NOT_SAVED 2020
#define IDS_RQD_QUERY_NOT_OPENED 2021
#define IDS_RQD_QUERY_TEXT_TOO_LONG 2022
// A location name from the host too long for its field or not whole characters.
#define IDS_RQD_QUERY_NAME_REFUSED 2023
// A typed text its field cannot take whole (format: the field, bytes, double-byte
// characters), and the fields it names besides the items above.
#define IDS_RQD_TEXT_NOT_FITTING 2024
#define IDS_RQD_ITEM_FIND_PATTERN 2025
#define IDS_RQD_ITEM_QUERY_NAME 2026
#define IDS_RQD_ITEM_SERVER 2027
#define IDS_RQD_ITEM_APPLICATION 2028
#define IDS_RQD_ITEM_DATABASE 2029

// The sorting form: the dimension to sort and the grid of sort rules.
#define IDD_RQD_SORTING 211
#define IDC_RQD_SORT_GRID 247
#define IDC_RQD_SORT_DIMENSION 248
#define IDS_RQD_SORT_NEW_ROW 206
#define IDS_RQD_SORT_ORDER_HEADER 211
#define IDS_RQD_SORT_COLUMN_HEADER 212

// Data filtering: the ranking and restriction list form (212) with its menu (217), the
// restriction form (213), the texts of the header and the restrictions.
#define IDD_RQD_FILTTREE 212
#define IDD_RQD_FILTERING 213
#define IDM_RQD_FILTER_TREE 217
#define IDC_RQD_FILTER_LIST 252
#define IDC_RQD_RANK_COLUMN 401
#define IDC_RQD_RANK_TOP 402
#define IDC_RQD_RANK_BOTTOM 403
#define IDC_RQD_RANK_TOP_COUNT 404
#define IDC_RQD_RANK_TOP_SPIN 405
#define IDC_RQD_RANK_BOTTOM_COUNT 406
#define IDC_RQD_RANK_BOTTOM_SPIN 407
#define IDC_RQD_RANK_DIMENSION 414
#define IDC_RQD_RANK_LABEL 418
#define IDC_RQD_RANK_TOP_ROWS 419
#define IDC_RQD_RANK_BOTTOM_ROWS 420
#define IDC_RQD_FILTER_LIST_LABEL 424
#define IDC_RQD_FILTER_OPERATOR 408
#define IDC_RQD_FILTER_KIND_VALUE 409
#define IDC_RQD_FILTER_KIND_COLUMN 410
#define IDC_RQD_FILTER_KIND_MISSING 411
#define IDC_RQD_FILTER_VALUE 412
#define IDC_RQD_FILTER_COMPARED 413
#define IDC_RQD_FILTER_OPERATOR_LABEL 415
#define IDC_RQD_FILTER_COLUMN 417
#define IDC_RQD_FILTER_DATA_LABEL 423
#define IDC_RQD_FILTER_CONNECTOR_GROUP 437
#define IDC_RQD_FILTER_AND 435
#define IDC_RQD_FILTER_OR 436
#define IDS_RQD_RANK_TOP 253
#define IDS_RQD_RANK_BOTTOM 254
#define IDS_RQD_FILTER_MISSING 255
#define IDS_RQD_RANK_BOTH 256
#define IDS_RQD_FILTER_NEW_ROW 261
#define IDS_RQD_FILTER_AND 353
#define IDS_RQD_FILTER_OR 354
#define RQD_CMD_LIST_NEW_FILTER 32846
#define RQD_CMD_LIST_NEW_FILTER_STAY 32847
#define RQD_CMD_LIST_DELETE_FILTER 32848
#define RQD_CMD_LIST_DELETE_FILTERS 32849

#endif
