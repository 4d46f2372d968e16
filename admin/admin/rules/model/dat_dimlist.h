// The dimension list and the numbered entry lists as the settings dialogs edit them: deep
// copies that Cancel puts back, entry-list edits, the build-method encoding and the records
// added by name.
#ifndef DAT_DIMLIST_H
#define DAT_DIMLIST_H

#include "dat_model.h"

// Copies that allocate through datAlloc; a copy of none is none.
char* datCopyText(const char* text, int* ok);

// target becomes a deep copy of source in the same order; 1 when whole, 0 when an allocation
// failed (target then holds what was copied).
int datCopyEntryList(DatDimensionEntry** target, const DatDimensionEntry* source);
// 1 when an entry has that number or (case-insensitively) that text.
int datEntryExists(const char* text, uint32_t number, const DatDimensionEntry* head);
// Reads an entry number: digits only, at most 65535; 1 when it is one.
int datParseEntryNumber(const char* text, uint32_t* number);

enum DatEntryResult : int { DAT_ENTRY_FAILED = 0, DAT_ENTRY_ADDED = 1, DAT_ENTRY_EXISTS = 2 };
// Inserts {number, copy of text} in number order unless datEntryExists.
DatEntryResult datAddEntry(DatDimensionEntry** head, uint32_t number, const char* text);
// Replaces entry by {number, text}, tested without the entry itself; on refusal the entry is
// back in its place.
DatEntryResult datChangeEntry(DatDimensionEntry** head, DatDimensionEntry* entry, uint32_t number,
                              const char* text);
// Unlinks entry from the list and frees it.
void datRemoveEntry(DatDimensionEntry** head, DatDimensionEntry* entry);

// A deep copy of one record (all settings, texts and both entry lists), unlinked; none when any
// part could not be copied.
DatDimension* datCopyDimension(const DatDimension* source);
// target becomes a deep copy of source; 1 when whole, 0 when not (target then freed and none).
int datCopyDimensionList(DatDimension** target, const DatDimension* source);
// target becomes a copy of source whose records and texts are its own and whose entry lists
// stay the source's until datOwnEntries; 1 when whole, 0 when not (target then none).
int datShareDimensionList(DatDimension** target, DatDimension* source);
// Before a record's lists U or V change: a record sharing its lists with another (either way)
// takes whole copies of them first. 1 when the record's lists are its own to change; 0 when
// they could not be copied (nothing changed).
int datOwnEntries(DatDimension* record);
// 1 when both lists hold the same records with the same settings, texts and entries.
int datSameDimensionList(const DatDimension* a, const DatDimension* b);

// Page 1 of the build settings as its controls stand.
enum DatMethodRadio : int {
  DAT_METHOD_GENERATION = 205,
  DAT_METHOD_LEVEL = 206,
  DAT_METHOD_PARENT = 207,
  DAT_METHOD_ADD_SIBLING = 208,
  DAT_METHOD_ADD_CHILD = 209,
  DAT_METHOD_REFERENCE = 211
};
struct DatDimBuildInput {
  int methodRadio;      // one of DatMethodRadio
  int check227;         // with 205 and 206
  int radio216;         // setting A 3 instead of 1
  int check218, check228;
  int check219, check220, check221;
  int settingF;         // 1..3 from radios 223..225
  int check230, check231;
  const char* methodText;  // edit 212
};
uint32_t datEncodeBuildMethod(int methodRadio, int check227);
// The radio that shows a method and whether check box 227 is checked with it.
int datMethodRadioOf(uint32_t method, int* check227);
uint16_t datSettingAFor(uint32_t method, int radio216);
// Stores the page into the record; a method text only with method 3.
void datStoreDimBuildInput(DatDimension* record, const DatDimBuildInput& in);

// Adding a dimension by name to the rules.
enum DatDimAddResult : int {
  DAT_DIM_ADD_FAILED = 0,
  DAT_DIM_ADDED = 1,        // a new record defined in the rules
  DAT_DIM_MARKED = 2,       // a record not in the outline, now defined in the rules
  DAT_DIM_IN_OUTLINE = 3,   // a dimension of the outline: nothing changes
  DAT_DIM_LISTED = 4        // (attribute dimensions) a record of that name exists
};
DatDimAddResult datAddRulesDimension(DatEditorState* state, const char* name, DatDimension** record);
// An attribute dimension of base with type code J (10, 8, 9 or 11).
DatDimAddResult datAddAttributeDimension(DatEditorState* state, const char* name, const char* base,
                                         uint32_t typeCode, DatDimension** record);

#endif
