// The run of an accepted data-load request: the target database made active once, the
// dimension build file by file (or from the SQL source), then the data load with the go-on
// question after a failing file, and the completion lists of what was done, done with errors
// and not done. Every client-library call blocks on the GUI thread under the progress dialog.
#include <cstdio>
#include <cstring>
#include <string>

#include "adm_dataload.h"
#include "adm_editor.h"
#include "adm_main.h"
#include "adm_objects.h"
#include "adm_platform.h"
#include "adm_progress.h"
#include "adm_text.h"
#include "morvath_dataload_ids.h"
#include "tollrick_dataload_ids.h"

namespace {

const DWORD kCompleteHelp = 49262;
const int kPhaseLoad = 2, kPhaseBuild = 6;
// A question names a client file by its whole path.
const size_t kQuestionFormat = 200, kQuestionName = ADM_CLIENT_PATH_MAX, kQuestion = 500, kCaption = 40;
const size_t kProgressText = 400, kRowText = 300;

char* copyOf(const char* text) { return text ? memStrDup(text, __FILE__, __LINE__) : nullptr; }

void freeCopies(AdmObjectDef* def) {
  for (char** text : {&def->application, &def->database, &def->fileName}) {
    if (*text) memFree(*text, __FILE__, __LINE__);
    *text = nullptr;
  }
}

AdmObjectDef sqlDefinition(QORHCTX context) { return AdmObjectDef{context, ADM_SQL_SOURCE_TYPE, nullptr, nullptr, nullptr}; }

// A client file goes to the local context by its path alone, so that the library names it by
// that path; a server object by application, database and name.
AdmObjectDef objectDefinition(const char* server, uint32_t type, const char* application, const char* database,
                              const char* name) {
  const bool client = !server[0];
  return AdmObjectDef{admGetServerContext(server), type, copyOf(client ? "" : application),
                      copyOf(client ? "" : database), copyOf(name)};
}

AdmObjectDef rowDefinition(const AdmDataLoadFile& row) {
  return objectDefinition(row.server, row.type, row.application, row.database, row.name);
}

AdmDataLoadFile* rowAt(HWND list, LRESULT i) {
  LRESULT data = SendMessageA(list, LB_GETITEMDATA, i, 0);
  return data == LB_ERR ? nullptr : reinterpret_cast<AdmDataLoadFile*>(data);
}

// The path of a client file, else application, database and name joined by colons; cut at
// a whole character to size - 1 bytes.
void displayName(const char* server, const char* application, const char* database, const char* name, char* out,
                 size_t size) {
  char text[300 + 20];
  if (!server || !server[0] || (!application[0] && !database[0]))
    snprintf(text, sizeof text, "%s", name ? name : "");
  else
    snprintf(text, sizeof text, "%s:%s:%s", application, database, name ? name : "");
  size_t n = admTextFit(text, strlen(text), size - 1);
  memcpy(out, text, n);
  out[n] = '\0';
}

void loadText(int id, char* out, size_t size) {
  if (!LoadStringA(g_hMessageLib, id, out, static_cast<int>(size))) out[0] = '\0';
}

void ensureProgress(HWND dialog, HWND* progress, int phase) {
  if (!*progress) *progress = admCreateProgressDialog(dialog);
  admSetProgressPhase(*progress, phase);
}

void closeProgress(HWND dialog, HWND* progress) {
  if (*progress) admCloseProgressDialog(dialog, *progress);
  *progress = nullptr;
}

// The error file's length in bytes; 0 when it cannot be read.
uint64_t fileLength(const char* path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!path || !path[0] || !GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return 0;
  return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Yes to go on after a failing file; the display name is the question's one argument.
bool askToGoOn(HWND dialog, const AdmDataLoadFile& row) {
  char format[kQuestionFormat], caption[kCaption], name[kQuestionName + 1], question[kQuestion];
  loadText(IDS_DLOAD_GO_ON, format, sizeof format);
  loadText(IDS_DLOAD_GO_ON_CAPTION, caption, sizeof caption);
  displayName(row.server, row.application, row.database, row.name, name, sizeof name);
  admFormatOne(question, sizeof question, format, name);
  return MessageBoxA(dialog, question, caption, MB_YESNO | MB_ICONQUESTION) != IDNO;
}

// The count of refused records, the first one's reason and whether the load stopped at its
// first error, into the row.
void noteRefusals(AdmDataLoadFile& row, const QORMBRERR* memberErrors, bool stopped) {
  row.stopped = stopped;
  row.refusedRecords = 0;
  row.firstReason[0] = '\0';
  for (const QORMBRERR* e = memberErrors; e; e = e->next) ++row.refusedRecords;
  const char* reason = memberErrors && memberErrors->reason ? memberErrors->reason : "";
  const size_t length = strlen(reason), room = sizeof row.firstReason - 1;
  if (length <= room) {
    memcpy(row.firstReason, reason, length + 1);
    return;
  }
  const size_t kept = admTextFit(reason, length, room - 3);
  memcpy(row.firstReason, reason, kept);
  memcpy(row.firstReason + kept, "...", 4);
}

// A row's line in a completion list: its display name, and for a load that loaded nothing
// why: no records, every record refused or a stop at the first error, with the count of the
// records refused and the first reason (the texts take name, count and reason in that order,
// as many as each needs).
std::string completeText(const AdmDataLoadFile& row, uint32_t result) {
  char name[kRowText + 1];
  displayName(row.server, row.application, row.database, row.name, name, sizeof name);
  if (result != ADM_LOAD_NOTHING_LOADED) return name;
  char format[kQuestionFormat], text[sizeof name + kQuestionFormat + sizeof row.firstReason + 16];
  const int id = row.stopped ? IDS_DLOAD_STOPPED_FIRST : row.refusedRecords ? IDS_DLOAD_NOTHING_LOADED
                                                                           : IDS_DLOAD_NO_RECORDS;
  loadText(id, format, sizeof format);
  snprintf(text, sizeof text, format, name, static_cast<unsigned>(row.refusedRecords), row.firstReason);
  return text;
}

// The completion dialog's pair.
struct CompleteLists {
  HWND fileList;
  int mode;  // 1 load, 2 build
};

void addRow(HWND list, const char* text, int* widest) {
  SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  HDC dc = GetDC(list);
  HFONT old = static_cast<HFONT>(SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0))));
  SIZE size = {0, 0};
  GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), &size);
  SelectObject(dc, old);
  ReleaseDC(list, dc);
  if (size.cx + 8 > *widest) *widest = size.cx + 8;
}

