// Generated outlines for the tests, the fuzz seeds and the benchmark.
#include "out_testgen.h"

#include "out_walk.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <filesystem>
#ifdef _WIN32
#include <process.h>
#include <windows.h>
// The Windows C runtime spells this call with a leading underscore.
#define qorGetPid _getpid
#else
#include <sys/resource.h>
#include <unistd.h>
#define qorGetPid getpid
#endif

namespace {

// A 64-bit linear congruential generator. The state wraps modulo 2^64, and the result is taken
// from its upper bits because the low bits of such a generator repeat quickly. Shifting by 33
// leaves 31 bits, so next() stays below 2^31. Equal seeds draw equal numbers, and one draw more or
// less shifts all later choices.
struct Rng {
  uint64_t state;
  uint32_t next() {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return (uint32_t)(state >> 33);
  }
  // Gives 0 to n - 1. For n = 0 it returns 0 without a draw, which also avoids a division by zero.
  uint32_t below(uint32_t n) { return n ? next() % n : 0; }
  bool chance(uint32_t percent) { return below(100) < percent; }
};

// Katakana "a", "i" and a kanji whose second byte is a backslash, in code page 932.
const char *const kDoubleByte[] = {"\x83\x41", "\x83\x43", "\x95\x5C"};

// Builds members directly into doc, drawing every random choice from the one rng. The alias
// tables, attribute settings and true and false names must be in place first, because aliases()
// and valueText() read them.
struct Gen {
  OutlineDocument *doc;
  Rng rng;
  GenOptions opt;
  // One counter serves members, aliases, formulas and the rest, so no two results of name() end in
  // the same number: "m7" may be followed by "al8".
  uint32_t serial = 0;

  std::string name(const char *prefix) {
    std::string s = prefix;
    // Without the option the test stops before chance(), so turning doubleByte on changes the
    // later draws of the same seed too.
    if (opt.doubleByte && rng.chance(30)) s += kDoubleByte[rng.below(3)];
    return s + std::to_string(++serial);
  }

  // Appends in constant time by remembering the caller's previous child in *last. That pointer
  // must start null for a parent without children and be passed on unchanged between calls, or the
  // sibling order breaks.
  OutlineMember *child(OutlineMember *parent, OutlineMember **last, const std::string &text) {
    OutlineMember *m = outNewMember(parent->generation + 1);
    m->name = outStrDup(text.c_str());
    if (*last) outInsertAfter(*last, m);
    else outAddFirstChild(parent, m);
    *last = m;
    return m;
  }

  // Visits only the tables that exist at the time of the call, so tables added later would get no
  // aliases. The two draws are independent: a member may have a plain alias, a combination alias,
  // both or neither in one table.
  void aliases(OutlineMember *m) {
    for (uint32_t t = 0; t < doc->aliasTables.count; t++) {
      if (rng.chance(40)) outSetMemberAlias(m, t, name("al").c_str());
      if (rng.chance(10))
        outAddCombinationAlias(m, t, name("ca").c_str(), ("\"" + name("x") + "\",y->z").c_str());
    }
  }

  // The dimension is passed along because its type decides which fields are filled: time balance,
  // skip and currency conversion are drawn only under accounts, and a currency name goes with
  // conversion 1 there or with a country dimension.
  void properties(OutlineMember *m, OutlineMember *dim) {
    m->consolidation = 1 + rng.below(6);
    m->shareOption = rng.below(6);
    m->twoPass = rng.chance(20);
    if (rng.chance(10)) {
      m->hybridAnalysis = 1;
      // Tells generateOutline() that this dimension may keep its hybridDimension flag.
      dim->hasHybridMembers = 1;
    }
    if (rng.chance(15)) m->formula = outStrDup(("\"" + name("f") + "\" + 1;").c_str());
    if (rng.chance(5)) m->formulaText2 = outStrDup("second text;");
    if (rng.chance(15)) outAppendNameEntry(&m->udaList, name("uda").c_str(), 0);
    if (dim->dimensionType == OUT_DIM_ACCOUNTS) {
      m->expenseReporting = rng.chance(30);
      m->timeBalance = rng.below(4);
      m->skip = rng.below(4);
      m->currencyConversion = rng.below(3);
      if (m->currencyConversion == 1) m->currencyName = outStrDup(name("cur").c_str());
    }
    if (dim->dimensionType == OUT_DIM_COUNTRY && rng.chance(50)) m->currencyName = outStrDup("USD");
    aliases(m);
  }

