// Name, alias and currency-name rules, the duplicate searches behind the editor's messages,
// and the ordering keys of the duplicate checks.
#include <string.h>

#include "gc_chars.h"
#include "out_lookup.h"
#include "out_verify.h"
#include "out_walk.h"

namespace {

// A null on either side never matches, so two members without an alias don't clash. gcCompareText
// takes an ignore-case flag, hence the negation.
bool sameName(const char *a, const char *b, int caseSensitive) {
  return a && b && gcCompareText(a, b, !caseSensitive) == 0;
}

bool isShared(const OutlineMember *m) { return m->shareOption == OUT_SHARE_SHARED; }

// The caller passes a table count already capped by tableCount, which keeps the index into aliases
// in range.
bool hasNameOrAlias(const OutlineMember *m, const char *name, int cs, uint32_t tables) {
  if (sameName(m->name, name, cs)) return true;
  for (uint32_t t = 0; t < tables; t++) {
    if (sameName(m->aliases[t].alias, name, cs)) return true;
    for (const CombinationAlias *c = m->aliases[t].combinations; c; c = c->next)
      if (sameName(c->alias, name, cs)) return true;
  }
  return false;
}

// A null document gives 0, so only member names are compared then.
uint32_t tableCount(const OutlineDocument *doc) {
  uint32_t n = doc ? doc->aliasTables.count : 0;
  return n > OUT_MAX_ALIAS_TABLES ? OUT_MAX_ALIAS_TABLES : n;
}

}  // namespace


namespace {

// The walks answer when no index can be had (no memory for one).
int nameInUseByWalk(OutlineDocument *doc, OutlineMember *first, OutlineMember *member, const char *name) {
  const int cs = doc ? (int)doc->caseSensitive : 0;
  const uint32_t tables = tableCount(doc);
  for (OutlineMember *m = first; m; m = outWalkChain(m, first->parent))
    if (m != member && !isShared(m) && hasNameOrAlias(m, name, cs, tables)) return 1;
  return 0;
}

struct AliasQuestion {
  const OutlineMember *member;
  uint32_t table;
  // Set when the text asked about is member's own alias in this table; its present alias there
  // then doesn't count against it.
  int isOwnAlias;
  // The combination alias being edited, skipped by address; null skips none.
  const CombinationAlias *entry;
  const char *alias;
  int cs;
};

// Whether m's name or its alias or a combination alias in the table makes alias taken.
bool aliasTakenBy(const OutlineMember *m, const AliasQuestion &q) {
  // An alias may repeat its own member's name. Names of shared members are passed over because
  // they repeat a stored member's name.
  if (m != q.member && !isShared(m) && sameName(m->name, q.alias, q.cs)) return true;
  if (sameName(m->aliases[q.table].alias, q.alias, q.cs)) {
    const bool own = m == q.member && q.isOwnAlias;
    // A shared member carries the alias of the stored member it stands for.
    const bool sharedTwin = q.member && m != q.member && (isShared(m) || isShared(q.member)) &&
                            sameName(m->name, q.member->name, q.cs);
    // Example: stored Cola and shared Cola may both have the alias Coke, but Coke on a stored
    // Pepsi is taken. With isOwnAlias 0, as for a combination alias, the member's own alias blocks
    // the text too.
    if (!own && !sharedTwin) return true;
  }
  // No exemption for the member itself or for shared twins here: a second combination alias with
  // the same text on one member counts as taken.
  for (const CombinationAlias *c = m->aliases[q.table].combinations; c; c = c->next)
    if (c != q.entry && sameName(c->alias, q.alias, q.cs)) return true;
  return false;
}

int aliasInUseByWalk(OutlineMember *first, const AliasQuestion &q) {
  for (OutlineMember *m = first; m; m = outWalkChain(m, first->parent))
    if (aliasTakenBy(m, q)) return 1;
  return 0;
}

struct NameQuestion {
  const OutlineMember *member;
  const char *name;
  int cs;
  uint32_t tables;
};

// The index supplies candidates, and the rule of the walk decides on them, so both paths apply the
// same exclusions.
int otherHasName(const OutlineMember *m, void *context) {
  const NameQuestion &q = *static_cast<const NameQuestion *>(context);
  return m != q.member && !isShared(m) && hasNameOrAlias(m, q.name, q.cs, q.tables);
}

int takesAlias(const OutlineMember *m, void *context) {
  return aliasTakenBy(m, *static_cast<const AliasQuestion *>(context));
}

// The index that answers for first's tree: the open batch's when it covers the tables and
// the text asked about, else one built for the question (*owned, freed by the caller); null
// on no memory.
OutlineNameIndex *indexFor(OutlineDocument *doc, OutlineMember *first, uint32_t tables, const char *text,
                           OutlineNameIndex **owned) {
  *owned = 0;
  // *owned stays null when the batch's index answers, so the caller's free leaves that index to
  // outEndNameBatch.
  if (doc && first == doc->root && doc->nameIndex && outIndexAliasTables(doc->nameIndex) >= tables &&
      outIndexAnswers(doc->nameIndex, text))
    return doc->nameIndex;
  return *owned = outBuildNameIndex(first, tables);
}

}  // namespace

int outIsNameInUse(OutlineDocument *doc, OutlineMember *first, OutlineMember *member, const char *name) {
  if (!first || !name) return 0;
  NameQuestion q = {member, name, doc ? (int)doc->caseSensitive : 0, tableCount(doc)};
  OutlineNameIndex *owned;
  OutlineNameIndex *index = indexFor(doc, first, q.tables, name, &owned);
  if (!index) return nameInUseByWalk(doc, first, member, name);
  const int used = outIndexVisitNames(index, name, otherHasName, &q) || outIndexVisitAliases(index, name, otherHasName, &q);
  outFreeNameIndex(owned);
  return used;
}

