// QORLRON: the linked-object manager. One call: a modal, read-only list of the linked objects
// of the context's active database (the cell each is attached to, its kind, owner and text),
// owned by the active window. 0 when the list was shown, else the client library's status of
// the listing (already reported through the instance's message callback).
#ifndef QORLRON_H
#define QORLRON_H

#include "qorapin.h"

#ifdef __cplusplus
extern "C" {
#endif
QORSTS QORAPI lroObjectManagerByCriteria(QORHCTX context, QORHINST instance);
#ifdef __cplusplus
}
#endif

// Controls of the dialog "LRO_MANAGER".
#define LRO_IDC_DATABASE 101
#define LRO_IDC_LIST 102
#define LRO_IDC_COUNT 103

#endif
