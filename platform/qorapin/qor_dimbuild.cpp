// The dimension build: each record split by the rules' delimiter, the global field rules
// applied, then each dimension's references placed. One name table of the tree, built once,
// and a waiting list per missing parent keep the build linear in records and members.
#include "qor_dimbuild.h"
#include "qor_file_guard.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "dat_model.h"
#include "gc_chars.h"
#include "out_file.h"
#include "out_model.h"
#include "out_verify.h"
#include "qor_messages.h"

namespace {

// Field build types (the rules model's numbering).
enum : uint32_t {
  // Only T_GEN, T_LEVEL, T_PARENT and T_CHILD fields are placed. The four T_DUP types make
  // checkMethods refuse the whole build.
  T_GEN = 1, T_DUPGEN = 2, T_LEVEL = 6, T_DUPLEVEL = 7, T_PARENT = 8, T_CHILD = 9,
  T_DUPGENALIAS = 10, T_DUPLEVALIAS = 11,
};
// Dimension build methods.
enum : uint32_t { M_GEN = 1, M_LEVEL = 5, M_PARENT_CHILD = 6 };

// One field of a record after its field rules ran. The number is the generation or level and is
// not read for parent and child fields; the value may be empty.
struct Reference {
  uint32_t type, number;
  std::string value;
};

// What one record gives one dimension.
struct DimensionRefs {
  // Borrowed from the rules' field, so the rules must outlive the group.
  const char* name;
  std::vector<Reference> refs;
};

// A child read before its parent was in the tree; it stays in a list under the parent's key until
// placeWaiting takes it.
struct Waiting {
  std::string child;
  uint32_t record;  // index into the records, for the error text
};

// One build over a document, rules and records it borrows and does not free. The order of calls is
// checkMethods, which touches nothing, then indexTree, run and collectUnknowns. Placing relies on
// names_ holding every member, so indexTree must come before run, and new members must enter the
// tree through add, which keeps the tables in step.
class Build {
 public:
  Build(OutlineDocument* doc, DatEditorState* rules, char** records, std::string* errors)
      : doc_(doc), rules_(rules), records_(records), errors_(errors),
        caseSensitive_(doc->caseSensitive != 0) {}

  QORSTS checkMethods();
  void indexTree();
  QORSTS run(uint32_t count, const std::function<bool()>& stopped);
  QORSTS collectUnknowns(QORMBRUNKNOWN** unknowns);
  // rejected counts calls of reject, not records: a record with parent and child fields for two
  // dimensions can count twice.
  QorDimBuildStats stats{};

 private:
  std::string key(const char* name) const;
  OutlineMember* find(const std::string& name) const;
  OutlineMember* dimension(const char* name) const;
  uint32_t methodOf(const char* dimension, uint32_t fieldType) const;
  bool isBuildField(const DatField* f) const;
  void reject(uint32_t record, const std::string& reason);
  bool validName(uint32_t record, const std::string& name);
  OutlineMember* add(OutlineMember* parent, const std::string& name);
  bool placeGenerations(uint32_t record, OutlineMember* dim, std::vector<Reference>& refs,
                        const char* kind = "Generation");
  bool placeLevels(uint32_t record, OutlineMember* dim, std::vector<Reference>& refs);
  bool placeChild(uint32_t record, OutlineMember* dim, const std::string& parent,
                  const std::string& child);
  void placeWaiting(OutlineMember* dim, const std::string& parentName);
  bool splitRecord(uint32_t record, std::vector<DimensionRefs>& out);

