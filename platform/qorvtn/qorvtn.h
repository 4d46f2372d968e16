/* QORVTN: initialised once by the console at start-up. */
#ifndef QORVTN_H
#define QORVTN_H

#ifdef QORVTN_BUILD
#define VTAPI __declspec(dllexport)
#else
#define VTAPI __declspec(dllimport)
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* 1 when the library is ready; calling it again is harmless. */
VTAPI int vtInitialize(void);

#ifdef __cplusplus
}
#endif

#endif