  // A random subtree of about `count` members below parent.
  void subtree(OutlineMember *dim, OutlineMember *parent, uint32_t count, uint32_t depth) {
    // The count is a budget: each member costs one, and a nested call is handed part of the rest.
    // With count 5, the first member leaves 4; if 3 go below it, 1 remains for a next sibling.
    OutlineMember *last = 0;
    while (count > 0) {
      OutlineMember *m = child(parent, &last, name("m"));
      properties(m, dim);
      count--;
      // Depth starts at 0 and calls at depth 8 no longer nest, so a branch is at most nine members
      // long.
      if (depth < 8 && count > 0 && rng.chance(35)) {
        // Draws 1 to the smaller of count and 12, so the unsigned subtraction below cannot go
        // under zero.
        uint32_t below = 1 + rng.below(count < 12 ? count : 12);
        subtree(dim, m, below, depth + 1);
        count -= below;
      }
    }
  }

  OutlineMember *dimension(OutlineMember **last, uint32_t type) {
    OutlineMember *d = child(doc->root, last, name("Dim"));
    d->dimensionType = type;
    d->storage = 1 + rng.below(2);
    d->category = rng.below(12);
    d->shareOption = rng.below(6);
    // Provisional: generateOutline() clears it again when no member of the dimension turned out
    // hybrid.
    d->hybridDimension = rng.chance(50);
    outAddGenLevelName(&d->generationNames, 2, name("gen").c_str());
    outAddGenLevelName(&d->levelNames, 0, name("lev").c_str());
    outAddGenLevelName(&d->levelNames, 1, name("lev").c_str());
    aliases(d);
    return d;
  }

  // The displayed name the reader gives a leaf from its value.
  std::string valueText(const AttributeValue &v) {
    char buf[64];
    if (v.type == OUT_ATTR_BOOLEAN) return v.v.boolean ? doc->trueName : doc->falseName;
    if (v.type == OUT_ATTR_NUMERIC) {
      // A negative number carries its sign at the end: -2.5 becomes "2.5-", while 19.25 stays
      // "19.25".
      snprintf(buf, sizeof buf, "%g", v.v.numeric < 0 ? -v.v.numeric : v.v.numeric);
      return std::string(buf) + (v.v.numeric < 0 ? "-" : "");
    }
    // Half a day is added, so a value at midnight is converted as noon of the same day. Day 10000,
    // or 864000000 seconds, gives "05-19-1997", and "19-05-1997" when dateOrder is 1.
    time_t t = (time_t)((int64_t)v.v.date + 43200);
    struct tm *tm = gmtime(&t);
    int a = tm->tm_mon + 1, b = tm->tm_mday;
    if (doc->attributeSettings.dateOrder == 1) a = tm->tm_mday, b = tm->tm_mon + 1;
    snprintf(buf, sizeof buf, "%02i-%02i-%04i", a, b, tm->tm_year + 1900);
    return buf;
  }

