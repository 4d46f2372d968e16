// The outline editor's display, without the window system: the walk in display order, the
// page of rows under the scroll position, the texts of one row and its tree lines. The draw
// window measures and paints what these give.
#ifndef OUT_DISPLAY_H
#define OUT_DISPLAY_H

#include <stdint.h>

#include <string>
#include <vector>

#include "out_model.h"

// Indexes of the document's view options.
enum {
  OUT_VIEW_TOOLBAR = 0,
  OUT_VIEW_PROPERTY_BAR = 1,
  OUT_VIEW_CONSOLIDATION = 2,
  OUT_VIEW_FORMULAS = 3,
  OUT_VIEW_DIMENSION_TAGS = 4,
  OUT_VIEW_ALIASES = 5,
  OUT_VIEW_PROPERTIES = 6,
  OUT_VIEW_ASSOCIATIONS = 7,
  OUT_VIEW_ATTRIBUTE_TYPES = 8,
  OUT_VIEW_COMMENTS = 9
};

// Annotation colours as the window system writes them (0x00BBGGRR).
enum : uint32_t { OUT_COLOUR_RED = 0x0000FF, OUT_COLOUR_GREEN = 0x008000, OUT_COLOUR_BLUE = 0xFF0000 };

// Bounds of the annotations of one row.
enum {
  OUT_ROW_PROPERTIES_BYTES = 4096,  // the member-properties text, terminator included
  OUT_ROW_UDA_LIMIT = 4090,         // a UDA that would bring that text here is left out
  OUT_ROW_FORMULA_CHARS = 499,
  OUT_ROW_COMMENT_CHARS = 255,      // a longer comment (from a file) is cut and ends in "..."
  OUT_ROW_HYBRID_CHARS = 48
};

// The page: the rows shown from display row topRow + 1 on. The top member is kept with the
// top row so that scrolling and painting step from it instead of walking from the root; a
// tree change forgets it (and the row count), and the next page finds it again with one walk.
struct OutlineDisplay {
  int32_t topRow;
  OutlineMember *topMember;  // the member of display row topRow + 1; null: to be found
  uint32_t shownRows;        // rows of the whole display, valid while counted is set
  uint32_t counted;
  OutlineMember **rows;      // the page, top row first (outAlloc)
  uint32_t rowCount;
  uint32_t rowCapacity;
};

// Display order: pre-order from the root, into the children of expanded members only;
// members of attribute role 4 are never shown, nor is anything below them.
OutlineMember *outDisplayNext(OutlineMember *member);
OutlineMember *outDisplayPrev(OutlineMember *member);
// 1 when the member is in display order under root (every ancestor expanded, none of role 4).
int outIsMemberShown(const OutlineMember *root, const OutlineMember *member);
// Rows of the whole display (one iterative pass) and the 1-based row of a member, 0 when it
// is not shown.
uint32_t outCountShownRows(OutlineMember *root);
uint32_t outRowIndexOfMember(OutlineMember *root, const OutlineMember *member);
// Rows of the member's shown subtree below it (what expanding it shows or collapsing hides).
uint32_t outCountShownBelow(OutlineMember *member);

// The page. outBuildPage fills up to rowsPerPage rows from the top row (clamped to the rows
// there are), growing the row array as the window needs; OUT_ERR_MEMORY when it cannot.
int outBuildPage(OutlineDisplay *d, OutlineMember *root, uint32_t rowsPerPage);
// Rows shown, counted once after every change.
uint32_t outDisplayRows(OutlineDisplay *d, OutlineMember *root);
// Highest top row for a page of that many fully visible rows.
int32_t outMaxTopRow(OutlineDisplay *d, OutlineMember *root, uint32_t visibleRows);
// Moves the top row (clamped to 0 .. outMaxTopRow), stepping from the known top member;
// returns the rows actually moved.
int32_t outScrollDisplay(OutlineDisplay *d, OutlineMember *root, int32_t newTop, uint32_t visibleRows);
// The tree changed: forget the top member and the row count.
void outDisplayChanged(OutlineDisplay *d);
// A member on or below the top of the page was expanded (delta rows more) or collapsed (fewer):
// the count follows without a walk and the top member stays.
void outDisplayExpanded(OutlineDisplay *d, int32_t delta);
// Page index of a member, -1 when it is not on the page.
int outPageIndexOf(const OutlineDisplay *d, const OutlineMember *member);
// Row of a member for go-to: from the page and the top member outward when it is near,
// from the root otherwise; 0 when it is not shown.
uint32_t outLocateRow(OutlineDisplay *d, OutlineMember *root, OutlineMember *member);
void outFreeDisplay(OutlineDisplay *d);

// One piece of a row's text: the name or an annotation in its colour.
struct OutlineRowPiece {
  std::string text;
  uint32_t colour;  // annotation colour; unused for the name
  bool isName;
};
// The resource strings a row uses, looked up by id; null or empty when missing.
typedef const char *(*OutRowStringFn)(uint32_t id, void *context);
struct OutlineRowStrings {
  OutRowStringFn get;
  void *context;
};
// Texts of a member's row in the order drawn, empty pieces left out; nothing for a member of
// role 4 or without a name.
std::vector<OutlineRowPiece> outBuildRowText(OutlineDocument *doc, OutlineMember *member,
                                             const OutlineRowStrings &strings);
// The same into pieces that keep their room from one row to the next: a walk over every row
// allocates only where a row outgrows those before it.
void outBuildRowTextInto(OutlineDocument *doc, OutlineMember *member, const OutlineRowStrings &strings,
                         std::vector<OutlineRowPiece> &pieces);

// Tree lines of a row, as segments from (x1, y1) to (x2, y2) in client pixels.
struct OutlineRowGeometry {
  int lineHeight;
  int indentWidth;
  int bitmapWidth;
  int horizontalPos;  // indent units scrolled off to the left
};
struct OutlineSegment {
  int x1, y1, x2, y2;
};
std::vector<OutlineSegment> outRowTreeLines(const OutlineMember *member, int row, const OutlineRowGeometry &g);
// The same for the rows of one paint, given in display order: the ancestors of the last row
// are kept by generation, so each row walks up only to where it joins them, and only the
// levels whose lines fall within [0, width) are looked at.
struct OutlineLinePath {
  std::vector<const OutlineMember *> byGeneration;
};
std::vector<OutlineSegment> outPageRowTreeLines(OutlineLinePath *path, const OutlineMember *member, int row,
                                                const OutlineRowGeometry &g, int width);
// Left edge of a member's bitmap and of its name.
int outRowBitmapX(const OutlineMember *member, const OutlineRowGeometry &g);
int outRowTextX(const OutlineMember *member, const OutlineRowGeometry &g);

#endif
