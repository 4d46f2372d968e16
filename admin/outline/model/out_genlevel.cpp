// Generation and level names: list queries, the checks of a new name and saved copies.
#include <ctype.h>

#include "out_edit.h"
#include "out_genlevel.h"

// Queries lists of generation and level names, checks a proposed number and name, and keeps copies
// of every dimension's names. The check parses the number, then searches the given list, the names
// of all dimensions, and last the member names and aliases; the first conflict decides the string
// id returned. A save copies both lists of each child of the root into parallel arrays. A restore
// moves those copies back, and outFreeSavedGenLevelNames releases whatever the arrays still hold,
// so it is needed after a restore too.
int outIsNameInList(const char *name, const GenLevelName *list, int caseSensitive) {
  for (const GenLevelName *e = list; name && e; e = e->next)
    if (outCompareNames(e->name, name, caseSensitive) == 0) return 1;
  return 0;
}

// Either match is enough here, while outListHasEntry wants both on the same entry. A null name
// leaves only the number test.
int outListHasNumberOrName(const char *name, uint32_t number, const GenLevelName *list) {
  for (const GenLevelName *e = list; e; e = e->next)
    if (e->number == number || (name && outCompareIgnoreCase(e->name, name) == 0)) return 1;
  return 0;
}

int outListHasEntry(const char *name, uint32_t number, const GenLevelName *list) {
  for (const GenLevelName *e = list; e; e = e->next)
    if (e->number == number && name && outCompareIgnoreCase(e->name, name) == 0) return 1;
  return 0;
}

uint32_t outNumberOfName(const char *name, const GenLevelName *list, int caseSensitive) {
  for (const GenLevelName *e = list; name && e; e = e->next)
    if (outCompareNames(e->name, name, caseSensitive) == 0) return e->number;
  return 0;
}

uint32_t outCountNameList(const GenLevelName *list) {
  uint32_t n = 0;
  for (const GenLevelName *e = list; e; e = e->next) n++;
  return n;
}

int outParseGenLevelNumber(const char *text, uint32_t *number) {
  if (!text || !number) return 0;
  while (*text == ' ' || *text == '\t') text++;
  uint64_t v = 0;
  int digits = 0;
  for (; isdigit((unsigned char)*text); text++, digits++) {
    v = v * 10 + (uint64_t)(*text - '0');
    // Testing after each digit keeps v within 32 bits before the next multiplication, so the
    // 64-bit sum cannot overflow: 4294967295 passes, 4294967296 is refused.
    if (v > UINT32_MAX) return 0;  // refused, never wrapped into range
  }
  while (*text == ' ' || *text == '\t') text++;
  // Needs at least one digit and nothing but blanks after it: " 12 " gives 12, while "12a", "-1"
  // and an empty text are refused.
  if (!digits || *text) return 0;
  *number = (uint32_t)v;
  return 1;
}

uint32_t outCheckGenLevelName(OutlineDocument *doc, const GenLevelName *list, int isGeneration,
                              const char *numberText, const char *name, uint32_t *number) {
  uint32_t n = 0;
  bool read = outParseGenLevelNumber(numberText, &n) != 0;
  // Generations start at 1, whereas the level test below lets 0 through.
  if (isGeneration && (!read || n == 0 || n > OUT_GL_MAX_NUMBER)) return OUT_STR_GL_GENERATION_NUMBER;
  if (!isGeneration && (!read || n > OUT_GL_MAX_NUMBER)) return OUT_STR_GL_LEVEL_NUMBER;
  // Stored as soon as the range is right, so the caller gets the number even when the name is then
  // refused.
  if (number) *number = n;
  // This list is compared without regard to case; the searches below follow the document's case
  // setting.
  if (outListHasNumberOrName(name, n, list)) return OUT_STR_GL_IN_LIST;
  int cs = doc ? (int)doc->caseSensitive : 0;
  OutlineMember *root = doc ? doc->root : 0;
  for (OutlineMember *d = root ? root->firstChild : 0; d; d = d->nextSibling)
    if (outIsNameInList(name, d->generationNames, cs) || outIsNameInList(name, d->levelNames, cs))
      return OUT_STR_GL_NAME_USED;
  if (root && outFindMemberByName(root, name, cs)) return OUT_STR_GL_MEMBER_NAME;
  if (root && outFindMemberByAlias(root, name, cs, doc->aliasTables.count)) return OUT_STR_GL_ALIAS;
  return 0;
}

int outCopyGenLevelNames(const GenLevelName *list, GenLevelName **copy) {
  *copy = 0;
  GenLevelName **tail = copy;
  for (const GenLevelName *e = list; e; e = e->next) {
    GenLevelName *c = (GenLevelName *)outAlloc(sizeof(GenLevelName));
    if (!c || !(c->name = outStrDup(e->name ? e->name : ""))) {
      // The new entry is not linked yet, so it is freed apart from the part of the list already
      // built.
      outFree(c);
      outFreeGenLevelNames(copy);
      return OUT_ERR_MEMORY;
    }
    c->number = e->number;
    *tail = c;
    tail = &c->next;
  }
  return OUT_OK;
}

void outFreeSavedGenLevelNames(OutGenLevelSaved *saved) {
  if (!saved) return;
  for (uint32_t i = 0; i < saved->count; i++) {
    if (saved->generations) outFreeGenLevelNames(&saved->generations[i]);
    if (saved->levels) outFreeGenLevelNames(&saved->levels[i]);
  }
  outFree(saved->dimensions);
  outFree(saved->generations);
  outFree(saved->levels);
  *saved = OutGenLevelSaved();
}

int outSaveGenLevelNames(OutlineDocument *doc, OutGenLevelSaved *saved) {
  *saved = OutGenLevelSaved();
  OutlineMember *root = doc ? doc->root : 0;
  uint32_t count = root ? outCountDirectChildren(root) : 0;
  if (!count) return OUT_OK;
  saved->dimensions = (OutlineMember **)outAlloc(count * sizeof(OutlineMember *));
  saved->generations = (GenLevelName **)outAlloc(count * sizeof(GenLevelName *));
  saved->levels = (GenLevelName **)outAlloc(count * sizeof(GenLevelName *));
  if (!saved->dimensions || !saved->generations || !saved->levels) {
    outFreeSavedGenLevelNames(saved);
    return OUT_ERR_MEMORY;
  }
  // Set only once all three arrays exist, so the cleanup after a failed allocation never indexes a
  // missing one.
  saved->count = count;
  uint32_t i = 0;
  for (OutlineMember *d = root->firstChild; d && i < count; d = d->nextSibling, i++) {
    saved->dimensions[i] = d;
    if (outCopyGenLevelNames(d->generationNames, &saved->generations[i]) != OUT_OK ||
        outCopyGenLevelNames(d->levelNames, &saved->levels[i]) != OUT_OK) {
      outFreeSavedGenLevelNames(saved);
      return OUT_ERR_MEMORY;
    }
  }
  return OUT_OK;
}

// The saved dimension pointers are used directly, so those members must still exist.
void outRestoreGenLevelNames(OutGenLevelSaved *saved) {
  for (uint32_t i = 0; saved && i < saved->count; i++) {
    OutlineMember *d = saved->dimensions[i];
    outFreeGenLevelNames(&d->generationNames);
    outFreeGenLevelNames(&d->levelNames);
    d->generationNames = saved->generations[i];
    d->levelNames = saved->levels[i];
    // The members own the lists now; clearing the slots keeps the later free of saved from
    // releasing them again.
    saved->generations[i] = saved->levels[i] = 0;
  }
}
