// Which editor commands fit the selection, and which property-bar groups it shows: worked out
// from the document alone, so the menu, the bars and the benchmark read the same answer.
#ifndef OUT_CMDSTATE_H
#define OUT_CMDSTATE_H

#include <stdint.h>

#include "out_model.h"

// The commands whose state follows the selection, in this order in OutCommandStates.
enum {
  OUT_STATE_ADD_SIBLING,
  OUT_STATE_PASTE_SIBLING,
  OUT_STATE_PROPERTIES,
  OUT_STATE_FORMULA,
  OUT_STATE_ADD_CHILD,
  OUT_STATE_PASTE_CHILD,
  OUT_STATE_SORT_ASCENDING,
  OUT_STATE_SORT_DESCENDING,
  OUT_STATE_EXPAND_CHILDREN,
  OUT_STATE_EXPAND_DESCENDANTS,
  OUT_STATE_COLLAPSE,
  OUT_STATE_ATTRIBUTE_NAMES,
  OUT_STATE_DELETE,
  OUT_STATE_CUT,
  OUT_STATE_COPY,
  OUT_STATE_COUNT
};
extern const uint32_t kOutStateCommands[OUT_STATE_COUNT];

// A bar group or button: hidden, shown, or left as it is.
enum { OUT_BAR_HIDE = 0, OUT_BAR_SHOW = 1, OUT_BAR_KEEP = 2 };

struct OutBarState {
  uint8_t enabled;  // the property bar
  uint8_t memberGroup, dimensionGroup, dimensionStorage, attrTypeGroup, accountsGroup;
  uint8_t formulaButton;  // on the toolbar
};

struct OutCommandStates {
  uint8_t enabled[OUT_STATE_COUNT];
  OutBarState bar;
};

// pasteable: the clipboard holds members the editor can paste. With nothing selected every
// command that works on a member is greyed and the bar disabled.
void outComputeCommandStates(OutlineDocument *doc, int pasteable, OutCommandStates *out);

#endif
