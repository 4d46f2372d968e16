// Rules verification: field names against the outline's members in the data-load view, field
// types, numbers and build methods against each other in the dimension-build view.
#include "dat_verify.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "gc_chars.h"

#include "out_lookup.h"

namespace {

// Gives each field of a rules model a word of finding bits, and the rules as a whole one more. A
// verification makes a single Run, which owns the outline's name index and the cached resolution
// of each field name, and passes it to the checks of the current view slot by slot. The data-load
// checks compare a field with tallies over all fields, while the dimension-build checks look at
// neighbouring slots of the same dimension. The words are kept in the editor state, where the two
// listing functions at the end read them, so datCheckRules has to run before those.
enum : uint32_t {
  T_GEN = 1, T_DUPGEN = 2, T_ALIAS = 3, T_PROPERTY = 4, T_FORMULA = 5, T_LEVEL = 6,
  T_DUPLEVEL = 7, T_PARENT = 8, T_CHILD = 9, T_DUPGENALIAS = 10, T_DUPLEVALIAS = 11,
  T_CURNAME = 12, T_CURCAT = 13, T_UDA = 14, T_ATTRIBUTE = 16, T_ATTRPARENT = 17,
};

// A name's resolution as one run keeps it: each text is resolved once.
struct Resolved {
  bool done = false;
  // Stays false when there is no text, no outline or a failed resolution; the checks test it
  // before they trust the list or the count.
  bool ok = false;
  MemberNameEntry* list = nullptr;
  uint32_t count = 0;
  bool hasDimension = false;
};

// A name folded by the product's case rule, two bytes a character: equal keys are equal
// names without regard to case.
std::string foldKey(const char* text) {
  std::string key;
  for (const char* p = text; *p;) {
    const int step = gcCharLen(p);
    const unsigned code = step == 2 ? gcFoldLower(gcCharCode(p)) : gcFoldLower(static_cast<unsigned char>(*p));
    // The fixed width keeps neighbouring characters from running together. Keys can hold zero
    // bytes, so they must be compared as std::string and not as C strings.
    key += static_cast<char>(code >> 8);
    key += static_cast<char>(code & 0xFF);
    p += step;
  }
  return key;
}

using Tally = std::unordered_map<std::string, uint32_t>;

// What one run holds: the outline's name index and every text resolved so far.
struct Run {
  // Must stay declared ahead of names: members are initialised in declaration order, and names is
  // sized by fieldCount(), which reads s.
  DatEditorState* s;
  OutlineNameIndex* index = nullptr;
  std::vector<Resolved> names;
  Resolved header;
  // Over the fields that count as another field: their names, the dimensions their names
  // resolve to (once a field) and the members of names that resolve to one member.
  bool tallied = false;
  Tally names_, dimensions_, singles_;

  // A run for a single field passes false and resolves with a null index; only a run over all
  // fields builds one.
  explicit Run(DatEditorState* state, bool buildIndex) : s(state), names(fieldCount()) {
    if (buildIndex && s->outline.root)
      index = outBuildNameIndex(s->outline.root, s->outline.aliasTableCount);
  }
  // The run owns the lists. Slots that were never resolved hand over a null list.
  ~Run() {
    for (Resolved& r : names) outFreeNameList(r.list);
    outFreeNameList(header.list);
    if (index) outFreeNameIndex(index);
  }
  // A copy would free the same lists and index a second time.
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // The smaller of count and capacity, so that no slot past the end of the arrays is read: a count
  // of 12 with a capacity of 10 gives 10.
  uint32_t fieldCount() const {
    return s->fieldCount < s->fieldCapacity ? s->fieldCount : s->fieldCapacity;
  }
  int caseFlag() const { return s->outline.caseSensitive ? 1 : 0; }

  // Null for an empty slot as well as for an index out of range, so callers must test the result.
  DatField* loadField(uint32_t i) const {
    DatField** a = s->dataLoadHeaderNumber ? s->headerFields : s->fields;
    return a && i < fieldCount() ? a[i] : nullptr;
  }
  DatField* buildField(uint32_t i) const {
    DatField** a = s->dimBuildHeaderNumber ? s->headerFields : s->fields;
    return a && i < fieldCount() ? a[i] : nullptr;
  }

