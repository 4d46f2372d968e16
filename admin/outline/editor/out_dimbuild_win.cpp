// Outline update from a dimension build: the dialog chooses the data source, rules and
// error file; the outline goes through a temporary file to the client library's scan and is
// read back into a fresh document, which replaces the editor's only when it read whole.
#include "out_dimbuild_win.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "adm_editor.h"
#include "adm_entry.h"
#include "adm_limtext.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "adm_progress.h"
#include "adm_text.h"
#include "adm_transfer.h"
#include "dat_model.h"
#include "dat_window.h"
#include "out_attr.h"
#include "out_edit.h"
#include "out_file.h"
#include "out_open.h"
#include "out_verify_win.h"
#include "resources/wembrick_ids.h"

namespace {

// Replaces the open outline with the result of a dimension build and then lists the members the
// build could not place. outUpdateOutline runs the modal dialog, whose onOk checks the input and
// hands a ScanRequest to runUpdate; that writes the outline out, scans it, reads it back and calls
// adoptDocument. State is shared through the document whose pointer sits in the draw window, so
// its address must stay the same while its content is swapped. The unknown members travel from the
// scan through doc->unknownMembers to the modeless window, and are freed once shown.
const uint32_t kSqlSource = 0x4000;
// String ids in the outline's resource library, used for message texts and, with kUpdateCaption,
// for a caption.
const int kNoRules = 168, kNoData = 169, kBadErrorFile = 217, kErrorFileExists = 238;
const int kCannotWrite = 166, kCannotUpdate = 218, kUpdateErrors = 240, kUpdateCaption = 241;
const int kNoMemoryClose = 311;
const int kProgressPhase = 6;
const DWORD kUpdateHelp = 49321, kUnknownsHelp = 49322;

// Where a data source or rules file lives. An empty server means the local context, and an empty
// fileName means nothing was chosen yet, so the struct must start zeroed. The choosers write
// straight into these buffers, and each size includes the terminator: server holds at most 30
// characters.
struct ObjectPlace {
  char server[31];
  char application[9];
  char database[9];
  char fileName[ADM_CLIENT_PATH_MAX + 1];  // an object name or a client path
  uint32_t fileType;
};

// The dialog's state: the MDI child, then the data source and the rules file.
struct UpdateDialog {
  HWND child;
  ObjectPlace data;
  ObjectPlace rules;
};

// Fills one table of outside calls. An entry can be null, so callers test it before use.
OutUpdateApi bindDefaults() {
  OutUpdateApi api;
  HMODULE lib = admClientLibrary();
  admBindCall(lib, api.qORScanObject, "qORScanObject");
  admBindCall(lib, api.qORFreeMbrUnknown, "qORFreeMbrUnknown");
  admBindCall(lib, api.QorSetActive, "QorSetActive");
  api.sqlLogin = datGetSqlLogin;
  api.selectDataFile = admSelectDataFile;
  api.selectRulesFile = admSelectRulesFile;
  return api;
}

HWND drawOf(HWND child) { return GetDlgItem(child, OUT_DRAW_WINDOW_ID); }
// The draw window keeps its document pointer in window slot 0. Null comes back for a missing
// window, and libOf turns a null document into a null library in turn.
OutlineDocument *docOf(HWND draw) {
  return draw ? reinterpret_cast<OutlineDocument *>(GetWindowLongPtrA(draw, 0)) : nullptr;
}
HINSTANCE libOf(OutlineDocument *doc) { return doc ? static_cast<HINSTANCE>(doc->resourceLibrary) : nullptr; }

// The scan's list belongs to the client library and goes back through its own call, not through
// outFree or free. A null list or an unbound entry makes this a no-op.
void freeUnknowns(QORMBRUNKNOWN *list) {
  if (list && outUpdateApi().qORFreeMbrUnknown) outUpdateApi().qORFreeMbrUnknown(reinterpret_cast<void *>(static_cast<uintptr_t>(g_hLocalContext)), list);
}

// An empty or null server name selects the local context; anything else gets the context of that
// server.
QORHCTX contextOf(const char *server) {
  return server && server[0] ? admGetServerContext(server) : g_hLocalContext;
}

// A local file shows as its path, a server object as server:application:database:name.
std::string placeText(const ObjectPlace &p) {
  // A backslash marks a client path and wins even when a server is filled in. With server "srv",
  // application "Sales", database "East" and name "products" the result is
  // "srv:Sales:East:products".
  if (admTextFindChar(p.fileName, "\\") || !p.server[0]) return p.fileName;
  return std::string(p.server) + ":" + p.application + ":" + p.database + ":" + p.fileName;
}

// Bytes of a file, -1 when it does not exist.
LONGLONG fileLength(const char *path) {
  // The two 32-bit halves are joined, so sizes past 4 GB stay right: high 1 and low 5 give
  // 4294967301. An empty file gives 0, which callers must keep apart from -1.
  WIN32_FILE_ATTRIBUTE_DATA a;
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &a)) return -1;
  return (static_cast<LONGLONG>(a.nFileSizeHigh) << 32) | a.nFileSizeLow;
}