  OutlineDocument* doc_;
  DatEditorState* rules_;
  char** records_;
  std::string* errors_;
  bool caseSensitive_;
  std::unordered_map<std::string, OutlineMember*> names_;
  // The last child of each parent that add has extended; filled only by add, so it holds as long
  // as nothing else appends members during the build.
  std::unordered_map<OutlineMember*, OutlineMember*> lastChild_;
  // Children by the key of the parent they wait for, so spellings that differ only in case share
  // one list when the outline ignores case.
  std::unordered_map<std::string, std::vector<Waiting>> waiting_;
  std::vector<std::string> waitingOrder_;  // parent keys in the order they first waited
};

// The form under which names are looked up. With case ignored, each character is folded as a
// whole, one or two bytes, so the second byte of a double-byte character is not mistaken for a
// letter.
std::string Build::key(const char* name) const {
  if (caseSensitive_) return name;
  std::string k;
  for (const char* p = name; *p;) {
    int n = gcCharLen(p);
    unsigned int code = gcFoldLower(gcCharCode(p));
    if (n == 2) k += static_cast<char>(code >> 8);
    k += static_cast<char>(code & 0xFF);
    p += n;
  }
  return k;
}

OutlineMember* Build::find(const std::string& name) const {
  auto it = names_.find(key(name.c_str()));
  return it == names_.end() ? nullptr : it->second;
}

// Looks only at the root's direct children, so a deeper member of that name does not count as a
// dimension.
OutlineMember* Build::dimension(const char* name) const {
  if (!doc_->root || !name) return nullptr;
  for (OutlineMember* d = doc_->root->firstChild; d; d = d->nextSibling)
    if (d->name && outCompareNames(d->name, name, caseSensitive_) == 0) return d;
  return nullptr;
}

bool Build::isBuildField(const DatField* f) const {
  return f && !f->ignoreDimBuild && f->buildDimension && f->buildDimension[0] &&
         f->buildType != 0;
}

// The dimension's method from the rules, or what its field types imply when the rules
// name none.
uint32_t Build::methodOf(const char* dimension, uint32_t fieldType) const {
  // A method of 0 in the rules means none is named, and the field type decides: a parent or child
  // field implies M_PARENT_CHILD, a level field M_LEVEL, any other M_GEN.
  DatDimension* d = datFindDimension(rules_->dimensions, dimension, caseSensitive_);
  if (d && d->buildMethod) return d->buildMethod;
  if (fieldType == T_LEVEL) return M_LEVEL;
  return fieldType == T_PARENT || fieldType == T_CHILD ? M_PARENT_CHILD : M_GEN;
}

// Runs before the tree changes, so a refusal leaves the outline as it was. Each placed field must
// want the method of its dimension: a generation field on a dimension whose rules name M_LEVEL
// gives m = 5 against wanted = 1 and stops the build.
QORSTS Build::checkMethods() {
  for (uint32_t i = 0; i < rules_->fieldCount && i < rules_->fieldCapacity; ++i) {
    const DatField* f = rules_->fields[i];
    if (!isBuildField(f)) continue;
    switch (f->buildType) {
      case T_DUPLEVEL: case T_DUPGEN: case T_DUPGENALIAS: case T_DUPLEVALIAS:
        return QOR_STS_DIMBUILD_METHOD;
      case T_GEN: case T_LEVEL: case T_PARENT: case T_CHILD: break;
      default: continue;  // aliases, properties, formulas, UDAs: outside the subset, ignored
    }
    uint32_t m = methodOf(f->buildDimension, f->buildType);
    if (m != M_GEN && m != M_LEVEL && m != M_PARENT_CHILD) return QOR_STS_DIMBUILD_METHOD;
    uint32_t wanted = f->buildType == T_GEN ? M_GEN : f->buildType == T_LEVEL ? M_LEVEL : M_PARENT_CHILD;
    if (m != wanted) return QOR_STS_DIMBUILD_METHOD;
  }
  return 0;
}

void Build::indexTree() {
  if (!doc_->root) return;
  // Pre-order through the links; the first member of a name (a stored one before its
  // shared copies, which come later in the tree) answers for it.
  OutlineMember* m = doc_->root;
  while (m) {
    if (m->name) {
      // emplace keeps the first member of a name. The following test lets a stored member replace
      // a shared copy met earlier, so children are added under the stored one. Dimension names are
      // indexed too, hence a record cannot reuse one for an ordinary member.
      auto ins = names_.emplace(key(m->name), m);
      if (!ins.second && ins.first->second->shareOption == OUT_SHARE_SHARED &&
          m->shareOption != OUT_SHARE_SHARED)
        ins.first->second = m;
    }
    if (m->firstChild) {
      m = m->firstChild;
      continue;
    }
    while (m && !m->nextSibling) m = m->parent;
    // The climb ended at an ancestor that has a next sibling, or at null when the whole tree has
    // been visited. Walking by links instead of recursion keeps deep outlines off the call stack.
    if (m) m = m->nextSibling;
  }
}

// Writes the reason on a line that starts with two backslashes, then the record's text. The
// rejection is counted even when the caller wants no error text.
void Build::reject(uint32_t record, const std::string& reason) {
  stats.rejected++;
  if (!errors_) return;
  *errors_ += "\\\\ ";
  *errors_ += reason;
  *errors_ += "\r\n";
  *errors_ += records_[record] ? records_[record] : "";
  *errors_ += "\r\n";
}

// The outline's member-name rule; a refused name goes to the error file with the reason.
bool Build::validName(uint32_t record, const std::string& name) {
  // Each failing test has already reported the record, so callers just return and must not reject
  // it again.
  if (name.empty()) {
    reject(record, qor::messageFor(qor::Msg::BuildNameMissing, {}));
    return false;
  }
  if (outCountChars(name.c_str()) > OUT_MAX_NAME_CHARS) {
    reject(record, qor::messageFor(qor::Msg::BuildNameTooLong, {name}));
    return false;
  }
  if (!outIsValidMemberName(name.c_str())) {
    reject(record, qor::messageFor(qor::Msg::BuildNameInvalid, {name}));
    return false;
  }
  return true;
}

// Appends a member as the parent's last child and updates the name table, the change log and the
// count. The caller must have checked the name and found it absent, because emplace would leave an
// existing entry pointing at the other member. On a null return nothing was linked or logged.
OutlineMember* Build::add(OutlineMember* parent, const std::string& name) {
  OutlineMember* m = outNewMember(parent->generation + 1);
  if (!m) return nullptr;
  m->name = outStrDup(name.c_str());
  if (!m->name) {
    outFreeMember(m, doc_->aliasTables.count);
    return nullptr;
  }
  auto last = lastChild_.find(parent);
  OutlineMember* previous = nullptr;
  // Only the first add under a parent walks its children; later ones take the remembered last
  // child. Ten adds under a parent of 1000 children cost one walk instead of ten.
  if (last != lastChild_.end()) {
    previous = last->second;
  } else {
    for (OutlineMember* c = parent->firstChild; c; c = c->nextSibling) previous = c;
  }
  if (previous) outInsertAfter(previous, m);
  else outAddFirstChild(parent, m);
  lastChild_[parent] = m;
  names_.emplace(key(m->name), m);
  // The log is given the preceding sibling too, which is null when the member is its parent's
  // first child.
  outLogAddMember(doc_, m, parent, previous);
  stats.added++;
  return m;
}

// Generation references: gen 2 under the dimension, each next one under the one before.
bool Build::placeGenerations(uint32_t record, OutlineMember* dim, std::vector<Reference>& refs,
                             const char* kind) {
  // Empty values do not raise the height: East for 2, Boston for 3 and nothing for 4 gives 3. If
  // every value is empty the loop does not run, and the record passes without a rejection.
  uint32_t highest = 0;
  for (const Reference& r : refs)
    if (!r.value.empty() && r.number > highest) highest = r.number;
  OutlineMember* parent = dim;
  for (uint32_t g = 2; g <= highest; ++g) {
    const Reference* ref = nullptr;
    // No break, so the last non-empty reference of a number wins.
    for (const Reference& r : refs)
      if (r.number == g && !r.value.empty()) ref = &r;
    // A gap, such as 2 and 4 without 3. Members already added for the generations above it stay in
    // the tree.
    if (!ref) {
      reject(record, qor::messageFor(qor::Msg::BuildReferenceMissing, {qor::wordFor(kind), std::to_string(g), dim->name}));
      return false;
    }
    if (!validName(record, ref->value)) return false;
    OutlineMember* m = find(ref->value);
    // A name that exists is reused only under the expected parent, which lets many records repeat
    // the same upper generations. Anywhere else it is taken.
    if (m && m->parent != parent) {
      reject(record, qor::messageFor(qor::Msg::BuildMemberElsewhere, {ref->value}));
      return false;
    }
    if (!m) {
      // A failed add ends the record without a rejection, since the record itself is not at fault.
      m = add(parent, ref->value);
      if (!m) return false;
    }
    parent = m;
  }
  return true;
}

// Level references: level 0 is the record's leaf, each higher level its parent, and the
// highest level given sits under the dimension. They are placed top down as generations.
bool Build::placeLevels(uint32_t record, OutlineMember* dim, std::vector<Reference>& refs) {
  uint32_t highest = 0;
  bool any = false;
  for (const Reference& r : refs)
    if (!r.value.empty()) {
      any = true;
      if (r.number > highest) highest = r.number;
    }
  // Unlike generations, a dimension with no level value at all is rejected.
  if (!any) {
    reject(record, qor::messageFor(qor::Msg::BuildNoLevel, {dim->name}));
    return false;
  }
  // Gaps are looked for before anything is placed, so a missing level adds no members, and
  // placeGenerations then finds a reference for every step.
  for (uint32_t level = 0; level <= highest; ++level) {
    bool found = false;
    for (const Reference& r : refs) found = found || (r.number == level && !r.value.empty());
    if (!found) {
      reject(record, qor::messageFor(qor::Msg::BuildLevelMissing, {std::to_string(level), dim->name}));
      return false;
    }
  }
  std::vector<Reference> asGenerations;
  // Turns levels upside down: with Boston at level 0 and East at level 1, highest is 1, so East
  // becomes 1 - 1 + 2 = 2 and Boston 1 - 0 + 2 = 3. The kind passed on makes messages speak of
  // levels.
  for (const Reference& r : refs)
    if (!r.value.empty()) asGenerations.push_back(Reference{T_GEN, highest - r.number + 2, r.value});
  return placeGenerations(record, dim, asGenerations, "Level");
}

// True only when the child was added now. False covers a rejection, a child already in place, one
// put on the waiting list and a failed add, so it is not an error signal by itself.
bool Build::placeChild(uint32_t record, OutlineMember* dim, const std::string& parentName,
                       const std::string& child) {
  if (!validName(record, child) || (!parentName.empty() && !validName(record, parentName))) return false;
  // No parent name means the child goes directly under the dimension.
  OutlineMember* parent = parentName.empty() ? dim : find(parentName);
  // The name table spans all dimensions, so a parent found by name may belong to another one; that
  // is a rejection, not a reason to wait.
  if (parent && outGetDimension(parent) != dim && parent != dim) {
    reject(record, qor::messageFor(qor::Msg::BuildParentMissing, {parentName, dim->name}));
    return false;
  }
  OutlineMember* existing = find(child);
  if (existing) {
    // Already under this parent: nothing to do; anywhere else the name is taken.
    if (!parent || existing->parent != parent)
      reject(record, qor::messageFor(qor::Msg::BuildMemberElsewhere, {child}));
    return false;
  }
  // The parent may still come in a later record. Its key joins waitingOrder_ only with its first
  // child, so collectUnknowns visits each list once and in a stable order.
  if (!parent) {
    std::string k = key(parentName.c_str());
    auto& list = waiting_[k];
    if (list.empty()) waitingOrder_.push_back(k);
    list.push_back(Waiting{child, record});
    return false;
  }
  if (!add(parent, child)) return false;
  // The new member may be the parent others wait for. Given Boston under East, then East under US,
  // then US under the dimension, placing US brings in East and then Boston.
  placeWaiting(dim, child);
  return true;
}

// Children that waited for a parent that has just been placed, and theirs in turn.
void Build::placeWaiting(OutlineMember* dim, const std::string& parentName) {
  // A stack of names instead of recursion, so a long chain of waiting members cannot exhaust the
  // call stack.
  std::vector<std::string> pending{parentName};
  while (!pending.empty()) {
    std::string name = pending.back();
    pending.pop_back();
    auto it = waiting_.find(key(name.c_str()));
    if (it == waiting_.end()) continue;
    std::vector<Waiting> list;
    // Takes the list out of the map, leaving an empty one, so its entries are neither placed again
    // nor reported as unknown later.
    list.swap(it->second);
    OutlineMember* parent = find(name);
    for (const Waiting& w : list) {
      OutlineMember* existing = find(w.child);
      // Another record may have placed the child meanwhile, or the same pair may have waited
      // twice. Under this parent that is harmless; elsewhere it is rejected with the record that
      // waited.
      if (existing) {
        if (existing->parent != parent)
          reject(w.record, qor::messageFor(qor::Msg::BuildMemberElsewhere, {w.child}));
        continue;
      }
      if (outGetDimension(parent) != dim && parent != dim) {
        reject(w.record, qor::messageFor(qor::Msg::BuildParentMissing, {name, dim->name}));
        continue;
      }
      if (add(parent, w.child)) pending.push_back(w.child);
    }
  }
}

// The record's build references grouped by dimension, in the order of the fields.
bool Build::splitRecord(uint32_t record, std::vector<DimensionRefs>& out) {
  QORTOKEN* tokens = nullptr;
  uint32_t fields = 0;
  if (qORApplyDelim(rules_->apiContext, records_[record], &tokens, rules_->columnWidth,
                    rules_->delimiter, &fields, 0))
    return false;
  // The rules get the address of the token list and may change it, so all of them run before
  // tokens are matched to fields by position.
  for (DatRuleNode* n = rules_->rules; n; n = n->next) qORApplyRule(rules_->apiContext, &tokens, n->rule);
  uint32_t i = 0;
  for (QORTOKEN* t = tokens; t; t = t->next, ++i) {
    // Tokens beyond the last field are ignored. A record with too few tokens just yields no
    // reference for the remaining fields.
    if (i >= rules_->fieldCount || i >= rules_->fieldCapacity) break;
    const DatField* f = rules_->fields[i];
    if (!isBuildField(f) || (f->buildType != T_GEN && f->buildType != T_LEVEL &&
                             f->buildType != T_PARENT && f->buildType != T_CHILD))
      continue;
    // The returned text belongs to this function and is released once copied; null counts as an
    // empty value.
    char* ruled = datApplyFieldRules(rules_, t->text ? t->text : "", f);
    std::string value = ruled ? ruled : "";
    datFree(ruled);
    DimensionRefs* group = nullptr;
    for (DimensionRefs& g : out)
      if (outCompareNames(g.name, f->buildDimension, caseSensitive_) == 0) group = &g;
    if (!group) {
      out.push_back(DimensionRefs{f->buildDimension, {}});
      group = &out.back();
    }
    group->refs.push_back(Reference{f->buildType, f->buildNumber, value});
  }
  qORFreeTokens(rules_->apiContext, tokens);
  return true;
}

// Record numbers count from 1 and run passes r + 1, so a header number of 0 matches nothing.
bool isHeader(const DatEditorState* s, uint32_t number) {
  return number == s->headerRecordNumber || number == s->dataLoadHeaderNumber ||
         number == s->dimBuildHeaderNumber;
}

// Places the records in order and stops early only when asked to or when a record cannot be split.
// Members added before that remain in the document.
QORSTS Build::run(uint32_t count, const std::function<bool()>& stopped) {
  std::vector<DimensionRefs> groups;
  for (uint32_t r = 0; r < count; ++r) {
    if (stopped && stopped()) return QOR_STS_PROCESS;
    // Header and null records are passed over without being counted.
    if (isHeader(rules_, r + 1) || !records_[r]) continue;
    stats.records++;
    groups.clear();
    if (!splitRecord(r, groups)) return QOR_STS_MEMORY;
    // A rejection ends the record at that dimension; what it placed in earlier dimensions stays,
    // and later ones are not tried.
    for (DimensionRefs& g : groups) {
      OutlineMember* dim = dimension(g.name);
      if (!dim) {
        reject(r, qor::messageFor(qor::Msg::BuildDimensionMissing, {g.name}));
        break;
      }
      if (dim->dimensionType == OUT_DIM_ATTRIBUTE) {
        reject(r, qor::messageFor(qor::Msg::BuildAttributeDimension, {g.name}));
        break;
      }
      // The group's first field decides when the rules name no method.
      const uint32_t method = methodOf(g.name, g.refs.front().type);
      if (method == M_GEN) {
        if (!placeGenerations(r, dim, g.refs)) break;
        continue;
      }
      if (method == M_LEVEL) {
        if (!placeLevels(r, dim, g.refs)) break;
        continue;
      }
      std::string parent, child;
      bool hasChild = false;
      // With several parent or child fields for one dimension, the last one wins. An empty parent
      // is allowed, an empty child is not.
      for (const Reference& ref : g.refs) {
        if (ref.type == T_PARENT) parent = ref.value;
        if (ref.type == T_CHILD) {
          child = ref.value;
          hasChild = true;
        }
      }
      if (!hasChild || child.empty()) {
        reject(r, qor::messageFor(qor::Msg::BuildNoChild, {g.name}));
        break;
      }
      // The result is not checked: placeChild has already reported any rejection, and the record's
      // other dimensions are still built.
      placeChild(r, dim, parent, child);
    }
  }
  return 0;
}

// Lists the children still waiting after the last record, not the parents they lack. Entries go
// after any already on the caller's list, so the pointer must be null or a valid list on entry.
// Without a list to fill, nothing is counted as unknown.
QORSTS Build::collectUnknowns(QORMBRUNKNOWN** unknowns) {
  if (!unknowns) return 0;
  QORMBRUNKNOWN** tail = unknowns;
  while (*tail) tail = &(*tail)->next;
  std::unordered_map<std::string, bool> listed;
  for (const std::string& parentKey : waitingOrder_) {
    for (const Waiting& w : waiting_[parentKey]) {
      // Skips a child that entered the tree under another parent, and lists a child waiting for
      // several parents once.
      if (find(w.child) || !listed.emplace(key(w.child.c_str()), true).second) continue;
      QORMBRUNKNOWN* e = static_cast<QORMBRUNKNOWN*>(calloc(1, sizeof(QORMBRUNKNOWN)));
      char* name = static_cast<char*>(malloc(w.child.size() + 1));
      // Only the unfinished entry is freed; those linked earlier stay on the list for the caller
      // to release.
      if (!e || !name) {
        free(e);
        free(name);
        return QOR_STS_MEMORY;
      }
      memcpy(name, w.child.c_str(), w.child.size() + 1);
      e->name = name;
      *tail = e;
      tail = &e->next;
      stats.unknown++;
    }
  }
  return 0;
}

}  // namespace

