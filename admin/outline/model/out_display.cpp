// The outline editor's display walk, page, row texts and tree lines (portable).
#include "out_display.h"

#include <limits.h>
#include <string.h>

#include "gc_chars.h"
#include "out_attr.h"

namespace {

bool hidden(const OutlineMember *m) { return m->attributeRole == OUT_ROLE_ATTRIBUTE_CALC; }

// The search starts with m itself, so a member that is not hidden is its own answer.
OutlineMember *shownFrom(OutlineMember *m) {
  while (m && hidden(m)) m = m->nextSibling;
  return m;
}

bool hasShownNext(const OutlineMember *m) {
  for (const OutlineMember *n = m->nextSibling; n; n = n->nextSibling)
    if (!hidden(n)) return true;
  return false;
}

// True does not promise a row below, because all the children may be hidden.
bool opens(const OutlineMember *m) { return m->expandState == OUT_EXPAND_EXPANDED && m->firstChild; }

// The last member shown in m's subtree (m itself when nothing below it is shown).
OutlineMember *lastShownIn(OutlineMember *m) {
  // Goes down one level per turn to the last child that is not hidden. It is a loop rather than a
  // recursion, so a deep outline does not use up the stack.
  for (;;) {
    if (!opens(m)) return m;
    OutlineMember *last = 0;
    for (OutlineMember *c = m->firstChild; c; c = c->nextSibling)
      if (!hidden(c)) last = c;
    if (!last) return m;
    m = last;
  }
}

}  // namespace

OutlineMember *outDisplayNext(OutlineMember *member) {
  if (!member) return 0;
  // When all children are hidden the walk falls through to the siblings, as if the member were
  // collapsed.
  if (opens(member))
    if (OutlineMember *c = shownFrom(member->firstChild)) return c;
  // Tries the siblings after the member, then those after each ancestor. Below the last row the
  // climb runs out of parents and the result is null.
  for (OutlineMember *a = member; a; a = a->parent)
    if (OutlineMember *n = shownFrom(a->nextSibling)) return n;
  return 0;
}

OutlineMember *outDisplayPrev(OutlineMember *member) {
  if (!member) return 0;
  OutlineMember *p = member->previousSibling;
  while (p && hidden(p)) p = p->previousSibling;
  // The row above is the deepest last row of the previous shown sibling, which may lie several
  // levels down. Without such a sibling it is the parent, and for the root that is null.
  return p ? lastShownIn(p) : member->parent;
}

int outIsMemberShown(const OutlineMember *root, const OutlineMember *member) {
  if (!root || !member) return 0;
  // Climbs from the member to the root, so the cost is the depth and not the number of rows. A
  // member that is not below root runs out of parents and counts as not shown.
  for (const OutlineMember *m = member; m; m = m->parent) {
    if (hidden(m)) return 0;
    if (m == root) return 1;
    if (m->parent && m->parent->expandState != OUT_EXPAND_EXPANDED) return 0;
  }
  return 0;
}

uint32_t outCountShownRows(OutlineMember *root) {
  uint32_t n = 0;
  for (OutlineMember *m = root && !hidden(root) ? root : 0; m; m = outDisplayNext(m)) n++;
  return n;
}

uint32_t outCountShownBelow(OutlineMember *member) {
  if (!member || !opens(member)) return 0;
  uint32_t n = 0;
  // end is the first row after the subtree, or null when the subtree closes the display. If all
  // children are hidden, end is also the first row walked and the count is 0.
  OutlineMember *end = outDisplayNext(lastShownIn(member));
  for (OutlineMember *m = outDisplayNext(member); m && m != end; m = outDisplayNext(m)) n++;
  return n;
}

uint32_t outRowIndexOfMember(OutlineMember *root, const OutlineMember *member) {
  // This check climbs the ancestors only, which spares a walk over the whole display for a member
  // that has no row.
  if (!outIsMemberShown(root, member)) return 0;
  uint32_t row = 1;
  for (OutlineMember *m = root; m; m = outDisplayNext(m), row++)
    if (m == member) return row;
  return 0;
}

// topRow is kept, so the next page opens at the same row, or at the last row if the display has
// become shorter.
void outDisplayChanged(OutlineDisplay *d) {
  if (!d) return;
  d->topMember = 0;
  d->counted = 0;
}