BOOL onCompleteInit(HWND dlg, const CompleteLists* pair) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(pair));
  admCenterWindow(dlg);
  int widest[3] = {0, 0, 0};
  const LRESULT count = SendMessageA(pair->fileList, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const AdmDataLoadFile* row = rowAt(pair->fileList, i);
    if (!row) continue;
    const uint32_t result = pair->mode == 1 ? row->loadResult : row->buildResult;
    const int slot = result >= 2 ? 2 : result == 1 ? 1 : 0;
    addRow(GetDlgItem(dlg, IDC_LDCOMPLETE_DONE + slot), completeText(*row, result).c_str(), &widest[slot]);
  }
  for (int slot = 0; slot < 3; ++slot)
    SendDlgItemMessageA(dlg, IDC_LDCOMPLETE_DONE + slot, LB_SETHORIZONTALEXTENT, widest[slot], 0);
  return TRUE;
}

BOOL onCompleteCommand(HWND dlg, int id) {
  switch (id) {
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
    case IDC_LDCOMPLETE_HELP: admShowHelp(kCompleteHelp); return TRUE;
    default: return FALSE;
  }
}

void showComplete(HWND owner, HWND fileList, int mode) {
  if (SendMessageA(fileList, LB_GETCOUNT, 0, 0) <= 0) return;
  CompleteLists pair{fileList, mode};
  DialogBoxParamA(g_hDialogLib, mode == 1 ? TOLLRICK_DLG_LOADCOMPLETE : TOLLRICK_DLG_BUILDCOMPLETE, owner,
                  admLoadCompleteDlgProc, reinterpret_cast<LPARAM>(&pair));
}

}  // namespace

AdmDataLoadRunApi& admDataLoadRunApi() {
  static AdmDataLoadRunApi api;
  static bool bound = false;
  if (!bound) {
    bound = true;
    HMODULE lib = admClientLibrary();
    admBindCall(lib, api.QorSetActive, "QorSetActive");
    admBindCall(lib, api.QorBuildDimension, "QorBuildDimension");
    admBindCall(lib, api.QorImport, "QorImport");
    admBindCall(lib, api.qORWriteMbrErr, "qORWriteMbrErr");
    admBindCall(lib, api.QorFreeMbrErr, "QorFreeMbrErr");
  }
  return api;
}

