/* qormsln: the member-selection dialog library. A selection is made on a server context whose
 * active database's outline it reads (through QOROTLN); the user picks members of the
 * database's dimensions in a modal dialog, each with a relation (the member, its children or
 * descendants with or without it, the members of its generation or level), and the caller
 * reads the choice back per dimension as member-set text that the server's partition areas
 * take: each dimension's text ends in ", ", so texts joined without separator still parse.
 * With single selection the dialog takes one member and its text is that member's name. */
#ifndef QORMSLN_H
#define QORMSLN_H

#include <windows.h>

#include "qorapin.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t MSLHANDLE; /* a selection; 0 is never one */

#pragma pack(push, 1)
/* One dimension of a selection (84 bytes): what mslGetDimension writes into the caller's
 * buffer and mslGetCalcScriptFromDim takes back. */
typedef struct MSLDIMENSION {
  char name[80];      /* the dimension's name, NUL-terminated */
  uint32_t number;    /* its position among the outline's dimensions, from 1 */
} MSLDIMENSION;
#pragma pack(pop)

/* mslDisplayDialog's only mode: pick members of any dimension. */
#define MSL_MODE_MEMBERS 5
/* Results of mslDisplayDialog: the selection was made (OK), or the caller's current text is
 * to stay as it is (the keep button, Cancel, or the dialog closed). */
#define MSL_RESULT_SELECTED 1
#define MSL_RESULT_KEEP 2

#define MSL_STS_HANDLE 1063001    /* no such selection */
#define MSL_STS_ARGUMENT 1063002  /* a missing argument, unknown mode or dimension index */
#define MSL_STS_OUTLINE 1063003   /* the context has no active database whose outline reads */
#define MSL_STS_MEMORY 1063004    /* the client library's allocation failed */
#define MSL_STS_DIALOG 1063005    /* the dialog could not be shown */

#define MSLFUNC(ret) ret QORAPI

/* Opens a selection on the context's active database; fails (MSL_STS_OUTLINE) on a context
 * without one, such as the local context. Texts are allocated on instance. */
MSLFUNC(QORSTS) mslCreate(QORHINST instance, QORHCTX context, MSLHANDLE *handle);
/* Options kept with the selection: whether to offer saving it (the dialog offers no saving,
 * so the flag is only kept), whether to offer exclusion (likewise), and multiple selection
 * (1, the default) or a single member (0). */
MSLFUNC(QORSTS) mslSetSavePrompt(MSLHANDLE handle, uint16_t on);
MSLFUNC(QORSTS) mslSetNot(MSLHANDLE handle, uint16_t on);
MSLFUNC(QORSTS) mslSetMultipleSelect(MSLHANDLE handle, uint16_t on);
/* Shows the modal dialog owned by owner; *result MSL_RESULT_SELECTED or MSL_RESULT_KEEP. A
 * new selection replaces the one held; a kept one leaves it. */
MSLFUNC(QORSTS) mslDisplayDialog(MSLHANDLE handle, HWND owner, uint16_t mode, uint16_t *result);
/* The dimensions with chosen members, in outline order. */
MSLFUNC(QORSTS) mslGetNumDimensions(MSLHANDLE handle, uint16_t *count);
/* Writes one MSLDIMENSION (84 bytes, no more) for the dimension at index (from 0). */
MSLFUNC(QORSTS) mslGetDimension(MSLHANDLE handle, uint16_t index, void *dimension);
/* *text: the dimension's member-set text, a block of the selection's instance (QorFree). */
MSLFUNC(QORSTS) mslGetCalcScriptFromDim(MSLHANDLE handle, const void *dimension, char **text);
MSLFUNC(QORSTS) mslDestroy(MSLHANDLE handle);

#ifdef __cplusplus
}
static_assert(sizeof(MSLDIMENSION) == 84, "MSLDIMENSION is 84 bytes");
#endif

/* Controls of the dialog "MSL_DIALOG". */
#define MSL_IDC_DATABASE 101
#define MSL_IDC_DIMENSION 102
#define MSL_IDC_TREE 103
#define MSL_IDC_RELATION 104
#define MSL_IDC_ADD 105
#define MSL_IDC_LIST 106
#define MSL_IDC_REMOVE 107
#define MSL_IDC_KEEP 108

/* Relations in the order of the relation box. */
#define MSL_REL_MEMBER 0
#define MSL_REL_CHILDREN 1
#define MSL_REL_ICHILDREN 2
#define MSL_REL_DESCENDANTS 3
#define MSL_REL_IDESCENDANTS 4
#define MSL_REL_GENERATION 5
#define MSL_REL_LEVEL 6

#endif
