// The outline's part of the console's save road: the check before the outline is saved to
// a server, which chooses the restructure option and the data members of added and
// deleted dimensions.
#ifndef OUT_PRESAVE_H
#define OUT_PRESAVE_H

#include <windows.h>

#include "adm_entry.h"
#include "out_model.h"
#include "out_verify_win.h"

// The editor window: window long 0 the object record, then the modification flags.
#define OUT_EDITOR_RECORD 0
#define OUT_EDITOR_FLAGS ((int)sizeof(LONG_PTR))
#define OUT_EDITOR_EXTRA ((int)sizeof(LONG_PTR) + 8)


void outSetModified(HWND editor, uint32_t flags);
uint32_t outGetModified(HWND editor);
OutlineDocument *outGetEditorDocument(HWND editor);
OutlineMember *outGetEditorRoot(HWND editor);
int outCopyDocumentHeader(HWND editor, OutlineFileHeader *out);

// What the check calls outside, bound to QORAPIN.dll on first use; a test may replace any
// entry. storageCheck is the storage check; dimensionDialog stands for the
// "OUT_DIMADDDELETE" run (IDOK to go on).
struct OutSaveCheckApi {
  QORSTS(QORAPI *QorSetActive)(QORHCTX, const char *, const char *, uint16_t *) = nullptr;
  QORSTS(QORAPI *qORGetOutlineHeader)(QORHCTX, const char *, const char *, const char *,
                                      QOROUTLINEHEADER *) = nullptr;
  QORSTS(QORAPI *QorGetDatabaseInfo)(QORHCTX, const char *, const char *, QORDBINFO **) = nullptr;
  QORSTS(QORAPI *QorGetObject)(QORHCTX, uint32_t, const char *, const char *, const char *, const char *,
                               uint16_t) = nullptr;
  QORSTS(QORAPI *QorFree)(QORHINST, void *) = nullptr;
  int (*storageCheck)(HWND editor) = nullptr;
  INT_PTR (*dimensionDialog)(HWND editor, void *request) = nullptr;
};
OutSaveCheckApi &outSaveCheckApi();

// 0 go on (*option set), 8 stop, 7 no document, 2 no memory, 6 the server's outline cannot
// be fetched or read, 9 no temporary file name.
int outSaveCheck(HWND editor, QORHCTX context, AdmObjectRecord *target, int sameObject, uint16_t *option);

// After a restructure: the document takes the server's header. 1 without document, 6 when
// the server does not give it.
int outRefreshEditorHeader(HWND editor, QORHCTX context, const char *application, const char *database);
// After a save: the root is named after the database the outline now belongs to.
void outResetEditorRoot(HWND editor, const char *database);

#endif
