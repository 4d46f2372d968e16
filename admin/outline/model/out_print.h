// Printing the outline as an indented tree, without the window system: the options the print
// dialog edits, the page state and the walk that lays out member lines, labelled detail lines,
// tree lines and page numbers on an output that the caller draws onto a printer DC.
#ifndef OUT_PRINT_H
#define OUT_PRINT_H

#include <stddef.h>
#include <stdint.h>

#include "out_display.h"
#include "out_model.h"

enum { OUT_PRINT_ALIAS_NONE = 1, OUT_PRINT_ALIAS_DEFAULT = 2, OUT_PRINT_ALIAS_ALL = 3 };
enum { OUT_PRINT_MAX_INDENT = 25, OUT_PRINT_DEFAULT_INDENT = 5 };
// The walk ended: the user cancelled (or the page could not be ended).
enum { OUT_PRINT_ABORTED = -2 };

struct PrintOptions {
  void *owner;  // the draw window
  uint32_t aliasMode;
  uint32_t formula;
  uint32_t storage;
  uint32_t category;
  uint32_t consolidation;
  uint32_t associations;
  uint32_t properties;
  uint32_t names;
  uint32_t allMembers;
  uint32_t pageNumbers;
  uint32_t indent;
  uint32_t linesPerPage;
  uint32_t lineHeight;
  uint32_t charWidth;
};

// Options as the editor starts with them: no aliases, indent 5, only the members shown.
void outInitPrintOptions(PrintOptions *options, void *owner);

// Where the walk draws; the printing loop puts a printer DC behind it, tests a recorder.
class OutPrintOutput {
 public:
  virtual ~OutPrintOutput() {}
  // Member names and page numbers (TextOut).
  virtual void textOut(int x, int y, const char *text, size_t length) = 0;
  // Labels and detail texts, measured then drawn on one line; returns the width drawn.
  virtual int drawText(int x, int y, const char *text, size_t length) = 0;
  virtual int textWidth(const char *text, size_t length) = 0;
  virtual void line(int x1, int y1, int x2, int y2) = 0;
  // EndPage's result: above 0 when the page went out.
  virtual int endPage() = 0;
  virtual void startPage() = 0;
  virtual bool cancelled() = 0;
};

// The page being printed: lines are counted from 1, line 0 is the top margin.
struct OutPrintPage {
  uint32_t line;
  uint32_t page;
  int pageWidth;  // horizontal resolution: page numbers are centred on it, texts wrap at it
};

// Metrics of the printer's font and page. 0 when they leave room for at least one line on a
// page (page numbers take two more); OUT_ERR_* otherwise, and nothing is set.
int outSetPrintMetrics(PrintOptions *options, OutPrintPage *page, int charWidth, int lineHeight,
                       int verticalResolution, int horizontalResolution);

// The resource strings of labels and values, and the page walk.
struct OutPrintContext {
  OutlineDocument *doc;
  const PrintOptions *options;
  OutPrintPage *page;
  OutPrintOutput *out;
  OutlineRowStrings strings;
};

// Ends the printed line; at the foot of the page prints the page number (when asked) and
// starts the next page. Nonzero ends the walk: EndPage's result after a cancel, or a page that
// could not be ended.
int outPrintNextLine(OutPrintContext *c);
void outPrintPageNumber(OutPrintContext *c);
// The member's sibling chain from first and, where the options let, their subtrees; stops at the
// first member of attribute role 4 in each chain. 0 when everything was printed.
int outPrintSubtree(OutPrintContext *c, OutlineMember *first);
int outPrintMember(OutPrintContext *c, OutlineMember *member);
// Tree lines of one printed line at connector x (one indent left of the member's text).
void outPrintTreeLines(OutPrintContext *c, const OutlineMember *member, int x, int isMemberLine);
// A labelled detail line: the label, then the text right after it. Line feeds in the text end
// the printed line, carriage returns are skipped, and a text that reaches the right edge goes
// on over the next lines; every continuation starts under the text's first character.
int outPrintLabelText(OutPrintContext *c, int x, int lineX, const OutlineMember *member, uint32_t labelId,
                      const std::string &text);

#endif