// Matches the calloc and malloc in collectUnknowns. The link is read before its entry is freed,
// and a null list is fine.
void qorDimBuildFreeUnknowns(QORMBRUNKNOWN* list) {
  while (list) {
    QORMBRUNKNOWN* next = list->next;
    free(list->name);
    free(list);
    list = next;
  }
}

// Changes the caller's document in place and leaves saving to the caller. If the build stops
// midway the document keeps the members added so far. Stats are written whenever the records were
// started, even on failure, but not after a refused argument, missing root or bad method; unknowns
// are collected only after a complete run.
QORSTS qorDimBuildRecords(OutlineDocument* doc, DatEditorState* rules, char** records,
                          uint32_t count, QORMBRUNKNOWN** unknowns, std::string* errors,
                          QorDimBuildStats* stats, const std::function<bool()>& stopped) {
  if (!doc || !rules || (count && !records)) return QOR_STS_ARGUMENT;
  if (!doc->root) return QOR_STS_DIMBUILD_OUTLINE;
  Build build(doc, rules, records, errors);
  QORSTS st = build.checkMethods();
  if (st) return st;
  build.indexTree();
  st = build.run(count, stopped);
  if (!st) st = build.collectUnknowns(unknowns);
  if (stats) *stats = build.stats;
  return st;
}

