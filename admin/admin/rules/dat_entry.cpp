// The rules editor's console seams, as the console reaches them until the editor window
// lands: the opener records its call and refuses (resource library missing).
#include "adm_entry.h"
#include "adm_platform.h"

int datOpenEditor(HWND, AdmObjectRecord* record, HWND* outWindow) {
  *outWindow = nullptr;
  if (record)
    admTraceCall("datOpenEditor %u %u %s %s %s", record->kind, record->onServer, record->server,
                 record->application, record->database);
  if (record) {
    memFree(record->fileName, "datentry", __LINE__);
    memFree(record, "datentry", __LINE__);
  }
  return 9;
}

int datWriteRulesFile(HWND, AdmObjectRecord*) { return 6; }

void datSetWindowTitle(HWND, AdmObjectRecord*) {}

int datGetMenuPosition(HWND, int code) {
  switch (code) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 4;
    case 8: return 6;
    case 9: return 7;
    case 10: return 8;
  }
  return 0xFFFF;
}

void datGetEditorMenu(HWND child, HMENU* out) { *out = child ? GetMenu(GetAncestor(child, GA_ROOT)) : nullptr; }