// Moves a document that read whole into the editor's one, keeping what belongs to the
// editor window (library, menu, window state, options, the object's header, its windows).
void adoptDocument(HWND draw, OutlineDocument *doc, OutlineDocument *fresh) {
  // Must come first: DestroyWindow runs onUnknownsDestroy before it returns, and that handler
  // still reads doc to clear the window handle and enable the menu command again.
  if (doc->unknownMembersWindow) DestroyWindow(static_cast<HWND>(doc->unknownMembersWindow));
  outFreeEditorDocument(draw, doc, 0);
  outFreeAliasTables(doc);
  for (OutlineTimeSeries *&ts : doc->timeSeries) {
    outFree(ts);
    ts = nullptr;
  }
  outFreeOutlineInfo(doc);
  outFree(doc->info);
  doc->info = nullptr;
  outFreeAttributeNames(doc);
  // Taken after the old content is freed and before doc is overwritten. The copy below is made in
  // place, so the pointer held by the draw window, and the doc variables of runUpdate and onOk,
  // remain valid.
  OutlineDocument kept = *doc;
  *doc = *fresh;
  // From here on, everything that belongs to the editor and not to the outline is put back over
  // the values that came from fresh. A new field of that kind in OutlineDocument needs a line
  // here, or an update resets it.
  doc->resourceLibrary = kept.resourceLibrary;
  doc->menu = kept.menu;
  doc->editMode = kept.editMode;
  doc->outlineType = kept.outlineType;
  doc->editor = kept.editor;
  memcpy(doc->confirmOptions, kept.confirmOptions, sizeof doc->confirmOptions);
  memcpy(doc->viewOptions, kept.viewOptions, sizeof doc->viewOptions);
  doc->undo = kept.undo;
  memcpy(doc->findText, kept.findText, sizeof doc->findText);
  memcpy(doc->replaceText, kept.replaceText, sizeof doc->replaceText);
  doc->header = kept.header;
  doc->unknownMembersWindow = nullptr;
  doc->unknownMembersProc = kept.unknownMembersProc;
  // The old list stays attached so that onOk can free it before storing the new one.
  doc->unknownMembers = kept.unknownMembers;
  doc->storageRecommendations = kept.storageRecommendations;
  memcpy(doc->aliasLabel, kept.aliasLabel, sizeof doc->aliasLabel);
  doc->renameFolded = kept.renameFolded;
  doc->selection = kept.selection;
  doc->selectionTail = kept.selectionTail;
  doc->selectionAnchor = kept.selectionAnchor;
  doc->selectionCount = kept.selectionCount;
  doc->releaseEditing = kept.releaseEditing;
  doc->verifyWindow = nullptr;
  doc->verifyDialogProc = kept.verifyDialogProc;
  // Stays null until runUpdate calls outCreateAttrMgr, which must follow this function.
  doc->attributeManager = nullptr;
  // Frees only the outer struct. Its members now belong to doc, so outFreeOutlineDocument here
  // would release the live outline.
  outFree(fresh);
}

