// Start-up of QORVTN. It holds no state the console relies on.
#define QORVTN_BUILD
#include "qorvtn.h"
#include "standin_trace.h"

// vtInitialize
VTAPI int vtInitialize(void)
{
    standinTrace("qorvtn", "vtInitialize");
    return 1;
}
