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

#endif