  // Associations a reader takes back as they are: members without implied-share flags,
  // label-only or shared status each get a random leaf of some attribute dimensions; the
  // matrices carry the bit on the leaf's row and its ancestors', the entries the level of
  // the first member associated.
  void associate(OutlineMember *base) {
    // Needs the numbers set by outNumberMembers(). The base dimension's own number serves as the
    // column count and each attribute dimension's as its row count, so no member below them may
    // have a higher one. A row is rounded up to whole words: 32 columns take one word, 33 take
    // two.
    AssociationEntry *entries = (AssociationEntry *)base->attributeLinks;
    uint32_t columns = base->memberNumber, perRow = (columns + 31) / 32;
    uint32_t i = 0;
    for (OutlineMember *a = doc->root->firstChild; a && i < base->associationCount; a = a->nextSibling) {
      if (a->dimensionType != OUT_DIM_ATTRIBUTE) continue;
      std::vector<OutlineMember *> leaves;
      // The walk starts at the dimension itself, so a dimension without children is its own leaf
      // and the list is never empty.
      for (OutlineMember *m = a; m; m = outWalkSubtree(m, a))
        if (!m->firstChild) leaves.push_back(m);
      AssociationBitmap *bitmap = (AssociationBitmap *)a->attributeLinks;
      // Drops the words attributeDimension() filled in before the final size was known. The new
      // ones have bits ORed into them, so they must start at zero.
      outFree(bitmap->words);
      bitmap->wordCount = a->memberNumber * perRow;
      bitmap->words = (uint32_t *)outAlloc(4 * (size_t)bitmap->wordCount);
      int level = -1;
      for (OutlineMember *m = base; m; m = outWalkSubtree(m, base)) {
        // A member number of 0 has to be skipped, since the column is the number less one and
        // would wrap. chance() comes last, so members ruled out use up no draw.
        if (m == base || !m->memberNumber || m->shareOption == OUT_SHARE_SHARED ||
            m->shareOption == OUT_SHARE_LABEL_ONLY || (m->attributeFlags & 0xC0000000u) || !rng.chance(50))
          continue;
        uint32_t column = m->memberNumber - 1;
        // Climbs from the leaf through its group to the dimension and sets the same column in each
        // row. With two words per row, member 35 has column 34, which is bit 2 of the row's second
        // word.
        for (OutlineMember *r = leaves[rng.below((uint32_t)leaves.size())]; r && r != doc->root; r = r->parent)
          bitmap->words[(r->memberNumber - 1) * perRow + column / 32] |= 1u << (column % 32);
        m->attributeRole = OUT_ROLE_BASE;
        // Taken only once, from the first associated member in walk order; -1 marks that none was
        // found and is stored as 0 below.
        if (level < 0) level = m->level;
      }
      entries[i].dimensionNumber = a->dimensionNumber;
      entries[i++].level = (uint16_t)(level < 0 ? 0 : level);
    }
  }

  // Builds a dimension with one group and two value leaves under it. The general dimension() runs
  // first, so its random category and hybrid flag are overwritten here.
  void attributeDimension(OutlineMember **last, uint16_t type) {
    OutlineMember *d = dimension(last, OUT_DIM_ATTRIBUTE);
    d->attributeRole = OUT_ROLE_ATTRIBUTE;
    d->category = OUT_CATEGORY_ATTRIBUTE;
    d->attributeType = type;
    d->hybridDimension = 0;
    AssociationBitmap *bitmap = (AssociationBitmap *)outAlloc(sizeof(AssociationBitmap));
    // Stand-by contents of one to three random words, which associate() replaces once members are
    // numbered.
    bitmap->wordCount = 1 + rng.below(3);
    bitmap->words = (uint32_t *)outAlloc(4 * bitmap->wordCount);
    for (uint32_t i = 0; i < bitmap->wordCount; i++) bitmap->words[i] = rng.next();
    d->attributeLinks = bitmap;
    d->hasAttributeMembers = 1;
    OutlineMember *lastLeaf = 0;
    OutlineMember *group = child(d, &lastLeaf, name("grp"));
    group->attributeRole = OUT_ROLE_ATTRIBUTE;
    group->dimensionType = OUT_DIM_ATTRIBUTE;
    OutlineMember *lastValue = 0;
    for (int i = 0; i < 2; i++) {
      AttributeValue *v = (AttributeValue *)outAlloc(sizeof(AttributeValue));
      v->type = type;
      if (type == OUT_ATTR_BOOLEAN) v->v.boolean = (uint8_t)i;
      // The first leaf gets 12.25 to 111.25 and the second -2.5, so both signs occur; only the
      // first uses a draw.
      if (type == OUT_ATTR_NUMERIC) v->v.numeric = i ? -2.5 : 12.25 + rng.below(100);
      // Whole days, from day 10000 to day 14999 after the start of 1970.
      if (type == OUT_ATTR_DATE) v->v.date = 86400u * (10000 + rng.below(5000));
      std::string text = type == OUT_ATTR_TEXT ? name("txt") : valueText(*v);
      // The value gets its own copy of the text, separate from the one child() makes for the
      // leaf's name.
      if (type == OUT_ATTR_TEXT) v->v.text = outStrDup(text.c_str());
      OutlineMember *leaf = child(group, &lastValue, text);
      leaf->attributeRole = OUT_ROLE_ATTRIBUTE;
      leaf->dimensionType = OUT_DIM_ATTRIBUTE;
      leaf->attributeType = type;
      leaf->attributeValue = v;
    }
  }
};

}  // namespace

