// The commit of the member sheet's UDA page: the edited list goes to one member, or the
// names the user removed and added go to every selected member, and the outline's usage
// list follows. Names compare under the outline's case rule.
#ifndef OUT_UDACOMMIT_H
#define OUT_UDACOMMIT_H

#include <stdint.h>

#include "out_edit.h"

// One member (count 1): its list is replaced by *workList, which it then owns; several
// members: the names in both lists are dropped from both, then every selected member loses
// the names left in *readList and gains those left in *workList it lacks. Usage counts
// change once per member that lost or gained a name; an entry whose count reaches 0 goes.
// Both lists are freed (or handed over) and cleared whatever the result: 0, or 2 when
// memory ran out part-way (what was done stays).
int outCommitUdaLists(OutlineDocument *doc, MemberRef *selection, uint32_t count, NameEntry **workList,
                      NameEntry **readList);

// 1 when a member of the selection carries name (a name changed for several members must
// not clash with an attribute one of them has); else 0.
int outSelectionHasUda(const OutlineDocument *doc, const MemberRef *selection, const char *name);

#endif