QORSTS admBuildDimensionFile(HWND dialog, HWND* progress, AdmDataLoadRequest* request, AdmObjectDef* rules,
                             AdmObjectDef* data, QORSQLLOGIN* sqlLogin, uint32_t* buildResult) {
  AdmDataLoadRunApi& api = admDataLoadRunApi();
  ensureProgress(dialog, progress, kPhaseBuild);
  const QORHCTX context = admGetServerContext(request->server);
  SetActiveWindow(dialog);
  // Sizes in 64 bits: an error file past 2 GB still compares right.
  const uint64_t before = fileLength(request->errorFile);
  QORSTS status = api.QorBuildDimension ? api.QorBuildDimension(context, rules, data, sqlLogin, request->errorFile)
                                        : QOR_STS_NOT_DONE;
  if (buildResult) *buildResult = status ? 2 : fileLength(request->errorFile) > before ? 1 : 0;
  freeCopies(data);
  return status;
}

QORSTS admImportDataFile(HWND dialog, HWND* progress, AdmDataLoadRequest* request, AdmObjectDef* rules,
                         AdmObjectDef* data, QORSQLLOGIN* sqlLogin, QORHCTX context, uint32_t* loadResult,
                         bool* noErrorFile, AdmDataLoadFile* row) {
  AdmDataLoadRunApi& api = admDataLoadRunApi();
  AdmWaitCursor wait;
  ensureProgress(dialog, progress, kPhaseLoad);
  char first[200], source[kRowText + 1], text[kProgressText + 1];
  loadText(IDS_DLOAD_PROGRESS_LOADING, first, sizeof first);
  if (data->objectType == ADM_SQL_SOURCE_TYPE)
    loadText(IDS_DLOAD_PROGRESS_SQL, source, sizeof source);
  else
    displayName(data->context == g_hLocalContext ? "" : request->server, data->application ? data->application : "",
                data->database ? data->database : "", data->fileName, source, sizeof source);
  snprintf(text, sizeof text, "%s\n%s", first, source);
  text[admTextFit(text, strlen(text), kProgressText)] = '\0';
  admSetProgressText(*progress, text);

  QORMBRERR* memberErrors = nullptr;
  const bool useRules = request->useRules != 0;
  QORSTS status = api.QorImport ? api.QorImport(context, useRules ? rules : nullptr, data, &memberErrors, sqlLogin,
                                                static_cast<uint16_t>(request->abortOnError))
                                : QOR_STS_NOT_DONE;
  // A load that took no record is a kind of its own: nothing came of it, and any refused
  // records still go to the error file. With rules and abort on error it stopped at its first
  // error.
  const bool nothingLoaded = status == QOR_STS_NOTHING_LOADED;
  const bool stopped = nothingLoaded && memberErrors && useRules && request->abortOnError;
  if (loadResult) {
    // Refused records make the file done with errors, and so does a load stopped at one
    // after records before it loaded; a file refused or unreadable as a whole is not done.
    if (nothingLoaded) *loadResult = ADM_LOAD_NOTHING_LOADED;
    else if (status) *loadResult = status == QOR_STS_IMPORT_ABORTED ? 1 : 2;
    else *loadResult = memberErrors ? 1 : 0;
  }
  if (row) noteRefusals(*row, memberErrors, stopped);
  freeCopies(data);
  if ((status == 0 || nothingLoaded) && memberErrors) {
    if (request->errorFile[0]) {
      const QORSTS written = api.qORWriteMbrErr
                                 ? api.qORWriteMbrErr(g_hLocalContext, request->errorFile, memberErrors, 1)
                                 : QOR_STS_NOT_DONE;
      if (written) status = written;
    } else if (noErrorFile) {
      *noErrorFile = true;
    }
  }
  if (memberErrors && api.QorFreeMbrErr) api.QorFreeMbrErr(context, memberErrors);
  return status;
}

