// Alias tables of an outline: the six table operations the editor's commands run (each with
// its undo record), the routines over one table's slots in a chain of members, and the
// combination-alias lists. Portable: the dialogs call these and show the strings they name.
#ifndef OUT_ALIASTABLE_H
#define OUT_ALIASTABLE_H

#include <stdint.h>

#include "out_edit.h"

// Resource strings of the editor's library for the table commands and the combination alias.
enum {
  OUT_STR_AT_ALIAS_EMPTY = 111,
  OUT_STR_AT_NAME_EMPTY = 112,
  OUT_STR_AT_DUPLICATE = 113,
  OUT_STR_AT_OVERWRITE = 114,
  OUT_STR_AT_FULL = 116,
  OUT_STR_AT_COPY_SELF = 117,
  OUT_STR_AT_DELETE_ASK = 118,
  OUT_STR_AT_CLEAR_ASK = 119,
  OUT_STR_AT_DEFAULT_DELETE = 120,
  OUT_STR_AT_DEFAULT_RENAME = 121,
  OUT_STR_AT_QUESTION_CAPTION = 122,
  OUT_STR_AT_COMBINATION_EMPTY = 127,
  OUT_STR_AT_COMBINATION_DEFINED = 146
};
#define OUT_ALIAS_TABLE_NAME_CHARS 30

// The rule for an alias-table name, wherever it comes from (a dialog, an alias file): not
// empty, well-formed code page 932 without control characters, no double quote, no blank at
// either end, at most 30 characters. Nonzero when valid.
int outIsValidAliasTableName(const char *name);

// Routines over slot t of a sibling chain and everything below it.
int outFreeAliasTableSlots(OutlineMember *first, uint32_t table);
uint32_t outCountCombinationAliases(const OutlineMember *member, uint32_t table);
// Members whose slot holds an alias or a combination list (each counts once).
uint32_t outCountAliasedMembers(const OutlineMember *first, uint32_t table);
// Aliases plus combination aliases; with firstDimensionOnly the walk ends after the first
// dimension met (its members included).
uint32_t outCountAliasEntries(const OutlineMember *first, uint32_t table, int firstDimensionOnly);
// The same, shared members contributing nothing (their descendants are still counted).
uint32_t outCountUnsharedAliasEntries(const OutlineMember *first, uint32_t table,
                                      int firstDimensionOnly);
// Slot target of every member becomes a copy of slot source (alias, and the combination
// aliases appended); 0, or 2 on no memory (the copy may then be partial).
int outCopyAliasSlots(OutlineDocument *doc, OutlineMember *first, uint32_t source, uint32_t target);

// Appends copies of both texts at the end of a combination list; 2 when either text is
// empty or null (callers rely on it) or on no memory, nothing appended; else 0.
int outAppendCombinationAlias(CombinationAlias **head, const char *alias, const char *combination);
// *newHead becomes a copy of list in order; stops at the first failure (its result).
int outCopyCombinationAliases(CombinationAlias **newHead, const CombinationAlias *list);
// Run by the tree operations for every new member: nothing to do for the alias tables.
int outAliasInsertHook(OutlineDocument *doc, OutlineMember *member);

// The table operations. Each returns 0 when done (undo record installed), 1 when refused
// with *message the string to show (and nothing changed), or 2 on no memory (nothing
// changed, the undo record kept). Names are compared without regard to case.
int outCreateAliasTable(OutlineDocument *doc, const char *name, int makeActive, uint32_t *message);
int outSetActiveAliasTable(OutlineDocument *doc, uint32_t table);
int outRenameAliasTable(OutlineDocument *doc, uint32_t table, const char *name, uint32_t *message);
int outClearAliasTable(OutlineDocument *doc, uint32_t table, uint32_t *message);
int outDeleteAliasTable(OutlineDocument *doc, uint32_t table, uint32_t *message);

// Where a copy of table source goes for the target name typed: OUT_COPY_REFUSED with
// *message, OUT_COPY_EXISTING with *target (the user is asked first), or OUT_COPY_NEW.
enum { OUT_COPY_REFUSED = 0, OUT_COPY_EXISTING = 1, OUT_COPY_NEW = 2 };
int outCheckCopyTarget(OutlineDocument *doc, uint32_t source, const char *name, uint32_t *target,
                       uint32_t *message);
// Copies table source onto table target, or into a new table of that name when target is
// the table count. Results as the operations above.
int outCopyAliasTable(OutlineDocument *doc, uint32_t source, uint32_t target, const char *name,
                      uint32_t *message);

#endif