void outDisplayExpanded(OutlineDisplay *d, int32_t delta) {
  // The sum is made in 64 bits so that a negative delta subtracts properly. Without a valid count
  // nothing is adjusted, because the next count walks the changed tree anyway.
  if (d && d->counted) d->shownRows = (uint32_t)((int64_t)d->shownRows + delta);
}

uint32_t outDisplayRows(OutlineDisplay *d, OutlineMember *root) {
  if (!d->counted) {
    d->shownRows = outCountShownRows(root);
    d->counted = 1;
  }
  return d->shownRows;
}

int32_t outMaxTopRow(OutlineDisplay *d, OutlineMember *root, uint32_t visibleRows) {
  uint32_t rows = outDisplayRows(d, root);
  // With 100 rows and 20 visible the highest top row is 80; when all rows fit it is 0.
  return rows > visibleRows ? (int32_t)(rows - visibleRows) : 0;
}

namespace {

// Makes topMember the member of row topRow + 1, walking from the root only when it is unknown.
void findTop(OutlineDisplay *d, OutlineMember *root) {
  // A topMember that is set is taken to match topRow, so code that moves topRow must step the
  // member along with it or clear it.
  uint32_t rows = outDisplayRows(d, root);
  if (d->topRow < 0) d->topRow = 0;
  if (rows == 0) {
    d->topRow = 0;
    d->topMember = 0;
    return;
  }
  // With 10 rows left, a top row of 15 becomes 9, and the member is looked up again because the
  // old one belonged to another row.
  if ((uint32_t)d->topRow >= rows) {
    d->topRow = (int32_t)rows - 1;
    d->topMember = 0;
  }
  if (d->topMember) return;
  OutlineMember *m = root;
  for (int32_t i = 0; m && i < d->topRow; i++) m = outDisplayNext(m);
  d->topMember = m;
}

}  // namespace

int32_t outScrollDisplay(OutlineDisplay *d, OutlineMember *root, int32_t newTop, uint32_t visibleRows) {
  int32_t maxTop = outMaxTopRow(d, root, visibleRows);
  if (newTop > maxTop) newTop = maxTop;
  if (newTop < 0) newTop = 0;
  // This runs before the distance is taken, since it may clamp topRow and the rows moved must
  // count from the row really on top.
  findTop(d, root);
  int32_t moved = newTop - d->topRow;
  if (!moved || !d->topMember) {
    d->topRow = newTop;
    if (moved) d->topMember = 0;
    return moved;
  }
  int32_t distance = moved < 0 ? -moved : moved;
  // From row 1000 to row 100 the page is 900 steps away but the root only 100, so the walk starts
  // at the root. From 1000 to 990 it takes 10 steps back from the page.
  if (distance > newTop) {
    // Nearer from the root than from the page.
    d->topMember = 0;
    d->topRow = newTop;
    findTop(d, root);
    return moved;
  }
  OutlineMember *m = d->topMember;
  for (int32_t i = 0; m && i < distance; i++) m = moved > 0 ? outDisplayNext(m) : outDisplayPrev(m);
  d->topMember = m;
  d->topRow = newTop;
  return moved;
}

// The page holds plain pointers into the tree and owns only the array, so it has to be built again
// before use once members have been freed.
int outBuildPage(OutlineDisplay *d, OutlineMember *root, uint32_t rowsPerPage) {
  if (rowsPerPage > d->rowCapacity) {
    // Capacity doubles from 64, so 100 rows get room for 128 and small changes of window height do
    // not allocate.
    uint32_t capacity = d->rowCapacity ? d->rowCapacity : 64;
    while (capacity < rowsPerPage) capacity *= 2;
    // The new array is obtained before the old one is freed, so on failure the previous page is
    // still intact. Nothing is copied over, because the page is filled anew below.
    auto **rows = static_cast<OutlineMember **>(outAlloc(capacity * sizeof(OutlineMember *)));
    if (!rows) return OUT_ERR_MEMORY;
    outFree(d->rows);
    d->rows = rows;
    d->rowCapacity = capacity;
  }
  d->rowCount = 0;
  if (!root) {
    d->topRow = 0;
    d->topMember = 0;
    return OUT_OK;
  }
  findTop(d, root);
  for (OutlineMember *m = d->topMember; m && d->rowCount < rowsPerPage; m = outDisplayNext(m))
    d->rows[d->rowCount++] = m;
  return OUT_OK;
}