int admRunDataLoad(HWND fileList, AdmDataLoadRequest* request) {
  AdmDataLoadRunApi& api = admDataLoadRunApi();
  const HWND dialog = GetParent(fileList);
  const LRESULT rows = SendMessageA(fileList, LB_GETCOUNT, 0, 0);
  const bool sql = request->sqlSource != 0;
  if (rows <= 0 && !sql) return 0;
  const QORHCTX context = admGetServerContext(request->server);
  if (!context) return 0;

  AdmObjectDef rules = {0, 0, nullptr, nullptr, nullptr};
  if (request->useRules)
    rules = objectDefinition(request->rulesServer, request->rulesType, request->rulesApplication,
                             request->rulesDatabase, request->rulesFile);
  QORSQLLOGIN login{request->sqlUser, request->sqlPassword};
  QORSQLLOGIN* sqlLogin = sql ? &login : nullptr;
  HWND progress = nullptr;
  HCURSOR cursor = GetCursor();
  QORSTS status = 0;
  bool buildRan = false, noErrorFile = false;
  uint16_t access = 0;

  if (request->buildDimensions) {
    ensureProgress(dialog, &progress, kPhaseLoad);
    SetCursor(LoadCursor(nullptr, IDC_WAIT));
    status = api.QorSetActive ? api.QorSetActive(context, request->application, request->database, &access)
                              : QOR_STS_NOT_DONE;
    buildRan = true;
    if (!sql) {
      for (LRESULT i = 0; i < rows && status == 0; ++i) {
        AdmDataLoadFile* row = rowAt(fileList, i);
        if (!row) break;
        AdmObjectDef data = rowDefinition(*row);
        admBuildDimensionFile(dialog, &progress, request, &rules, &data, nullptr, &row->buildResult);
      }
    } else if (status == 0) {
      AdmObjectDef data = sqlDefinition(context);
      status = admBuildDimensionFile(dialog, &progress, request, &rules, &data, sqlLogin, nullptr);
    }
  }

  if (request->loadData && status == 0) {
    if (!buildRan) {
      ensureProgress(dialog, &progress, kPhaseLoad);
      SetCursor(LoadCursor(nullptr, IDC_WAIT));
      status = api.QorSetActive ? api.QorSetActive(context, request->application, request->database, &access)
                                : QOR_STS_NOT_DONE;
    }
    if (status == 0 && sql) {
      AdmObjectDef data = sqlDefinition(context);
      status = admImportDataFile(dialog, &progress, request, &rules, &data, sqlLogin, context, nullptr, &noErrorFile);
    } else if (status == 0) {
      for (LRESULT i = 0; i < rows && status == 0; ++i) {
        AdmDataLoadFile* row = rowAt(fileList, i);
        if (!row) break;
        AdmObjectDef data = rowDefinition(*row);
        status = admImportDataFile(dialog, &progress, request, &rules, &data, nullptr, context, &row->loadResult,
                                   &noErrorFile, row);
        if (status == 0) continue;
        status = 0;
        if (request->goOnWithoutAsking || i == rows - 1) continue;
        closeProgress(dialog, &progress);
        if (askToGoOn(dialog, *row)) continue;
        for (LRESULT later = i + 1; later < rows; ++later)
          if (AdmDataLoadFile* rest = rowAt(fileList, later)) rest->loadResult = 2;
        break;
      }
    }
  }

  closeProgress(dialog, &progress);
  freeCopies(&rules);
  // Refused records without an error file are said once per run.
  if (noErrorFile) admMessageBox(dialog, g_hMessageLib, IDS_DLOAD_REJECTS_UNWRITTEN, IDS_DLOAD_SQL_CAPTION, MB_ICONWARNING);
  if (request->buildDimensions && !sql && status == 0) admShowDimBuildComplete(dialog, fileList);
  if (request->loadData) {
    if (!sql && status == 0) admShowDataLoadComplete(dialog, fileList);
    else if (sql)
      admMessageBox(dialog, g_hMessageLib, status == 0 ? IDS_DLOAD_SQL_DONE : IDS_DLOAD_SQL_FAILED,
                    IDS_DLOAD_SQL_CAPTION, MB_ICONINFORMATION);
  }
  SetCursor(cursor);
  return static_cast<int>(status);
}

void admShowDataLoadComplete(HWND owner, HWND fileList) { showComplete(owner, fileList, 1); }
void admShowDimBuildComplete(HWND owner, HWND fileList) { showComplete(owner, fileList, 2); }

INT_PTR CALLBACK admLoadCompleteDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return onCompleteInit(dlg, reinterpret_cast<const CompleteLists*>(lp));
    case WM_COMMAND: return onCompleteCommand(dlg, LOWORD(wp));
    default: return FALSE;
  }
}
