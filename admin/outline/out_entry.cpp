// The outline editor's console entry points until its window lands.
#include "adm_entry.h"
#include "adm_platform.h"

BOOL outIsInPlaceEdit(HWND) { return FALSE; }

// Refuses as when the editor's resource library is missing; the record is freed.
int outOpenEditor(HWND, AdmObjectRecord* record, HWND* outWindow) {
  if (outWindow) *outWindow = nullptr;
  if (record) {
    admTraceCall("outOpenEditor %u %u %s %s %s", record->kind, record->onServer, record->server,
                 record->application, record->database);
    memFree(record->fileName, "outentry", __LINE__);
    memFree(record, "outentry", __LINE__);
  }
  return 9;
}

int outSaveEditorFile(HWND, AdmObjectRecord*) { return 6; }

void outSetWindowTitle(HWND, AdmObjectRecord*) {}

int outGetMenuPosition(HWND, int) { return 0xFFFF; }

void outGetEditorMenu(HWND, HMENU* out) { *out = nullptr; }