QORSTS qorDimBuildFiles(const char* outlinePath, const char* rulesPath, const char* dataPath,
                        const char* errorPath, QORMBRUNKNOWN** unknowns, QorDimBuildStats* stats) {
  if (!outlinePath || !rulesPath || !dataPath) return QOR_STS_ARGUMENT;
  static int ruleContext;  // the rule calls ask only for a context that is not null
  DatEditorState* rules = datNewEditorState(&ruleContext);
  if (!rules) return QOR_STS_MEMORY;
  if (datReadRulesFile(rules, rulesPath)) {
    datFreeEditorState(rules);
    return QOR_STS_DIMBUILD_RULES;
  }
  std::string data;
  if (!qorReadClientFile(dataPath, data)) {
    datFreeEditorState(rules);
    return QOR_STS_DIMBUILD_DATA;
  }
  uint32_t count = 0;
  char** records = nullptr;
  if (qORSplitRecordLines(data.data(), data.size(), 0xFFFFFFFFu, 1, &count, &records)) {
    datFreeEditorState(rules);
    return QOR_STS_MEMORY;
  }
  // The raw text is let go before the outline is loaded, to keep both out of memory at once. The
  // records are used after this, so they must not point into it.
  data.clear();
  data.shrink_to_fit();
  OutlineDocument* doc = outNewOutlineDocument();
  QORSTS st = doc ? 0 : QOR_STS_MEMORY;
  if (!st && outReadOutlineBody(doc, outlinePath, 1)) st = QOR_STS_DIMBUILD_OUTLINE;
  std::string errors;
  QORMBRUNKNOWN* found = nullptr;
  // A file does not say whether its editor tracks changes: every add is logged, and an
  // editor that does not track drops the log when it reads the file back.
  if (!st) doc->changeTracking = 1;
  if (!st) st = qorDimBuildRecords(doc, rules, records, count, &found, &errors, stats);
  // The outline is written over the file it was read from, and only after the whole build
  // succeeded, so a failed build leaves that file alone.
  if (!st && outWriteOutlineFile(doc, doc->root, outlinePath)) st = QOR_STS_DIMBUILD_OUTLINE;
  // Written after the outline, so a failure here returns an error although the outline is already
  // saved. With no rejections, an existing error file is not touched.
  if (!st && errorPath && errorPath[0] && !errors.empty()) {
    if (!qorWriteClientFile(errorPath, errors.data(), errors.size(), true)) st = QOR_STS_DIMBUILD_ERRFILE;
  }
  if (doc) {
    // The tree is freed on its own and unhooked first, so outFreeOutlineDocument does not meet
    // freed members.
    outFreeMemberTree(doc->root, doc->aliasTables.count);
    doc->root = nullptr;
    outFreeOutlineDocument(doc);
  }
  qORFreeRecordLines(records, count);
  datFreeEditorState(rules);
  // On any failure the list is released here and the caller's pointer stays as it was. On success
  // it is overwritten, not appended to as in qorDimBuildRecords, and the caller then frees it with
  // qorDimBuildFreeUnknowns.
  if (st) {
    qorDimBuildFreeUnknowns(found);
    return st;
  }
  if (unknowns) *unknowns = found;
  else qorDimBuildFreeUnknowns(found);
  return 0;
}
