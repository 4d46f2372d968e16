// Pages 2 to 5 of the member property sheet: the attribute dimensions of a dimension, the
// attribute members of a member, the member's combination aliases and its user-defined
// attributes. Each commits only to the sheet's current member (or selection) through OnOK.
#ifndef OUT_ATTRPAGES_H
#define OUT_ATTRPAGES_H

#include "out_sheetpage.h"

class COutDimMap : public CMemberSheetPage {
  DECLARE_DYNCREATE(COutDimMap)
 public:
  COutDimMap();
  // 0 shows the lists; 1 shows only the dense-dimension message in their place.
  void SetMessageState(int state) { m_messageState = state; }
  int MessageState() const { return m_messageState; }

 protected:
  int m_messageState = 0;
};

class COutMemMap : public CMemberSheetPage {
  DECLARE_DYNCREATE(COutMemMap)
 public:
  COutMemMap();
};

class CAliasCombination : public CMemberSheetPage {
  DECLARE_DYNCREATE(CAliasCombination)
 public:
  CAliasCombination();
};

class CUserAttributes : public CMemberSheetPage {
  DECLARE_DYNCREATE(CUserAttributes)
 public:
  CUserAttributes();
};

#endif
