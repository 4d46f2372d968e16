// The outline's printed layout: member and detail lines, tree lines and pages (portable).
#include <stdio.h>
#include <string.h>

#include <string>

#include "gc_chars.h"
#include "out_attr.h"
#include "out_print.h"

// Clears the options first, so whatever is not set below starts as 0 or null. The line and page
// metrics stay 0 until outSetPrintMetrics fills them, and printing needs them.
void outInitPrintOptions(PrintOptions *o, void *owner) {
  memset(o, 0, sizeof *o);
  o->owner = owner;
  o->aliasMode = OUT_PRINT_ALIAS_NONE;
  o->indent = OUT_PRINT_DEFAULT_INDENT;
}

int outSetPrintMetrics(PrintOptions *o, OutPrintPage *page, int charWidth, int lineHeight, int verticalResolution,
                       int horizontalResolution) {
  // The sizes are checked before the division. Nothing is stored until the line count passes too,
  // so a refused call leaves options and page as they were.
  if (lineHeight <= 0 || charWidth < 0 || verticalResolution <= 0) return OUT_ERR_ARGUMENT;
  const uint32_t lines = (uint32_t)(verticalResolution / lineHeight);
  // Line 0 is the margin; page numbers keep the last two lines.
  if (lines < (o->pageNumbers ? 4u : 2u)) return OUT_ERR_ARGUMENT;
  o->charWidth = (uint32_t)charWidth;
  o->lineHeight = (uint32_t)lineHeight;
  o->linesPerPage = lines;
  page->line = 1;
  page->page = 1;
  page->pageWidth = horizontalResolution;
  return OUT_OK;
}

namespace {

bool skipped(const OutlineMember *m) { return m->attributeRole == OUT_ROLE_ATTRIBUTE_CALC; }

// Looks no further than the next sibling, so a skipped member ends its level for the walk and for
// the tree lines alike.
bool hasNextPrinted(const OutlineMember *m) { return m->nextSibling && !skipped(m->nextSibling); }

bool childrenPrinted(const PrintOptions *o, const OutlineMember *m) {
  return m->firstChild && !skipped(m->firstChild) && (m->expandState == OUT_EXPAND_EXPANDED || o->allMembers);
}

std::string str(const OutPrintContext *c, uint32_t id) {
  const char *t = c->strings.get ? c->strings.get(id, c->strings.context) : 0;
  return t ? t : "";
}

int lineY(const OutPrintContext *c) { return (int)(c->page->line * c->options->lineHeight); }

}  // namespace

// Draws on the last line of the page, then counts up for the next page: with 30 lines of height
// 100 the number lands at y 2900.
void outPrintPageNumber(OutPrintContext *c) {
  char number[16];
  int n = snprintf(number, sizeof number, "%u", c->page->page);
  c->out->textOut(c->page->pageWidth / 2, (int)(c->options->lineHeight * (c->options->linesPerPage - 1)), number,
                  (size_t)n);
  c->page->page++;
}

int outPrintNextLine(OutPrintContext *c) {
  const PrintOptions *o = c->options;
  c->page->line++;
  if (c->page->line < o->linesPerPage && (!o->pageNumbers || c->page->line < o->linesPerPage - 2)) return 0;
  if (o->pageNumbers) outPrintPageNumber(c);
  int r = c->out->endPage();
  // A page the device refused ends the print as a cancel does.
  if (c->out->cancelled() || r <= 0) return r ? r : OUT_PRINT_ABORTED;
  c->page->line = 1;
  c->out->startPage();
  return 0;
}

// x is the column of the member's own vertical line. Member lines also reach up towards the line
// before, detail lines carry on what has still to continue, and the last loop steps left for the
// ancestors.
void outPrintTreeLines(OutPrintContext *c, const OutlineMember *m, int x, int isMemberLine) {
  if (!m->parent || m->generation <= 1) return;
  const int L = (int)c->options->lineHeight, line = (int)c->page->line, y = line * L;
  const int step = (int)(c->options->charWidth * c->options->indent);
  const bool next = hasNextPrinted(m);
  if (isMemberLine && m->parent->firstChild == m) {
    c->out->line(x, y + L / 2, x, y);
    if (next) c->out->line(x, y + L / 2, x, (line + 1) * L + 1);
  } else if (isMemberLine || next) {
    c->out->line(x, y + L / 2, x, (line - 1) * L + L / 2);
    if (next) c->out->line(x, y + L / 2, x, (line + 1) * L + 1);
  }
  if (!isMemberLine && childrenPrinted(c->options, m)) c->out->line(x + step, y, x + step, (line + 1) * L);
  const OutlineMember *a = m->parent;  // the ancestor of generation k + 1
  // For generation 4 this visits the parent (generation 3) and then the dimension (generation 2),
  // one step further left each time. An ancestor without a printed sibling to come has no line
  // here.
  for (int k = (int)m->generation - 2; k >= 1 && a; k--, a = a->parent) {
    x -= step;
    if (hasNextPrinted(a)) c->out->line(x, y, x, (line + 1) * L);
  }
}

