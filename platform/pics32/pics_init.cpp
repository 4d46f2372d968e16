// Start-up and date-control set-up of PICS32.
#define PICS32_BUILD
#include "pics32.h"
#include "standin_trace.h"

// picsInitialize (ordinal 187)
PICSAPI BOOL picsInitialize(void)
{
    standinTrace("pics32", "picsInitialize");
    return TRUE;
}

// picsSetDatePicture (ordinal 281): not done yet; the date control arrives with the log
// viewer, so there is no control that could take the picture and the call fails.
PICSAPI BOOL picsSetDatePicture(HWND dateControl, const char *picture)
{
    (void)dateControl;
    (void)picture;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}

// picsSetMonthNames (ordinal 11): not done yet, like picsSetDatePicture.
PICSAPI BOOL picsSetMonthNames(HWND dateControl, const char *monthNames)
{
    (void)dateControl;
    (void)monthNames;
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
}