int outPageIndexOf(const OutlineDisplay *d, const OutlineMember *member) {
  for (uint32_t i = 0; member && i < d->rowCount; i++)
    if (d->rows[i] == member) return (int)i;
  return -1;
}

uint32_t outLocateRow(OutlineDisplay *d, OutlineMember *root, OutlineMember *member) {
  if (!outIsMemberShown(root, member)) return 0;
  int at = outPageIndexOf(d, member);
  // The page index is used only while the page still begins with the current top member. After a
  // scroll or a tree change the rows may belong to an earlier top.
  if (at >= 0 && d->topMember == d->rows[0]) return (uint32_t)d->topRow + 1 + (uint32_t)at;
  findTop(d, root);
  // Out from the top member in both directions, as far as rows there are before it.
  OutlineMember *down = d->topMember, *up = d->topMember;
  // After i steps down stands at row topRow + 1 + i and up at topRow + 1 - i. At i equal to
  // topRow, up has reached row 1.
  for (int32_t i = 0; (down || up) && i <= d->topRow; i++) {
    if (down == member) return (uint32_t)(d->topRow + 1 + i);
    if (up == member) return (uint32_t)(d->topRow + 1 - i);
    if (down) down = outDisplayNext(down);
    if (up) up = outDisplayPrev(up);
  }
  // Beyond that distance below the page: carry on downward (rows above are all seen).
  uint32_t row = (uint32_t)(2 * d->topRow + 2);
  // With topRow 5 the loop above tried rows 6 to 11 downward, so down now stands at row 12, which
  // is 2 * 5 + 2.
  for (; down; down = outDisplayNext(down), row++)
    if (down == member) return row;
  return 0;
}

void outFreeDisplay(OutlineDisplay *d) {
  if (!d) return;
  outFree(d->rows);
  // Zeroing also clears the counted flag and the top member, so the structure can be used again
  // for another outline.
  memset(d, 0, sizeof *d);
}

// ---- row texts ----