// Reads the scanned file into a new document; 0, or the reader's status.
int readBack(const char *path, OutlineDocument **out) {
  *out = nullptr;
  OutlineDocument *fresh = outNewOutlineDocument();
  if (!fresh) return OUT_ERR_MEMORY;
  int sts = outReadOutlineBody(fresh, path, 1);
  // A file that reads without error but yields no root counts as a read failure, because callers
  // use doc->root as a real member.
  if (sts == OUT_OK && !fresh->root) sts = OUT_ERR_READ;
  if (sts != OUT_OK) {
    // The tree is freed first, while the alias table count is still available, and root is cleared
    // so that outFreeOutlineDocument does not meet the freed members.
    outFreeMemberTree(fresh->root, fresh->aliasTables.count);
    fresh->root = nullptr;
    outFreeOutlineDocument(fresh);
    return sts;
  }
  *out = fresh;
  return OUT_OK;
}

// Borrowed pointers for one scan; onOk owns what they point to and must keep it alive until
// runUpdate returns. user and password are null unless the source is SQL.
struct ScanRequest {
  const ObjectPlace *data;
  const ObjectPlace *rules;
  const char *errorFile;
  const char *user;
  const char *password;
};

// The temporary file, the scan under the progress dialog and the read-back. 0 done; 1 the
// outline stayed as it was (a message was shown); 2 the editor must close.
int runUpdate(HWND dlg, HWND child, const ScanRequest &req, QORMBRUNKNOWN **unknowns) {
  HWND draw = drawOf(child);
  OutlineDocument *doc = docOf(draw);
  HINSTANCE lib = libOf(doc);
  const AdmObjectRecord *record = admGetRecord(child);
  char temp[MAX_PATH] = "";
  {
    AdmWaitCursor wait;
    if (!admMakeTempFileName(temp, sizeof temp) || outWriteOutlineFile(doc, doc->root, temp) != OUT_OK) {
      // The name is still empty when making it failed, and then there is no file to remove.
      if (temp[0]) DeleteFileA(temp);
      admMessageBox(dlg, lib, kCannotWrite, 0, MB_ICONEXCLAMATION);
      return 1;
    }
  }
  AdmWaitCursor wait;
  HWND progress = admCreateProgressDialog(g_hwndFrame);
  if (progress) admSetProgressPhase(progress, kProgressPhase);
  // This value stays when the scan entry is not bound; only a status of 0 leads on to the
  // read-back.
  QORSTS st = QOR_STS_NOT_DONE;
  if (outUpdateApi().qORScanObject)
    st = outUpdateApi().qORScanObject(g_hApiInstance, temp, contextOf(req.rules->server), req.rules->application,
                                      req.rules->database, req.rules->fileName, contextOf(req.data->server),
                                      req.data->fileType, req.data->application, req.data->database,
                                      req.data->fileName, unknowns, req.errorFile, req.user, req.password);
  OutlineDocument *fresh = nullptr;
  int readSts = st == 0 ? readBack(temp, &fresh) : 0;
  // The temporary file goes away on success and failure alike, but only after readBack has
  // finished with it.
  DeleteFileA(temp);
  if (progress) admCloseProgressDialog(g_hwndFrame, progress);
  // Up to this point doc has not been changed, which is what lets a failed scan or read-back
  // return 1 with the outline intact.
  if (st != 0 || readSts != OUT_OK) {
    // The editor keeps its outline, undo record and change log.
    admMessageBox(dlg, lib, kCannotUpdate, 0, MB_ICONEXCLAMATION);
    return 1;
  }
  // Read before adoptDocument overwrites them; both are put back further down.
  uint32_t aliasTable = doc->aliasTables.currentTable;
  uint32_t tracking = doc->changeTracking;
  adoptDocument(draw, doc, fresh);
  // The old outline is already gone here, so there is nothing to fall back to and the caller has
  // to close the editor.
  if (outCreateAttrMgr(doc) != 0) return 2;
  outPostLoadHook(doc);
  if (doc->menu)
    CheckMenuItem(static_cast<HMENU>(doc->menu), OUT_CMD_CASE_SENSITIVE,
                  MF_BYCOMMAND | (doc->caseSensitive ? MF_CHECKED : MF_UNCHECKED));
  // The build may leave fewer alias tables than before. With table 3 current and 3 tables now
  // present, valid indexes are 0 to 2, so the choice falls back to table 0.
  doc->aliasTables.currentTable = aliasTable < doc->aliasTables.count ? aliasTable : 0;
  doc->changeTracking = tracking;
  // An outline that does not track changes has no log to keep.
  if (!tracking) outFreeChangeLog(doc);
  doc->changeCount = 0;
  outNameRootAfterDatabase(doc, record ? record->database : "");
  outSetUndoRecord(doc, OUT_UNDO_NONE, nullptr);
  return 0;
}

