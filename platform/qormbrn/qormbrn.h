/* QORMBRN: the member-list control library ("qORMbrList"). */
#ifndef QORMBRN_H
#define QORMBRN_H

#ifdef QORMBRN_BUILD
#define MLBAPI __declspec(dllexport)
#else
#define MLBAPI __declspec(dllimport)
#endif

#define MLB_WINDOW_CLASS "qORMbrList"

#ifdef __cplusplus
extern "C" {
#endif

/* Called once at start-up; 1 when the library is ready. */
MLBAPI int mlbInitialize(void);

#ifdef __cplusplus
}
#endif

#endif
