/* Private exports of QORAPIN for our admin-language libraries qoryarl and LIBYARL, which run
 * their statements on the embedded server through the contexts of this library. Never called
 * by the product. */
#ifndef QORAPIN_YARL_H
#define QORAPIN_YARL_H

#include "qorapin.h"

#ifdef __cplusplus
extern "C" {
#endif

/* A column of a statement's output: type 1 boolean, 2 number, 3 text. */
typedef struct QORXYARLCOLUMN {
  char name[64];
  uint32_t type;
} QORXYARLCOLUMN;

/* A cell: number for number columns, flag for boolean ones, text (never null) for all. */
typedef struct QORXYARLCELL {
  double number;
  uint32_t flag;
  const char *text;
} QORXYARLCELL;

/* What a statement gave: its output (cells row after row) and the server's messages, in the
 * order reported. Owned by this library; freed with QorXYarlFree. */
typedef struct QORXYARLOUTPUT {
  uint32_t columnCount;
  uint32_t rowCount;
  const QORXYARLCOLUMN *columns;
  const QORXYARLCELL *cells;
  uint32_t messageCount;
  const char *const *messages;
} QORXYARLOUTPUT;

/* Runs one admin-language statement as the context's user. 0 when the statement succeeded;
 * otherwise a status, and *output (when not null) still holds the messages. */
QORFUNC(QORSTS) QorXYarlExec(QORHCTX context, const char *statement, QORXYARLOUTPUT **output);
QORFUNC(QORSTS) QorXYarlFree(QORXYARLOUTPUT *output);

/* The admin-language session of a context in the server's session list. own non-zero: the
 * context is the library's own log-in, and its entry becomes an admin-language session;
 * otherwise a new admin-language entry of the context's user is opened beside the context's
 * own (ended by QorXYarlEnd, or when this process ends). *number receives the server's
 * session number. */
QORFUNC(QORSTS) QorXYarlBegin(QORHCTX context, uint32_t own, uint32_t *number);
QORFUNC(QORSTS) QorXYarlEnd(QORHCTX context, uint32_t number);

#ifdef __cplusplus
}
#endif

#endif /* QORAPIN_YARL_H */
