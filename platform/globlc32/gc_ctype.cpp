// Character classes of code page 932.
#include "globlc32.h"
#include "gc_chars.h"

// GCGetCharType: the flags select the locale's tables; this library has only code page 932.
GCAPI unsigned int GCGetCharType(const char *text, unsigned long flags)
{
    (void)flags;
    return gcCharType(text);
}
