// The few Windows-shaped scalar types the framework's portable classes use, so that they
// build natively without the platform headers.
#ifndef QOR_FW_TYPES_H
#define QOR_FW_TYPES_H

#include <cstddef>
#include <cstdint>

typedef int BOOL;
typedef unsigned int UINT;
#ifdef _WIN32
typedef unsigned long DWORD;
#else
typedef uint32_t DWORD;
#endif
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#endif