// Returns a new document that the caller releases with freeGenerated(). The order matters: alias
// tables and naming settings come before the members that use them, numbering after the last
// member is added, associations after numbering.
OutlineDocument *generateOutline(const GenOptions &options) {
  Gen g;
  g.opt = options;
  // The added 7 keeps seed 0 from starting at state 0.
  g.rng.state = options.seed * 2654435761ull + 7;
  OutlineDocument *doc = outNewOutlineDocument();
  g.doc = doc;
  doc->root = outNewMember(1);
  doc->root->name = outStrDup("Database (undefined)");
  // Counts from 1 because table 0 is taken as already there: a request for 3 tables adds two
  // names, and 0 or 1 adds none.
  for (uint32_t t = 1; t < options.aliasTables && t < OUT_MAX_ALIAS_TABLES; t++) {
    doc->aliasTables.names[t] = outStrDup(g.name("Table").c_str());
    doc->aliasTables.count++;
  }
  // One draw per byte, so another header size would change everything generated after it.
  for (uint32_t i = 0; i < OUT_FILE_HEADER_SIZE - 4; i++) ((uint8_t *)&doc->header)[i] = (uint8_t)g.rng.next();
  doc->header.timeStamp = g.rng.next();
  doc->caseSensitive = g.rng.chance(50);
  doc->sectionFlag0 = 1;
  doc->attributeSettings.nameSource = options.nameSource;
  doc->attributeSettings.namePosition = (uint16_t)g.rng.below(2);
  doc->attributeSettings.nameSeparator = (uint8_t)g.rng.below(3);
  doc->attributeSettings.dateOrder = (uint16_t)g.rng.below(2);
  const char *naming[] = {"True", "False", "Attribute Calculations", "Sum", "Count", "Avg", "Min", "Max"};
  // Runs parallel to naming: entry i receives text i, so both lists must change together.
  char **texts[] = {&doc->trueName, &doc->falseName, &doc->calcDimensionName, &doc->sumName,
                    &doc->countName, &doc->avgName,  &doc->minName,           &doc->maxName};
  for (int i = 0; i < 8; i++) *texts[i] = outStrDup(naming[i]);

  OutlineMember *last = 0;
  // Positions count here: dims[3] becomes the base of the attribute associations and dims[0]
  // supplies the members for the change log.
  static const uint32_t types[] = {OUT_DIM_ACCOUNTS, OUT_DIM_TIME, OUT_DIM_COUNTRY, OUT_DIM_NONE};
  std::vector<OutlineMember *> dims;
  for (uint32_t type : types) dims.push_back(g.dimension(&last, type));
  // The division drops the remainder: 10 members give 2 per dimension, 8 in all, not counting the
  // dimensions. Fewer than 4 still give each dimension one.
  uint32_t share = options.members / (uint32_t)dims.size();
  for (OutlineMember *d : dims) g.subtree(d, d, share ? share : 1, 0);
  for (OutlineMember *d : dims)
    if (!d->hasHybridMembers) d->hybridDimension = 0;
  if (options.attributes) {
    OutlineMember *base = dims[3];
    base->associationCount = 4;
    AssociationEntry *entries = (AssociationEntry *)outAlloc(sizeof(AssociationEntry) * 4);
    // Provisional values; associate() writes the real dimension numbers and levels after
    // numbering.
    for (uint32_t i = 0; i < 4; i++) entries[i] = AssociationEntry{5 + i, (uint16_t)i};
    base->attributeLinks = entries;
    for (uint16_t type = OUT_ATTR_BOOLEAN; type <= OUT_ATTR_DATE; type++) g.attributeDimension(&last, type);
  }
  if (options.wideChildren) {
    OutlineMember *wide = g.child(doc->root, &last, "Wide");
    wide->dimensionType = OUT_DIM_NONE;
    // Keeping lastChild across the loop makes a very wide parent linear to build; searching for
    // the last sibling each time would be quadratic.
    OutlineMember *lastTop = 0, *parent = g.child(wide, &lastTop, "WideParent"), *lastChild = 0;
    for (uint32_t i = 0; i < options.wideChildren; i++) {
      OutlineMember *m = g.child(parent, &lastChild, "w" + std::to_string(i));
      outSetMemberAlias(m, 0, ("wide alias " + std::to_string(i)).c_str());
    }
  }
  if (options.deepMembers) {
    OutlineMember *deep = g.child(doc->root, &last, "Deep");
    deep->dimensionType = OUT_DIM_NONE;
    OutlineMember *lastHead = 0;
    for (uint32_t made = 0; made < options.deepMembers;) {
      OutlineMember *parent = g.child(deep, &lastHead, "d" + std::to_string(made++));
      // Each chain has its head and up to 199 members below it, so 450 deep members make chains of
      // 200, 200 and 50.
      for (uint32_t depth = 1; depth < 200 && made < options.deepMembers; depth++) {
        // Null on every turn, because each new member is the first child of the one before.
        OutlineMember *none = 0;
        parent = g.child(parent, &none, "d" + std::to_string(made++));
      }
    }
  }
  if (options.timeSeries) {
    for (int i = 0; i < OUT_TIME_SERIES_COUNT; i++) {
      doc->timeSeries[i]->enabled = g.rng.chance(50);
      for (uint32_t t = 0; t < doc->aliasTables.count; t++)
        snprintf(doc->timeSeries[i]->aliases[t], OUT_TS_ALIAS_SIZE, "ts%d-%u", i, t);
    }
  }
  // Runs after the last dimension is added, since associate() sizes and indexes its matrices by
  // these numbers.
  outNumberMembers(doc, 0);
  if (options.attributes) g.associate(dims[3]);
  if (options.comments) {
    doc->root->comment = outStrDup("root comment");
    uint32_t i = 0;
    // Pre-order walk from the first dimension, with i as the position; continue still reaches i++.
    // Positions 0, 7 and 14 get a comment, 0, 11 and 22 a second text, and 0 and 77 both.
    for (OutlineMember *m = doc->root->firstChild; m; i++) {
      if (i % 7 == 0) m->comment = outStrDup(("comment " + std::to_string(i)).c_str());
      if (i % 11 == 0) m->secondText = outStrDup("second");
      if (m->firstChild) {
        m = m->firstChild;
        continue;
      }
      while (m && !m->nextSibling) m = m->parent;
      m = m ? m->nextSibling : 0;
    }
  }
  if (options.changeLog) {
    doc->changeTracking = 1;
    OutlineMember *d = dims[0];
    OutlineMember *a = d->firstChild;
    // Falls back to a itself when the dimension has a single child, so b is never null inside the
    // block.
    OutlineMember *b = a && a->nextSibling ? a->nextSibling : a;
    if (a) {
      outLogAddMember(doc, a, d, 0);
      outLogAddSubtree(doc, b);
      outLogMoveMember(doc, b, d, a, d, 0);
      // Copied before the name is replaced; otherwise the rename record would receive the new name
      // as the old one.
      std::string old = a->name;
      outSetText(&a->name, (old + "r").c_str());
      outLogRenameMember(doc, a, old.c_str());
      outLogDeleteMember(doc, b);
      OutlineMember *leaf = doc->root->firstChild;
      while (leaf->nextSibling) leaf = leaf->nextSibling;
      // By now leaf is the last child of the root, so the record names a whole dimension, such as
      // Deep when that was the last one added.
      outLogDeleteMember(doc, leaf);
      OutlineChange *rec = outNewChangeRecord(OUT_CHANGE_RENAME);
      rec->names[0] = outStrDup("Renamed");
      rec->names[1] = outStrDup("Before");
      rec->word1 = 2;
      outAppendChangeRecord(doc, rec);
    }
    doc->changeTracking = 0;
    // Only the count is reset; the records appended above stay in the document.
    doc->changeCount = 0;
  }
  return doc;
}

