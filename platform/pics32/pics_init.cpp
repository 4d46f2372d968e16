// Start-up and date-control set-up of PICS32.
#define PICS32_BUILD
#include "pics32.h"
#include "pics_controls.h"
#include "standin_trace.h"

// picsInitialize (ordinal 187)
PICSAPI BOOL picsInitialize(void)
{
    // The exported functions call the trace and then pass their arguments and result straight
    // through to the control code.
    standinTrace("pics32", "picsInitialize");
    // The date class is tried only if the text view registered; both accept a class that exists
    // already, so calling again succeeds.
    return picsRegisterViewText() && picsRegisterDate();
}

// picsSetDatePicture (ordinal 281)
PICSAPI BOOL picsSetDatePicture(HWND dateControl, const char *picture)
{
    standinTrace("pics32", "picsSetDatePicture");
    return picsDateSetPicture(dateControl, picture);
}

// picsSetMonthNames (ordinal 11)
PICSAPI BOOL picsSetMonthNames(HWND dateControl, const char *monthNames)
{
    standinTrace("pics32", "picsSetMonthNames");
    return picsDateSetMonthNames(dateControl, monthNames);
}
