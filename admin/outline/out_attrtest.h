// Questions about attribute members that the editor's window, commands and property bar ask.
#ifndef OUT_ATTRTEST_H
#define OUT_ATTRTEST_H

#include "out_edit.h"

// A childless member of a numeric (date) attribute dimension.
int outIsNumericAttrLeaf(OutlineMember *member);
int outIsDateAttrLeaf(OutlineMember *member);
// A member at generation 3 or below of a Boolean attribute dimension; such a dimension.
int outIsBooleanAttrMember(OutlineMember *member);
int outIsBooleanAttrDimension(const OutlineMember *member);
// 1 when a selected member, or one below it, is a base member with associations or an
// attribute member of a dimension that has attribute members.
int outSelectionHasAssociations(MemberRef *selection);

#endif
