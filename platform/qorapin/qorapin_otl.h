/* Private exports of QORAPIN for our outline client library QOROTLN, which serves the
 * embedded server's outlines and shares this library's instances, contexts, allocator,
 * journal and injected failures. Never called by the product. */
#ifndef QORAPIN_OTL_H
#define QORAPIN_OTL_H

#include "qorapin.h"

#ifdef __cplusplus
extern "C" {
#endif

struct OutlineDocument;
struct OutlineMember;

/* A database outline read from the store; freed with QorXCloseOutline. */
typedef struct QORXOUTLINE {
  struct OutlineDocument *document;
  struct OutlineMember *root; /* the database; its children are the dimensions */
} QORXOUTLINE;

/* What a context is: its instance and a serial that no later context of the process
 * repeats, so that a handle made on a context that was since logged out never passes. */
typedef struct QORXCONTEXT {
  QORHINST instance;
  uint32_t serial;
  uint32_t local;
} QORXCONTEXT;

/* A call of the outline library: the QORAPIN_DELAY sleep and the injected failure (0 none)
 * on entry, the journal line on leaving; both under the library's own names. */
QORFUNC(QORSTS) QorXCallEnter(const char *call);
QORFUNC(QORSTS) QorXCallLeave(const char *call, QORSTS status);
/* 0 for a live context (a server context must be logged in, its user still there and its
 * server reachable); QOR_STS_CONTEXT or QOR_STS_UNREACHABLE otherwise. */
QORFUNC(QORSTS) QorXContextInfo(QORHCTX context, QORXCONTEXT *info);
/* Blocks for the caller, recorded like every block of this library, and their free; without
 * a journal line of their own. */
QORFUNC(QORSTS) QorXAlloc(QORHINST instance, uint32_t size, void **block);
QORFUNC(QORSTS) QorXFree(QORHINST instance, void *block);
/* Reads the outline object of the context's active database (read access needed). */
QORFUNC(QORSTS) QorXOpenOutline(QORHCTX context, QORXOUTLINE **outline);
QORFUNC(QORSTS) QorXCloseOutline(QORXOUTLINE *outline);

#ifdef __cplusplus
}
#endif

#endif /* QORAPIN_OTL_H */
