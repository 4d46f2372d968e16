// An outline built from a compact text description (see otl_describe.h).
#include "otl_describe.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <utility>

#include "out_file.h"

namespace {

// Turns a list of text statements into an in-memory outline tree. The entry point creates the
// document and its root, then passes the lines in order to a builder that splits a line into words
// and attaches dimensions and members to the tree at once, remembering the current dimension and
// the open branch below it. Associations with attribute leaves are only collected on the way.
// After the last line, attribute leaves get their values, the members are numbered, and the
// collected links become association entries and bit matrices. A failure stops the build and frees
// the tree.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An escape counts only when four characters are present and the last two are hexadecimal digits;
// otherwise the backslash is copied as it stands. "\x83" gives 8 * 16 + 3 = 131, one byte.
std::string unescape(const std::string &text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && hexDigit(text[i + 2]) >= 0 &&
        hexDigit(text[i + 3]) >= 0) {
      out += (char)(hexDigit(text[i + 2]) * 16 + hexDigit(text[i + 3]));
      i += 3;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Words of a line; double quotes group blanks into a word and are dropped.
std::vector<std::string> words(const std::string &line) {
  // Escapes are decoded after the split, so "\x20" or "\x22" puts a blank or a quote into a word
  // without ending or quoting it. A quote left open runs to the end of the line.
  std::vector<std::string> out;
  std::string word;
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      // Marks a word as begun even if the quotes hold nothing, so "" yields an empty word while a
      // run of blanks yields none.
      any = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (any) out.push_back(unescape(word));
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) out.push_back(unescape(word));
  return out;
}

struct DimType {
  const char *word;
  uint32_t type;
  uint16_t attributeType;
};
const DimType kDimTypes[] = {
    {"standard", OUT_DIM_NONE, 0},          {"accounts", OUT_DIM_ACCOUNTS, 0},
    {"time", OUT_DIM_TIME, 0},              {"country", OUT_DIM_COUNTRY, 0},
    {"currencytype", OUT_DIM_CURRENCY_TYPE, 0}, {"currencypartition", OUT_DIM_CURRENCY_PARTITION, 0},
    {"attribute:boolean", OUT_DIM_ATTRIBUTE, OUT_ATTR_BOOLEAN},
    {"attribute:numeric", OUT_DIM_ATTRIBUTE, OUT_ATTR_NUMERIC},
    {"attribute:text", OUT_DIM_ATTRIBUTE, OUT_ATTR_TEXT},
    {"attribute:date", OUT_DIM_ATTRIBUTE, OUT_ATTR_DATE},
};

// Days from 1970-01-01 to a civil date.
long daysFromCivil(long y, unsigned m, unsigned d) {
  y -= m <= 2;
  long era = (y >= 0 ? y : y - 399) / 400;
  unsigned yoe = (unsigned)(y - era * 400);
  // Months count from March. For March and later, -3 wraps in unsigned arithmetic and the sum
  // still comes out as 0 to 9; January and February become 10 and 11.
  unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 1970-01-01 gives year 1969, era 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080 -
  // 719468 = 0.
  return era * 146097 + (long)doe - 719468;
}

// Carries state between statements: what a line means depends on the dimension and members opened
// by earlier lines, so statements must arrive in order. The member pointers refer to nodes of the
// document's tree.
struct Builder {
  OutlineDocument *doc = nullptr;
  OutlineMember *dim = nullptr;
  std::vector<OutlineMember *> path;  // path[g] the last member g generations below dim
  OutlineMember *lastDim = nullptr;
  // Member and leaf name of each attr property, kept until attributes() because the leaf may be
  // declared on a later line and members have no numbers yet.
  std::vector<std::pair<OutlineMember *, std::string>> links;
  std::string why;

  bool fail(const std::string &text) {
    why = text;
    return false;
  }

  OutlineMember *append(OutlineMember *parent, const std::string &name) {
    OutlineMember *m = outNewMember(parent->generation + 1);
    if (!m) return nullptr;
    m->name = outStrDup(name.c_str());
    m->consolidation = OUT_CONS_ADD;
    OutlineMember *last = parent->firstChild;
    while (last && last->nextSibling) last = last->nextSibling;
    if (last) outInsertAfter(last, m);
    else outAddFirstChild(parent, m);
    return m;
  }

