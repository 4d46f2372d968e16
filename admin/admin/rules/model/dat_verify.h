// Rules verification against the associated outline: flag words per field and for the rules,
// and the order in which the result dialog shows their message lines. Portable.
#ifndef DAT_VERIFY_H
#define DAT_VERIFY_H

#include <stdint.h>

#include "dat_model.h"

// Global bits (data-load view).
constexpr uint32_t DAT_CHK_HEADER_TEXT = 0x4, DAT_CHK_OPTION_DIMENSION = 0x200;

// Field bits of the data-load view.
constexpr uint32_t
    DAT_CHK_LOAD_NAME = 0x4,
    DAT_CHK_NAME_UNIQUE = 0x10,
    DAT_CHK_NAME_DIMENSION = 0x20,
    DAT_CHK_COMBINATION = 0x40,
    DAT_CHK_DATA_FIELD_UNIQUE = 0x100,
    DAT_CHK_HEADER_OVERLAP = 0x400;
constexpr uint32_t kDatLoadFieldBits = 0x4 | 0x10 | 0x20 | 0x40 | 0x100 | 0x400;
constexpr uint32_t kDatGlobalBits = 0x4 | 0x200;

// Field bits of the dimension-build view.
constexpr uint32_t
    DAT_CHK_DUPGEN_NO_GEN = 0x1,
    DAT_CHK_ALIAS_NO_REF = 0x2,
    DAT_CHK_GEN_ORDER = 0x8,
    DAT_CHK_DIMENSION = 0x10,
    DAT_CHK_PROPERTY_NO_REF = 0x20,
    DAT_CHK_FORMULA_NO_REF = 0x40,
    DAT_CHK_METHOD = 0x80,
    DAT_CHK_CURNAME_NO_REF = 0x100,
    DAT_CHK_CURCAT_NO_REF = 0x200,
    DAT_CHK_UDA_NO_REF = 0x400,
    DAT_CHK_DUPLEVEL_STEP = 0x800,
    DAT_CHK_DUPLEVEL_ZERO = 0x1000,
    DAT_CHK_DUPGENALIAS = 0x2000,
    DAT_CHK_DUPLEVALIAS = 0x4000,
    DAT_CHK_CURNAME_SETTING = 0x8000,
    DAT_CHK_CURCAT_SETTING = 0x10000,
    DAT_CHK_LEVEL = 0x20000,
    DAT_CHK_CHILD_NO_PARENT = 0x40000,
    DAT_CHK_PARENT_NO_CHILD = 0x80000,
    DAT_CHK_GEN_TWICE = 0x100000,
    DAT_CHK_DUPGEN_ORDER = 0x200000,
    DAT_CHK_NO_DIMENSION = 0x400000,
    DAT_CHK_PARENT_TWICE = 0x800000,
    DAT_CHK_CHILD_TWICE = 0x1000000,
    DAT_CHK_GEN_LOW = 0x2000000,
    DAT_CHK_METHOD_TEXT = 0x4000000,
    DAT_CHK_ATTR_NO_REF = 0x8000000,
    DAT_CHK_ATTR_DIMENSION = 0x10000000,
    DAT_CHK_ATTR_BUCKETS = 0x20000000,
    DAT_CHK_ATTRPARENT_NUMBER = 0x40000000,
    DAT_CHK_ATTRPARENT_NEXT = 0x80000000u;
constexpr uint32_t kDatBuildFieldBits = 0xFFFFFFFBu;  // every bit but 0x4

// Runs every check of the current view: 1 when any flag is set. Slots from fieldCount up to
// the capacity are cleared too, so that fields gone since an earlier run are never reported.
int datCheckRules(DatEditorState* state);
// The flag word of one slot (0-based) in the data-load and dimension-build views.
uint32_t datCheckLoadField(DatEditorState* state, uint32_t index);
uint32_t datCheckBuildField(DatEditorState* state, uint32_t index);
// 0x4 when the header text does not resolve, else 0.
uint32_t datCheckHeaderText(DatEditorState* state);
// 0 when the text is absent or resolves; 1 when it does not or there is no outline.
int datCheckMemberText(DatEditorState* state, const char* text);
// The header text the data-load checks hold against the field names; 0 when none.
const char* datVerifyHeaderText(const DatEditorState* state);

// Message strings of one entry of the result dialog, in display order: entry 0 is the rules
// as a whole, n the n-th field. Returns how many ids were written (at most 32).
uint32_t datVerifyMessageIds(const DatEditorState* state, uint32_t entry, uint32_t ids[32]);
// Entries of the result dialog in order: 0 for the rules when checkFlags is set, then the
// 1-based numbers of the fields with findings. Returns the count (at most fieldCount + 1).
uint32_t datVerifyEntries(const DatEditorState* state, uint32_t* entries, uint32_t room);

#endif