  // done is set before the early returns, so a missing or unresolvable text is not tried again for
  // every check that asks.
  void resolve(Resolved& r, const char* text) {
    if (r.done) return;
    r.done = true;
    if (!text || !s->outline.root) return;
    r.ok = outResolveMemberCombinationIndexed(s->outline.root, index, text, caseFlag(), 0,
                                              &r.list) == 0;
    for (MemberNameEntry* e = r.list; e; e = e->next) {
      r.count++;
      if (e->dimensionGeneration == 1) r.hasDimension = true;
    }
  }
  // The reference stays valid while other fields are resolved, because names gets its size in the
  // constructor and is not resized. The checks rely on this: they hold their own entry while
  // tally() resolves the rest.
  const Resolved& fieldName(uint32_t i) {
    DatField* f = loadField(i);
    resolve(names[i], f ? f->dataLoadName : nullptr);
    return names[i];
  }
  const Resolved& headerText() {
    resolve(header, datVerifyHeaderText(s));
    return header;
  }
  void tally() {
    if (tallied) return;
    tallied = true;
    for (uint32_t j = 0; j < fieldCount(); ++j) {
      // No j reaches fieldCount(), so passing it as self leaves no field out. Each check then
      // allows for its own field's share.
      DatField* o = otherLoadField(j, fieldCount());
      if (!o) continue;
      names_[foldKey(o->dataLoadName)]++;
      const Resolved& r = fieldName(j);
      if (!r.ok) continue;
      // A field whose name reaches the same dimension twice adds one to it, which lets
      // checkNameDimension treat anything above one as another field.
      std::unordered_set<std::string> seen;
      for (MemberNameEntry* e = r.list; e; e = e->next)
        if (e->dimensionGeneration == 1) {
          std::string key = foldKey(e->name);
          if (seen.insert(key).second) dimensions_[key]++;
        }
      if (r.count == 1) singles_[foldKey(r.list->name)]++;
    }
  }
  // Looks up with find, since operator[] would add an entry for each name asked about.
  static uint32_t count(const Tally& t, const std::string& key) {
    auto it = t.find(key);
    return it == t.end() ? 0 : it->second;
  }
  // Another field of the data-load view: a record that is not ignored and has a name.
  DatField* otherLoadField(uint32_t j, uint32_t self) const {
    if (j == self) return nullptr;
    DatField* f = loadField(j);
    return f && !f->ignoreDataLoad && f->dataLoadName ? f : nullptr;
  }
};

// Passes 0 whatever the outline's case flag says, unlike dimensionOf, which follows that flag.
bool sameName(const char* a, const char* b) { return datNameCompare(a, b, 0) == 0; }

bool listsShare(const MemberNameEntry* a, const MemberNameEntry* b, bool dimensionsOnly) {
  for (; a; a = a->next) {
    if (dimensionsOnly && a->dimensionGeneration != 1) continue;
    for (const MemberNameEntry* e = b; e; e = e->next)
      if ((!dimensionsOnly || e->dimensionGeneration == 1) && sameName(a->name, e->name))
        return true;
  }
  return false;
}

// Data-load checks

uint32_t checkLoadName(Run& run, DatField* f, uint32_t i) {
  if (!f) return DAT_CHK_LOAD_NAME;
  // A data field holds values, so it passes with no member name.
  if (f->dataField) return 0;
  return f->dataLoadName && run.fieldName(i).ok ? 0 : DAT_CHK_LOAD_NAME;
}

// The overlap checks count over the run's tallies, less this field's own part, so that a
// run stays linear in the fields.
uint32_t checkNameUnique(Run& run, DatField* f, uint32_t) {
  if (!f->dataLoadName) return 0;
  run.tally();
  // The field's own name is in the tally, so the limit is one: two fields with the same name give
  // a count of 2 and both are flagged.
  return Run::count(run.names_, foldKey(f->dataLoadName)) > 1 ? DAT_CHK_NAME_UNIQUE : 0;
}

// Flags a field when a dimension it names is also named by another. If fields 2 and 5 both name
// one dimension, its tally is 2, above the single share of each, and both are reported.
uint32_t checkNameDimension(Run& run, DatField* f, uint32_t i) {
  const Resolved& own = run.fieldName(i);
  if (!own.ok || !own.hasDimension) return 0;
  run.tally();
  const uint32_t self = f->dataLoadName ? 1 : 0;  // an ignored field never gets here
  for (MemberNameEntry* e = own.list; e; e = e->next)
    if (e->dimensionGeneration == 1 && Run::count(run.dimensions_, foldKey(e->name)) > self)
      return DAT_CHK_NAME_DIMENSION;
  return 0;
}

// Flags a name of several members when one of them stands alone in another field. With fields A->B
// and B, the first is flagged and the second is not. Nothing is subtracted for the field itself,
// since only names of one member enter singles_.
uint32_t checkCombination(Run& run, DatField*, uint32_t i) {
  const Resolved& own = run.fieldName(i);
  if (!own.ok || own.count < 2) return 0;
  run.tally();
  for (MemberNameEntry* e = own.list; e; e = e->next)
    if (Run::count(run.singles_, foldKey(e->name)) > 0) return DAT_CHK_COMBINATION;
  return 0;
}

uint32_t checkDataFieldUnique(Run& run, DatField* f, uint32_t i) {
  if (!f->dataField) return 0;
  for (uint32_t j = 0; j < run.fieldCount(); ++j) {
    DatField* o = j == i ? nullptr : run.loadField(j);
    if (o && o->dataField) return DAT_CHK_DATA_FIELD_UNIQUE;
  }
  return 0;
}

// The header text is resolved by the first field that asks and reused by the others. If either
// side does not resolve, there is no overlap to report.
uint32_t checkHeaderOverlap(Run& run, DatField*, uint32_t i) {
  const Resolved& own = run.fieldName(i);
  const Resolved& header = run.headerText();
  return own.ok && header.ok && listsShare(own.list, header.list, false)
             ? DAT_CHK_HEADER_OVERLAP : 0;
}

uint32_t loadField(Run& run, uint32_t i) {
  DatField* f = run.loadField(i);
  if (f && f->ignoreDataLoad) return 0;
  uint32_t flags = checkLoadName(run, f, i);
  // An empty slot already has its finding, and the checks below dereference f.
  if (!f) return flags;
  flags |= checkNameUnique(run, f, i);
  flags |= checkNameDimension(run, f, i);
  flags |= checkCombination(run, f, i);
  flags |= checkDataFieldUnique(run, f, i);
  flags |= checkHeaderOverlap(run, f, i);
  return flags;
}

// Dimension-build checks

// A field of the same dimension before (step -1) or after (step 1) slot i, not ignored.
template <class Match>
DatField* findNear(Run& run, DatField* f, uint32_t i, int step, Match match) {
  auto fits = [&](uint32_t j) {
    DatField* o = run.buildField(j);
    return o && !o->ignoreDimBuild && o->buildDimension &&
           sameName(o->buildDimension, f->buildDimension) && match(o) ? o : nullptr;
  };
  if (step < 0) {
    // Counts down without the unsigned index wrapping: i = 3 visits 2, 1, 0 and i = 0 visits
    // nothing.
    for (uint32_t j = i; j-- > 0;)
      if (DatField* o = fits(j)) return o;
  } else {
    for (uint32_t j = i + 1; j < run.fieldCount(); ++j)
      if (DatField* o = fits(j)) return o;
  }
  return nullptr;
}

DatField* earlier(Run& run, DatField* f, uint32_t i, uint32_t type) {
  return findNear(run, f, i, -1, [&](DatField* o) { return o->buildType == type; });
}

bool hasEarlier(Run& run, DatField* f, uint32_t i, uint32_t type, uint32_t number) {
  return findNear(run, f, i, -1, [&](DatField* o) {
           return o->buildType == type && o->buildNumber == number;
         }) != nullptr;
}

// Whether an earlier field gives this one a member to attach to. A generation or level field must
// carry the same number, so an alias numbered 3 needs generation 3 or level 3; a parent or child
// field serves whatever its number.
bool hasReference(Run& run, DatField* f, uint32_t i) {
  return findNear(run, f, i, -1, [&](DatField* o) {
           if (o->buildType == T_GEN || o->buildType == T_LEVEL)
             return o->buildNumber == f->buildNumber;
           return o->buildType == T_PARENT || o->buildType == T_CHILD;
         }) != nullptr;
}

DatDimension* dimensionOf(Run& run, const char* name) {
  return name ? datFindDimension(run.s->dimensions, name, run.s->outline.caseSensitive) : nullptr;
}

uint32_t checkGen(Run& run, DatField* f, uint32_t i) {
  // Returns at once, so a generation of 0 or 1 gets this finding and not those on order or
  // repetition.
  if (f->buildNumber < 2) return DAT_CHK_GEN_LOW;
  uint32_t flags = 0;
  if (hasEarlier(run, f, i, T_GEN, f->buildNumber)) flags |= DAT_CHK_GEN_TWICE;
  // Only a higher number earlier on breaks the order; gaps are allowed. The sequence 2, 4 passes,
  // while in 2, 4, 3 the last field is flagged.
  if (findNear(run, f, i, -1, [&](DatField* o) {
        return o->buildType == T_GEN && o->buildNumber > f->buildNumber;
      }))
    flags |= DAT_CHK_GEN_ORDER;
  return flags;
}

uint32_t checkDupGen(Run& run, DatField* f, uint32_t i) {
  uint32_t flags = hasEarlier(run, f, i, T_GEN, f->buildNumber) ? 0 : DAT_CHK_DUPGEN_NO_GEN;
  // Independent of the first test: after 2, 3, 4 a duplicate of 3 finds its generation but is
  // still out of order because of the 4.
  if (findNear(run, f, i, -1, [&](DatField* o) {
        return (o->buildType == T_GEN || o->buildType == T_DUPGEN) &&
               o->buildNumber > f->buildNumber;
      }))
    flags |= DAT_CHK_DUPGEN_ORDER;
  return flags;
}

uint32_t checkLevel(Run& run, DatField* f, uint32_t i) {
  const uint32_t n = f->buildNumber;
  DatField* previous = earlier(run, f, i, T_LEVEL);
  // The first level field of a dimension must be level 0, and a later 0 is a finding.
  if (!previous) return n != 0 ? DAT_CHK_LEVEL : 0;
  if (n == 0) return DAT_CHK_LEVEL;
  // Each level follows the nearest earlier one by one, or starts again at 1: 0, 1, 2, 1 passes,
  // but 0, 1, 3 fails since 1 is not 3 - 1. The return for 0 above keeps n - 1 from wrapping.
  return previous->buildNumber == n - 1 || n == 1 ? 0 : DAT_CHK_LEVEL;
}

uint32_t checkDupLevel(Run& run, DatField* f, uint32_t i) {
  if (f->buildNumber == 0) return DAT_CHK_DUPLEVEL_ZERO;
  // Only the nearest level field counts. After 0, 1 a duplicate of 1 passes; after 0, 1, 2 it does
  // not.
  DatField* level = earlier(run, f, i, T_LEVEL);
  return level && level->buildNumber == f->buildNumber ? 0 : DAT_CHK_DUPLEVEL_STEP;
}

uint32_t checkCurrency(Run& run, DatField* f, uint32_t i, uint32_t noRef, uint32_t setting,
                       uint32_t wanted) {
  uint32_t flags = hasReference(run, f, i) ? 0 : noRef;
  DatDimension* d = dimensionOf(run, f->buildDimension);
  // A setting still at kDatSettingNone conflicts with nothing. An unknown dimension is left to
  // checkFieldDimension to report.
  if (d && d->settingK != kDatSettingNone && d->settingK != wanted) flags |= setting;
  return flags;
}

// Whether the field's dimension can take attribute fields.
uint32_t attributeRule(Run& run, DatField* f) {
  DatDimension* d = dimensionOf(run, f->buildDimension);
  if (!d) return 0;
  const OutlineMember* m = d->outlineMember;
  bool bad;
  // Without an outline member settingM alone decides. With one, dense storage fails in both
  // branches, and settingW selects the second ground: settingM of 0, or the dimension being an
  // attribute dimension itself.
  if (!m) bad = d->settingM != 1;
  else if (d->settingW) bad = m->storage == OUT_STORAGE_DENSE || d->settingM == 0;
  else bad = m->dimensionType == OUT_DIM_ATTRIBUTE || m->storage == OUT_STORAGE_DENSE;
  return bad ? DAT_CHK_ATTR_DIMENSION : 0;
}

uint32_t checkAttribute(Run& run, DatField* f, uint32_t i) {
  uint32_t flags = hasReference(run, f, i) ? 0 : DAT_CHK_ATTR_NO_REF;
  flags |= attributeRule(run, f);
  if (f->buildExtra && f->buildExtra->on) {
    // Judged only when the named dimension has an outline member; otherwise its type is unknown
    // and no finding is added.
    DatDimension* a = dimensionOf(run, f->attributeText);
    if (a && a->outlineMember && a->outlineMember->attributeType != OUT_ATTR_NUMERIC)
      flags |= DAT_CHK_ATTR_BUCKETS;
  }
  return flags;
}

// The next field must be an attribute field and must have the same number: two findings,
// each reported on its own; the last field has no next one to compare numbers with.
uint32_t checkAttrParent(Run& run, DatField* f, uint32_t i) {
  // Takes the very next slot whatever its dimension, where findNear would skip fields of other
  // dimensions.
  DatField* next = i + 1 < run.fieldCount() ? run.buildField(i + 1) : nullptr;
  if (!next) return DAT_CHK_ATTRPARENT_NEXT;
  uint32_t flags = next->buildType != T_ATTRIBUTE ? DAT_CHK_ATTRPARENT_NEXT : 0;
  if (next->buildNumber != f->buildNumber) flags |= DAT_CHK_ATTRPARENT_NUMBER;
  return flags;
}

uint32_t checkFieldDimension(Run& run, DatField* f) {
  if (!f->buildDimension) return DAT_CHK_NO_DIMENSION;
  DatDimension* d = dimensionOf(run, f->buildDimension);
  // An entry in the dimension list is not enough: the dimension must be in the outline or defined
  // in the rules. The method tests below are then skipped, so one cause gives one finding.
  if (!d || (!d->inOutline && !d->definedInRules)) return DAT_CHK_DIMENSION;
  const uint32_t m = d->buildMethod;
  switch (f->buildType) {
    case T_GEN: case T_DUPGEN: case T_DUPGENALIAS:
      return m == 1 || m == 7 ? 0 : DAT_CHK_METHOD;
    case T_LEVEL: case T_DUPLEVEL: case T_DUPLEVALIAS:
      return m == 5 || m == 8 ? 0 : DAT_CHK_METHOD;
    case T_PARENT: case T_CHILD:
      return m == 6 ? 0 : DAT_CHK_METHOD;
    case T_ALIAS: case T_PROPERTY: case T_FORMULA: case T_CURNAME: case T_CURCAT: case T_UDA:
    case T_ATTRIBUTE:
      return m == 1 || m == 5 || m == 6 || m == 7 || m == 8 ? 0 : DAT_CHK_METHOD;
    default:
      // Reached by attribute parents and by types not named above. Method 3 needs a text here,
      // whereas for the types listed above method 3 is itself a finding.
      return m == 3 && (!d->methodText || !d->methodText[0]) ? DAT_CHK_METHOD_TEXT : 0;
  }
}

uint32_t typeChecks(Run& run, DatField* f, uint32_t i) {
  // The neighbour searches compare by dimension name, so a field without one stops here;
  // checkFieldDimension reports it.
  if (!f->buildDimension) return 0;
  switch (f->buildType) {
    case T_GEN: return checkGen(run, f, i);
    case T_LEVEL: return checkLevel(run, f, i);
    case T_DUPGEN: return checkDupGen(run, f, i);
    case T_DUPLEVEL: return checkDupLevel(run, f, i);
    case T_PARENT: {
      // A parent looks ahead and a child looks back. In parent, parent, child the first parent is
      // flagged as repeated and the second is not; of two children the second is flagged.
      uint32_t flags = findNear(run, f, i, 1, [](DatField* o) { return o->buildType == T_CHILD; })
                           ? 0 : DAT_CHK_PARENT_NO_CHILD;
      if (findNear(run, f, i, 1, [](DatField* o) { return o->buildType == T_PARENT; }))
        flags |= DAT_CHK_PARENT_TWICE;
      return flags;
    }
    case T_CHILD: {
      uint32_t flags = earlier(run, f, i, T_PARENT) ? 0 : DAT_CHK_CHILD_NO_PARENT;
      if (earlier(run, f, i, T_CHILD)) flags |= DAT_CHK_CHILD_TWICE;
      return flags;
    }
    case T_ALIAS: return hasReference(run, f, i) ? 0 : DAT_CHK_ALIAS_NO_REF;
    case T_DUPGENALIAS:
      return hasEarlier(run, f, i, T_DUPGEN, f->buildNumber) ? 0 : DAT_CHK_DUPGENALIAS;
    case T_DUPLEVALIAS:
      return hasEarlier(run, f, i, T_DUPLEVEL, f->buildNumber) ? 0 : DAT_CHK_DUPLEVALIAS;
    case T_PROPERTY: return hasReference(run, f, i) ? 0 : DAT_CHK_PROPERTY_NO_REF;
    case T_FORMULA: return hasReference(run, f, i) ? 0 : DAT_CHK_FORMULA_NO_REF;
    case T_CURNAME:
      return checkCurrency(run, f, i, DAT_CHK_CURNAME_NO_REF, DAT_CHK_CURNAME_SETTING, 3);
    case T_CURCAT:
      return checkCurrency(run, f, i, DAT_CHK_CURCAT_NO_REF, DAT_CHK_CURCAT_SETTING, 1);
    case T_UDA: return hasReference(run, f, i) ? 0 : DAT_CHK_UDA_NO_REF;
    case T_ATTRIBUTE: return checkAttribute(run, f, i);
    case T_ATTRPARENT: return checkAttrParent(run, f, i);
    default: return 0;
  }
}

uint32_t buildField(Run& run, uint32_t i) {
  DatField* f = run.buildField(i);
  if (f && f->ignoreDimBuild) return 0;
  // Set once a slot that is not ignored is reached, even an empty one. It stays 0 when every slot
  // of the build view is ignored.
  run.s->checkSeenField = 1;
  if (!f) return DAT_CHK_NO_DIMENSION;
  return typeChecks(run, f, i) | checkFieldDimension(run, f);
}

// Display order of the bits and their strings; bit 0x4 is string 113 for the rules.
struct Line {
  uint32_t bit, string;
};
// Serves the rules' own word and the field words alike. Bit 0x4 means the header text in one and
// the field name in the other, hence the swapped string in datVerifyMessageIds.
const Line kLoadLines[] = {{0x4, 63}, {0x200, 121}, {0x10, 65}, {0x20, 66},
                           {0x40, 67}, {0x100, 72}, {0x400, 601}};
// One line for each bit of the build view, 31 in all, so a full word fits the 32 ids. A new check
// bit needs a line here or its finding shows no message.
const Line kBuildLines[] = {
    {0x400000, 125}, {0x4000000, 183}, {0x10, 68}, {0x80, 73}, {0x2000000, 129},
    {0x8, 64}, {0x100000, 114}, {0x1, 61}, {0x200000, 115}, {0x2000, 78},
    {0x20000, 82}, {0x800, 77}, {0x1000, 126}, {0x4000, 79}, {0x40000, 84},
    {0x800000, 128}, {0x80000, 83}, {0x1000000, 127}, {0x2, 62}, {0x20, 70},
    {0x40, 71}, {0x100, 74}, {0x8000, 80}, {0x200, 75}, {0x10000, 81},
    {0x400, 76}, {0x8000000, 187}, {0x10000000, 188}, {0x20000000, 189},
    {0x40000000, 199}, {0x80000000u, 200}};

}  // namespace

