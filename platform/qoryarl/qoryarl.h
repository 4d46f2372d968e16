/* qoryarl: the admin-language client library for servers of version 6.5 and later.
 *
 * Our stand-in runs each statement on QORAPIN's embedded server through its private exports
 * (qorapin_yarl.h); a session number is the server's own number of the session in its
 * session list. Every call returns 0 for success. Exports are undecorated, __stdcall.
 *
 * A session is made either by a log-in of its own (YarLSessionCreate, ended with
 * YarLSessionDestroy) or by attaching to a context the caller logged in already
 * (YarLSetSession with the context, instance and local context in the session record, ended
 * with YarLDeleteSession). The library keeps the session record's address and writes into
 * it until the session ends: the current server message at offset 8, the column and row
 * counts of the last statement at 276 and 280.
 *
 * After a failed statement the server's messages wait in the session's queue: the first is
 * in the record already, YarLMessageFetch places the next one there and returns
 * YARL_STS_END (emptying the text) when none is left.
 *
 * Output: YarLOutputDescribe fills one 72-byte description per column (data type 1 boolean,
 * 2 number, 3 text; size the longest text of the column in bytes). YarLColumnDefine binds a
 * buffer to a column, YarLOutputFetch delivers the next row into the bound buffers:
 *   library type 1 (boolean): one byte, the character '0' for true and '1' for false;
 *   library type 10 (double): eight bytes;
 *   library type 11 (text): at most size bytes of text and a terminating NUL, so the buffer
 *     holds size + 1 bytes; a longer text is cut before a whole character.
 */
#ifndef QORYARL_H
#define QORYARL_H

#include <stdint.h>

#include "qorapin.h"

#if defined(_WIN32) && defined(QORYARL_BUILD)
#define YARLNEWFUNC(ret) __declspec(dllexport) ret QORAPI
#else
#define YARLNEWFUNC(ret) ret QORAPI
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Statuses beyond 0 and those of QORAPIN's log-in, which are passed on. */
#define YARL_STS_NOT_STARTED 1071001 /* YarLInit was not called, or YarLTerm was */
#define YARL_STS_SESSION 1071002     /* no such session, or ended the other way */
#define YARL_STS_ARGUMENT 1071003    /* a missing or malformed argument */
#define YARL_STS_END 1071004         /* no further row or message */
#define YARL_STS_STATEMENT 1071005   /* the statement failed: its messages are queued */

#define YARL_INIT_VERSION 16

#pragma pack(push, 1)
/* Initialisation record: 258 bytes, version YARL_INIT_VERSION, every other byte zero. */
typedef struct YARLINIT {
  uint16_t version;
  uint8_t reserved[256];
} YARLINIT;

/* Session record: 304 bytes. */
typedef struct YARLSESSIONREC {
  uint8_t reserved1[8];
  char message[268];      /* the current server message, NUL-terminated */
  uint32_t columnCount;   /* of the last statement's output */
  uint32_t rowCount;
  uint32_t reserved2;
  uint32_t context;       /* the caller's context, instance and local context, given to */
  uint32_t instance;      /* YarLSetSession */
  uint32_t localContext;
  uint8_t reserved3[4];
} YARLSESSIONREC;

/* Column description: 72 bytes. */
typedef struct YARLCOLUMNDESC {
  char name[64];
  uint32_t type;          /* 1 boolean, 2 number, 3 text */
  uint32_t size;          /* the longest text of the column, in bytes */
} YARLCOLUMNDESC;
#pragma pack(pop)

#define YARL_LIBTYPE_BOOLEAN 1
#define YARL_LIBTYPE_DOUBLE 10
#define YARL_LIBTYPE_TEXT 11

YARLNEWFUNC(int) YarLInit(YARLINIT *init);
YARLNEWFUNC(int) YarLTerm(void);
YARLNEWFUNC(int) YarLSessionCreate(const char *server, const char *user, const char *password,
                                   YARLSESSIONREC *record, uint16_t *session);
YARLNEWFUNC(int) YarLSetSession(const char *server, const char *user, const char *password,
                                YARLSESSIONREC *record, uint16_t *session);
YARLNEWFUNC(int) YarLExec(uint16_t session, const char *statement, uint32_t options);
/* first: the first column, from 1; count columns from there. */
YARLNEWFUNC(int) YarLOutputDescribe(uint16_t session, uint32_t first, uint32_t count, YARLCOLUMNDESC *columns);
YARLNEWFUNC(int) YarLColumnDefine(uint16_t session, uint32_t column, void *buffer, uint32_t size,
                                  uint32_t libType, uint32_t reserved1, uint32_t reserved2, uint32_t reserved3);
YARLNEWFUNC(int) YarLOutputFetch(uint16_t session, uint32_t options);
YARLNEWFUNC(int) YarLMessageFetch(uint16_t session);
YARLNEWFUNC(int) YarLDeleteSession(uint16_t session);
YARLNEWFUNC(int) YarLSessionDestroy(uint16_t session);

/* Test aid: non-zero makes row and message fetches succeed for ever (repeating the last
 * row, or a message), the way a faulty library would. */
YARLNEWFUNC(int) YarLXTestEndless(uint32_t endless);

#ifdef __cplusplus
}
#endif

#endif /* QORYARL_H */