// Called only after outcome 0. before is the error file's length ahead of the scan, or -1 when
// there was no such file.
void showOutcome(HWND dlg, HWND child, const char *errorFile, LONGLONG before) {
  HWND draw = drawOf(child);
  OutlineDocument *doc = docOf(draw);
  outRefreshDrawWindow(draw);
  if (outEditorHooks().setModified) outEditorHooks().setModified(doc, OUT_MODIFIED_STRUCTURE);
  outGoToMember(draw, doc->root, 1);
  if (!errorFile[0]) return;
  LONGLONG after = fileLength(errorFile);
  // Only growth counts as new errors. A kept file of 120 bytes that is still 120 gives no message,
  // while 300 does. With before at -1 the limit is 0, so a newly made but empty file stays silent.
  if (after > (before < 0 ? 0 : before))
    admMessageBox(dlg, libOf(doc), kUpdateErrors, kUpdateCaption, MB_ICONINFORMATION);
}

UpdateDialog *stateOf(HWND dlg) { return reinterpret_cast<UpdateDialog *>(GetWindowLongPtrA(dlg, DWLP_USER)); }

BOOL onInit(HWND dlg, HWND child) {
  // calloc leaves both places empty, which is how onOk knows that no rules file has been chosen.
  // The block is freed on WM_DESTROY.
  UpdateDialog *s = static_cast<UpdateDialog *>(calloc(1, sizeof(UpdateDialog)));
  if (!s) {
    EndDialog(dlg, IDCANCEL);
    return TRUE;
  }
  s->child = child;
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(s));
  CheckRadioButton(dlg, OUT_UPD_SQL, OUT_UPD_DATA_FILE, OUT_UPD_DATA_FILE);
  admLimitClientPathField(dlg, OUT_UPD_ERROR_FILE);
  char folder[MAX_PATH] = "";
  // The suggested error file is "dimbuild.err" in the client folder, with a backslash added only
  // when the folder lacks one. Without a folder the field stays as it is, and an empty field means
  // no error file.
  if (admGetClientPath(folder, sizeof folder) == 0 && folder[0]) {
    std::string path = folder;
    if (path.back() != '\\') path += '\\';
    path += "dimbuild.err";
    SetDlgItemTextA(dlg, OUT_UPD_ERROR_FILE, path.c_str());
  }
  admCenterWindow(dlg);
  return TRUE;
}

// Only the data file controls depend on the source; the rules file is required for both kinds.
void onSourceKind(HWND dlg, bool sql) {
  EnableWindow(GetDlgItem(dlg, OUT_UPD_DATA_NAME), !sql);
  EnableWindow(GetDlgItem(dlg, OUT_UPD_FIND_DATA), !sql);
}

void onFind(HWND dlg, bool rules) {
  UpdateDialog *s = stateOf(dlg);
  // The chooser fills a scratch copy, so cancelling or an empty name leaves the earlier choice and
  // its text untouched.
  ObjectPlace p = {};
  OutUpdateApi &api = outUpdateApi();
  auto choose = rules ? api.selectRulesFile : api.selectDataFile;
  if (!choose || choose(dlg, s->child, p.server, p.application, p.database, p.fileName, &p.fileType) != 0 ||
      !p.fileName[0])
    return;
  (rules ? s->rules : s->data) = p;
  SetDlgItemTextA(dlg, rules ? OUT_UPD_RULES_NAME : OUT_UPD_DATA_NAME, placeText(p).c_str());
}

