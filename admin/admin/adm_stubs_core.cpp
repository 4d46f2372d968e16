// Console services of later steps, reached by the dispatcher and start-up now: each
// records its call and reports "not done" (status 6) until its window lands.
#include <cstring>

#include "adm_entry.h"
#include "adm_folder.h"
#include "adm_platform.h"
#include "adm_services.h"

// Answers report-related calls with fixed results and no window of its own: output pointers are
// set to null or a cancel result, and opening, saving and running return a nonzero status. Several
// calls leave a trace line first, and admShowHtmlDoc passes its id on to the page launcher.
int admOpenReportEditor(HWND, AdmObjectRecord* record, HWND* outWindow) {
  *outWindow = nullptr;
  if (record)
    admTraceCall("admOpenReportEditor %u %u %s %s %s", record->kind, record->onServer, record->server,
                 record->application, record->database);
  // The record belongs to this function once passed in: it is traced, then its file name and the
  // record itself are freed. The caller must not touch it afterwards, although the status is
  // nonzero.
  if (record) {
    memFree(record->fileName, "admstub", __LINE__);
    memFree(record, "admstub", __LINE__);
  }
  return 9;
}

int admSaveReportFile(HWND, AdmObjectRecord*) { admTraceCall("admSaveReportFile"); return 6; }
void admSetReportTitle(HWND, AdmObjectRecord*) {}

int admShowHtmlDoc(int id) { admTraceCall("admShowHtmlDoc %d", id); return admShowHtmlDocPage(id); }

LRESULT CALLBACK admReportWndProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefMDIChildProcA(w, m, wp, lp); }

int admReportMenuPosition(HWND, int) { return 0xFFFF; }
void admReportMenuHandle(HWND, HMENU* out) { *out = g_hMenuReport; }

void admInitReportOptions(RepOutputOptions* options) {
  // Clearing comes first, so options not set below start at zero.
  memset(options, 0, sizeof *options);
  options->destinations = 1;
  options->collectMessages = 1;
}
void admFreeReportOptions(RepOutputOptions*) {}
void admReportOptionsDialog(HWND, RepOutputOptions*, int* result) {
  admTraceCall("admReportOptionsDialog");
  *result = IDCANCEL;
}
int admRunReportObject(QORHCTX, QORHCTX, const char*, const char*, const char* object, RepOutputOptions*) {
  admTraceCall("admRunReportObject %s", object);
  return 6;
}
int admCollectReportOutput(HWND, QORHCTX, RepOutputOptions*, const char*, const char*, const char*, const char*,
                           HWND* viewer) {
  *viewer = nullptr;
  // Reports success with a null viewer, so a caller has to test the window and not just the
  // status.
  return 0;
}
void admShowReportMessages(HWND, QORHCTX) {}
void admFreeReportMessages(QORHCTX) {}