namespace {

// Pieces written over those of the row before, so that their texts keep their room.
struct RowText {
  std::vector<OutlineRowPiece> &pieces;
  size_t used = 0;
  explicit RowText(std::vector<OutlineRowPiece> &into) : pieces(into) {}
  // Drops the pieces left over from a longer previous row. Being in the destructor, it also runs
  // on an early return, which then leaves the vector empty.
  ~RowText() { pieces.resize(used); }
  // The returned text still holds what an earlier row wrote, so the caller must assign before
  // appending. The reference is good only until the next call, which may move the vector.
  std::string &next(uint32_t colour, bool isName) {
    if (used == pieces.size()) pieces.push_back({std::string(), 0, false});
    OutlineRowPiece &p = pieces[used++];
    p.colour = colour;
    p.isName = isName;
    return p.text;
  }
  void add(const std::string &text, uint32_t colour) {
    if (!text.empty()) next(colour, false) = text;
  }
};

std::string str(const OutlineRowStrings &s, uint32_t id) {
  const char *t = s.get ? s.get(id, s.context) : 0;
  return t ? t : "";
}

// The first maxChars characters of text (a double-byte character counts one, never split).
std::string firstChars(const char *text, size_t maxChars, bool *cut) {
  const char *p = text;
  size_t n = 0;
  while (*p && n < maxChars) {
    p += gcCharLen(p);
    n++;
  }
  // A text of exactly maxChars characters is not marked as cut; only characters left over set the
  // flag.
  if (cut) *cut = *p != 0;
  return std::string(text, (size_t)(p - text));
}

// Both tables are indexed by the member's value less 1, so callers check the range first: 1 to 6
// here, 1 to 4 for the attribute types.
const char *const kConsolidation[] = {" (+)", " (-)", " (*)", " (/)", " (%)", " (~)"};
const char *const kAttrTypes[] = {" (Type: Boolean)", " (Type: Numeric)", " (Type: Text)", " (Type: Date)"};

std::string propertiesText(OutlineDocument *doc, OutlineMember *m, const OutlineRowStrings &s) {
  std::string t;
  auto part = [&](const std::string &text) { t += " " + text; };
  switch (m->shareOption) {
    case OUT_SHARE_SHARED: part(str(s, 296)); break;
    case OUT_SHARE_LABEL_ONLY: part(str(s, 297)); break;
    case OUT_SHARE_NEVER: part(str(s, 298)); break;
    case OUT_SHARE_DYNAMIC_STORE: part(str(s, 315)); break;
    case OUT_SHARE_DYNAMIC: part(str(s, 316)); break;
  }
  if (m->twoPass) part(str(s, 299));
  if (m->generation >= 3 && m->hybridAnalysis == 1) part(str(s, 423));
  // The type is read from the member's dimension, so the country and accounts texts appear on
  // members at every level below it.
  OutlineMember *dim = outGetDimension(m);
  uint8_t dimType = dim ? dim->dimensionType : 0;
  if (dimType == OUT_DIM_COUNTRY && m->currencyName) part(str(s, 309) + m->currencyName + ")");
  if (dimType == OUT_DIM_ACCOUNTS) {
    // Values 1 to 3 select strings 300 to 302, and the skip values on the next line select 303 to
    // 305. Skip is shown only along with a time balance.
    if (m->timeBalance >= 1 && m->timeBalance <= 3) part(str(s, 299 + m->timeBalance));
    if (m->timeBalance && m->skip >= 1 && m->skip <= 3) part(str(s, 302 + m->skip));
    if (m->expenseReporting) part(str(s, 306));
    if (m->currencyConversion == 2) part(str(s, 307));
    if (m->currencyConversion == 1) part(str(s, 308) + (m->currencyName ? m->currencyName : "") + ")");
  }
  if (m->udaList) {
    part(str(s, 310));
    bool first = true;
    for (NameEntry *e = m->udaList; e; e = e->next) {
      const char *name = e->name ? e->name : "";
      size_t add = strlen(name) + (first ? 0 : 1);
      // The limit covers the whole text in bytes, not just the UDAs. At 4085 bytes a comma and a
      // six-byte name would give 4092, so the list ends there, even if a later name were short
      // enough. Text stopped at 4089 bytes ends at 4094 with the dots and bracket, leaving room
      // for a terminator within 4096.
      if (t.size() + add >= OUT_ROW_UDA_LIMIT) {
        t += " ...";
        break;
      }
      if (!first) t += ",";
      t += name;
      first = false;
    }
    t += ")";
  }
  (void)doc;
  return t;
}

}  // namespace

std::vector<OutlineRowPiece> outBuildRowText(OutlineDocument *doc, OutlineMember *m,
                                             const OutlineRowStrings &s) {
  std::vector<OutlineRowPiece> pieces;
  outBuildRowTextInto(doc, m, s, pieces);
  return pieces;
}

