// Members added by name into an outline another dialog holds (the data-load dialog), and
// taken out again; the outline update's own window code is out_dimbuild_win.cpp.
#ifndef OUT_DIMBUILD_H
#define OUT_DIMBUILD_H

#include <stdint.h>

#include "out_model.h"

// The holder's outline record: the document first, the alias-table count eighth.
struct OutlineHeldState {
  OutlineDocument *document;
  OutlineMember *root;
  uint32_t caseSensitive;
  char *aliasNames;
  void *window;
  void *list;
  uint32_t flags;
  uint32_t aliasTableCount;
};

enum { OUT_ADD_AS_CHILD = 1, OUT_ADD_AFTER = 2 };

// A new member named name as first child of target (OUT_ADD_AS_CHILD) or right after it
// (OUT_ADD_AFTER); the change count starts again and the add is logged, so that
// outRemoveAddedMember drops exactly its record. Null on no memory or a bad argument
// (nothing linked then).
OutlineMember *outAddMemberNamed(void *ignored, const char *name, OutlineMember *target,
                                 int mode, OutlineHeldState *state);
OutlineMember *outAddChildNamed(OutlineMember *parent, const char *name, OutlineHeldState *state);
// Unlinks and frees a member added above and drops the change records counted since.
void outRemoveAddedMember(OutlineMember *member, OutlineHeldState *state);

#endif