int outIsAliasInUse(OutlineDocument *doc, OutlineMember *first, OutlineMember *member, uint32_t table,
                    int isOwnAlias, const CombinationAlias *entry, const char *alias) {
  // The table check comes first because aliasTakenBy indexes aliases with it unchecked.
  if (!first || !alias || table >= OUT_MAX_ALIAS_TABLES) return 0;
  AliasQuestion q = {member, table, isOwnAlias, entry, alias, doc ? (int)doc->caseSensitive : 0};
  OutlineNameIndex *owned;
  // An index is asked for by table count: table 2 needs one covering 3 tables.
  OutlineNameIndex *index = indexFor(doc, first, table + 1, alias, &owned);
  if (!index) return aliasInUseByWalk(first, q);
  const int used = outIndexVisitNames(index, alias, takesAlias, &q) || outIndexVisitAliases(index, alias, takesAlias, &q);
  outFreeNameIndex(owned);
  return used;
}

int outBeginNameBatch(OutlineDocument *doc) { return outBeginNameBatchHolding(doc, 0); }

int outBeginNameBatchHolding(OutlineDocument *doc, const char *part) {
  if (!doc) return OUT_ERR_ARGUMENT;
  // Only the outermost begin builds, so a nested call's part is ignored. The depth rises even when
  // no index results, so each successful begin needs its end; questions then build their own.
  if (doc->nameBatchDepth++ == 0 && doc->root)
    doc->nameIndex = outBuildNameIndexHolding(doc->root, tableCount(doc), part);
  return OUT_OK;
}

void outEndNameBatch(OutlineDocument *doc) {
  // An unmatched end is ignored, which keeps the depth from dropping below zero.
  if (!doc || !doc->nameBatchDepth) return;
  if (--doc->nameBatchDepth == 0) {
    outFreeNameIndex(doc->nameIndex);
    doc->nameIndex = 0;
  }
}

// Call this before the member is freed: the visiting callbacks read the members that the index
// holds.
void outNameBatchForget(OutlineDocument *doc, OutlineMember *member) {
  if (doc && doc->nameIndex) outIndexRemoveMember(doc->nameIndex, member);
}

void outNameBatchNote(OutlineDocument *doc, OutlineMember *member) {
  if (!doc || !doc->nameIndex) return;
  if (outIndexAddMember(doc->nameIndex, member) != OUT_OK) {
    // Without room the index would answer wrongly: the questions build their own from now on.
    outFreeNameIndex(doc->nameIndex);
    // The depth stays as it is, so the matching end still balances.
    doc->nameIndex = 0;
  }
}

void outNameBatchNoteSubtree(OutlineDocument *doc, OutlineMember *top) {
  // The index is tested again on each step because outNameBatchNote may drop it midway.
  for (OutlineMember *m = top; m && doc && doc->nameIndex; m = outWalkSubtree(m, top)) outNameBatchNote(doc, m);
}

// The first failing rule decides: 1 empty, 2 invalid, 3 in use, with 0 and string id 0 for a good
// name. Shared members skip the duplicate search since they repeat a name by design.
int outCheckMemberName(OutlineDocument *doc, OutlineMember *member, const char *name,
                       int skipDuplicateCheck, uint32_t *stringId) {
  uint32_t id = 0;
  int result = 0;
  if (!name || !*name) {
    result = 1, id = OUT_STR_NAME_EMPTY;
  } else if (!outIsValidMemberName(name)) {
    result = 2, id = OUT_STR_NAME_INVALID;
  } else if (!skipDuplicateCheck && !(member && isShared(member)) && doc &&
             outIsNameInUse(doc, doc->root, member, name)) {
    result = 3, id = OUT_STR_NAME_IN_USE;
  }
  if (stringId) *stringId = id;
  return result;
}

// An empty alias passes, unlike an empty name, so the codes here are 1 invalid and 2 in use.
int outCheckAlias(OutlineDocument *doc, OutlineMember *member, uint32_t table, int isOwnAlias,
                  const CombinationAlias *entry, const char *alias, uint32_t *stringId) {
  uint32_t id = 0;
  int result = 0;
  if (alias && *alias) {
    if (!outIsValidMemberName(alias))
      result = 1, id = OUT_STR_ALIAS_INVALID;
    else if (doc && outIsAliasInUse(doc, doc->root, member, table, isOwnAlias, entry, alias))
      result = 2, id = OUT_STR_ALIAS_IN_USE;
  }
  if (stringId) *stringId = id;
  return result;
}

int outCheckCurrencyName(const char *name, uint32_t *stringId) {
  const int result = name && *name && !outIsValidCurrencyName(name) ? 1 : 0;
  if (stringId) *stringId = result ? OUT_STR_CURRENCY_INVALID : 0;
  return result;
}

// Returns the full key length even when the buffer is too small, so a result of size or more means
// a cut key. ABC with size 3, ignoring case, leaves "ab" and returns 3.
size_t outNameSortKey(const char *name, int caseSensitive, char *key, size_t size) {
  size_t n = 0;
  for (const char *p = name ? name : ""; *p; p += gcCharLen(p)) {
    unsigned code = gcCharCode(p);
    if (!caseSensitive) code = gcFoldLower(code);
    // The length comes from the source character, not the folded code, so a key has as many bytes
    // as its text; out_verify.cpp sizes its buffers by that.
    const int len = gcCharLen(p);
    if (len == 2) {
      // The high byte goes first, so comparing keys as unsigned bytes follows the character codes.
      if (n < size) key[n] = (char)(code >> 8);
      n++;
    }
    if (n < size) key[n] = (char)(code & 0xFF);
    n++;
  }
  if (size) key[n < size ? n : size - 1] = 0;
  return n;
}