// Prints the label, then the text broken at line feeds and at the right edge, with later lines
// starting under the text, not under the label. Non-zero from outPrintNextLine is passed straight
// up.
int outPrintLabelText(OutPrintContext *c, int x, int lineX, const OutlineMember *m, uint32_t labelId,
                      const std::string &text) {
  outPrintTreeLines(c, m, lineX, 0);
  const std::string label = str(c, labelId);
  const int textX = x + c->out->drawText(x, lineY(c), label.data(), label.size());
  const int right = c->page->pageWidth;
  const char *p = text.c_str(), *end = p + text.size();
  // lineEnded tells whether the last step already moved to a new line, so that the end does not
  // move twice: a text that closes with a line feed leaves no blank line. lineStarted is false
  // while a new line has no tree lines yet.
  bool lineEnded = false, lineStarted = true;
  while (p < end) {
    if (*p == '\r') {
      p++;
      continue;
    }
    if (*p == '\n') {
      p++;
      if (int r = outPrintNextLine(c)) return r;
      lineEnded = true;
      lineStarted = false;
      continue;
    }
    // The run up to the next line break, cut where it would pass the right edge (at least
    // one character a line, so that a narrow page still moves on).
    const char *q = p;
    while (q < end && *q != '\n' && *q != '\r') q += gcCharLen(q);
    if (q > end) q = end;
    if (!lineStarted) {
      outPrintTreeLines(c, m, lineX, 0);
      lineStarted = true;
    }
    if (c->out->textWidth(p, (size_t)(q - p)) > right - textX) {
      // With 50 units of room and characters 8 wide, six fit (48) and the seventh would make 56.
      // The first is taken whatever its width.
      const char *fit = p + gcCharLen(p);
      int width = c->out->textWidth(p, (size_t)(fit - p));
      while (fit < q) {
        const int n = gcCharLen(fit);
        const int w = c->out->textWidth(fit, (size_t)n);
        if (width + w > right - textX) break;
        width += w;
        fit += n;
      }
      // The single widths may add up to less than the run measured whole; if they all fit, the run
      // is drawn uncut below.
      if (fit < q) {
        c->out->drawText(textX, lineY(c), p, (size_t)(fit - p));
        p = fit;
        if (int r = outPrintNextLine(c)) return r;
        lineStarted = false;
        lineEnded = true;
        continue;
      }
    }
    c->out->drawText(textX, lineY(c), p, (size_t)(q - p));
    p = q;
    lineEnded = false;
  }
  return lineEnded ? 0 : outPrintNextLine(c);
}

