// The model side of the member lists other editors show: row texts, indents and states, and
// the shown and selected bits kept in each member's listFlags.
#include "out_lookup.h"
#include "out_walk.h"

namespace {

const char *listAlias(OutlineDocument *doc, const OutlineMember *member) {
  // The table number comes from outSelectAliasTable, which leaves -1 when no table is chosen. Any
  // number outside the table range means no alias, so callers fall back to names.
  const int32_t t = doc->aliasTables.listTable;
  if (t < 0 || t >= OUT_MAX_ALIAS_TABLES) return 0;
  return member->aliases[t].alias;
}

}  // namespace

const char *outGetDisplayName(OutlineDocument *doc, OutlineMember *member) {
  if (!doc || !member) return 0;
  const char *alias = listAlias(doc, member);
  return alias ? alias : member->name;
}

// The order is the member's own alias, then for a shared member the alias of its base, then the
// stored name. outGetDisplayName skips the middle step.
const char *outMemberListRowText(OutlineDocument *doc, OutlineMember *member) {
  if (!doc || !member) return 0;
  const char *alias = listAlias(doc, member);
  if (alias) return alias;
  if (member->shareOption == OUT_SHARE_SHARED) {
    OutlineMember *base = outFindBaseMember(member, (int)doc->caseSensitive);
    if (base && (alias = listAlias(doc, base)) != 0) return alias;
  }
  return member->name;
}

// Dimensions are generation 2 and so start at indent 0; a generation 4 member gets 2.
int32_t outMemberListRowIndent(const OutlineMember *member) {
  return member ? (int32_t)member->generation - 2 : 0;
}

// The first child's shown bit stands for the whole row of children, so siblings must be shown and
// hidden together.
uint32_t outMemberListRowState(const OutlineMember *member) {
  if (!member || !member->firstChild) return OUT_ROW_LEAF;
  return (member->firstChild->listFlags & OUT_LIST_SHOWN) ? OUT_ROW_EXPANDED : OUT_ROW_COLLAPSED;
}

void outResetMemberListFlags(OutlineMember *first) {
  if (!first) return;
  const OutlineMember *stop = first->parent;
  // Plain assignment also drops the selected bit, unlike the clearing functions below, which mask
  // out one bit.
  for (OutlineMember *m = first; m; m = outWalkChain(m, stop))
    m->listFlags = m->generation == 2 ? OUT_LIST_SHOWN : 0;
}

uint32_t outCountShown(const OutlineMember *member) {
  if (!member) return 0;
  uint32_t n = 0;
  for (const OutlineMember *m = member->firstChild; m;) {
    const bool shown = (m->listFlags & OUT_LIST_SHOWN) != 0;
    if (shown) n++;
    // The member's own shown bit is passed on, so it also steers where the walk goes next.
    m = outWalkSubtree(m, member, shown);
    if (m == member) m = 0;
  }
  return n;
}

void outClearShownFlags(OutlineMember *member) {
  if (!member) return;
  for (OutlineMember *m = member->firstChild; m; m = outWalkSubtree(m, member)) {
    // Coming back to the starting member ends the walk, so its own shown bit is kept.
    if (m == member) break;
    m->listFlags &= ~(uint32_t)OUT_LIST_SHOWN;
  }
}

void outClearSelectedFlags(OutlineMember *first) {
  if (!first) return;
  const OutlineMember *stop = first->parent;
  for (OutlineMember *m = first; m; m = outWalkChain(m, stop))
    m->listFlags &= ~(uint32_t)OUT_LIST_SELECTED;
}