const char* datVerifyHeaderText(const DatEditorState* s) {
  return s->headerRecordNumber ? s->headerText1 : s->optionText3;
}

int datCheckMemberText(DatEditorState* s, const char* text) {
  // Tested before the outline, so an absent text passes even when no outline is loaded.
  if (!text) return 0;
  if (!s->outline.root) return 1;
  return outResolveMemberNames(s->outline.root, text, s->outline.caseSensitive ? 1 : 0, 0,
                               nullptr) == 0 ? 0 : 1;
}

uint32_t datCheckHeaderText(DatEditorState* s) {
  return datCheckMemberText(s, datVerifyHeaderText(s)) ? DAT_CHK_HEADER_TEXT : 0;
}

uint32_t datCheckLoadField(DatEditorState* s, uint32_t index) {
  // Each call starts with empty caches and may resolve every field name again for the tallies.
  // Calling this for all fields would lose the linear cost that datCheckRules gets from sharing
  // one run.
  Run run(s, false);
  return index < run.fieldCount() ? loadField(run, index) : 0;
}

uint32_t datCheckBuildField(DatEditorState* s, uint32_t index) {
  Run run(s, false);
  return index < run.fieldCount() ? buildField(run, index) : 0;
}

int datCheckRules(DatEditorState* s) {
  s->checkFlags = 0;
  // Remembers which view the words belong to, since the same bit has another meaning in the other
  // view and the user may switch before the messages are read.
  s->checkedLoadView = s->dataLoadView ? 1 : 0;
  if (s->dataLoadView) {
    s->checkFlags |= datCheckHeaderText(s);
    if (s->optionFlag &&
        outQueryDimensionByName(s->outline.root, s->optionDimension,
                                s->outline.caseSensitive ? 1 : 0, 0, 0, nullptr) != 0)
      s->checkFlags |= DAT_CHK_OPTION_DIMENSION;
  }
  // Cleared before the loop because buildField only ever sets it.
  s->checkSeenField = 0;
  Run run(s, true);
  const uint32_t n = run.fieldCount();
  int any = s->checkFlags != 0;
  // Walks the whole capacity to clear old words, but checks only the first n slots. Without a flag
  // array no field is checked and the result rests on checkFlags.
  for (uint32_t i = 0; s->fieldCheckFlags && i < s->fieldCapacity; ++i) {
    s->fieldCheckFlags[i] = 0;
    if (i >= n) continue;
    s->fieldCheckFlags[i] = s->dataLoadView ? loadField(run, i) : buildField(run, i);
    if (s->fieldCheckFlags[i]) any = 1;
  }
  return any;
}

