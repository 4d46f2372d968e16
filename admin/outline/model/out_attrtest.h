// Questions about attribute members that the editor's window, commands and property bar ask,
// and the attribute set-ups the editor makes: Boolean members and the naming texts.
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

// 1 when an attribute dimension stands before a standard one among the root's children
// (attribute-calculation dimensions not counted).
int outAttrDimensionBeforeStandard(const OutlineMember *root);

// Resource strings by id (the editor's library), null or empty when missing.
typedef const char *(*OutAttrStringFn)(uint32_t id, void *context);

// A dimension that became a Boolean attribute dimension: childless children named like the
// true and false names get their values again; a missing false and then a missing true
// member is added as first child, so a new true member stands before a new false one.
// 0, or the attribute manager's status.
int outEnsureBooleanMembers(OutlineMember *dimension, OutlineDocument *doc, OutAttrStringFn text, void *context);
// Unless the document's member section (version 6 on) brought them, the attribute settings
// are cleared and the eight naming texts set from the library.
void outInitAttrNamingStringsFrom(OutlineDocument *doc, OutAttrStringFn text, void *context);

#endif
