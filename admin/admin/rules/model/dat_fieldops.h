// What the field dialogs of the rules editor decide without a window: the field-operation
// rules they build, the move record, the number-bucket and scale checks, the replacement
// lines, the build-number suggestion and the merged view of several selected fields.
#ifndef DAT_FIELDOPS_H
#define DAT_FIELDOPS_H

#include <stdint.h>

#include <string>
#include <vector>

#include "dat_model.h"

// Messages of the rules library the checks answer with.
enum : int {
  DAT_MSG_SPLIT_POSITION = 1,
  DAT_MSG_NO_FIELD = 2,
  DAT_MSG_BAD_SCALE = 4,
  DAT_MSG_NO_BUILD_DIMENSION = 56,
  DAT_MSG_BAD_BUILD_NUMBER = 57,
  DAT_MSG_TYPE_NOT_CHOSEN = 196,
  DAT_MSG_BAD_BUCKET_B = 197,
  DAT_MSG_BAD_BUCKET_A = 198,
};

// Dimension-build field types the dialogs treat apart.
enum : uint32_t {
  DAT_TYPE_GEN = 1, DAT_TYPE_ALIAS = 3, DAT_TYPE_LEVEL = 6, DAT_TYPE_PARENT = 8, DAT_TYPE_CHILD = 9,
  DAT_TYPE_NONE = 15, DAT_TYPE_ATTRIBUTE = 16, DAT_TYPE_ATTRPARENT = 17,
};

// The split position typed into the dialog: up to three characters read as a decimal number
// (0 when they are no number).
int datSplitPosition(const char* text);

// Field-operation rules as the dialogs build them (field numbers 1-based); 0 when the rule
// cannot be allocated. Join and create take their field numbers in ascending order.
DatRule* datNewSplitRule(uint32_t field, uint32_t position);
DatRule* datNewJoinRule(const uint16_t* fields, uint32_t count);
DatRule* datNewCreateRule(uint32_t first, const uint16_t* fields, uint32_t count);
DatRule* datNewCreateTextRule(uint32_t field, const char* text);
DatRule* datNewMoveRule(uint32_t from, uint32_t to);

// The move dialog's record: the rules of the moves made so far and the pending move.
struct DatMoveRecord {
  DatRule** rules;
  uint32_t capacity, growth, count;
  uint32_t start, present;  // 0-based positions of the pending move
  uint32_t fields;          // entries of the list
};
// Appends a move rule for the 0-based positions from and to, enlarging the array by the
// growth step when full: 1 recorded, 0 not.
int datAddMoveRule(DatRule*** array, uint32_t from, uint32_t to, uint32_t* count, uint32_t* capacity,
                   uint32_t growth);
int datMoveBegin(DatMoveRecord* record, uint32_t fieldCount, uint32_t current);
int datMoveUp(DatMoveRecord* record);    // 1 when the entry moved
int datMoveDown(DatMoveRecord* record);  // 1 when the entry moved
// Another entry was selected: the pending move is recorded and a new one starts there.
void datMoveSelect(DatMoveRecord* record, uint32_t position);
// OK: records the pending move, applies every rule in the order recorded and frees the array;
// a rule the model refuses is freed. The number of rules applied.
uint32_t datMoveFinish(DatMoveRecord* record, DatEditorState* state);
// Cancel: frees every recorded rule and the array.
void datMoveCancel(DatMoveRecord* record, void* context);

// Number buckets: 0 when the texts make a valid block (B above 0, A any number), else the
// message to show. The values are read by the caller's number reader.
int datCheckBuckets(int haveB, double valueB, int haveA);
// Scale: 1 with the value when the text is a number other than 0 that does not overflow.
int datCheckScale(const char* text, double* value);

// One line of the replacement list: find, tab, replacement, tab, the option letters.
std::string datReplaceLine(const DatReplace& entry);
// Flags from the letters at the start of a line's third part ("C", "W", "A" in this order).
void datReplaceFlags(const char* letters, DatReplace* entry);
// A copy of one entry (texts included, next cleared); 0 when it cannot be allocated.
DatReplace* datCopyReplace(const DatReplace* entry);
void datFreeReplace(DatReplace* entry);
// Replaces the field's list by copies of the given entries; 0 when a copy failed (the list
// then holds what could be copied).
int datCopyReplaceList(DatField* field, const DatReplace* head);

// The number page 2 proposes for a field type after the remembered number r (-1 none):
// the number, or -1 for an empty edit, or -2 when the type proposes nothing.
int datSuggestedBuildNumber(uint32_t type, int32_t remembered);
// The remembered number after a field of this type and number was stored by stepping.
int32_t datNextRememberedNumber(uint32_t type, uint32_t number, int forward, int32_t remembered);

// Properties the multi-field mode compares; uniform[i] is 1 when every selected field agrees.
enum DatUniform { DAT_UNI_REPLACES, DAT_UNI_CASE, DAT_UNI_PREFIX, DAT_UNI_SUFFIX, DAT_UNI_SCALE, DAT_UNI_COUNT };
// Check boxes the multi-field mode marks as differing.
enum DatFlagBox { DAT_BOX_DATAFIELD, DAT_BOX_IGNORE_LOAD, DAT_BOX_IGNORE_BUILD, DAT_BOX_TRIM, DAT_BOX_BLANKS,
                  DAT_BOX_COUNT };
struct DatFieldMerge {
  DatField merged;  // borrows the first field's texts and list; never freed
  int uniform[DAT_UNI_COUNT];
  int differs[DAT_BOX_COUNT];
};
// The merged view of the given fields (1-based numbers; slots without a record count as a
// default record with trim 1).
void datMergeFields(DatEditorState* state, const uint32_t* fields, uint32_t count, DatFieldMerge* out);
// What the multi-field dialog confirms: the scratch record holds the dialog's values.
struct DatMergeChoice {
  const DatField* scratch;
  int uniform[DAT_UNI_COUNT];
  int indeterminate[DAT_BOX_COUNT];  // 1: the box was left in its third state
  int scaleEnabled;
};
// Stores the choice into every given field (a record with trim 1 made for an empty slot);
// DAT_NO_MEMORY when a record or a copy could not be made.
int datApplyMerged(DatEditorState* state, const uint32_t* fields, uint32_t count, const DatMergeChoice& choice);
uint32_t* datFieldBoxMember(DatField* field, int box);
// The fields in use that the grid's selected blocks cover (whole rows: all), ascending, each
// once; the active column alone without a selection.
std::vector<uint32_t> datSelectedFields(const DatEditorState* state, int32_t activeColumn);

#endif
