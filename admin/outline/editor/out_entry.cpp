// The outline editor's console entry points on the open, import, save and export roads; the
// opener is out_open.cpp.
#include "adm_entry.h"
#include "adm_platform.h"
#include "out_presave.h"
#include "out_savedims.h"
#include "out_textfile_win.h"
#include "out_verify_win.h"

namespace {
// Sends the console's calls on an editor through one table of function pointers. The public
// wrappers look up their entry in outEntryApi(), which starts as a copy of kDefaults, so changing
// an entry there redirects later calls while outEntryDefaults() still gives the initial set. The
// small adapters above the table bend editor functions to the signatures it needs.
void closeVerifyResults(HWND editor) { outCloseVerifyResults(editor); }
int checkBeforeSave(HWND editor, QORHCTX context, AdmObjectRecord* target, int sameObject, uint16_t* option) {
  uint16_t ignored = 0;
  // A caller may pass no option; the check then writes to a local that is dropped.
  return outSaveCheck(editor, context, target, sameObject, option ? option : &ignored);
}
void freeAppliedChangeLog(HWND editor) { outFreeAppliedChangeLog(outGetEditorDocument(editor)); }

// Entries are matched by position, so they must keep the field order of OutEntryApi. Swapping two
// of the same signature, such as closeVerifyResults and freeAppliedChangeLog, would still compile.
const OutEntryApi kDefaults = {outImportAliasTableFile, outOpenObjectFile, outVerifyEditorOutline, closeVerifyResults,
                               checkBeforeSave, freeAppliedChangeLog, outRefreshEditorHeader, outResetEditorRoot,
                               outExportAliasTableFile, outExportOutlineTextFile};
}  // namespace

const OutEntryApi& outEntryDefaults() { return kDefaults; }
OutEntryApi& outEntryApi() {
  // One table serves the whole process, and the wrappers call through it without a null test.
  static OutEntryApi api = kDefaults;
  return api;
}

int outImportAliasTable(HWND editor, const char* path) { return outEntryApi().importAliasTable(editor, path); }
int outOpenObjectFileHook(HWND editor, const char* path) { return outEntryApi().openObjectFileHook(editor, path); }
int outVerifyOutline(HWND editor, AdmObjectRecord* target, int mode) {
  return outEntryApi().verifyOutline(editor, target, mode);
}
void outCloseVerifyWindow(HWND editor) { outEntryApi().closeVerifyWindow(editor); }
int outCheckOutlineBeforeSave(HWND editor, QORHCTX context, AdmObjectRecord* target, int sameObject,
                              uint16_t* option) {
  return outEntryApi().checkOutlineBeforeSave(editor, context, target, sameObject, option);
}
void outFreeEditorChangeLog(HWND editor) { outEntryApi().freeEditorChangeLog(editor); }
int outRefreshAfterRestructure(HWND editor, QORHCTX context, const char* application, const char* database) {
  return outEntryApi().refreshAfterRestructure(editor, context, application, database);
}
void outResetAfterSave(HWND editor, const char* database) { outEntryApi().resetAfterSave(editor, database); }
int outExportAliasTable(HWND editor, const char* path, int table) {
  return outEntryApi().exportAliasTable(editor, path, table);
}
int outExportOutlineText(HWND editor, const char* path) { return outEntryApi().exportOutlineText(editor, path); }
