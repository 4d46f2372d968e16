// The command states of the editor's selection.
#include "out_cmdstate.h"

#include <string.h>

#include "out_edit.h"

// Indexed by the OUT_STATE_ values, so both lists must keep one order: OUT_STATE_FORMULA, index 3,
// is command 310.
const uint32_t kOutStateCommands[OUT_STATE_COUNT] = {313, 315, 311, 310, 312, 57637, 316, 317,
                                                     360, 361, 363, 357, 27,  57635, 57634};

namespace {

// A member for which no dimension is found counts as not in one.
bool inAttributeDimension(OutlineMember *m) {
  OutlineMember *d = outGetDimension(m);
  return d && d->dimensionType == OUT_DIM_ATTRIBUTE;
}

void chooseBarGroups(OutlineMember *s, OutBarState *bar) {
  OutlineMember *d = outGetDimension(s);
  bool attribute = d && d->dimensionType == OUT_DIM_ATTRIBUTE;
  bar->enabled = 1;
  bar->accountsGroup = d && d->dimensionType == OUT_DIM_ACCOUNTS ? OUT_BAR_SHOW : OUT_BAR_HIDE;
  // Generation 2 is the dimension member itself. Below it dimensionStorage is not set, so it keeps
  // the OUT_BAR_KEEP given by the caller.
  if (s->generation == 2) {
    bar->memberGroup = OUT_BAR_HIDE;
    bar->dimensionGroup = OUT_BAR_SHOW;
    bar->dimensionStorage = attribute ? OUT_BAR_HIDE : OUT_BAR_SHOW;
    bar->attrTypeGroup = attribute ? OUT_BAR_SHOW : OUT_BAR_HIDE;
    bar->formulaButton = attribute ? OUT_BAR_HIDE : OUT_BAR_SHOW;
  } else {
    bar->dimensionGroup = OUT_BAR_HIDE;
    bar->memberGroup = attribute ? OUT_BAR_HIDE : OUT_BAR_SHOW;
    bar->attrTypeGroup = OUT_BAR_HIDE;
    bar->formulaButton = attribute ? OUT_BAR_HIDE : OUT_BAR_SHOW;
  }
}

}  // namespace

void outComputeCommandStates(OutlineDocument *doc, int pasteable, OutCommandStates *out) {
  // Zero means greyed for commands and OUT_BAR_HIDE for bar groups. The two fields set to
  // OUT_BAR_KEEP next stay as shown when nothing is selected.
  memset(out, 0, sizeof *out);
  out->bar.formulaButton = OUT_BAR_KEEP;
  out->bar.dimensionStorage = OUT_BAR_KEEP;
  out->enabled[OUT_STATE_ATTRIBUTE_NAMES] = 1;
  uint32_t n = doc ? outCountSelection(doc) : 0;
  // The first selected member stands for the whole selection in the tests below.
  OutlineMember *s = n ? doc->selection->member : nullptr;
  if (!s) return;
  bool root = outSelectionHasRoot(doc) != 0;
  uint8_t *e = out->enabled;
  if (!root) {
    e[OUT_STATE_ADD_SIBLING] = e[OUT_STATE_PROPERTIES] = 1;
    e[OUT_STATE_PASTE_SIBLING] = pasteable ? 1 : 0;
    e[OUT_STATE_FORMULA] = inAttributeDimension(s) ? 0 : 1;
    e[OUT_STATE_DELETE] = 1;
  }
  // The root is allowed here, so it can take children although it cannot be cut, copied or
  // deleted.
  if (n == 1) {
    e[OUT_STATE_ADD_CHILD] = 1;
    e[OUT_STATE_PASTE_CHILD] = pasteable ? 1 : 0;
    e[OUT_STATE_SORT_ASCENDING] = e[OUT_STATE_SORT_DESCENDING] = s->firstChild ? 1 : 0;
    e[OUT_STATE_EXPAND_CHILDREN] = e[OUT_STATE_EXPAND_DESCENDANTS] = e[OUT_STATE_COLLAPSE] = 1;
  }
  // Several members must share a dimension and a generation, because the bar groups are chosen
  // from the first one alone.
  if (!root && (n == 1 || (outSelectionInOneDimension(doc) && outSelectionAtOneGeneration(doc)))) {
    e[OUT_STATE_CUT] = e[OUT_STATE_COPY] = 1;
    chooseBarGroups(s, &out->bar);
  }
}
