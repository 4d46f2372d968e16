// The owner's side of the member-list control "qORMbrList" for the dialogs and editors that
// let the user pick members: row requests, plain child lists, and the operations that fill,
// expand, collapse and select rows. The list state lives in each member's listFlags.
#ifndef OUT_MEMBERLIST_WIN_H
#define OUT_MEMBERLIST_WIN_H

#include <windows.h>

#include "out_lookup.h"
#include "qormbrn.h"

// Collapsing this many rows or more, in a control of at least as many, rebuilds the list.
enum { OUT_LIST_REBUILD_ROWS = 101 };

// Answers the control's "qORMemberSelect" request for row; nothing without a document or a
// member at that row. The text stays valid while the document is unchanged.
void outGetMemberListItem(OutlineDocument* doc, HWND unused, WPARAM row, MemberListItem* item);
// A plain list box (isListBox) or combo box of the children of parent, each with its member
// as item data, up to the first attribute-calculations member; row 0 made current.
void outFillChildList(OutlineDocument* doc, HWND list, OutlineMember* parent, int isListBox);

// The control's style (bit 8, multiple selection) decides how rows are selected; the
// multiSelect arguments are kept for the callers that pass them.
void outMemberListFill(HWND control, OutlineMember* dimension, int multiSelect);
void outMemberListExpand(HWND control, int row);
void outMemberListCollapse(HWND control, int row, int multiSelect);
void outMemberListExpandAll(HWND control);
void outMemberListShowMember(HWND control, OutlineMember* member);
void outMemberListSyncSelection(HWND control, int multiSelect);

// Parts of the above: appending rows, and hiding the rows below a row one by one.
void outMemberListInsertShown(HWND control, OutlineMember* dimension);
void outMemberListInsertAll(HWND control, OutlineMember* dimension);
void outMemberListHideChain(HWND control, int row, uint32_t count);

#endif