// Each failed check returns with the dialog still open, so the user can correct the input. Once
// runUpdate has been called the dialog closes, whatever the outcome.
void onOk(HWND dlg) {
  UpdateDialog *s = stateOf(dlg);
  OutlineDocument *doc = docOf(drawOf(s->child));
  HINSTANCE lib = libOf(doc);
  const bool sql = IsDlgButtonChecked(dlg, OUT_UPD_SQL) == BST_CHECKED;
  if (!s->rules.fileName[0]) {
    admMessageBox(dlg, lib, kNoRules, 0, MB_ICONEXCLAMATION);
    return;
  }
  if (!sql && GetWindowTextLengthA(GetDlgItem(dlg, OUT_UPD_DATA_NAME)) <= 0) {
    admMessageBox(dlg, lib, kNoData, 0, MB_ICONEXCLAMATION);
    return;
  }
  // A path past the client-path limit is refused, never cut.
  std::string typed;
  if (!admReadClientPathField(dlg, OUT_UPD_ERROR_FILE, &typed)) return;
  const char *errorFile = typed.c_str();
  LONGLONG before = -1;
  if (errorFile[0]) {
    if (!admCheckFileName(errorFile)) {
      admMessageBox(dlg, lib, kBadErrorFile, 0, MB_ICONEXCLAMATION);
      SetFocus(GetDlgItem(dlg, OUT_UPD_ERROR_FILE));
      return;
    }
    before = fileLength(errorFile);
    if (before >= 0) {
      // Yes deletes the old file and resets before, so showOutcome reports any content. No keeps
      // the file and its length, so only added text is reported. Cancel goes back to the field.
      int answer = admMessageBox(dlg, lib, kErrorFileExists, 0, MB_YESNOCANCEL | MB_ICONQUESTION);
      if (answer == IDCANCEL) {
        SetFocus(GetDlgItem(dlg, OUT_UPD_ERROR_FILE));
        return;
      }
      if (answer == IDYES) {
        DeleteFileA(errorFile);
        before = -1;
      }
    }
  }
  // A local copy, so switching to SQL for this run does not erase the data file remembered in the
  // dialog state.
  ObjectPlace data = s->data;
  DatSqlLogin login = {};
  if (sql) {
    data = ObjectPlace{};
    data.fileType = kSqlSource;
    const AdmObjectRecord *record = admGetRecord(s->child);
    if (record) {
      // Fills the login with the outline's own server, application and database ahead of the login
      // dialog; lstrcpynA cuts to the buffer size and terminates.
      lstrcpynA(login.server, record->server, sizeof login.server);
      lstrcpynA(login.application, record->application, sizeof login.application);
      lstrcpynA(login.database, record->database, sizeof login.database);
    }
    OutUpdateApi &api = outUpdateApi();
    if (!api.sqlLogin || api.sqlLogin(dlg, &login, 0, 0) != IDOK) {
      datFreeSqlLogin(&login);
      return;
    }
    // The outline's database is made active before an SQL scan. Without a record or a bound entry
    // the call is skipped and this start value is what the test below sees; any nonzero status
    // ends the attempt with the dialog open.
    QORSTS active = QOR_STS_NOT_DONE;
    if (api.QorSetActive && record) {
      HWND progress = admCreateProgressDialog(g_hwndFrame);
      active = api.QorSetActive(admGetServerContext(record->server), record->application, record->database, nullptr);
      if (progress) admCloseProgressDialog(g_hwndFrame, progress);
    }
    if (active) {
      datFreeSqlLogin(&login);
      return;
    }
  }
  ScanRequest req{&data, &s->rules, errorFile, sql ? login.user : nullptr, sql ? login.password : nullptr};
  QORMBRUNKNOWN *unknowns = nullptr;
  int outcome = runUpdate(dlg, s->child, req, &unknowns);
  // Must wait until runUpdate returns, because req.user and req.password point into login.
  datFreeSqlLogin(&login);  // wipes the password
  if (outcome == 2) {
    freeUnknowns(unknowns);
    char text[256] = "";
    LoadStringA(lib, kNoMemoryClose, text, sizeof text);
    MessageBoxA(dlg, text, nullptr, MB_TASKMODAL | MB_ICONSTOP | MB_OK);
    // Posted, not sent, so the editor does not close in the middle of this handler. Ending with
    // IDCANCEL makes outUpdateOutline return without touching the document again.
    PostMessageA(s->child, WM_CLOSE, 0, 0);
    EndDialog(dlg, IDCANCEL);
    return;
  }
  if (outcome == 0) {
    showOutcome(dlg, s->child, errorFile, before);
    // doc is still the right pointer, since the update replaced the content in place. The previous
    // list is freed before the new one takes its slot, and from then on the document owns it.
    freeUnknowns(static_cast<QORMBRUNKNOWN *>(doc->unknownMembers));
    doc->unknownMembers = unknowns;
  } else {
    freeUnknowns(unknowns);
  }
  EndDialog(dlg, IDOK);
}

