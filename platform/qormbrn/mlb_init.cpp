// Start-up of the member-list library.
#define QORMBRN_BUILD
#include "qormbrn.h"
#include "standin_trace.h"

// mlbInitialize: the "qORMbrList" class is not registered yet; the control arrives with the
// outline editor, and until then a dialog that holds one fails to be created.
MLBAPI int mlbInitialize(void)
{
    standinTrace("qormbrn", "mlbInitialize");
    return 1;
}