  bool property(OutlineMember *m, const std::string &word) {
    size_t eq = word.find('=');
    if (eq == std::string::npos) return fail("property without '=': " + word);
    std::string k = word.substr(0, eq), v = word.substr(eq + 1);
    if (k.size() == 2 && k[0] == 'a' && k[1] >= '0' && k[1] <= '9') {
      // The digit is a table index and must lie below the current table count, so aliastable lines
      // have to precede the members that use them.
      uint32_t t = (uint32_t)(k[1] - '0');
      if (t >= doc->aliasTables.count) return fail("no alias table " + k.substr(1));
      return outSetMemberAlias(m, t, v.c_str()) == OUT_OK;
    }
    if (k == "share" && v.size() == 1 && v[0] >= '0' && v[0] <= '5') {
      m->shareOption = (uint32_t)(v[0] - '0');
      return true;
    }
    if (k == "cons" && v.size() == 1 && strchr("+-*/%~", v[0])) {
      // The code is the sign's place in the string plus one: '+' gives 1, '*' gives 3 and '~'
      // gives 6.
      m->consolidation = (uint32_t)(strchr("+-*/%~", v[0]) - "+-*/%~") + 1;
      return true;
    }
    if (k == "uda") return outAppendNameEntry(&m->udaList, v.c_str(), nullptr) == OUT_OK;
    if (k == "formula") return outSetText(&m->formula, v.c_str()) == OUT_OK;
    if (k == "comment") return outSetText(&m->comment, v.c_str()) == OUT_OK;
    if (k == "cur") return outSetText(&m->currencyName, v.c_str()) == OUT_OK;
    if (k == "twopass") {
      m->twoPass = v == "1";
      return true;
    }
    if (k == "hybrid") {
      m->hybridAnalysis = v == "1";
      return true;
    }
    if (k == "attr") {
      links.push_back({m, v});
      return true;
    }
    return fail("unknown property " + k);
  }

  // The number of leading dots is the depth below the dimension. After ".Qtr1" and "..Jan", path
  // holds both; a following ".Qtr2" takes dim as its parent and cuts path back to one entry, its
  // own.
  bool member(const std::string &line) {
    size_t depth = 0;
    while (depth < line.size() && line[depth] == '.') ++depth;
    std::vector<std::string> w = words(line.substr(depth));
    if (!dim) return fail("a member before the first dimension");
    if (w.empty() || depth > path.size() + 1) return fail("a member deeper than its parent allows");
    // depth is at least 1 because statement() passes on lines that start with a dot, and the check
    // above caps it, so depth - 2 is a valid index for deeper members.
    OutlineMember *parent = depth == 1 ? dim : path[depth - 2];
    path.resize(depth);
    OutlineMember *m = append(parent, w[0]);
    if (!m) return fail("out of memory");
    path[depth - 1] = m;
    if (dim->dimensionType == OUT_DIM_ATTRIBUTE) {
      m->attributeRole = OUT_ROLE_ATTRIBUTE;
      m->dimensionType = OUT_DIM_ATTRIBUTE;
    }
    for (size_t i = 1; i < w.size(); ++i)
      if (!property(m, w[i])) return false;
    return true;
  }

  bool dimension(const std::vector<std::string> &w) {
    if (w.size() < 3) return fail("dim NAME TYPE");
    const DimType *type = nullptr;
    for (const DimType &t : kDimTypes)
      if (w[2] == t.word) type = &t;
    if (!type) return fail("unknown dimension type " + w[2]);
    OutlineMember *d = outNewMember(2);
    if (!d) return fail("out of memory");
    d->name = outStrDup(w[1].c_str());
    d->dimensionType = type->type;
    d->storage = OUT_STORAGE_SPARSE;
    // Linked into the tree before its properties are read, so a failure further down leaves the
    // dimension reachable when the tree is freed.
    if (lastDim) outInsertAfter(lastDim, d);
    else outAddFirstChild(doc->root, d);
    lastDim = dim = d;
    path.clear();
    if (type->type == OUT_DIM_ATTRIBUTE) {
      d->attributeRole = OUT_ROLE_ATTRIBUTE;
      d->category = OUT_CATEGORY_ATTRIBUTE;
      d->attributeType = type->attributeType;
    }
    for (size_t i = 3; i < w.size(); ++i) {
      if (w[i] == "dense" || w[i] == "sparse") d->storage = w[i] == "dense" ? OUT_STORAGE_DENSE : OUT_STORAGE_SPARSE;
      else if (!property(d, w[i])) return false;
    }
    return true;
  }

  bool timeSeries(const std::vector<std::string> &w) {
    if (w.size() != 2) return fail("dts MEMBER");
    for (OutlineTimeSeries *ts : doc->timeSeries)
      if (w[1] == ts->memberName) {
        ts->enabled = 1;
        return true;
      }
    return fail("no time series " + w[1]);
  }