INT_PTR onCommand(HWND dlg, UINT id) {
  switch (id) {
    case OUT_UPD_SQL: onSourceKind(dlg, true); break;
    case OUT_UPD_DATA_FILE: onSourceKind(dlg, false); break;
    case OUT_UPD_FIND_DATA: onFind(dlg, false); break;
    case OUT_UPD_FIND_RULES: onFind(dlg, true); break;
    case OUT_IDC_HELP: admShowHelp(kUpdateHelp); break;
    case IDOK: onOk(dlg); break;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); break;
    default: return FALSE;
  }
  return TRUE;
}

// ----- The window of unknown members -----

HWND unknownsDraw(HWND dlg) { return reinterpret_cast<HWND>(GetWindowLongPtrA(dlg, DWLP_USER)); }

void enableEditButtons(HWND dlg) {
  // LB_GETSELCOUNT returns a negative value on error, so the test is for more than 0 and not
  // merely for nonzero.
  BOOL any = SendDlgItemMessageA(dlg, OUT_UNK_MEMBERS, LB_GETSELCOUNT, 0, 0) > 0;
  for (int id : {OUT_UNK_CUT, OUT_UNK_COPY, OUT_UNK_DELETE}) EnableWindow(GetDlgItem(dlg, id), any);
}

std::string itemText(HWND list, int index) {
  LRESULT n = SendMessageA(list, LB_GETTEXTLEN, index, 0);
  if (n == LB_ERR) return std::string();
  // LB_GETTEXTLEN leaves out the terminator that LB_GETTEXT writes, hence one extra byte. The
  // reported length may exceed the real one, so the string is cut to what LB_GETTEXT returns.
  std::string text(static_cast<size_t>(n) + 1, '\0');
  n = SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(&text[0]));
  text.resize(n == LB_ERR ? 0 : static_cast<size_t>(n));
  return text;
}

// Returns the selected rows from low to high, an order onDelete depends on. No selection or an
// error gives an empty vector.
std::vector<int> selectedIndexes(HWND list) {
  LRESULT n = SendMessageA(list, LB_GETSELCOUNT, 0, 0);
  std::vector<int> out(n > 0 ? static_cast<size_t>(n) : 0);
  if (n > 0) SendMessageA(list, LB_GETSELITEMS, n, reinterpret_cast<LPARAM>(out.data()));
  return out;
}

BOOL onUnknownsInit(HWND dlg, HWND draw) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(draw));
  // Registers the window with the modeless dialogs; onUnknownsDestroy takes it out again.
  dlgAddModeless(dlg);
  enableEditButtons(dlg);
  admCenterWindow(dlg);
  return TRUE;
}

