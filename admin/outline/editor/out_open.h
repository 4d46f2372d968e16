// The outline editor's windows: the opener and its open table, the MDI child "qORMDIOutline",
// the draw window "OUT_WC_DRAW" that shows the members, and the command table the draw window
// runs posted commands through.
#ifndef OUT_OPEN_H
#define OUT_OPEN_H

#include <windows.h>

#include "adm_main.h"
#include "out_display.h"
#include "out_model.h"

#define OUT_MDI_CLASS "qORMDIOutline"
#define OUT_DRAW_CLASS "OUT_WC_DRAW"
#define OUT_TOOLBAR_CLASS "OUT_WC_TOOLBAR"
#define OUT_ATTRBAR_CLASS "OUT_WC_ATTRBAR"
#define OUT_DATAWINDOW_CLASS "OUT_WC_DATAWINDOW"

enum { OUT_TOOLBAR_ID = 100, OUT_ATTRBAR_ID = 101, OUT_EDITBOX_ID = 101 };

// Messages of the editor; the values are fixed because other editors send them.
enum {
  OUTM_ENDEDIT = 1545,
  OUTM_CANCELEDIT = 1546,
  OUTM_CURRENCYOUTLINE = 1547,  // wParam the case-sensitive flag, lParam the new root
  OUTM_FORMULACLOSED = 1793,    // wParam the formula editor
  OUTM_QUERYCLOSE = 1794,       // to a formula editor: non-zero keeps the outline open
  OUTM_FORMULAAPPLIED = 1795,   // wParam the formula editor, lParam its text (memAlloc, ownership passes)
  OUTM_GETCOMBINATION = 1796    // returns a memAlloc text of at least 32000 bytes the caller frees
};
enum { OUT_COMBINATION_BUFFER = 32000 };

// Window state of one editor, hung on its document; the draw window grows it.
struct OutlineEditorState {
  HWND frame;    // the MDI child
  HWND draw;     // child 102
  HWND editBox;  // the in-place rename box, child 101 of the draw window
  WNDPROC editProc;
  HFONT font;
  int lineHeight;
  int indentWidth;
  int topRow;
  int rowCount;  // rows shown in display order
  OutlineDisplay display;  // the page under the scroll position and its top member
  int clientWidth, clientHeight;
  int avgCharWidth;
  int bitmapWidth;
  int horizontalPos, horizontalMax;  // indent units; a maximum of 0 or -1 is to be measured
  HBITMAP bitmaps[3];                // plus, minus, leaf
  OutlineMember *dropTarget;
  POINT buttonDown;  // client point of the last left-button press
  uint32_t editKind; // what the open box is for (OUT_EDIT_*)
  HCURSOR cursors[5];   // move child, paste child, move sibling, paste sibling, no move
  uint32_t autoScroll;  // timer 1 runs: a drag left the window
  LOGFONTA logFont;     // the editor font as the preferences gave it
  struct PrintOptions *printOptions;  // what the print dialog last chose
};

// What the in-place edit box is open for; the member property sheet uses 3 and 4.
enum { OUT_EDIT_NEW_CHILD = 1, OUT_EDIT_NEW_SIBLING = 2, OUT_EDIT_RENAME = 5 };

// What the opener calls outside; a test may replace an entry (a copy of outOpenDefaults()
// restores them).
struct OutOpenApi {
  const char *resourceLibrary;
  OutlineDocument *(*newDocument)();
  int (*readBody)(OutlineDocument *doc, const char *path, int readChangeLog);
  HWND (*createChild)(const char *title, const char *windowClass, AdmObjectRecord *record, LPARAM createParam,
                      BOOL minimized, int x, int y, int cx, int cy);
};
OutOpenApi &outOpenApi();
const OutOpenApi &outOpenDefaults();

// Registers the five classes once per process; 0 when they are there.
int outRegisterClasses(HINSTANCE instance);
LRESULT CALLBACK outMdiWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK outDrawWndProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK outInPlaceEditProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp);

// Releases what the document holds; freeAll 0 keeps the time series and the editor's
// resources and leaves a fresh alias-table list, 1 releases the editor's resources too.
void outFreeEditorDocument(HWND draw, OutlineDocument *doc, int freeAll);
// The root's name: resource string 251 followed by the database name.
void outNameRootAfterDatabase(OutlineDocument *doc, const char *database);
// Scroll range and repaint after the tree changed.
void outRefreshDrawWindow(HWND draw);
// The same after measuring the widest row again (view options, alias table, texts changed).
void outRemeasureDrawWindow(HWND draw);
// Makes the member current: mode 1 alone in the selection, mode 2 added to it; the page
// scrolls to show it when it is off the page.
void outGoToMember(HWND draw, OutlineMember *member, int mode);
// Naming in place. Begin opens the box on the member's row (the caller sets the edit kind);
// commit renames or names the new member, keeping the box open on an invalid name; cancel
// takes a new member out again. Commit-on-click is the commit of a click elsewhere: 1 when
// the name was invalid and the box stays open.
void outBeginInPlaceEdit(HWND draw, OutlineMember *member);
void outCommitInPlaceEdit(HWND draw);
void outCancelInPlaceEdit(HWND draw);
int outCommitEditOnClick(HWND draw);
// Shift-click: every shown member from the anchor to the member, in display order.
void outSelectRange(HWND draw, OutlineMember *member);
// Repaints the member's row when it is on the page; every selected member's row.
void outInvalidateMemberRow(HWND draw, const OutlineMember *member);
void outInvalidateSelectedRows(HWND draw);
// Rows of the page that the client area shows in full.
int outVisibleRows(HWND draw);
enum { OUTM_CREATEBUTTON = 1542, OUTM_TOOLBUTTON = 1543, OUTM_GOTOMEMBER = 1544, OUTM_SETSCROLLPOS = 1552 };

// The formula of the member whose formula editor is that window, or null.
const char *outGetEditedFormula(HWND editor, HWND formulaEditor);
// Fills a combo box with the alias table names and selects the list table; 1 without a document.
int outFillAliasTableCombo(OutlineDocument *doc, HWND combo);

// The open table: editor windows open now, in the order opened.
int outOpenEditorCount();
HWND outOpenEditorAt(int index);
void outEditorOpened(HWND frame);
void outEditorClosed(HWND frame);

// The command table: posted commands of the draw window, id → entry point. 1 when the id has one.
typedef void (*OutCommandFn)(HWND draw, OutlineDocument *doc, UINT id);
int outRunDrawCommand(HWND draw, OutlineDocument *doc, UINT id);
OutCommandFn outFindDrawCommand(UINT id);

#endif
