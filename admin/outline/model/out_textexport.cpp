// The structure text and the alias-table text of an outline, and writing them to a file.
#include <stdio.h>
#include <string.h>

#include "gc_chars.h"
#include "out_textfile.h"
#include "out_walk.h"

namespace {

// Builds two texts from an outline tree, the structure text and the text of one alias table, and
// moves whole texts between memory and disk. Both builders walk the members below the root and
// append to the caller's string without touching a file. In the structure text each named member
// gets a block whose property lines depend partly on its dimension's type. Writing and reading a
// file are separate steps that treat the text as plain bytes.
const char kSpecial[] = "{}()[]><!~#=%+-*/:;@,";
// Property lines start after 29 blanks whatever the member's depth, while name lines step in with
// the generation.
const size_t kPropertyIndent = 29, kMaxIndent = 99;

bool digitsOnly(const char *text) {
  if (!*text) return false;
  for (const char *p = text; *p; p++)
    if (*p < '0' || *p > '9') return false;
  return true;
}

// Blanks, line breaks and the calc language's operators make a name quoted; a name of digits
// would read as a number.
bool needsStructureQuotes(const char *text) {
  if (digitsOnly(text)) return true;
  // Steps by whole characters, since the second byte of a double-byte character can have the value
  // of an operator such as '[' or '@'.
  for (const char *p = text; *p; p += gcCharLen(p))
    if (gcCharLen(p) == 1 && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || strchr(kSpecial, *p)))
      return true;
  return false;
}

void appendQuoted(std::string &out, const char *text, bool quote) {
  if (quote) out += '"';
  out += text;
  if (quote) out += '"';
}

void appendTag(std::string &out, const std::string &indent, const char *tag, const char *value = nullptr) {
  out += indent;
  out += tag;
  if (value) {
    out += ' ';
    out += value;
  }
  out += "\r\n";
}

// Climbs until the parent is the root; a dimension, or the root itself, yields itself.
const OutlineMember *dimensionOf(const OutlineMember *m) {
  while (m->parent && m->parent->parent) m = m->parent;
  return m;
}

void writeMember(std::string &out, const OutlineMember *m) {
  // Generations 0 and 1 count as 2, otherwise the unsigned subtractions below would wrap.
  // Generation 4 gives 6 blanks and "<Gen 3"; from generation 36 on, the width of 102 or more is
  // cut to 99.
  const uint32_t gen = m->generation < 2 ? 2 : m->generation;
  size_t width = 3 * (size_t)(gen - 2);
  const std::string indent(width > kMaxIndent ? kMaxIndent : width, ' ');
  const std::string props(kPropertyIndent, ' ');
  char number[16];
  snprintf(number, sizeof number, "%u", gen - 1);
  appendTag(out, indent, "<Gen", number);
  out += indent;
  appendQuoted(out, m->name, needsStructureQuotes(m->name));
  out += "\r\n";
  const char *alias = m->aliases[0].alias;
  if (alias) {
    out += props;
    out += "<ALTNAME ";
    appendQuoted(out, alias, needsStructureQuotes(alias));
    out += "\r\n";
  }
  const bool isDimension = m->parent && !m->parent->parent;
  if (isDimension) {
    appendTag(out, props, m->storage == OUT_STORAGE_SPARSE ? "<SPARSE" : "<DENSE");
    // Indexed from OUT_DIM_ACCOUNTS, so the order must follow the dimension type values.
    static const char *const kTypes[] = {"<ACCOUNTS", "<TIME", "<COUNTRY", "<TYPE", "<CURPARTITION"};
    if (m->dimensionType >= OUT_DIM_ACCOUNTS && m->dimensionType <= OUT_DIM_CURRENCY_PARTITION)
      appendTag(out, props, kTypes[m->dimensionType - OUT_DIM_ACCOUNTS]);
  } else {
    // The consolidation value is itself the index, so the order of the symbols must follow the
    // OUT_CONS_ values.
    static const char kUnary[] = "?+-*/%~";
    if (m->consolidation >= OUT_CONS_SUBTRACT && m->consolidation <= OUT_CONS_IGNORE) {
      const char symbol[2] = {kUnary[m->consolidation], 0};
      appendTag(out, props, "<UNARY", symbol);
    }
  }
  // A deeper member has to take the type from its dimension, which decides whether the account or
  // the country properties apply.
  const uint8_t dimType = dimensionOf(m)->dimensionType;
  if (dimType == OUT_DIM_ACCOUNTS) {
    if (m->twoPass) appendTag(out, props, "<ATYPE", "PERCENT");
    static const char *const kBalance[] = {"FIRST", "LAST", "AVERAGE"};
    if (m->timeBalance >= 1 && m->timeBalance <= 3) appendTag(out, props, "<ATYPE", kBalance[m->timeBalance - 1]);
    if (m->currencyConversion == 1 && m->currencyName) appendTag(out, props, "<CCATEGORY", m->currencyName);
    if (m->currencyConversion == 2) appendTag(out, props, "<NOCCONVERT");
  } else if (dimType == OUT_DIM_COUNTRY && m->currencyName) {
    appendTag(out, props, "<CNAME", m->currencyName);
  }
  if (m->formula) {
    out += props + "<CALC {\r\n" + props + m->formula + "\r\n" + props + "      }\r\n";
  }
}