void onFill(HWND dlg, const QORMBRUNKNOWN *list) {
  HWND box = GetDlgItem(dlg, OUT_UNK_MEMBERS);
  HDC dc = GetDC(box);
  // Widths must be measured in the list box's own font, or the horizontal scroll range would not
  // fit the text. The old font is selected back before the DC is released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(box, WM_GETFONT, 0, 0)));
  LONG widest = 0;
  SendMessageA(box, WM_SETREDRAW, FALSE, 0);
  for (; list; list = list->next) {
    const char *name = list->name ? list->name : "";
    SendMessageA(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    SIZE size = {};
    GetTextExtentPoint32A(dc, name, lstrlenA(name), &size);
    if (size.cx > widest) widest = size.cx;
  }
  SendMessageA(box, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(box, nullptr, TRUE);
  SelectObject(dc, old);
  ReleaseDC(box, dc);
  SendMessageA(box, LB_SETHORIZONTALEXTENT, widest + 8, 0);
  enableEditButtons(dlg);
}

void onCopy(HWND dlg) {
  HWND box = GetDlgItem(dlg, OUT_UNK_MEMBERS);
  std::string text;
  // Names are joined by line breaks with none at the end: "Jan" and "Feb" become "Jan\r\nFeb", 8
  // characters plus the terminator CF_TEXT needs.
  for (int i : selectedIndexes(box)) text += (text.empty() ? "" : "\r\n") + itemText(box, i);
  if (!OpenClipboard(dlg)) return;
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (block) {
    memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    // On success the system owns the block and it must not be freed here; on failure it is still
    // ours.
    if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
  }
  CloseClipboard();
  OutlineDocument *doc = docOf(unknownsDraw(dlg));
  // The clipboard now holds names, so pasting is opened up for a single selected member. The root
  // can take children but no sibling, so that command is grayed for it.
  if (doc && doc->menu && doc->selectionCount == 1 && doc->selection) {
    HMENU menu = static_cast<HMENU>(doc->menu);
    EnableMenuItem(menu, OUT_CMD_PASTE_CHILD, MF_BYCOMMAND | MF_ENABLED);
    bool root = doc->selectionAnchor == doc->root;
    EnableMenuItem(menu, OUT_CMD_PASTE_SIBLING, MF_BYCOMMAND | (root ? MF_GRAYED : MF_ENABLED));
  }
}

// The names left are put back in one pass, so deleting many costs one rebuild of the list.
void onDelete(HWND dlg) {
  HWND box = GetDlgItem(dlg, OUT_UNK_MEMBERS);
  std::vector<int> selected = selectedIndexes(box);
  if (selected.empty()) return;
  LRESULT count = SendMessageA(box, LB_GETCOUNT, 0, 0);
  std::vector<std::string> kept;
  kept.reserve(static_cast<size_t>(count) - selected.size());
  size_t next = 0;
  for (int i = 0; i < count; ++i) {
    // Walks the rows and the ascending selection side by side. With rows A, B, C, D and selection
    // 1 and 3, next moves on at B and D, and A and C are kept.
    if (next < selected.size() && selected[next] == i) {
      ++next;
      continue;
    }
    kept.push_back(itemText(box, i));
  }
  LRESULT top = SendMessageA(box, LB_GETTOPINDEX, 0, 0);
  SendMessageA(box, WM_SETREDRAW, FALSE, 0);
  SendMessageA(box, LB_RESETCONTENT, 0, 0);
  SendMessageA(box, LB_INITSTORAGE, kept.size(), 0);
  for (const std::string &name : kept) SendMessageA(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
  SendMessageA(box, LB_SETTOPINDEX, top, 0);
  SendMessageA(box, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(box, nullptr, TRUE);
  // A list box does not notify its parent of changes made by messages, so the notification is
  // posted by hand; it reaches enableEditButtons, which finds no selection and disables the
  // buttons.
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(OUT_UNK_MEMBERS, LBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
}

BOOL onUnknownsPaint(HWND dlg) {
  // Only the minimized window is painted here, with its icon; otherwise FALSE leaves painting to
  // the dialog manager.
  if (!IsIconic(dlg)) return FALSE;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(dlg, &ps);
  HICON icon = LoadIconA(libOf(docOf(unknownsDraw(dlg))), "VerifyDlgIcon");
  if (icon) DrawIcon(dc, 0, 0, icon);
  EndPaint(dlg, &ps);
  return TRUE;
}

void onUnknownsDestroy(HWND dlg) {
  dlgRemoveModeless(dlg);
  OutlineDocument *doc = docOf(unknownsDraw(dlg));
  // Only the window the document has on record may clear the handle and enable the command again.
  if (!doc || doc->unknownMembersWindow != dlg) return;
  doc->unknownMembersWindow = nullptr;
  if (doc->menu) EnableMenuItem(static_cast<HMENU>(doc->menu), OUT_CMD_UPDATE_OUTLINE, MF_BYCOMMAND | MF_ENABLED);
}

INT_PTR onUnknownsCommand(HWND dlg, UINT id, UINT code) {
  switch (id) {
    case OUT_UNK_MEMBERS:
      if (code == LBN_SELCHANGE) enableEditButtons(dlg);
      break;
    case OUT_UNK_COPY: onCopy(dlg); break;
    case OUT_UNK_DELETE: onDelete(dlg); break;
    case OUT_UNK_CUT:
      // Copy has to run first, since the delete removes the selected rows it reads.
      onCopy(dlg);
      onDelete(dlg);
      break;
    case OUT_IDC_HELP: admShowHelp(kUnknownsHelp); break;
    case IDCANCEL: DestroyWindow(dlg); break;
    default: return FALSE;
  }
  return TRUE;
}

}  // namespace

// Bound once, on the first call, and shared by all callers through a writable reference.
OutUpdateApi &outUpdateApi() {
  static OutUpdateApi api = bindDefaults();
  return api;
}
// A separate copy, so entries replaced through outUpdateApi do not change it and can be restored
// from it.
const OutUpdateApi &outUpdateDefaults() {
  static const OutUpdateApi api = bindDefaults();
  return api;
}

INT_PTR CALLBACK outUpdateDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return onInit(dlg, reinterpret_cast<HWND>(lp));
    case WM_COMMAND: return onCommand(dlg, LOWORD(wp));
    case WM_DESTROY:
      // The dialog state ends here. When its allocation failed the pointer is null, which free
      // accepts.
      free(stateOf(dlg));
      SetWindowLongPtrA(dlg, DWLP_USER, 0);
      return FALSE;
    default: return FALSE;
  }
}

INT_PTR CALLBACK outUnknownsDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return onUnknownsInit(dlg, reinterpret_cast<HWND>(lp));
    case OUTM_UNKNOWNS: onFill(dlg, reinterpret_cast<const QORMBRUNKNOWN *>(lp)); return TRUE;
    case WM_COMMAND: return onUnknownsCommand(dlg, LOWORD(wp), HIWORD(wp));
    case WM_PAINT: return onUnknownsPaint(dlg);
    case WM_CLOSE: DestroyWindow(dlg); return TRUE;
    case WM_DESTROY: onUnknownsDestroy(dlg); return FALSE;
    default: return FALSE;
  }
}

