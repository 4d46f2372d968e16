// Adding a member by name for the data-load dialog, and taking it out again.
#include "out_dimbuild.h"

#include "out_file.h"

OutlineMember *outAddMemberNamed(void *, const char *name, OutlineMember *target, int mode,
                                 OutlineHeldState *state) {
  if (!name || !target || !state || (mode != OUT_ADD_AS_CHILD && mode != OUT_ADD_AFTER))
    return nullptr;
  if (mode == OUT_ADD_AFTER && !target->parent) return nullptr;  // the root has no siblings
  OutlineMember *m = outNewMember(target->generation + (mode == OUT_ADD_AS_CHILD ? 1 : 0));
  if (!m) return nullptr;
  m->name = outStrDup(name);
  if (!m->name) {
    outFreeMember(m, state->aliasTableCount);
    return nullptr;
  }
  if (mode == OUT_ADD_AS_CHILD) outAddFirstChild(target, m);
  else outInsertAfter(target, m);
  OutlineDocument *doc = state->document;
  outResetChangeCount(doc);
  if (outLogAddMember(doc, m, m->parent, m->previousSibling) != OUT_OK) {
    // Keep tree and log in step: a member the log cannot name is not kept.
    outUnlinkMember(m);
    outFreeMember(m, state->aliasTableCount);
    outClearSessionChanges(doc);
    return nullptr;
  }
  return m;
}

OutlineMember *outAddChildNamed(OutlineMember *parent, const char *name, OutlineHeldState *state) {
  return outAddMemberNamed(nullptr, name, parent, OUT_ADD_AS_CHILD, state);
}

void outRemoveAddedMember(OutlineMember *member, OutlineHeldState *state) {
  if (!member || !state) return;
  outUnlinkMember(member);
  outFreeMember(member, state->aliasTableCount);
  outClearSessionChanges(state->document);
}