// The alias-file fields: quoted when they hold a blank or a tab, so that they read back whole.
void appendField(std::string &out, const char *text) {
  appendQuoted(out, text, strchr(text, ' ') || strchr(text, '\t'));
}

}  // namespace

int outWriteStructureText(const OutlineDocument *doc, std::string &out) {
  if (!doc) return 1;
  out += "$STRUCT2\r\n\r\n";
  if (doc->root) {
    for (const OutlineMember *m = doc->root->firstChild; m; m = outWalkChain(m, doc->root))
      if (m->name) writeMember(out, m);
  }
  out += "$END\r\n";
  return 0;
}

int outWriteAliasTableText(const OutlineDocument *doc, uint32_t table, std::string &out) {
  // The table indexes both the document's names and the fixed slots of each member, so it has to
  // be within both limits.
  if (!doc || table >= doc->aliasTables.count || table >= OUT_MAX_ALIAS_TABLES) return 1;
  const char *name = doc->aliasTables.names[table];
  out += "$ALT_NAME  '";
  out += name ? name : "";
  out += "'\r\n";
  if (doc->root) {
    for (const OutlineMember *m = doc->root->firstChild; m; m = outWalkChain(m, doc->root)) {
      if (!m->name) continue;
      const OutlineAliasSlot &slot = m->aliases[table];
      if (slot.alias) {
        appendField(out, m->name);
        out += "   ";
        appendField(out, slot.alias);
        out += "\r\n";
      }
      // Each combination alias gets a line of its own, even when the member has no plain alias in
      // this table.
      for (const CombinationAlias *c = slot.combinations; c; c = c->next) {
        if (!c->alias) continue;
        appendField(out, m->name);
        out += "   ";
        appendField(out, c->alias);
        // The combination carries its own quotes and is read back as the rest of the line.
        if (c->memberCombination && *c->memberCombination) {
          out += ' ';
          out += c->memberCombination;
        }
        out += "\r\n";
      }
    }
  }
  out += "$END\r\n";
  return 0;
}

// Binary mode keeps the CR LF pairs exactly as they were built.
int outWriteTextFile(const char *path, const std::string &text) {
  if (!path) return OUT_ERR_OPEN;
  // Replaces the file: the user has agreed to overwrite it when it is there.
  FILE *f = fopen(path, "wb");
  if (!f) return OUT_ERR_OPEN;
  const bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
  // The file is closed even after a short write, and the result counts because buffered bytes may
  // reach the disk only now.
  const bool closed = fclose(f) == 0;
  return ok && closed ? 0 : OUT_ERR_READ;
}

int outReadTextFile(const char *path, std::string &text) {
  text.clear();
  FILE *f = path ? fopen(path, "rb") : nullptr;
  if (!f) return OUT_ERR_OPEN;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  // The error flag has to be read before fclose ends the stream. After an error, text keeps what
  // was read so far.
  const bool failed = ferror(f) != 0;
  fclose(f);
  return failed ? OUT_ERR_READ : 0;
}
