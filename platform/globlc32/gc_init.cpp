// Locale initialisation.
#include "globlc32.h"
#include "standin_trace.h"

#include <windows.h>
#include <stdlib.h>

namespace {
bool readTestResult(int *result)
{
    char buf[32];
    const DWORD n = GetEnvironmentVariableA(GC_INIT_RESULT_ENV, buf, sizeof buf);
    if (n == 0 || n >= sizeof buf) return false;
    char *end = nullptr;
    const long value = strtol(buf, &end, 10);
    if (end == buf) return false;
    *result = static_cast<int>(value);
    return true;
}
}  // namespace

// GCInit: the tables of code page 932 are built in; the locale folder only has to exist.
GCAPI int GCInit(const char *localeFolder, long reserved1, long reserved2, long reserved3, long reserved4)
{
    (void)reserved1;
    (void)reserved2;
    (void)reserved3;
    (void)reserved4;
    standinTrace("globlc32", "GCInit");
    int result = GC_OK;
    if (!readTestResult(&result)) {
        if (!localeFolder || !*localeFolder) return GC_ERR_BADARG;
        const DWORD attributes = GetFileAttributesA(localeFolder);
        const bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        result = folder ? GC_OK : GC_OK_DEFAULTS;
    }
    return result;
}

// GCTerm
GCAPI int GCTerm(long reserved)
{
    (void)reserved;
    standinTrace("globlc32", "GCTerm");
    return GC_OK;
}

// GCGetLocale: one built-in locale; the handle only has to be given back.
GCAPI int GCGetLocale(const char *name, unsigned long option, void **locale)
{
    (void)name;
    (void)option;
    if (!locale) return 1;
    static int builtIn;
    *locale = &builtIn;
    return 0;
}

GCAPI int GCReleaseLocale(void *locale)
{
    return locale ? 0 : 1;
}