void outBuildRowTextInto(OutlineDocument *doc, OutlineMember *m, const OutlineRowStrings &s,
                         std::vector<OutlineRowPiece> &pieces) {
  // Set up before the checks, so that a member without a row clears the pieces of the row before.
  RowText row(pieces);
  if (!doc || !m || hidden(m) || !m->name || !m->name[0]) return;
  const uint32_t *view = doc->viewOptions;
  row.next(0, true) = m->name;
  // The root's row names the alias table in use, and only when the index lies within the
  // document's tables and the name is not empty.
  const uint32_t table = doc->aliasTables.currentTable;
  if (m->generation == 1 && view[OUT_VIEW_ALIASES] && table < doc->aliasTables.count &&
      doc->aliasTables.names && doc->aliasTables.names[table] && doc->aliasTables.names[table][0])
    row.add(" (" + str(s, 249) + " " + doc->aliasTables.names[table] + ")", OUT_COLOUR_GREEN);
  if (m->generation == 2 && view[OUT_VIEW_DIMENSION_TAGS]) {
    // Indexed by dimension type; 0 means the type has no tag, as for types 0 and 1.
    static const uint32_t tags[] = {0, 0, 290, 291, 292, 293, 294, 355};
    if (m->dimensionType < 8 && tags[m->dimensionType]) row.add(" " + str(s, tags[m->dimensionType]), OUT_COLOUR_RED);
    if (m->dimensionType == OUT_DIM_TIME) {
      std::string list;
      for (int i = 0; i < OUT_TIME_SERIES_COUNT; i++) {
        const OutlineTimeSeries *ts = doc->timeSeries[i];
        if (!ts || !ts->enabled) continue;
        if (!list.empty()) list += ", ";
        // The length is bounded by the array, so a name that fills it without a terminator is not
        // read past its end.
        list += std::string(ts->memberName, strnlen(ts->memberName, sizeof ts->memberName));
      }
      if (!list.empty()) row.add(" (" + str(s, 342) + " " + list + ")", OUT_COLOUR_GREEN);
    }
  }
  if (m->generation == 2 && m->dimensionType == OUT_DIM_ATTRIBUTE && view[OUT_VIEW_ATTRIBUTE_TYPES] &&
      m->attributeType >= 1 && m->attributeType <= 4)
    row.add(kAttrTypes[m->attributeType - 1], OUT_COLOUR_BLUE);
  // Unlike the annotations around it, this one depends on no view option.
  if (m->generation == 2 && m->hasHybridMembers == 1)
    row.add(firstChars(str(s, m->hybridDimension == 1 ? 421 : 422).c_str(), OUT_ROW_HYBRID_CHARS, 0), OUT_COLOUR_BLUE);
  if (m->generation >= 3 && view[OUT_VIEW_CONSOLIDATION] && m->dimensionType != OUT_DIM_ATTRIBUTE &&
      m->consolidation >= 1 && m->consolidation <= 6)
    row.add(kConsolidation[m->consolidation - 1], OUT_COLOUR_BLUE);
  if (view[OUT_VIEW_ALIASES] && table < OUT_MAX_ALIAS_TABLES) {
    const char *alias = m->aliases[table].alias;
    if (alias) {
      // The text is built in place to reuse the piece's room; the first assignment replaces what
      // an earlier row left there.
      std::string &text = row.next(OUT_COLOUR_GREEN, false);
      text = doc->aliasLabel;
      text += alias;
      text += ")";
    }
  }
  if (view[OUT_VIEW_PROPERTIES] && m->dimensionType != OUT_DIM_ATTRIBUTE)
    row.add(propertiesText(doc, m, s), OUT_COLOUR_GREEN);
  if (view[OUT_VIEW_FORMULAS] && m->formula && m->dimensionType != OUT_DIM_ATTRIBUTE) {
    std::string f = firstChars(m->formula, OUT_ROW_FORMULA_CHARS, 0);
    // Tabs and line breaks become blanks so that the formula stays on one line. Going byte by byte
    // does not split characters, since trail bytes in code page 932 start at 0x40.
    for (char &c : f)
      if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    if (!f.empty()) row.add(" " + f, OUT_COLOUR_BLUE);
  }
  if (view[OUT_VIEW_COMMENTS] && m->comment && m->comment[0] && m->dimensionType != OUT_DIM_ATTRIBUTE) {
    bool cut = false;
    std::string c = firstChars(m->comment, OUT_ROW_COMMENT_CHARS, &cut);
    // A comment of 300 characters shows its first 255 followed by the dots.
    row.add(" /* " + c + (cut ? "..." : "") + " */", OUT_COLOUR_GREEN);
  }
  if (view[OUT_VIEW_ASSOCIATIONS]) {
    char buffer[OUT_ATTR_TEXT_SIZE];
    if (m->attributeRole == OUT_ROLE_BASE) {
      buffer[0] = 0;
      if (outGetAttrAssocText(buffer, sizeof buffer, m, doc) == 0) row.add(buffer, OUT_COLOUR_GREEN);
    }
    // The list appears only when the member has more associations than are pending. The cast keeps
    // the comparison signed.
    if (m->associationCount > 0 && (int32_t)m->associationCount > m->pendingAssociations) {
      buffer[0] = 0;
      if (outGetAttrDimListText(buffer, sizeof buffer, m, doc) == 0)
        row.add(std::string(" {") + buffer + " }", OUT_COLOUR_GREEN);
    }
  }
}

// ---- tree lines ----

