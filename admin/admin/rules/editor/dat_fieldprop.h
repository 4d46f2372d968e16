// The field properties dialog's state and its pages, shared by the dialog procedure and the
// page procedures of the data-load and dimension-build pages.
#ifndef DAT_FIELDPROP_H
#define DAT_FIELDPROP_H

#include <windows.h>

#include <vector>

#include "dat_fieldops.h"
#include "dat_window.h"

// Private messages: refill the dimension lists, show the current field, refill combo 302.
constexpr UINT kDatRefillDimensions = 2819;
constexpr UINT kDatShowField = 2822;
constexpr UINT kDatRefillBuildDimension = 2823;

struct DatFieldPropDlg {
  DatEditorView* view = nullptr;
  int column = 0;  // the current field's grid column
  int page = 0;
  bool multi = false;
  std::vector<uint32_t> fields;  // the selected fields in multi-field mode
  DatFieldMerge merge = {};
  // The bucket block the number-bucket dialog gave for the current field, stored with the
  // other properties.
  bool pendingBuckets = false;
  DatBuckets buckets = {};
};

DatFieldPropDlg* datFieldPropOf(HWND dialog);
void datSelectFieldPage(HWND dialog, DatFieldPropDlg* d, int page);

void datShowFieldProperties(HWND dialog, HWND editor, DatEditorState* state, DatField* field);
void datShowSelectedFields(HWND dialog, HWND editor, DatEditorState* state);
int datApplyFieldProperties(HWND dialog, int command, HWND editor, DatEditorState* state, DatField* field);
int datApplyToSelectedFields(HWND dialog, HWND editor, DatEditorState* state);

// Page procedures: they answer the dialog's messages for their controls.
BOOL datFieldLoadPage(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
BOOL datFieldBuildPage(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
void datShowLoadPage(HWND dialog, DatFieldPropDlg* d);
void datShowBuildPage(HWND dialog, DatFieldPropDlg* d);
void datRefreshLoadPage(HWND dialog, DatFieldPropDlg* d);
void datRefreshBuildPage(HWND dialog, DatFieldPropDlg* d);
// Page 2's checks before anything is stored: false after message 56 or 57.
bool datCheckBuildPage(HWND dialog, DatFieldPropDlg* d);
void datStoreLoadPage(HWND dialog, DatFieldPropDlg* d);
void datStoreBuildPage(HWND dialog, DatFieldPropDlg* d, int command);

void datFillFieldTypeList(HWND list, DatEditorState* state);
void datUpdateBucketButton(HWND dialog, DatEditorState* state);
void datSuggestBuildNumber(HWND dialog, DatEditorState* state);

#endif
