// The member-selection procedure of the areas page, the mappings page and the area-specific
// mapping dialog: the member-selection library's dialog on a server context, its answer
// turned into a member-set text.
#ifndef TQOR_MEMBERSELECT_H
#define TQOR_MEMBERSELECT_H

#include "fw_string.h"
#include "qorapin.h"

enum TQorMemberSelectForm {
  kTQorSelectArea = 0,    // an area: several members, no exclusion
  kTQorSelectMember = 1,  // one member name
};

// Shows the member-selection dialog on the context. 1 when text is to be used: the joined
// texts of the selection's dimensions, or current unchanged when the user kept it; 0 when the
// selection could not be made or shown (the user was told) and text is untouched.
int DoMemberSelect(const CString& current, CString& text, QORHCTX context, TQorMemberSelectForm form);

#endif
