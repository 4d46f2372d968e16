// The four association pages on their templates; what they show and commit comes with them.
#include "out_attrpages.h"

#include "resources/wembrick_ids.h"

IMPLEMENT_DYNCREATE(COutDimMap, CPropertyPage)
COutDimMap::COutDimMap() : CMemberSheetPage(OUT_PAGE_ATTRIBUTE_DIMENSIONS) {}

IMPLEMENT_DYNCREATE(COutMemMap, CPropertyPage)
COutMemMap::COutMemMap() : CMemberSheetPage(OUT_PAGE_MEMBER_ATTRIBUTES) {}

IMPLEMENT_DYNCREATE(CAliasCombination, CPropertyPage)
CAliasCombination::CAliasCombination() : CMemberSheetPage(OUT_PAGE_ALIAS_COMBINATIONS) {}

IMPLEMENT_DYNCREATE(CUserAttributes, CPropertyPage)
CUserAttributes::CUserAttributes() : CMemberSheetPage(OUT_PAGE_USER_ATTRIBUTES) {}
