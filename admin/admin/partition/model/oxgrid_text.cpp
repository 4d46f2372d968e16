/*
 * Breaks text into lines no wider than a given width, measures text that holds line feeds, and
 * picks the rows and columns a copy takes. Wrapping grows a segment character by character and
 * tests it against a table of prefix widths measured once, so no test calls the measurer again. A
 * break at a space is written into both scratch and output, while a break inside a word reaches
 * the output alone, because scratch must keep the text's length. The copy functions build the
 * ascending line lists that OxClipboardText walks.
 */
#include "oxgrid_text.h"

#include <algorithm>
#include <cstring>

#include "gc_chars.h"

namespace {

// Width of text[from, to) from the prefix widths of the whole text.
class Widths {
 public:
  Widths(const std::string& text, OxTextMeasurer* measurer) {
    measurer->PrefixWidths(text.data(), text.size(), &m_prefix);
    // Guarantees one entry per byte, so Of can index up to the last byte even if the measurer
    // returned fewer.
    m_prefix.resize(text.size(), 0);
  }
  int Of(size_t from, size_t to) const {
    // Also keeps to - 1 from wrapping around when both ends are 0.
    if (to <= from) return 0;
    return m_prefix[to - 1] - (from == 0 ? 0 : m_prefix[from - 1]);
  }

 private:
  std::vector<int> m_prefix;
};

}  // namespace

bool OxIsJapaneseLocale(const char* value) {
  return value && std::strcmp(value, OXGRID_JAPANESE_LOCALE) == 0;
}

OxWrapResult OxWrapText(const char* text, std::string* scratch, int width, bool japaneseBreaks,
                        OxTextMeasurer* measurer) {
  OxWrapResult result;
  const size_t length = std::strlen(text);
  // A text no wider than the cell is drawn as it stands: an auto-sized column is exactly as
  // wide as its widest text.
  if (measurer->LineExtent(text, length).cx <= width) {
    result.output.assign(text, length);
    return result;
  }
  result.wrapped = true;
  scratch->assign(text, length);
  std::string& s = *scratch;
  const Widths widths(s, measurer);
  std::string& out = result.output;
  out.reserve(length + length / 8 + 2);

  size_t start = 0, p = 0;
  size_t lastSpace = std::string::npos;
  bool wordSeen = false, spaceAfterWord = false;
  auto reset = [&]() {
    lastSpace = std::string::npos;
    wordSeen = spaceAfterWord = false;
  };
  // Appends start..end (exclusive) and starts the next segment at next.
  auto breakAt = [&](size_t end, size_t next) {
    out.append(s, start, end - start);
    start = p = next;
    reset();
  };

  while (p < length) {
    const char c = s[p];
    const size_t charLength = static_cast<size_t>(gcCharLen(s.c_str() + p));
    if (c == '\n') {
      breakAt(p + 1, p + 1);
      continue;
    }
    if (widths.Of(start, p + charLength) <= width) {
      if (c == ' ') {
        lastSpace = p;
        if (wordSeen) spaceAfterWord = true;
      } else {
        wordSeen = true;
      }
      p += charLength;
      continue;
    }
    // start..p is wider than the cell.
    if (p == start) {
      // Not even one character fits, so no break could make progress; the text from here on is
      // left out of the output.
      result.stoppedEarly = true;
      break;
    }
    if (c == ' ') {
      // The space turns into the line feed, so it needs no width: at 10 per character and width
      // 50, "hello world" gives "hello" and "world".
      s[p] = '\n';
      breakAt(p + 1, p + 1);
    } else if (lastSpace != std::string::npos && spaceAfterWord) {
      s[lastSpace] = '\n';
      breakAt(lastSpace + 1, lastSpace + 1);
    } else {
      // Inside a word: keep the characters that fit, dropping whole characters from the end.
      size_t end = p;
      while (end > start && widths.Of(start, end) > width) {
        size_t prev = start;
        for (size_t q = start; q < end; q += static_cast<size_t>(gcCharLen(s.c_str() + q))) prev = q;
        end = prev;
      }
      if (end == start) {
        result.stoppedEarly = true;
        p = start;
        break;
      }
      out.append(s, start, end - start);
      if (!japaneseBreaks) out += '\n';
      start = p = end;
      reset();
    }
  }
  out.append(s, start, p - start);
  return result;
}

OxSize OxTextExtent(const std::string& text, OxTextMeasurer* measurer) {
  OxSize size;
  size_t lineStart = 0;
  for (;;) {
    const size_t end = text.find('\n', lineStart);
    const size_t lineEnd = end == std::string::npos ? text.size() : end;
    const OxSize line = measurer->LineExtent(text.data() + lineStart, lineEnd - lineStart);
    size.cx = std::max(size.cx, line.cx);
    size.cy += line.cy;
    if (end == std::string::npos) break;
    lineStart = end + 1;
  }
  return size;
}

std::vector<int> OxCopyLines(int fixedCount, int first, int last, bool headers) {
  std::vector<int> lines;
  int line = headers ? 0 : first;
  if (line < 0) line = 0;
  for (; line <= last; ++line) {
    // Jumps from the fixed lines to the range: fixedCount 2, first 5, last 7 gives 0, 1, 5, 6, 7.
    // A range starting inside the fixed lines needs no jump.
    if (headers && line == fixedCount && first > line) line = first;
    if (line > last) break;
    lines.push_back(line);
  }
  return lines;
}

void OxCopyLinesOfSelection(const OxCellList& selection, int fixedRows, int fixedColumns,
                            bool headers, std::vector<int>* rows, std::vector<int>* columns) {
  rows->clear();
  columns->clear();
  if (selection.Count() == 0) return;
  if (headers) {
    for (int r = 0; r < fixedRows; ++r) rows->push_back(r);
    for (int c = 0; c < fixedColumns; ++c) columns->push_back(c);
  }
  for (const OxCell& cell : selection) {
    rows->push_back(cell.row);
    columns->push_back(cell.column);
  }
  // Several selected cells can share a row, or lie in a fixed one already added. Cells (3,1),
  // (2,4) and (3,4) leave rows 2, 3 and columns 1, 4, so a copy of these lists also takes the
  // unselected (2,1).
  for (std::vector<int>* lines : {rows, columns}) {
    std::sort(lines->begin(), lines->end());
    lines->erase(std::unique(lines->begin(), lines->end()), lines->end());
  }
}