// Accepts null. The tree goes first because freeing it takes the alias table count from the
// document.
void freeGenerated(OutlineDocument *doc) {
  if (!doc) return;
  outFreeMemberTree(doc->root, doc->aliasTables.count);
  doc->root = 0;
  outFreeOutlineDocument(doc);
}

// User plus kernel time of the whole process, or 0 if the system call fails. Only the difference
// of two readings measures a piece of work.
double processCpuSeconds() {
#ifdef _WIN32
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
  // A FILETIME counts units of 100 ns in two 32-bit halves, so the high half is scaled by 2^32 and
  // the sum divided by ten million: 25000000 units are 2.5 seconds.
  auto value = [](const FILETIME &f) { return (double(f.dwHighDateTime) * 4294967296.0 + f.dwLowDateTime) / 1e7; };
  return value(kernel) + value(user);
#else
  struct rusage usage;
  if (getrusage(RUSAGE_SELF, &usage)) return 0;
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
#endif
}

// 64-bit FNV-1a: each byte is XORed in before the multiplication, so order matters. Empty input
// returns the starting constant.
uint64_t bytesHash(const std::vector<uint8_t> &bytes) {
  uint64_t h = 14695981039346656037ull;
  for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
  return h;
}

// A file that cannot be opened gives an empty vector, the same result as an empty file.
std::vector<uint8_t> readFileBytes(const std::string &path) {
  std::vector<uint8_t> bytes;
  FILE *f = fopen(path.c_str(), "rb");
  if (!f) return bytes;
  uint8_t chunk[65536];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  fclose(f);
  return bytes;
}

