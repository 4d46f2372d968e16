// The check before an outline is saved to a server: is a restructure needed, is the server's
// outline still the one this copy came from, how is the data kept, and which member keeps
// the data of each added or deleted dimension.
#include "out_presave.h"

#include <string.h>

#include <string>
#include <vector>

#include "adm_editor.h"
#include "adm_platform.h"
#include "adm_transfer.h"
#include "gc_chars.h"
#include "out_dimdata.h"
#include "out_edit.h"
#include "out_file.h"
#include "out_restructure.h"
#include "out_savedims.h"
#include "out_storage_win.h"

namespace {

const int kHeaderChanged = 173, kHeaderChangedCaption = 174;

// The default behind dimensionDialog in the call table. The request is handed on unchanged as the
// dialog's init parameter and still belongs to the caller.
INT_PTR runDimensionDialog(HWND editor, void *request) {
  OutlineDocument *doc = outGetEditorDocument(editor);
  HINSTANCE lib = doc ? static_cast<HINSTANCE>(doc->resourceLibrary) : nullptr;
  return DialogBoxParamA(lib, "OUT_DIMADDDELETE", editor, outDimAddDeleteDlgProc, reinterpret_cast<LPARAM>(request));
}

// Nine bytes, not necessarily terminated, compared ignoring case.
bool sameName(const char *a, const char *b) {
  // Ten zeroed bytes take nine copied ones, so the byte at index 9 is always a terminator, even
  // when a name fills all nine.
  char x[10] = "", y[10] = "";
  memcpy(x, a, 9);
  memcpy(y, b, 9);
  return gcCompareText(x, y, true) == 0;
}

// The origin text must match byte for byte over its whole array and the time stamp exactly, while
// the three names may differ in case. One difference is enough to make the headers unequal.
bool sameHeader(const QOROUTLINEHEADER &server, const OutlineFileHeader &own) {
  return memcmp(server.originText, own.originText, sizeof own.originText) == 0 && sameName(server.name1, own.name1) &&
         sameName(server.name2, own.name2) && sameName(server.name3, own.name3) && server.timeStamp == own.timeStamp;
}

// The server's copy of the outline, read for the names of deleted dimensions; removed and
// freed in every case.
struct ServerOutline {
  // An empty path means there is no file to delete, and a null doc means nothing to free, so the
  // destructor copes with a fetch that stopped at any step.
  char path[MAX_PATH + 1] = "";
  OutlineDocument *doc = nullptr;
  OutlineMember *root = nullptr;
  ~ServerOutline() {
    if (doc) {
      // The tree goes before the document because the count of alias tables is read from the
      // document.
      outFreeMemberTree(root, doc->aliasTables.count);
      outFreeOutlineDocument(doc);
    }
    if (path[0]) DeleteFileA(path);
  }
  // A failure returns at once and leaves the cleanup to the destructor. The codes pass unchanged
  // through chooseDeletedMembers and become the result of outSaveCheck.
  int fetch(QORHCTX context, const AdmObjectRecord &target) {
    OutSaveCheckApi &api = outSaveCheckApi();
    if (!admMakeTempFileName(path, sizeof path)) return 9;
    if (!api.QorGetObject ||
        api.QorGetObject(context, QOR_OBJ_OUTLINE, target.application, target.database, target.database, path, 0) != 0)
      return 6;
    // DeleteFileA fails on a read-only file, so the attributes are reset before the destructor
    // needs to remove it.
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    uint32_t caseFlag = 0, tables = 0;
    if (outReadOutlineFile(&doc, path, &root, &caseFlag, &tables, nullptr, 0) != 0) return 6;
    return 0;
  }
};

void freeRequest(DimAddDeleteRequest *r) { outFree(r); }

// Step 9: the member that keeps an added dimension's data, chosen by the user.
int chooseAddedMembers(HWND editor, OutlineDocument *doc, HWND view) {
  std::vector<OutDimChange> added;
  outListAddedDimensions(doc, &added);
  if (added.empty()) return 0;
  DimAddDeleteRequest *r = outNewDimAddDeleteRequest(view, OUT_DIMDATA_ADDED, (uint32_t)added.size());
  if (!r) return 2;
  // Both members of an entry start as the dimension itself, so a row the user leaves alone keeps
  // the data in the dimension's own member.
  for (size_t i = 0; i < added.size(); ++i) r->entries[i] = {added[i].dimension, added[i].dimension};
  if (outSaveCheckApi().dimensionDialog(editor, r) != IDOK) {
    freeRequest(r);
    return 8;
  }
  int sts = 0;
  for (size_t i = 0; i < added.size() && !sts; ++i) {
    // If the row has no data member, or one without a name, the added dimension's own name is
    // used.
    std::string name = r->entries[i].dataMember && r->entries[i].dataMember->name ? r->entries[i].dataMember->name
                                                                                    : added[i].name;
    if (outSetAddedDataMember(doc, added[i].record, name.c_str())) sts = 2;
  }
  freeRequest(r);
  return sts;
}

// Step 10: the member of the server's outline that keeps a deleted dimension's data.
int chooseDeletedMembers(HWND editor, QORHCTX context, const AdmObjectRecord &target, OutlineDocument *doc, HWND view) {
  std::vector<OutDimChange> deleted;
  outListDeletedDimensions(doc, &deleted);
  if (deleted.empty()) return 0;
  // Must outlive the list and the request below, because both point into this outline's member
  // tree. The request is freed before the function returns, and the tree goes after it.
  ServerOutline server;
  if (int sts = server.fetch(context, target)) return sts;
  std::vector<std::pair<OutlineChange *, OutlineMember *>> shown;
  for (const OutDimChange &e : deleted) {
    // Dimensions are the children of the root. Those not found there and those of an attribute
    // kind are skipped, so three deleted dimensions with one attribute dimension among them give
    // two rows.
    OutlineMember *dim = server.root ? outFindTopMember(server.root->firstChild, e.name, 0) : nullptr;
    if (!dim || dim->dimensionType == OUT_DIM_ATTRIBUTE || dim->dimensionType == OUT_DIM_ATTRIBUTE_CALC ||
        dim->attributeRole == OUT_ROLE_ATTRIBUTE_CALC)
      continue;
    // The change record travels with its member because skipped entries shift the rows: row i of
    // the dialog need not be entry i of the deleted list.
    shown.push_back({e.record, dim});
  }
  if (shown.empty()) return 0;
  DimAddDeleteRequest *r = outNewDimAddDeleteRequest(view, OUT_DIMDATA_DELETED, (uint32_t)shown.size());
  if (!r) return 2;
  for (size_t i = 0; i < shown.size(); ++i) r->entries[i] = {shown[i].second, shown[i].second};
  if (outSaveCheckApi().dimensionDialog(editor, r) != IDOK) {
    freeRequest(r);
    return 8;
  }
  int sts = 0;
  for (size_t i = 0; i < shown.size() && !sts; ++i)
    if (outSetDeletedDataMember(doc, shown[i].first, r->entries[i].dataMember->name)) sts = 2;
  freeRequest(r);
  return sts;
}

}  // namespace