namespace {

const char *nz(const char *s) { return s ? s : ""; }

// The word Gen with the names 2 Region and 3 City gives "Gen 2 - Region, Gen 3 - City".
std::string nameList(const OutPrintContext *c, const GenLevelName *names, uint32_t wordId) {
  const std::string word = str(c, wordId);
  std::string t;
  char number[16];
  for (const GenLevelName *n = names; n; n = n->next) {
    snprintf(number, sizeof number, " %u - ", n->number);
    if (!t.empty()) t += ", ";
    t += word + number + nz(n->name);
  }
  return t;
}

// Prints the details the options ask for, one label call per line, and returns at the first
// non-zero result. Generation 2 is the dimension itself, so storage, category and the name lists
// are tied to it.
int details(OutPrintContext *c, OutlineMember *m, int x, int lineX) {
  const PrintOptions *o = c->options;
  OutlineDocument *doc = c->doc;
  const uint32_t g = m->generation;
  auto label = [&](uint32_t id, const std::string &text) { return outPrintLabelText(c, x, lineX, m, id, text); };
#define OUT_PRINT_LINE(id, text) \
  do {                           \
    if (int r_ = label(id, text)) return r_; \
  } while (0)

  if (o->aliasMode == OUT_PRINT_ALIAS_DEFAULT || o->aliasMode == OUT_PRINT_ALIAS_ALL) {
    uint32_t tables = doc->aliasTables.count < OUT_MAX_ALIAS_TABLES ? doc->aliasTables.count : OUT_MAX_ALIAS_TABLES;
    if (o->aliasMode == OUT_PRINT_ALIAS_DEFAULT && tables > 1) tables = 1;
    for (uint32_t t = 0; t < tables; t++) {
      const OutlineAliasSlot &slot = m->aliases[t];
      const std::string table = std::string("(") + nz(doc->aliasTables.names ? doc->aliasTables.names[t] : 0) + ") : ";
      if (slot.alias) OUT_PRINT_LINE(89, table + slot.alias);
      for (const CombinationAlias *a = slot.combinations; a; a = a->next) {
        std::string text = table + nz(a->alias);
        if (a->memberCombination && a->memberCombination[0]) text += std::string(" (") + a->memberCombination + ")";
        OUT_PRINT_LINE(89, text);
      }
    }
  }
  if (o->formula && m->formula && m->formula[0]) OUT_PRINT_LINE(90, m->formula);
  if (o->storage && g == 2) OUT_PRINT_LINE(91, str(c, m->storage == 1 ? 254 : 255));
  if (o->category && g == 2) {
    static const uint32_t types[] = {256, 257, 258, 259, 260, 261, 355};
    OUT_PRINT_LINE(92, m->dimensionType >= 1 && m->dimensionType <= 7 ? str(c, types[m->dimensionType - 1]) : "");
  }
  if (o->names && g == 2 && m->generationNames) OUT_PRINT_LINE(236, nameList(c, m->generationNames, 263));
  if (o->names && g == 2 && m->levelNames) OUT_PRINT_LINE(237, nameList(c, m->levelNames, 262));
  if (o->associations) {
    if (g >= 3 && m->attributeRole == OUT_ROLE_BASE) {
      char buffer[OUT_ATTR_TEXT_SIZE] = "";
      if (outGetAttrAssocText(buffer, sizeof buffer, m, doc) == 0 && buffer[0]) OUT_PRINT_LINE(403, buffer);
    }
    if (g == 2 && m->associationCount && (int32_t)m->associationCount > m->pendingAssociations) {
      // Room for every associated dimension's name, so that none is cut off.
      std::string buffer((size_t)m->associationCount * (2 * OUT_MAX_NAME_CHARS + 3) + 1, '\0');
      if (outGetAttrDimListText(&buffer[0], buffer.size(), m, doc) == 0)
        OUT_PRINT_LINE(403, " {" + std::string(buffer.c_str()) + " }");
    }
  }
  if (o->consolidation && g >= 3 && m->consolidation >= 1 && m->consolidation <= 6)
    OUT_PRINT_LINE(93, str(c, 263 + m->consolidation));
  if (o->properties) {
    if (m->twoPass) OUT_PRINT_LINE(160, str(c, 270));
    static const uint32_t shares[] = {272, 273, 274, 313, 314};
    if (m->shareOption >= 1 && m->shareOption <= 5) OUT_PRINT_LINE(161, str(c, shares[m->shareOption - 1]));
    // The account and country lines go by the dimension's type, so they appear for members at any
    // depth of it.
    const OutlineMember *dim = outGetDimension(m);
    const uint8_t type = dim ? dim->dimensionType : 0;
    if (type == OUT_DIM_ACCOUNTS) {
      OUT_PRINT_LINE(95, m->expenseReporting ? str(c, 276) : str(c, 275) + " " + str(c, 276));
      static const uint32_t balances[] = {256, 277, 278, 279};
      OUT_PRINT_LINE(96, m->timeBalance <= 3 ? str(c, balances[m->timeBalance]) : "");
      static const uint32_t skips[] = {256, 280, 281, 282};
      if (m->timeBalance) OUT_PRINT_LINE(170, m->skip <= 3 ? str(c, skips[m->skip]) : "");
      std::string conversion;
      if (m->currencyConversion == 1) {
        conversion = str(c, 284);
        if (m->currencyName) conversion += std::string(" = ") + m->currencyName;
      } else if (m->currencyConversion == 2) {
        conversion = str(c, 283);
      }
      OUT_PRINT_LINE(97, conversion);
    }
    if (type == OUT_DIM_COUNTRY && m->currencyName) OUT_PRINT_LINE(98, m->currencyName);
    if (m->udaList) {
      std::string udas;
      for (const NameEntry *e = m->udaList; e; e = e->next) udas += (udas.empty() ? "" : ",") + std::string(nz(e->name));
      OUT_PRINT_LINE(235, udas);
    }
  }
#undef OUT_PRINT_LINE
  return 0;
}

}  // namespace

int outPrintMember(OutPrintContext *c, OutlineMember *m) {
  const PrintOptions *o = c->options;
  const int cw = (int)o->charWidth, step = cw * (int)o->indent, L = (int)o->lineHeight;
  const uint32_t g = m->generation ? m->generation : 1;
  // With indent 4, character width 8 and generation 3, x is (2 * 4 + 2) * 8 = 80 and the member's
  // vertical line lies at 80 - 32 = 48.
  const int x = ((int)(g - 1) * (int)o->indent + 2) * cw;
  if (g != 1) {
    const int y = lineY(c);
    c->out->line(x - 5, y + L / 2, x - step, y + L / 2);
    outPrintTreeLines(c, m, x - step, 1);
  }
  const char *name = m->name && m->name[0] ? m->name : "??";
  c->out->textOut(x, lineY(c), name, strlen(name));
  if (int r = outPrintNextLine(c)) return r;
  return details(c, m, x + cw, x - step);
}

// Prints first, its later siblings and what is printed below them; the walk ends when it climbs
// back to first's parent, which is null for a root.
int outPrintSubtree(OutPrintContext *c, OutlineMember *first) {
  if (!first) return 0;
  const OutlineMember *top = first->parent;
  OutlineMember *m = skipped(first) ? 0 : first;
  // Pre-order without recursion, so that any depth prints.
  while (m) {
    if (int r = outPrintMember(c, m)) return r;
    if (childrenPrinted(c->options, m)) {
      m = m->firstChild;
      continue;
    }
    while (m && m != top) {
      if (hasNextPrinted(m)) {
        m = m->nextSibling;
        break;
      }
      m = m->parent;
    }
    if (m == top) m = 0;
  }
  return 0;
}
