// Rules model and the associated outline: the dimension list rebuild and freeing the outline.
#include <vector>

#include "dat_model.h"
#include "out_model.h"

// Turns the root's children into a temporary array for datSyncDimensionList. Without a root the
// array is empty, so the list keeps just the dimensions that the rules define or that have
// settingW.
void datSyncDimensions(DatDimension** head, DatEditorState* s) {
  std::vector<DatOutlineDimension> dims;
  if (s->outline.root)
    for (OutlineMember* m = s->outline.root->firstChild; m; m = m->nextSibling)
      dims.push_back({m, m->name ? m->name : "", m->attributeRole == OUT_ROLE_ATTRIBUTE_CALC});
  datSyncDimensionList(head, s, dims.data(), static_cast<uint32_t>(dims.size()));
}

// Dimension records still hold outlineMember pointers into the freed tree afterwards; the next
// datSyncDimensions clears them before anything else.
void datFreeOutline(DatEditorState* s) {
  if (s->outline.root) outFreeMemberTree(s->outline.root, s->outline.aliasTableCount);
  if (s->outline.document) outFreeOutlineDocument(s->outline.document);
  outFreeAliasNameBlock(s->outline.aliasNames);
  // The reset comes last because the calls above read the alias count and pointers from it. It
  // also makes a second call find no tree or document.
  s->outline = DatOutline{};
}

namespace {

// An attribute dimension defined only in the rules carries its type text.
bool definedAsAttribute(const DatDimension* d) {
  return d->definedInRules && d->textI;
}

bool outlineAttribute(const DatDimension* d) {
  return d->inOutline && d->outlineMember && d->outlineMember->dimensionType == OUT_DIM_ATTRIBUTE;
}

}  // namespace

bool datDimensionChosen(const DatDimension* d, DatDimensionKind kind, uint32_t mode) {
  bool byMode = mode == 3   ? d->inOutline != 0
                : mode == 2 ? !d->inOutline && d->definedInRules
                            : d->inOutline || d->definedInRules;
  if (!byMode) return false;
  switch (kind) {
    case DAT_DIMS_STANDARD:
      return !outlineAttribute(d) && !definedAsAttribute(d);
    case DAT_DIMS_ATTRIBUTE:
      // Once a dimension is in the outline, its member alone decides here; the type text from the
      // rules counts just while the outline lacks it.
      return outlineAttribute(d) || (!d->inOutline && definedAsAttribute(d));
    default:
      return true;
  }
}
