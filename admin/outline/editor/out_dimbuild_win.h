// The outline update from a dimension build: command 302, its dialog "OUT_OUTUPDATE" and the
// modeless window of unknown members "OUT_UNKNOWNS".
#ifndef OUT_DIMBUILD_WIN_H
#define OUT_DIMBUILD_WIN_H

#include <windows.h>

#include "out_model.h"
#include "qorapin.h"

struct DatSqlLogin;

// The window of unknown members takes its list with this message (lParam: the list).
enum : UINT { OUTM_UNKNOWNS = WM_USER + 526 };

// What the update calls outside, bound to the client library and the console on first use;
// tests may replace any entry.
struct OutUpdateApi {
  QORSTS(QORAPI *qORScanObject)(QORHINST, const char *, QORHCTX, const char *, const char *,
                                const char *, QORHCTX, uint32_t, const char *, const char *,
                                const char *, QORMBRUNKNOWN **, const char *, const char *,
                                const char *) = nullptr;
  QORSTS(QORAPI *qORFreeMbrUnknown)(void *, QORMBRUNKNOWN *) = nullptr;
  QORSTS(QORAPI *QorSetActive)(QORHCTX, const char *, const char *, uint16_t *) = nullptr;
  int (*sqlLogin)(HWND owner, DatSqlLogin *login, uint32_t flags, int useFlags) = nullptr;
  int (*selectDataFile)(HWND owner, HWND window, char *server, char *application, char *database,
                        char *fileName, uint32_t *fileType) = nullptr;
  int (*selectRulesFile)(HWND owner, HWND window, char *server, char *application, char *database,
                         char *fileName, uint32_t *fileType) = nullptr;
};
OutUpdateApi &outUpdateApi();
const OutUpdateApi &outUpdateDefaults();

// Command 302 on the draw window.
void outUpdateOutline(HWND draw, OutlineDocument *doc, UINT id);
INT_PTR CALLBACK outUpdateDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK outUnknownsDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

#endif