int outRowBitmapX(const OutlineMember *m, const OutlineRowGeometry &g) {
  // With an indent of 20, generation 3 starts at x 40. With two units scrolled off it starts at 0,
  // and beyond that x is negative, to the left of the window.
  return ((int)m->generation - g.horizontalPos - 1) * g.indentWidth;
}

int outRowTextX(const OutlineMember *m, const OutlineRowGeometry &g) {
  return outRowBitmapX(m, g) + g.bitmapWidth + 2;
}

namespace {

// Puts m and its ancestors into the path by generation, walking up only until an ancestor is
// already there. False when a parent's generation is out of step with its child's: the path
// is then emptied and no good for sharing.
bool joinPath(OutlineLinePath *path, const OutlineMember *m) {
  std::vector<const OutlineMember *> &at = path->byGeneration;
  if (at.size() <= m->generation) at.resize(m->generation + 1, nullptr);
  // Stopping at a member already in place relies on rows coming in display order. Deeper entries
  // may be left from an earlier branch, but their members do not come up again, so a match means
  // that the levels above it are right too.
  for (const OutlineMember *a = m; a && at[a->generation] != a; a = a->parent) {
    at[a->generation] = a;
    // Tested before the step up, so the parent's generation is known to be a valid index when the
    // loop uses it.
    if (a->parent && a->parent->generation + 1 != a->generation) {
      at.clear();
      return false;
    }
  }
  return true;
}

}  // namespace

std::vector<OutlineSegment> outPageRowTreeLines(OutlineLinePath *path, const OutlineMember *m, int row,
                                                const OutlineRowGeometry &g, int width) {
  std::vector<OutlineSegment> lines;
  if (!m || m->generation <= 1 || hidden(m)) return lines;
  const int L = g.lineHeight, I = g.indentWidth, b = g.bitmapWidth;
  const int x0 = outRowBitmapX(m, g), y = row * L, mid = y + b / 2;
  // The vertical line runs one indent left of the middle of the bitmap. With indent 20, bitmap
  // width 16 and x0 40 it lies at x 28.
  int xl = x0 + b / 2 - I;
  const bool next = hasShownNext(m);
  const bool firstWithNext = m->parent && m->parent->firstChild == m && next;
  lines.push_back({x0 - 5, mid, xl, mid});
  lines.push_back({xl, mid, xl, (row - 1) * L + b - (firstWithNext ? 0 : 1)});
  // The line goes on down to the next row only when a shown sibling follows; otherwise it ends at
  // this row as a corner.
  if (next) lines.push_back({xl, mid, xl, (row + 1) * L + 1});
  // One vertical line for each ancestor below the dimensions that has a member shown after
  // it, at its own level's x; lines off either side of the window are left out.
  const bool shared = joinPath(path, m);
  const OutlineMember *a = m->parent;
  // At each turn a is the ancestor of generation k + 1, and the last one looked at is the
  // dimension at generation 2.
  for (int k = (int)m->generation - 2; k >= 1 && a; k--) {
    xl -= I;
    // With width 100, indent 20 and xl 300, ten levels are skipped and xl becomes 100; the next
    // turn, at 80, is the first inside. The cap of k - 1 keeps k at 1 or more. Without a shared
    // path there is no index to jump by, so every level is stepped through by parent.
    if (shared && xl - I >= width) {
      // Straight to the rightmost level inside the window.
      const int skip = (xl - width) / I < k - 1 ? (xl - width) / I : k - 1;
      k -= skip;
      xl -= skip * I;
      a = path->byGeneration[(size_t)k + 1];
    }
    // Every further ancestor lies still more to the left, so none of them can be visible.
    if (xl < 0) break;
    if (xl < width && hasShownNext(a)) lines.push_back({xl, (row - 1) * L + b, xl, (row + 1) * L});
    a = shared ? path->byGeneration[(size_t)k] : a->parent;
  }
  return lines;
}

std::vector<OutlineSegment> outRowTreeLines(const OutlineMember *m, int row, const OutlineRowGeometry &g) {
  OutlineLinePath path;
  // The empty path makes the row walk all its ancestors, and with this width no level is dropped
  // on the right. Levels left of x 0 are still left out.
  return outPageRowTreeLines(&path, m, row, g, INT_MAX);
}
