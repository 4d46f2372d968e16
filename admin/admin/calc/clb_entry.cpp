// The calc editor's console seams, as the console reaches them until the editor window
// lands: the opener records its call and refuses (resource library missing).
#include "adm_entry.h"
#include "adm_platform.h"

int clbOpenEditor(HWND, AdmObjectRecord* record, HWND* outWindow) {
  *outWindow = nullptr;
  if (record)
    admTraceCall("clbOpenEditor %u %u %s %s %s", record->kind, record->onServer, record->server,
                 record->application, record->database);
  if (record) {
    memFree(record->fileName, "clbentry", __LINE__);
    memFree(record, "clbentry", __LINE__);
  }
  return 9;
}

int clbWriteScriptFile(HWND, AdmObjectRecord*) { return 7; }

void clbSetWindowTitle(HWND, AdmObjectRecord*) {}

int clbGetMenuPosition(HWND, int code) {
  switch (code) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    case 8: return 6;
    case 9: return 7;
    case 10: return 8;
  }
  return 0xFFFF;
}

void clbGetEditorMenu(HWND child, HMENU* out) { *out = child ? GetMenu(GetAncestor(child, GA_ROOT)) : nullptr; }