OutSaveCheckApi &outSaveCheckApi() {
  static OutSaveCheckApi api;
  static bool bound = false;
  if (!bound) {
    // Set before the lookups so that they run only once. Entries replaced later are therefore not
    // overwritten, and callers test the client library's entries for null before using them.
    bound = true;
    HMODULE lib = admClientLibrary();
    admBindCall(lib, api.QorSetActive, "QorSetActive");
    admBindCall(lib, api.qORGetOutlineHeader, "qORGetOutlineHeader");
    admBindCall(lib, api.QorGetDatabaseInfo, "QorGetDatabaseInfo");
    admBindCall(lib, api.QorGetObject, "QorGetObject");
    admBindCall(lib, api.QorFree, "QorFree");
    api.storageCheck = outCheckStorageBeforeSave;
    api.dimensionDialog = runDimensionDialog;
  }
  return api;
}

void outSetModified(HWND editor, uint32_t flags) {
  if (!editor) return;
  // Nonzero flags are added to those already set, and zero clears them all: 1 followed by 2 leaves
  // 3, and a following 0 leaves 0.
  LONG_PTR now = flags ? (GetWindowLongPtrA(editor, OUT_EDITOR_FLAGS) | (LONG_PTR)flags) : 0;
  SetWindowLongPtrA(editor, OUT_EDITOR_FLAGS, now);
}

uint32_t outGetModified(HWND editor) { return editor ? (uint32_t)GetWindowLongPtrA(editor, OUT_EDITOR_FLAGS) : 0; }

