// Call trace of the platform stand-ins, for tests that check the order of calls into them.
// In the build tree's libraries (QOR_STANDIN_TRACING, set by qor_install_standin), when the
// environment variable QOR_STANDIN_TRACE names a file, every traced call appends one line
// "<library>.<function>" to it; otherwise nothing is written. The libraries that ship are
// built without it and read no such setting.
#ifndef STANDIN_TRACE_H
#define STANDIN_TRACE_H

#include <windows.h>
#include <string.h>

#ifdef QOR_STANDIN_TRACING

#define STANDIN_TRACE_ENV "QOR_STANDIN_TRACE"

static inline void standinTrace(const char *library, const char *function)
{
    char path[MAX_PATH];
    const DWORD n = GetEnvironmentVariableA(STANDIN_TRACE_ENV, path, sizeof path);
    if (n == 0 || n >= sizeof path) return;
    HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE) return;
    char line[128];
    const size_t a = strlen(library), b = strlen(function);
    if (a + b + 2 < sizeof line) {
        memcpy(line, library, a);
        line[a] = '.';
        memcpy(line + a + 1, function, b);
        line[a + 1 + b] = '\n';
        DWORD written = 0;
        WriteFile(file, line, (DWORD)(a + b + 2), &written, NULL);
    }
    CloseHandle(file);
}

#else

static inline void standinTrace(const char *library, const char *function)
{
    (void)library;
    (void)function;
}

#endif

#endif
