/*
 * Creates and releases the record the security dialogs work on, moves entries between two list
 * boxes, and fetches a database outline into that record. A fetch asks the user first, has the
 * server's outline written to a claimed temporary file, parses that file, and stores the results
 * in the state only when every step succeeded. Release hands each held block to the free routine
 * that matches its source, using counts kept in the same state. The server, temporary-file and
 * parser calls of a fetch go through one table bound on first use.
 */
#include "sec_state.h"

#include <string>

#include "adm_connect.h"
#include "adm_editor.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "adm_transfer.h"
#include "out_file.h"
#include "out_model.h"
#include "quillane_ids.h"

namespace {

void releaseReply(void* block) {
  // Client-library blocks go back through the library's own QorFree, not memFree. A null block or
  // an unbound QorFree makes this a no-op.
  SecClient& c = secConsoleClient();
  if (block && c.QorFree) c.QorFree(c.instance, block);
}

// The temporary file of an outline fetch, removed whatever happens to it.
class TempFile {
 public:
  // A name that was not claimed is not ours to delete.
  bool claim() {
    if (secStateApi().makeTempFileName(path_, sizeof path_) == 1) return true;
    path_[0] = 0;
    return false;
  }
  const char* path() const { return path_; }
  ~TempFile() {
    if (!path_[0]) return;
    // DeleteFileA refuses a read-only file, so the attribute is cleared first.
    SetFileAttributesA(path_, FILE_ATTRIBUTE_NORMAL);
    DeleteFileA(path_);
  }

 private:
  char path_[MAX_PATH] = "";
};

}  // namespace

SecStateApi& secStateApi() {
  static SecStateApi api;
  static bool bound = false;
  if (!bound) {
    // Binding runs once, so a pointer replaced through the returned reference survives later
    // calls.
    bound = true;
    admBindCall(admClientLibrary(), api.QorGetObject, "QorGetObject");
    if (!api.makeTempFileName) api.makeTempFileName = admMakeTempFileName;
    if (!api.readOutline) api.readOutline = outReadOutlineFile;
  }
  return api;
}

SecDialogState* secNewDialogState(uint32_t mode, AdmConnection* connection) {
  auto* state = static_cast<SecDialogState*>(memAlloc(sizeof(SecDialogState), __FILE__, __LINE__));
  if (!state) return nullptr;
  state->mode = mode;
  state->connection = connection;
  // Zero is a valid list index, so the zero-filled block needs an explicit -1 for no selection.
  state->selection = -1;
  state->dbSelection = -1;
  return state;
}

int secFreeDialogState(SecDialogState* state) {
  if (!state) return 0;
  releaseReply(state->userRecord);
  secFreeNameList(state->membership);
  secFreeAppList(state->applications);
  secFreeAppList(state->workingApplications);
  secFreeDbList(state->databases);
  secFreeDbList(state->workingDatabases);
  releaseReply(state->appRecords);
  releaseReply(state->dbRecords);
  secFreeCalcList(state->calcList);
  if (state->recordExtras) {
    // Each entry's calc list must go before the array that points to it. recordCount has to match
    // the array's length.
    for (uint16_t i = 0; i < state->recordCount; ++i) secFreeCalcList(state->recordExtras[i].calcs);
    memFree(state->recordExtras, __FILE__, __LINE__);
  }
  if (state->outlineRoot) outFreeMemberTree(state->outlineRoot, state->aliasTableCount);
  if (state->outline) outFreeOutlineDocument(state->outline);
  if (state->aliasNameBlock) outFreeAliasNameBlock(state->aliasNameBlock);
  memFree(state, __FILE__, __LINE__);
  return 0;
}

void secMoveListEntry(HWND dialog, int sourceId, int targetId) {
  HWND source = GetDlgItem(dialog, sourceId);
  HWND target = GetDlgItem(dialog, targetId);
  const LRESULT at = SendMessageA(source, LB_GETCURSEL, 0, 0);
  if (at == LB_ERR) return;
  const std::string text = admListText(source, at);
  if (text.empty()) return;
  const LRESULT data = SendMessageA(source, LB_GETITEMDATA, at, 0);
  const LRESULT added = SendMessageA(target, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  // The source entry is deleted only after the target took the text, so a full target loses
  // nothing.
  if (added < 0) return;
  SendMessageA(target, LB_SETITEMDATA, added, data);
  SendMessageA(target, LB_SETCURSEL, added, 0);
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(targetId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(target));
  const LRESULT left = SendMessageA(source, LB_DELETESTRING, at, 0);
  // LB_DELETESTRING returns how many entries remain. Removing index 2 of three leaves 2, so index
  // 1 is selected; removing index 0 selects the new index 0. An emptied list gets no selection.
  if (left > 0) SendMessageA(source, LB_SETCURSEL, at < left ? at : at - 1, 0);
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(sourceId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(source));
}

int secLoadStateOutline(HWND owner, SecDialogState* state) {
  if (!state || state->outline) return 0;
  if (admMessageBox(owner, g_hSecurityLib, IDS_SEC_OUTLINE_QUESTION, IDS_SEC_OUTLINE_CAPTION,
                    MB_YESNO | MB_ICONQUESTION) != IDYES)
    return 0;
  SecStateApi& api = secStateApi();
  if (!state->connection || !api.QorGetObject || !api.readOutline) return 6;
  TempFile file;
  if (!file.claim()) return 6;
  QORSTS st = admUnderWaitCursor([&] {
    return api.QorGetObject(state->connection->context, 1, state->application, state->database, state->database,
                            file.path(), 0);
  });
  if (st != 0) return 6;
  SetFileAttributesA(file.path(), FILE_ATTRIBUTE_NORMAL);
  // Results land in locals first, so a failed read leaves state->outline null and a later call
  // asks again.
  OutlineDocument* document = nullptr;
  OutlineMember* root = nullptr;
  uint32_t caseFlag = 0, aliasCount = 0;
  char* aliasBlock = nullptr;
  int result = api.readOutline(&document, file.path(), &root, &caseFlag, &aliasCount, &aliasBlock, 0);
  if (result != 0) return result;
  state->outline = document;
  state->outlineRoot = root;
  state->aliasTableCount = aliasCount;
  state->caseSensitive = caseFlag;
  state->aliasNameBlock = aliasBlock;
  return 0;
}
