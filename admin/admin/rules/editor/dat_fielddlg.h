// The rules editor's field dialogs: split, join and create, create with text, move, field
// properties and number buckets, with what they share about the editor's grid.
#ifndef DAT_FIELDDLG_H
#define DAT_FIELDDLG_H

#include <windows.h>

#include <string>

#include "adm_limtext.h"
#include "dat_window.h"

// Creation parameter of the join and create dialogs: the head of the command's block.
struct DatJoinParams {
  HWND editor;
  uintptr_t mode;  // 1 join, 2 create
};

// Creation parameter of "DAT_NUMBUCKET_DLG". The result, set on OK, points at a block the
// dialog keeps until it next runs; current is the block to show (the field's, or the one the
// field properties hold for it), none for a field without buckets.
struct DatBucketParams {
  HWND editor;
  uint32_t field;
  const DatBuckets* result;
  char* dimension;
  char* attribute;
  const DatBuckets* current;
};

INT_PTR CALLBACK datSplitDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK datJoinDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK datCreateTextDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK datMoveDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK datNumBucketDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK datFieldPropDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// The caption of a field: the grid's header cell of its column.
std::string datFieldCaption(DatEditorView& view, int column);
// Whether the grid shows the column (its width is not 0).
int datColumnVisible(DatEditorView& view, int column);
// After a field operation or a change of properties: grid, field commands, undo text and
// the editor's modification flag.
void datFieldsChanged(DatEditorView& view);
void datSetModified(DatEditorView& view);
// The locale library's number reading (the whole text must be a number) and writing.
int datReadDouble(const char* text, double* value);
std::string datShowDouble(double value);
// The control's whole text: the edits are limited where the user types, so what they hold is
// stored whole, never cut.
std::string datDlgText(HWND dlg, int id);

#endif