bool writeFileBytes(const std::string &path, const std::vector<uint8_t> &bytes) {
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose() stands first so that the file is closed even after a short write; its result counts
  // because buffered bytes may fail only then.
  return fclose(f) == 0 && ok;
}

// Scratch files live in a directory of this process under the temporary directory, so
// parallel runs never share one and nothing is left behind in the tree or in the temp.
namespace {
// Holds the one path that scratchPath() fills and removeScratchDir() deletes; empty means not
// created yet.
std::filesystem::path &scratchDir() {
  static std::filesystem::path dir;
  return dir;
}
void removeScratchDir() {
  // Passing an error code selects the overload that reports failure instead of throwing, which
  // matters in an exit handler.
  std::error_code ignored;
  std::filesystem::remove_all(scratchDir(), ignored);
}
}  // namespace

// Without its scratch directory a test stops: its files never go to the working folder.
std::string scratchPath(const std::string &name) {
  std::filesystem::path &dir = scratchDir();
  if (dir.empty()) {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (!error) {
      // The process id makes the name differ between running processes, for example
      // qor-outline-test-4242.
      dir = base / ("qor-outline-test-" + std::to_string((long)qorGetPid()));
      std::filesystem::create_directories(dir, error);
    }
    if (error) {
      fprintf(stderr, "scratchPath: no scratch directory for %s: %s\n", name.c_str(),
              error.message().c_str());
      abort();
    }
    // Reached once, since dir is set from then on. The static path was constructed before this
    // registration, so at exit the handler runs before the path is destroyed. abort() skips it.
    atexit(removeScratchDir);
  }
  return (dir / name).string();
}

// Finds the end by walking all siblings, so cost grows with their number; child() avoids this for
// large outlines.
void linkLastChild(OutlineMember *parent, OutlineMember *member) {
  OutlineMember *last = parent->firstChild;
  while (last && last->nextSibling) last = last->nextSibling;
  if (last)
    outInsertAfter(last, member);
  else
    outAddFirstChild(parent, member);
}

// Passes generation 0 to outNewMember(), where child() passes the parent's plus one. The returned
// member is already linked into the parent's tree and is freed with it.
OutlineMember *addTestMember(OutlineMember *parent, const char *name) {
  OutlineMember *m = outNewMember(0);
  outSetText(&m->name, name);
  linkLastChild(parent, m);
  return m;
}
