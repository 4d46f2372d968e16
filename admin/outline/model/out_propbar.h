// The property bar's logic without windows: which of its 33 buttons are latched for the
// selection, what a press changes (with its undo entry and modification flag), and the
// attribute side of dimension-type and attribute-type changes.
#ifndef OUT_PROPBAR_H
#define OUT_PROPBAR_H

#include <stdint.h>

#include "out_attrtest.h"
#include "out_cmdstate.h"
#include "out_edit.h"

// Property-bar buttons are ids 102 to 134; the index of a button is id - OUT_PB_FIRST.
enum { OUT_PB_FIRST = 102, OUT_PB_LAST = 134, OUT_PB_COUNT = OUT_PB_LAST - OUT_PB_FIRST + 1 };
enum {
  OUT_PB_DIM_NONE = 102,
  OUT_PB_DIM_CURRENCY = 106,
  OUT_PB_CONS_FIRST = 107,
  OUT_PB_CONS_LAST = 112,
  OUT_PB_TWO_PASS = 113,
  OUT_PB_TB_NONE = 114,
  OUT_PB_TB_LAST = 117,
  OUT_PB_EXPENSE = 118,
  OUT_PB_STORE = 119,
  OUT_PB_LABEL_ONLY = 121,
  OUT_PB_STORAGE_LAST = 124,
  OUT_PB_SKIP_FIRST = 125,
  OUT_PB_SKIP_LAST = 128,
  OUT_PB_DIM_ATTRIBUTE = 129,
  OUT_PB_ATTR_TEXT = 130,
  OUT_PB_ATTR_BOOLEAN = 132,
  OUT_PB_ATTR_LAST = 133,
  OUT_PB_HYBRID = 134
};

// Latched buttons of the selection, worked out once per change of selection or property so
// that painting a button reads one byte.
struct OutPropBarLatch {
  uint8_t latched[OUT_PB_COUNT];
};
// enabled 0 (a disabled bar) or no selection: nothing latched.
void outComputeLatchedButtons(OutlineDocument *doc, int enabled, OutPropBarLatch *out);
inline int outIsButtonLatched(const OutPropBarLatch &latch, uint32_t id) {
  return id >= OUT_PB_FIRST && id <= OUT_PB_LAST ? latch.latched[id - OUT_PB_FIRST] : 0;
}

// The first button of the group a button belongs with (dimension types, consolidation,
// two-pass, time balance, expense, storage (134 too), skip, attribute types), 0 for none; the
// buttons of that group, in the bar's order.
uint32_t outButtonGroupOf(uint32_t id);
uint32_t outButtonGroupMembers(uint32_t id, uint32_t ids[8]);

// What a press needs from the editor; a null entry answers yes or does nothing.
struct OutPropBarHost {
  // The dimension-type question; 1 to go on.
  int (*confirmDimTypeChange)(void *context, uint32_t oldType, uint32_t newType);
  void (*beep)(void *context);
  void *context;
  // Texts of the resource library for the True and False members (see out_attrtest.h).
  OutAttrStringFn text;
  void *textContext;
};

// Rows the window repaints after a press.
enum { OUT_PB_ROWS_NONE = 0, OUT_PB_ROWS_FIRST = 1, OUT_PB_ROWS_SELECTED = 2, OUT_PB_ROWS_REFRESH = 3 };

// What a press did, for the window to show.
struct OutPropBarEffect {
  uint8_t changed;       // the members changed (an undo entry was made unless hybrid)
  uint8_t beeped;
  uint8_t rows;          // OUT_PB_ROWS_*
  uint8_t redrawWindow;  // the whole draw window after a type or hybrid change
  uint32_t modified;     // flags for the editor, 0 when nothing changed
  uint32_t groups[3];    // button groups to invalidate (a member id of each)
  uint32_t groupCount;
  OutBarState bar;       // groups to show or hide; OUT_BAR_KEEP leaves one alone
  int status;            // the attribute manager's status of a type change
};

// A press of property-bar button id over the document's selection.
void outPropertyBarPress(OutlineDocument *doc, uint32_t id, const OutPropBarHost *host, OutPropBarEffect *effect);

// The attribute side of a dimension-type change (the caller sets dimensionType of types 1 to
// 6 afterwards; for 7 the attribute manager sets it). resetLog resets or discards the change
// log first. Returns 0 or the attribute manager's status.
int outApplyDimensionType(OutlineMember *dimension, uint32_t newType, OutlineDocument *doc, int resetLog);
// Sets the attribute type of an attribute dimension (or member of one): Boolean gets its True
// and False members first when missing. Returns 0 or the attribute manager's status.
int outApplyAttributeType(OutlineMember *member, uint16_t attributeType, OutlineDocument *doc, OutAttrStringFn text,
                          void *textContext);

// The undo of a dimension type or attribute type through the changes above: what the editor
// installs in its hook table.
void outUndoApplyDimensionType(OutlineDocument *doc, OutlineMember *member, uint32_t dimensionType,
                               uint16_t attributeType);
void outUndoApplyAttributeType(OutlineDocument *doc, OutlineMember *member, uint16_t attributeType);

#endif
