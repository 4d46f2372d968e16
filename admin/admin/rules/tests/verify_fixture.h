// A small outline and a rules state over it for the verification tests and the fuzz target.
#ifndef VERIFY_FIXTURE_H
#define VERIFY_FIXTURE_H

#include "dat_model.h"
#include "out_model.h"

// Dimensions (generation 2): Product > Drinks > Yuzu, Tea; Food (sparse); Market > East,
// West (sparse); Measures > Sales (dense); Size (attribute, text); Weight (attribute,
// numeric). Not case-sensitive.
inline OutlineMember* verifyAddMember(OutlineMember* parent, const char* name) {
  OutlineMember* m = outNewMember(parent->generation + 1);
  m->name = outStrDup(name);
  OutlineMember* last = parent->firstChild;
  while (last && last->nextSibling) last = last->nextSibling;
  if (last) outInsertAfter(last, m);
  else outAddFirstChild(parent, m);
  return m;
}

inline OutlineMember* verifyFixtureOutline() {
  OutlineMember* root = outNewMember(1);
  OutlineMember* product = verifyAddMember(root, "Product");
  product->storage = OUT_STORAGE_SPARSE;
  OutlineMember* drinks = verifyAddMember(product, "Drinks");
  verifyAddMember(drinks, "Yuzu");
  verifyAddMember(drinks, "Tea");
  verifyAddMember(product, "Food");
  OutlineMember* market = verifyAddMember(root, "Market");
  market->storage = OUT_STORAGE_SPARSE;
  verifyAddMember(market, "East");
  verifyAddMember(market, "West");
  OutlineMember* measures = verifyAddMember(root, "Measures");
  measures->storage = OUT_STORAGE_DENSE;
  verifyAddMember(measures, "Sales");
  OutlineMember* size = verifyAddMember(root, "Size");
  size->storage = OUT_STORAGE_SPARSE;
  size->dimensionType = OUT_DIM_ATTRIBUTE;
  size->attributeType = OUT_ATTR_TEXT;
  OutlineMember* weight = verifyAddMember(root, "Weight");
  weight->storage = OUT_STORAGE_SPARSE;
  weight->dimensionType = OUT_DIM_ATTRIBUTE;
  weight->attributeType = OUT_ATTR_NUMERIC;
  return root;
}

// Gives the state the fixture outline and a dimension list synchronised with it.
inline void verifyAttachOutline(DatEditorState* s) {
  datFreeOutline(s);
  s->outline.root = verifyFixtureOutline();
  datSyncDimensions(&s->dimensions, s);
}

#endif
