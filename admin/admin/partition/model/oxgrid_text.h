// The text cells' wrapping and measuring, and the clipboard text of a grid, without device
// contexts: a measurer stands for the device context. Texts are code page 932; every break
// and every cut falls between characters (gcCharLen), never inside a double-byte one.
#ifndef QOR_OXGRID_TEXT_H
#define QOR_OXGRID_TEXT_H

#include <cstddef>
#include <string>
#include <vector>

#include "oxgrid_model.h"

struct OxSize {
  int cx = 0, cy = 0;
};

// What the text cells measure with (the window side wraps a device context).
class OxTextMeasurer {
 public:
  // widths[i] receives the width of text[0, i + 1) for every i that ends a character (the
  // entry of a lead byte is not read). One call per text keeps wrapping linear.
  virtual void PrefixWidths(const char* text, size_t length, std::vector<int>* widths) = 0;
  // Size of one line of text[0, length); an empty line is 0 wide and one line high.
  virtual OxSize LineExtent(const char* text, size_t length) = 0;

 protected:
  ~OxTextMeasurer() = default;
};

// The locale under which an in-word break gets no line feed.
#define OXGRID_JAPANESE_LOCALE "Japanese_Japan.MS932@binary"

struct OxWrapResult {
  std::string output;       // what is drawn, line feeds between lines
  bool wrapped = false;     // false: the text fitted and output is the text
  bool stoppedEarly = false;  // a character wider than the cell ended the scan
};

// Wraps text into width: breaks at spaces (the space in scratch becomes a line feed, so the
// scratch copy keeps the breaks for OxTextExtent) and, for a word wider than the cell,
// between its characters, with a line feed there unless japaneseBreaks. scratch holds a
// copy of text of the same length; it is written only when the text does not fit.
OxWrapResult OxWrapText(const char* text, std::string* scratch, int width, bool japaneseBreaks,
                        OxTextMeasurer* measurer);

// The natural size of a text kept with line feeds: the widest line by the sum of the line
// heights (a text ending in a line feed has an empty last line).
OxSize OxTextExtent(const std::string& text, OxTextMeasurer* measurer);

// True when the value names the Japanese locale exactly (an unset value is null).
bool OxIsJapaneseLocale(const char* value);

// ---- the clipboard text ----

// Rows (or columns) a copy takes from a range's first..last lines: with headers the fixed
// lines first, then the range's lines from the first one below them.
std::vector<int> OxCopyLines(int fixedCount, int first, int last, bool headers);

// Rows and columns a copy takes for a selection made without a drag range: the rows and
// columns holding a selected cell, in ascending order, with the fixed ones when headers.
void OxCopyLinesOfSelection(const OxCellList& selection, int fixedRows, int fixedColumns,
                            bool headers, std::vector<int>* rows, std::vector<int>* columns);

// Tab between the cells of a row, CR LF between rows; the cells' carriage returns and line
// feeds are left out. text(row, column) gives a cell's text (empty for none).
template <class TextOf>
std::string OxClipboardText(const std::vector<int>& rows, const std::vector<int>& columns, TextOf text) {
  std::string out;
  for (size_t r = 0; r < rows.size(); ++r) {
    if (r > 0) out += "\r\n";
    for (size_t c = 0; c < columns.size(); ++c) {
      if (c > 0) out += '\t';
      const std::string cell = text(rows[r], columns[c]);
      for (char ch : cell)
        if (ch != '\r' && ch != '\n') out += ch;
    }
  }
  return out;
}

#endif
