/* LIBYARL: the admin-language client library for servers before version 6.5.
 *
 * Our stand-in runs each statement on QORAPIN's embedded server through its private exports
 * (qorapin_yarl.h); a session number is the server's own number of the session in its
 * session list. Every call returns 0 for success, else one of the statuses below or a status
 * of QORAPIN's log-in. Exports are undecorated, __stdcall.
 *
 * After YarlExec, YarlOutputSize gives the output's size and YarlOutputDescribe its column
 * descriptors (68 bytes each). YarlOutputColumn gives a column's values, one element a row,
 * of the descriptor's value type:
 *   0 int32_t, 1 int32_t, 2 uint32_t, 3 int16_t, 4 uint32_t, 5 and 7 double,
 *   6 const char * (NUL-terminated text).
 * Numbers come as type 5, texts as type 6, booleans as the text "True" or "False". The
 * descriptor array, the value arrays and the texts stay valid until the next statement or
 * the end of the session. After a failed statement YarlMessageFetch gives the server's
 * messages one at a time (the text valid until the next fetch) and YARL_STS_END after the
 * last.
 */
#ifndef LIBYARL_H
#define LIBYARL_H

#include <stdint.h>

#include "qorapin.h"

#if defined(_WIN32) && defined(LIBYARL_BUILD)
#define YARLOLDFUNC(ret) __declspec(dllexport) ret QORAPI
#else
#define YARLOLDFUNC(ret) ret QORAPI
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The same statuses as qoryarl's. */
#ifndef YARL_STS_NOT_STARTED
#define YARL_STS_NOT_STARTED 1071001 /* YarlStart was not called, or YarlStop was */
#define YARL_STS_SESSION 1071002     /* no such session, or ended the other way */
#define YARL_STS_ARGUMENT 1071003    /* a missing or malformed argument, or no such output */
#define YARL_STS_END 1071004         /* no further message */
#define YARL_STS_STATEMENT 1071005   /* the statement failed: its messages are queued */
#endif

#pragma pack(push, 1)
/* Column descriptor: 68 bytes. */
typedef struct YARLDESC {
  uint32_t type; /* value type, above */
  char name[64];
} YARLDESC;
#pragma pack(pop)

#define YARL_VALUE_INT32 0
#define YARL_VALUE_LONG 1
#define YARL_VALUE_UINT32 2
#define YARL_VALUE_INT16 3
#define YARL_VALUE_UNSIGNED 4
#define YARL_VALUE_DOUBLE 5
#define YARL_VALUE_TEXT 6
#define YARL_VALUE_FLOAT 7

YARLOLDFUNC(int) YarlStart(void);
YARLOLDFUNC(int) YarlStop(void);
YARLOLDFUNC(int) YarlSessionCreate(const char *server, const char *user, const char *password, uint16_t *session);
YARLOLDFUNC(int) YarlSetSession(const char *server, const char *user, const char *password, uint16_t *session,
                                QORHINST instance, QORHCTX context, QORHCTX localContext);
YARLOLDFUNC(int) YarlExec(uint16_t session, const char *statement);
YARLOLDFUNC(int) YarlOutputSize(uint16_t session, uint32_t *columns, uint32_t *rows);
YARLOLDFUNC(int) YarlOutputDescribe(uint16_t session, YARLDESC **descriptors);
YARLOLDFUNC(int) YarlOutputColumn(uint16_t session, uint32_t column, uint32_t *reserved1, uint32_t *reserved2,
                                  void **values);
YARLOLDFUNC(int) YarlMessageFetch(uint16_t session, uint32_t *reserved1, uint32_t *reserved2, const char **text);
YARLOLDFUNC(int) YarlDeleteSession(uint16_t session);
YARLOLDFUNC(int) YarlSessionDestroy(uint16_t session);

/* Test aid: non-zero makes message fetches succeed for ever, the way a faulty library
 * would. */
YARLOLDFUNC(int) YarlXTestEndless(uint32_t endless);

#ifdef __cplusplus
}
#endif

#endif /* LIBYARL_H */
