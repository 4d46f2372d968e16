// Questions about attribute members asked before edits and moves.
#include "out_attrtest.h"

#include <string.h>

#include <string>

#include "out_attr.h"
#include "out_walk.h"

namespace {

// Any member with children yields 0, whatever its dimension. The type is read from the dimension,
// not from the member itself.
int leafOfType(OutlineMember *m, uint16_t type) {
  if (!m || m->firstChild) return 0;
  const OutlineMember *dim = outGetDimension(m);
  return dim && dim->dimensionType == OUT_DIM_ATTRIBUTE && dim->attributeType == type ? 1 : 0;
}

// A base-role member counts at once; an attribute member counts only through its dimension's
// hasAttributeMembers flag, so the dimension is looked up last.
bool carriesAssociations(OutlineMember *m) {
  if (m->attributeRole == OUT_ROLE_BASE) return true;
  if (m->dimensionType != OUT_DIM_ATTRIBUTE) return false;
  const OutlineMember *dim = outGetDimension(m);
  return dim && dim->hasAttributeMembers == 1;
}

}  // namespace

int outIsNumericAttrLeaf(OutlineMember *member) { return leafOfType(member, OUT_ATTR_NUMERIC); }
int outIsDateAttrLeaf(OutlineMember *member) { return leafOfType(member, OUT_ATTR_DATE); }

// Generation 2 holds the dimensions themselves, so the lower limit of 3 leaves them to
// outIsBooleanAttrDimension.
int outIsBooleanAttrMember(OutlineMember *member) {
  if (!member || member->generation < 3) return 0;
  const OutlineMember *dim = outGetDimension(member);
  return dim && dim->dimensionType == OUT_DIM_ATTRIBUTE && dim->attributeType == OUT_ATTR_BOOLEAN ? 1 : 0;
}

int outIsBooleanAttrDimension(const OutlineMember *member) {
  return member && member->generation == 2 && member->dimensionType == OUT_DIM_ATTRIBUTE &&
                 member->attributeType == OUT_ATTR_BOOLEAN
             ? 1
             : 0;
}

// Walks the whole subtree of each selected member and stops at the first hit. An empty selection
// gives 0.
int outSelectionHasAssociations(MemberRef *selection) {
  for (MemberRef *e = selection; e; e = e->next)
    for (OutlineMember *m = e->member; m; m = outWalkSubtree(m, e->member))
      if (carriesAssociations(m)) return 1;
  return 0;
}

namespace {

enum { kTrueText = 367, kFalseText = 368, kNamingChars = 80 };

// A library text cut to the naming buffers' 80 characters.
std::string libraryText(OutAttrStringFn text, void *context, uint32_t id) {
  // A missing callback and a null text both end as an empty string.
  const char *t = text ? text(id, context) : nullptr;
  std::string s = t ? t : "";
  size_t n = 0, chars = 0;
  while (n < s.size() && chars < kNamingChars) {
    // Bytes 0x81 to 0x9F and 0xE0 to 0xFC open a two-byte character, as in Shift-JIS, so the cut
    // never splits a pair: 50 such characters take 100 bytes and are kept whole, while 81
    // single-byte ones lose the last.
    n += (unsigned char)s[n] >= 0x81 && (unsigned char)s[n] <= 0x9F ? 2
         : (unsigned char)s[n] >= 0xE0 && (unsigned char)s[n] <= 0xFC ? 2
                                                                       : 1;
    chars++;
  }
  // A lead byte at the very end moves n one past the text, hence the bound.
  return s.substr(0, n < s.size() ? n : s.size());
}

}  // namespace

int outEnsureBooleanMembers(OutlineMember *dimension, OutlineDocument *doc, OutAttrStringFn text, void *context) {
  if (!dimension || !doc) return OUT_ATTR_ERR_SEMANTIC;
  // The document's own names win; the library is asked only where the document has none.
  const std::string trueName = doc->trueName ? doc->trueName : libraryText(text, context, kTrueText);
  const std::string falseName = doc->falseName ? doc->falseName : libraryText(text, context, kFalseText);
  bool haveTrue = false, haveFalse = false;
  for (OutlineMember *c = dimension->firstChild; c; c = c->nextSibling) {
    // Only childless children can stand for a value, so a parent that bears the name does not stop
    // a new member from being added.
    if (c->firstChild || !c->name) continue;
    const bool isTrue = outCompareNames(c->name, trueName.c_str(), 0) == 0;
    const bool isFalse = outCompareNames(c->name, falseName.c_str(), 0) == 0;
    if (!isTrue && !isFalse) continue;
    haveTrue = haveTrue || isTrue;
    haveFalse = haveFalse || isFalse;
    outSetAttrValue(c, doc);
  }
  // False comes first because each new member goes in as first child: adding false and then true
  // leaves true in front.
  const std::string *missing[2] = {haveFalse ? nullptr : &falseName, haveTrue ? nullptr : &trueName};
  for (const std::string *name : missing) {
    if (!name || name->empty()) continue;
    OutlineMember *m = outNewMember(dimension->generation + 1);
    if (!m) return OUT_ATTR_ERR_MEMORY;
    // Until outAddFirstChild links it, the new member belongs to this function and has to be freed
    // here on failure. After that it is part of the outline and stays there even if
    // outMakeAttrDimension reports an error.
    if (outSetText(&m->name, name->c_str()) != OUT_OK) {
      outFreeMember(m, doc->aliasTables.count);
      return OUT_ATTR_ERR_MEMORY;
    }
    outAddFirstChild(dimension, m);
    int status = outMakeAttrDimension(m, OUT_ATTR_BOOLEAN, doc);
    if (status != 0) return status;
  }
  return 0;
}

void outInitAttrNamingStringsFrom(OutlineDocument *doc, OutAttrStringFn text, void *context) {
  // Both conditions are needed to keep the present settings: a document of version 6 without a
  // trueName is still filled from the library.
  if (!doc || (doc->memberSectionVersion >= 6 && doc->trueName)) return;
  memset(&doc->attributeSettings, 0, sizeof doc->attributeSettings);
  const struct {
    char **slot;
    uint32_t id;
  } texts[] = {{&doc->calcDimensionName, 361}, {&doc->sumName, 363}, {&doc->countName, 362},
               {&doc->minName, 364},           {&doc->maxName, 365}, {&doc->avgName, 366},
               {&doc->trueName, 367},          {&doc->falseName, 368}};
  for (const auto &t : texts) outSetText(t.slot, libraryText(text, context, t.id).c_str());
}

int outAttrDimensionBeforeStandard(const OutlineMember *root) {
  bool attributeSeen = false;
  for (const OutlineMember *d = root ? root->firstChild : nullptr; d; d = d->nextSibling) {
    // Skipped dimensions neither set the flag nor trip it: standard, attribute, calculation gives
    // 0, while attribute, calculation, standard gives 1.
    if (d->attributeRole == OUT_ROLE_ATTRIBUTE_CALC || d->dimensionType == OUT_DIM_ATTRIBUTE_CALC) continue;
    if (d->dimensionType == OUT_DIM_ATTRIBUTE) attributeSeen = true;
    else if (attributeSeen) return 1;
  }
  return 0;
}