void outUpdateOutline(HWND draw, OutlineDocument *doc, UINT) {
  HWND child = GetParent(draw);
  HINSTANCE lib = libOf(doc);
  if (DialogBoxParamA(lib, "OUT_OUTUPDATE", child, outUpdateDlgProc, reinterpret_cast<LPARAM>(child)) != IDOK)
    return;
  // Fetched again because messages were handled while the dialog was open. The list is null when
  // the update failed or placed every member, and then no window is needed.
  doc = docOf(draw);
  if (!doc || !doc->unknownMembers) return;
  HWND window = static_cast<HWND>(doc->unknownMembersWindow);
  if (window) {
    if (IsIconic(window)) ShowWindow(window, SW_RESTORE);
    SetFocus(window);
  } else {
    window = CreateDialogParamA(lib, "OUT_UNKNOWNS", child, outUnknownsDlgProc, reinterpret_cast<LPARAM>(draw));
    doc->unknownMembersWindow = window;
    doc->unknownMembersProc = reinterpret_cast<void *>(outUnknownsDlgProc);
  }
  if (window) {
    // The command stays grayed while the window is open; onUnknownsDestroy enables it again.
    if (doc->menu) EnableMenuItem(static_cast<HMENU>(doc->menu), OUT_CMD_UPDATE_OUTLINE, MF_BYCOMMAND | MF_GRAYED);
    SendMessageA(window, OUTM_UNKNOWNS, 0, reinterpret_cast<LPARAM>(doc->unknownMembers));
  }
  // SendMessageA returns only after onFill has walked the list, and onFill keeps no pointer to it.
  // The list is also freed when the window could not be created.
  freeUnknowns(static_cast<QORMBRUNKNOWN *>(doc->unknownMembers));
  doc->unknownMembers = nullptr;
}