  bool statement(const std::string &raw) {
    size_t start = raw.find_first_not_of(" \t\r");
    if (start == std::string::npos || raw[start] == '#') return true;
    std::string line = raw.substr(start);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line[0] == '.') return member(line);
    std::vector<std::string> w = words(line);
    // The line begins with a character that is not blank, so words() returned at least one entry
    // and w[0] exists.
    const std::string &verb = w[0];
    if (verb == "case" && w.size() == 2) {
      doc->caseSensitive = w[1] == "1";
      return true;
    }
    if (verb == "dateorder" && w.size() == 2) {
      doc->attributeSettings.dateOrder = w[1] == "1";
      return true;
    }
    if (verb == "aliastable" && w.size() == 2) {
      if (doc->aliasTables.count >= OUT_MAX_ALIAS_TABLES) return fail("more than 10 alias tables");
      doc->aliasTables.names[doc->aliasTables.count] = outStrDup(w[1].c_str());
      doc->aliasTables.count++;
      return true;
    }
    if (verb == "dts") return timeSeries(w);
    if (verb == "dim") return dimension(w);
    if ((verb == "gen" || verb == "lev") && w.size() == 3) {
      if (!dim) return fail(verb + " before the first dimension");
      GenLevelName **list = verb == "gen" ? &dim->generationNames : &dim->levelNames;
      return outAddGenLevelName(list, (uint32_t)strtoul(w[1].c_str(), nullptr, 10), w[2].c_str()) == OUT_OK;
    }
    return fail("unknown statement " + verb);
  }

  bool leafValue(OutlineMember *leaf, uint16_t type) {
    AttributeValue *v = (AttributeValue *)outAlloc(sizeof(AttributeValue));
    if (!v) return fail("out of memory");
    v->type = type;
    leaf->attributeType = type;
    // Attached before the name is parsed, so the value of a leaf with a bad date is still
    // reachable through the tree.
    leaf->attributeValue = v;
    const char *name = leaf->name;
    if (type == OUT_ATTR_NUMERIC) {
      v->v.numeric = strtod(name, nullptr);
    } else if (type == OUT_ATTR_BOOLEAN) {
      v->v.boolean = strcmp(name, doc->trueName) == 0;
    } else if (type == OUT_ATTR_DATE) {
      unsigned a = 0, b = 0;
      long y = 0;
      if (sscanf(name, "%u-%u-%ld", &a, &b, &y) != 3) return fail("not a date: " + std::string(name));
      // From here a is the month and b the day: with order 1, "15-03-1999" is read as 15 and 3 and
      // becomes month 3, day 15.
      if (doc->attributeSettings.dateOrder == 1) std::swap(a, b);
      // Seconds since 1970 fit in 32 unsigned bits until early 2106, hence the upper year.
      if (a < 1 || a > 12 || b < 1 || b > 31 || y < 1970 || y > 2105) return fail("not a date: " + std::string(name));
      v->v.date = (uint32_t)(daysFromCivil(y, a, b) * 86400);
    } else {
      v->v.text = outStrDup(name);
    }
    return true;
  }

  // Returns the first childless member whose name matches byte for byte, taking attribute
  // dimensions in outline order. A group is passed over even when its name fits, and a leaf name
  // used in two attribute dimensions resolves to the earlier one.
  OutlineMember *findLeaf(const std::string &name) {
    for (OutlineMember *a = doc->root->firstChild; a; a = a->nextSibling) {
      if (a->dimensionType != OUT_DIM_ATTRIBUTE) continue;
      for (OutlineMember *m = a->firstChild; m;) {
        if (!m->firstChild && name == m->name) return m;
        if (m->firstChild) {
          m = m->firstChild;
          continue;
        }
        while (m != a && !m->nextSibling) m = m->parent;
        m = m == a ? nullptr : m->nextSibling;
      }
    }
    return nullptr;
  }

  static OutlineMember *dimensionOf(OutlineMember *m) {
    while (m->generation > 2) m = m->parent;
    return m;
  }

  // Lists an attribute dimension once per base dimension, however many members are linked.
  // attributeLinks has two layouts: an AssociationEntry array on a base dimension, an
  // AssociationBitmap on an attribute dimension.
  bool addAssociation(OutlineMember *base, OutlineMember *attribute) {
    AssociationEntry *entries = (AssociationEntry *)base->attributeLinks;
    for (uint16_t i = 0; i < base->associationCount; ++i)
      if (entries[i].dimensionNumber == attribute->dimensionNumber) return true;
    // Model memory comes from the outline pool, which has no resize.
    AssociationEntry *grown = (AssociationEntry *)outAlloc(sizeof(AssociationEntry) * (base->associationCount + 1u));
    if (!grown) return fail("out of memory");
    if (entries) memcpy(grown, entries, sizeof(AssociationEntry) * base->associationCount);
    outFree(entries);
    grown[base->associationCount++] = AssociationEntry{attribute->dimensionNumber, 0};
    base->attributeLinks = grown;
    base->attributeRole = OUT_ROLE_BASE;
    return true;
  }

