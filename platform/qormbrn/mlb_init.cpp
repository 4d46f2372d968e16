// Start-up of the member-list library.
#define QORMBRN_BUILD
#include "mlb_state.h"
#include "standin_trace.h"

// mlbInitialize: registers the control's class once for every module of the process; the
// console calls it at start-up and every editor that shows a member list calls it again.
MLBAPI int mlbInitialize(void)
{
    standinTrace("qormbrn", "mlbInitialize");
    HMODULE self = NULL;
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR>(&mlbInitialize), &self))
        return 0;
    return mlbRegisterClass(self) ? 1 : 0;
}