// Goes from the editor to its child OUT_DRAW_WINDOW_ID and from there to window long 0. A null at
// any step gives null.
OutlineDocument *outGetEditorDocument(HWND editor) {
  HWND view = editor ? GetDlgItem(editor, OUT_DRAW_WINDOW_ID) : nullptr;
  return view ? reinterpret_cast<OutlineDocument *>(GetWindowLongPtrA(view, 0)) : nullptr;
}

OutlineMember *outGetEditorRoot(HWND editor) {
  OutlineDocument *doc = outGetEditorDocument(editor);
  return doc ? doc->root : nullptr;
}

int outCopyDocumentHeader(HWND editor, OutlineFileHeader *out) {
  OutlineDocument *doc = outGetEditorDocument(editor);
  if (!doc || !out) return 7;
  *out = doc->header;
  return 0;
}

// Works from the cheap answers to the questions: unchanged copy, header comparison, storage check,
// database without data, restructure dialog, then the data members. *option is written at once,
// before the other arguments are tested, so it must not be null.
int outSaveCheck(HWND editor, QORHCTX context, AdmObjectRecord *target, int sameObject, uint16_t *option) {
  OutSaveCheckApi &api = outSaveCheckApi();
  *option = OUT_RS_KEEP_ALL_WARN;
  OutlineDocument *doc = outGetEditorDocument(editor);
  if (!doc || !target) return 7;
  uint32_t modified = outGetModified(editor);
  // Nothing changed and the same target: no restructure is needed, and the server is not even
  // asked.
  if (modified == 0 && sameObject) {
    *option = OUT_RS_NONE;
    return 0;
  }
  QOROUTLINEHEADER server = {};
  OutlineFileHeader own = {};
  {
    // The wait cursor lives only in this block, so it has ended before the message box below can
    // open.
    AdmWaitCursor wait;
    uint16_t access = 0;
    if (!api.QorSetActive || api.QorSetActive(context, target->application, target->database, &access) != 0 ||
        !api.qORGetOutlineHeader ||
        api.qORGetOutlineHeader(context, target->application, target->database, target->database, &server) != 0 ||
        outCopyDocumentHeader(editor, &own) != 0)
      return 8;
  }
  bool outOfDate = false;
  if (!sameHeader(server, own)) {
    if (admMessageBox(editor, static_cast<HINSTANCE>(doc->resourceLibrary), kHeaderChanged, kHeaderChangedCaption,
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
      return 8;
    // The user goes on although the server's header differs. This is remembered because it later
    // rules out the two data member dialogs.
    outOfDate = true;
  }
  // An exact comparison, not a bit test: with flags 3 the check goes on to the storage and
  // restructure steps.
  if (modified == 1 && sameObject) {
    *option = OUT_RS_KEEP_ALL_WARN;
    return 0;
  }
  if (api.storageCheck(editor) != 0) return 8;
  {
    QORDBINFO *info = nullptr;
    QORSTS sts;
    {
      AdmWaitCursor wait;
      sts = api.QorGetDatabaseInfo ? api.QorGetDatabaseInfo(context, target->application, target->database, &info) : 1;
    }
    if (sts != 0) return 8;
    // Taken before QorFree releases info. A database without data needs no restructure question
    // and no choice of data members.
    bool noData = info && info->dataStatus == 0;
    if (info && api.QorFree) api.QorFree(g_hApiInstance, info);
    if (noData) {
      *option = OUT_RS_DISCARD_ALL_WARN;
      return 0;
    }
  }
  uint16_t chosen = 0;
  if (outRunRestructureDialog(editor, &chosen) != 0) return 8;
  *option = chosen;
  // With all data discarded, or a server outline that is not this copy's origin,
  // outSetOwnDataMembers settles the data members and no dialog is shown.
  if (outOfDate || chosen == OUT_RS_DISCARD_ALL) return outSetOwnDataMembers(doc) ? 2 : 0;
  HWND view = GetDlgItem(editor, OUT_DRAW_WINDOW_ID);
  // By now *option already holds the user's choice, so a caller must go by the return value: a
  // nonzero status from either dialog step still stops the save.
  if (int sts = chooseAddedMembers(editor, doc, view)) return sts;
  if (int sts = chooseDeletedMembers(editor, context, *target, doc, view)) return sts;
  return 0;
}
