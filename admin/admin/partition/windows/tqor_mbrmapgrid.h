// The member-map grid of the mappings page and the area-specific mapping dialog: a row per
// mapping (number, source name, target name) and a last row that adds one. What a row holds
// comes from the owner through GetEntryText.
#ifndef TQOR_MBRMAPGRID_H
#define TQOR_MBRMAPGRID_H

#include "fw_coll.h"
#include "fw_string.h"
#include "ox_notifygrid.h"

class TQorRegionMapEditor;

class TQorMbrMapGrid : public COXNotifyGrid {
 public:
  enum : int { kNumberColumn = 0, kSourceColumn = 1, kTargetColumn = 2 };

  TQorMbrMapGrid();

  // 1 when that side of the mapping with that index is set; text is its name.
  virtual int GetEntryText(int index, CString& text, int isSource) = 0;

  // Attaches to the control, gives it the environment's font at 11 pixels, rows that fit
  // their wrapped names, the column widths (number 30, the names half of the rest each, the
  // last column 610) and the titles.
  BOOL Setup(UINT controlId, CWnd* parent, const CString& sourceTitle, const CString& targetTitle);
  // Row row (1 on) shows mapping row - 1; an empty side shows the non-member text.
  void ShowRow(int row, const CString& source, const CString& target, int sourceSet, int targetSet);
  // The last row: "+" and the new-entry text in both name columns.
  void ShowNewRow();

  // Over the selected cells of the two name columns. Nothing selected: 0, 0, 1. Otherwise
  // canDelete when a selected name cell lies outside the header and the last row; single
  // when exactly one name cell is selected; canSelectMember when single and the session's
  // side of that cell is connected.
  void GetSelectionState(const TQorRegionMapEditor* session, int* canDelete, int* single, int* canSelectMember);
  // The last selected cell: its column and row, its side (1 source, 0 otherwise) and its text
  // (empty for the last row or an unset side). 0 when nothing is selected.
  int GetSelectedCell(int* column, int* row, CString& text, int* isSource);
  // The name for the selected name cell of a mapping row or the last row, asked of the user
  // over owner: the member selection tool on that side's database when memberTool is set and
  // the side is connected, the text dialog otherwise. 1 with the cell's row, its side and the
  // name chosen; 0 when nothing fits or the user gave up.
  int AskSelectedName(CWnd* owner, TQorRegionMapEditor* session, BOOL memberTool, int* row, int* isSource,
                      CString& text);
  // The selected name cells of mapping rows as (row - 1, side) pairs.
  void GetSelectedEntries(CDWordArray& indices, CDWordArray& sides);
  // Clears the selection; a row inside the mapping rows is selected and scrolled to the top.
  void ShowEntryRow(int row);
  // Scrolls body row row to the top.
  void ScrollRowToTop(int row);
  // After the last row was edited: one row down when the grid's last row is not in view.
  void RevealLastRow();
};

#endif