uint32_t datVerifyMessageIds(const DatEditorState* s, uint32_t entry, uint32_t ids[32]) {
  uint32_t word;
  if (entry == 0) word = s->checkFlags;
  else if (entry <= s->fieldCount && entry <= s->fieldCapacity && s->fieldCheckFlags)
    word = s->fieldCheckFlags[entry - 1];
  else return 0;
  const Line* lines = s->checkedLoadView ? kLoadLines : kBuildLines;
  const size_t count = s->checkedLoadView ? sizeof kLoadLines / sizeof *kLoadLines
                                          : sizeof kBuildLines / sizeof *kBuildLines;
  uint32_t n = 0;
  // The table's order decides the output, not the bit values: a field word of 0x30 in the load
  // view writes 65, then 66.
  for (size_t k = 0; k < count && n < 32; ++k)
    if (word & lines[k].bit)
      ids[n++] = entry == 0 && lines[k].bit == 0x4 ? 113 : lines[k].string;
  return n;
}

// Stops when room is used up and returns the number written, not the number there would be. With
// checkFlags set and findings in slots 1 and 4, it writes 0, 2, 5.
uint32_t datVerifyEntries(const DatEditorState* s, uint32_t* entries, uint32_t room) {
  uint32_t n = 0;
  if (s->checkFlags && n < room) entries[n++] = 0;
  const uint32_t count = s->fieldCount < s->fieldCapacity ? s->fieldCount : s->fieldCapacity;
  for (uint32_t i = 0; s->fieldCheckFlags && i < count && n < room; ++i)
    if (s->fieldCheckFlags[i]) entries[n++] = i + 1;
  return n;
}