  // Attribute values, association entries and the attribute dimensions' bit matrices (rows
  // the attribute dimension's member numbers, columns the base dimension's; a leaf and its
  // groups hold the bit of each base member associated with the leaf).
  bool attributes() {
    for (OutlineMember *a = doc->root->firstChild; a; a = a->nextSibling) {
      if (a->dimensionType != OUT_DIM_ATTRIBUTE) continue;
      for (OutlineMember *m = a->firstChild; m;) {
        if (!m->firstChild && !leafValue(m, a->attributeType)) return false;
        if (m->firstChild) {
          m = m->firstChild;
          continue;
        }
        while (m != a && !m->nextSibling) m = m->parent;
        m = m == a ? nullptr : m->nextSibling;
      }
    }
    // The links need dimension numbers, member numbers and stored counts, so numbering comes after
    // the last member is in place and before the loop below.
    if (outNumberMembers(doc, 1) != OUT_OK) return fail("numbering failed");
    for (auto &link : links) {
      OutlineMember *leaf = findLeaf(link.second);
      if (!leaf) return fail("no attribute leaf " + link.second);
      OutlineMember *attribute = dimensionOf(leaf), *base = dimensionOf(link.first);
      if (base->dimensionType == OUT_DIM_ATTRIBUTE) return fail("attribute members take no attributes");
      if (!addAssociation(base, attribute)) return false;
      AssociationBitmap *bitmap = (AssociationBitmap *)attribute->attributeLinks;
      // Children are numbered before parents, so the base dimension's own number is its highest
      // and gives the column count. 40 columns take (40 + 31) / 32 = 2 words a row.
      uint32_t perRow = (base->memberNumber + 31) / 32;
      uint32_t rows = doc->info->dimensionEntries[attribute->dimensionNumber - 1].storedCount;
      // Created by the first link to this attribute dimension and reused by later ones. Nothing
      // here clears the words, so the bits set below rely on outAlloc returning zeroed memory.
      if (!bitmap) {
        bitmap = (AssociationBitmap *)outAlloc(sizeof(AssociationBitmap));
        if (!bitmap || !(bitmap->words = (uint32_t *)outAlloc(4u * rows * perRow))) {
          outFree(bitmap);
          return fail("out of memory");
        }
        bitmap->wordCount = rows * perRow;
        attribute->attributeLinks = bitmap;
        attribute->hasAttributeMembers = 1;
      }
      // Numbers start at 1 and columns at 0: member 35 has column 34, which is word 1, bit 2 of
      // the row.
      uint32_t column = link.first->memberNumber - 1;
      // Climbs from the leaf through its groups and stops before the dimension member; the range
      // check skips a group that has no stored row.
      for (OutlineMember *row = leaf; row != attribute; row = row->parent)
        if (row->memberNumber >= 1 && row->memberNumber <= rows)
          bitmap->words[(row->memberNumber - 1) * perRow + column / 32] |= 1u << (column % 32);
    }
    return true;
  }
};

}  // namespace

bool otlDescribeOutline(const std::vector<std::string> &lines, const char *database, OutlineDocument **doc,
                        std::string *error) {
  *doc = nullptr;
  Builder b;
  b.doc = outNewOutlineDocument();
  if (!b.doc || !(b.doc->root = outNewMember(1))) {
    otlFreeDescribed(b.doc);
    if (error) *error = "out of memory";
    return false;
  }
  b.doc->root->name = outStrDup(database ? database : "");
  // Runs parallel to texts below, so both lists must keep the same order. A name the document
  // already has is kept. leafValue compares with trueName, so this has to precede attributes().
  const char *naming[] = {"True", "False", "Attribute Calculations", "Sum", "Count", "Avg", "Min", "Max"};
  char **texts[] = {&b.doc->trueName, &b.doc->falseName, &b.doc->calcDimensionName, &b.doc->sumName,
                    &b.doc->countName, &b.doc->avgName,  &b.doc->minName,           &b.doc->maxName};
  for (int i = 0; i < 8; i++)
    if (!*texts[i]) *texts[i] = outStrDup(naming[i]);
  b.doc->sectionFlag0 = 1;
  size_t n = 0;
  bool ok = true;
  // n is incremented after a failing statement too, before ok is tested, so it is already the
  // one-based number of that line.
  for (; n < lines.size() && ok; ++n) ok = b.statement(lines[n]);
  if (ok) ok = b.attributes();
  if (!ok) {
    if (error) *error = (n ? "line " + std::to_string(n) + ": " : std::string()) + b.why;
    otlFreeDescribed(b.doc);
    return false;
  }
  *doc = b.doc;
  return true;
}

// Members go first because their release takes the alias table count from the document; root is
// then cleared so that the document's own release does not meet a tree that is gone. Null is
// accepted.
void otlFreeDescribed(OutlineDocument *doc) {
  if (!doc) return;
  outFreeMemberTree(doc->root, doc->aliasTables.count);
  doc->root = nullptr;
  outFreeOutlineDocument(doc);
}
