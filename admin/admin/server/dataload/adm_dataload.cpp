// The data-load dialog "ADM_DLOADMAIN": target database by server, application and database;
// data files or the SQL source with its log-in; rules and error file; what to do. OK checks
// the choices (adm_dataload_checks.h), fills the request and hands it to the run.
#include "adm_dataload.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "adm_connect.h"
#include "adm_dataload_checks.h"
#include "adm_limtext.h"
#include "adm_main.h"
#include "adm_objects.h"
#include "adm_platform.h"
#include "adm_services.h"
#include "adm_text.h"
#include "adm_transfer.h"
#include "morvath_dataload_ids.h"
#include "morvath_ids.h"
#include "tollrick_dataload_ids.h"

namespace {
const DWORD kHelpContext = 49261;
const int kApplicationEntry = 9;
const int kDatabaseEntry = 18;
const int kDatabaseNameOffset = 9;
const int kFieldLimit = 255;  // the SQL log-in's texts
// A row's text: the path, or server, application, database and name with their colons.
const size_t kRowText = 320;

AdmDataLoadRequest* requestOf(HWND dlg) {
  return reinterpret_cast<AdmDataLoadRequest*>(GetWindowLongPtrA(dlg, DWLP_USER));
}

void post(HWND dlg, int id, int code) {
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

bool checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }

void refuse(HWND dlg, int messageId, int focusId) {
  admMessageBox(dlg, g_hMessageLib, messageId, 0, MB_ICONEXCLAMATION);
  if (focusId) SetFocus(GetDlgItem(dlg, focusId));
}

// The console's out-of-memory text, preloaded at start-up so that it needs no memory.
void showOutOfMemory(HWND owner) { MessageBoxA(owner, g_szDataLoadText2, nullptr, MB_SYSTEMMODAL | MB_ICONHAND); }

void freeList(char* list) {
  if (list && admListApi().QorFree) admListApi().QorFree(g_hApiInstance, list);
}

// The text of the selected entry of a combo box, empty when none or when it does not fit.
void selectedText(HWND box, char* out, size_t size) {
  out[0] = '\0';
  LRESULT at = SendMessageA(box, CB_GETCURSEL, 0, 0);
  if (at < 0) return;
  LRESULT length = SendMessageA(box, CB_GETLBTEXTLEN, at, 0);
  if (length < 0 || static_cast<size_t>(length) >= size) return;
  SendMessageA(box, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(out));
}

AdmDataLoadFile* rowRecord(HWND list, LRESULT at) {
  LRESULT data = SendMessageA(list, LB_GETITEMDATA, at, 0);
  return data == LB_ERR ? nullptr : reinterpret_cast<AdmDataLoadFile*>(data);
}

// Measures rows as they are added (one device context for all of them) and widens the
// list's horizontal extent once at the end.
class RowWidths {
 public:
  explicit RowWidths(HWND list) : list_(list), dc_(GetDC(list)) {
    font_ = reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0));
    if (dc_ && font_) old_ = SelectObject(dc_, font_);
    widest_ = static_cast<int>(SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0));
  }
  ~RowWidths() {
    if (dc_) {
      if (old_) SelectObject(dc_, old_);
      ReleaseDC(list_, dc_);
    }
    SendMessageA(list_, LB_SETHORIZONTALEXTENT, widest_ + 8, 0);
  }
  void Measure(const char* text) {
    SIZE size = {};
    if (dc_ && GetTextExtentPoint32A(dc_, text, static_cast<int>(strlen(text)), &size) && size.cx > widest_)
      widest_ = size.cx;
  }
 private:
  HWND list_;
  HDC dc_;
  HFONT font_ = nullptr;
  HGDIOBJ old_ = nullptr;
  int widest_ = 0;
};

enum class AddResult { added, refused, tooLong, noMemory };
const size_t kNameMax = sizeof(AdmDataLoadFile::name) - 1;
static_assert(kNameMax == ADM_CLIENT_PATH_MAX, "a row holds a client path whole");

// Which rows could not be added, each kind said once afterwards.
struct Refusals {
  bool refused = false;  // the list took no more
  bool tooLong = false;  // a path longer than the file calls take
  void note(AddResult one) {
    refused = refused || one == AddResult::refused;
    tooLong = tooLong || one == AddResult::tooLong;
  }
  void say(HWND dlg) const {
    if (tooLong) admRefuseLongClientPath(dlg);
    if (refused) admMessageBox(dlg, g_hMessageLib, IDS_DLOAD_NAME_REFUSED, 0, MB_ICONEXCLAMATION);
  }
};

// One row: its text and a record of the source; a text the list refuses, or a name longer
// than the record holds, is refused whole.
AddResult addRow(HWND list, const char* text, const char* server, const char* application, const char* database,
                 const char* name, uint32_t type, RowWidths& widths, LRESULT* at) {
  if (strlen(name) > kNameMax) return AddResult::tooLong;
  *at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  if (*at < 0) return AddResult::refused;
  auto* file = static_cast<AdmDataLoadFile*>(memAlloc(sizeof(AdmDataLoadFile), __FILE__, __LINE__));
  if (!file) {
    SendMessageA(list, LB_DELETESTRING, *at, 0);
    return AddResult::noMemory;
  }
  lstrcpynA(file->server, server, sizeof file->server);
  lstrcpynA(file->application, application, sizeof file->application);
  lstrcpynA(file->database, database, sizeof file->database);
  memcpy(file->name, name, strlen(name) + 1);
  file->type = type;
  SendMessageA(list, LB_SETITEMDATA, *at, reinterpret_cast<LPARAM>(file));
  widths.Measure(text);
  return AddResult::added;
}

// The dropped names as rows, in drop order. Every name that cannot be listed is reported
// afterwards; out of memory stops the filling.
AddResult addDroppedNames(HWND dlg, const AdmDataLoadRequest* request, Refusals* refusals) {
  HWND list = GetDlgItem(dlg, IDC_DLOAD_FILES);
  if (!request->fileNames) return AddResult::added;
  RowWidths widths(list);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  AddResult result = AddResult::added;
  for (uint32_t i = 0; i < request->fileCount && result != AddResult::noMemory; ++i) {
    const char* name = request->fileNames[i];
    if (!name) continue;
    LRESULT at = 0;
    AddResult one = addRow(list, name, "", "", "", name, admGetObjectTypeFromFileName(name), widths, &at);
    refusals->note(one);
    if (one == AddResult::noMemory) result = one;
  }
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
  return result;
}

void setDefaultErrorFile(HWND dlg, AdmDataLoadRequest* request) {
  admLimitClientPathField(dlg, IDC_DLOAD_ERROR_FILE);
  // A folder path too long for the request gives no default.
  char folder[512] = "";
  request->errorFile[0] = '\0';
  if (admGetClientPath(folder, sizeof folder) == 0)
    admDataLoadDefaultErrorFile(folder, request->errorFile, sizeof request->errorFile);
  SetDlgItemTextA(dlg, IDC_DLOAD_ERROR_FILE, request->errorFile);
}

BOOL onInitDialog(HWND dlg, AdmDataLoadRequest* request) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(request));
  EnableWindow(GetDlgItem(dlg, IDC_DLOAD_REMOVE), FALSE);
  // The request's server first: a drop names the last log-in's server and its browser's
  // application and database.
  admFillServerCombo(GetDlgItem(dlg, IDC_DLOAD_SERVER), request->server[0] ? request->server : nullptr);
  post(dlg, IDC_DLOAD_SERVER, CBN_SELCHANGE);
  Refusals refusals;
  const AddResult added = addDroppedNames(dlg, request, &refusals);
  SendDlgItemMessageA(dlg, IDC_DLOAD_FILES, LB_SETCURSEL, 0, 0);
  post(dlg, IDC_DLOAD_FILES, LBN_SELCHANGE);
  request->goOnWithoutAsking = 0;
  request->buildDimensions = 0;
  request->loadData = 1;
  request->sqlSource = 0;
  request->useRules = 0;
  CheckDlgButton(dlg, IDC_DLOAD_ASK_GO_ON, BST_CHECKED);
  CheckDlgButton(dlg, IDC_DLOAD_LOAD, BST_CHECKED);
  post(dlg, IDC_DLOAD_LOAD, BN_CLICKED);
  CheckRadioButton(dlg, IDC_DLOAD_SQL, IDC_DLOAD_DATA_FILES, IDC_DLOAD_DATA_FILES);
  post(dlg, IDC_DLOAD_DATA_FILES, BN_CLICKED);
  post(dlg, IDC_DLOAD_USE_RULES, BN_CLICKED);
  admLimitDlgText(dlg, IDC_DLOAD_SQL_USER, kFieldLimit);
  admLimitDlgText(dlg, IDC_DLOAD_SQL_PASSWORD, kFieldLimit);
  setDefaultErrorFile(dlg, request);
  admCenterWindow(dlg);
  if (added == AddResult::noMemory) {
    showOutOfMemory(dlg);
    EndDialog(dlg, 2);
  } else {
    refusals.say(dlg);
  }
  return TRUE;
}

// Entry text of a list the client library returned, at most one name long.
void entryName(const char* list, int entry, int offset, int index, char* out) {
  memcpy(out, list + index * entry + offset, kApplicationEntry);
  out[kApplicationEntry] = '\0';
}

// Selects the entry equal to name, else the first one.
void selectNameOrFirst(HWND box, const char* name) {
  LRESULT at = name[0] ? SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(name))
                       : CB_ERR;
  SendMessageA(box, CB_SETCURSEL, at == CB_ERR ? 0 : at, 0);
}

void onServerChanged(HWND dlg) {
  HWND servers = GetDlgItem(dlg, IDC_DLOAD_SERVER), apps = GetDlgItem(dlg, IDC_DLOAD_APPLICATION);
  LRESULT sel = SendMessageA(servers, CB_GETCURSEL, 0, 0);
  LRESULT data = sel == CB_ERR ? 0 : SendMessageA(servers, CB_GETITEMDATA, sel, 0);
  auto* connection = data == CB_ERR ? nullptr : reinterpret_cast<AdmConnection*>(data);
  SendMessageA(apps, CB_RESETCONTENT, 0, 0);
  if (connection && admListApi().QorListApplications) {
    uint16_t count = 0;
    char* list = nullptr;
    QORSTS st;
    {
      AdmWaitCursor wait;
      st = admListApi().QorListApplications(connection->context, &count, &list);
    }
    for (uint16_t i = 0; st == 0 && list && i < count; ++i) {
      char name[kApplicationEntry + 1];
      entryName(list, kApplicationEntry, 0, i, name);
      SendMessageA(apps, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    freeList(list);
    selectNameOrFirst(apps, requestOf(dlg)->application);
  }
  post(dlg, IDC_DLOAD_APPLICATION, CBN_SELCHANGE);
}

void onApplicationChanged(HWND dlg) {
  char server[31], application[kApplicationEntry + 1];
  selectedText(GetDlgItem(dlg, IDC_DLOAD_SERVER), server, sizeof server);
  selectedText(GetDlgItem(dlg, IDC_DLOAD_APPLICATION), application, sizeof application);
  HWND databases = GetDlgItem(dlg, IDC_DLOAD_DATABASE);
  SendMessageA(databases, CB_RESETCONTENT, 0, 0);
  AdmConnection* connection = server[0] ? admFindConnection(server, nullptr) : nullptr;
  if (!connection || !application[0] || !admListApi().QorListDatabases) return;
  uint16_t count = 0;
  char* list = nullptr;
  QORSTS st;
  {
    AdmWaitCursor wait;
    st = admListApi().QorListDatabases(connection->context, application, &count, &list);
  }
  for (uint16_t i = 0; st == 0 && list && i < count; ++i) {
    char name[kApplicationEntry + 1];
    entryName(list, kDatabaseEntry, kDatabaseNameOffset, i, name);
    SendMessageA(databases, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
  freeList(list);
  selectNameOrFirst(databases, requestOf(dlg)->database);
}

void onFileSelected(HWND dlg) {
  LRESULT sel = SendDlgItemMessageA(dlg, IDC_DLOAD_FILES, LB_GETCURSEL, 0, 0);
  EnableWindow(GetDlgItem(dlg, IDC_DLOAD_REMOVE), sel != LB_ERR);
}

void updateAbortOnError(HWND dlg) {
  EnableWindow(GetDlgItem(dlg, IDC_DLOAD_ABORT_ON_ERROR),
               checked(dlg, IDC_DLOAD_USE_RULES) && checked(dlg, IDC_DLOAD_LOAD));
}

void onSourceClicked(HWND dlg) {
  const bool sql = checked(dlg, IDC_DLOAD_SQL);
  const int fileControls[] = {IDC_DLOAD_FILES_LABEL, IDC_DLOAD_ADD, IDC_DLOAD_FILES, IDC_DLOAD_REMOVE};
  const int sqlControls[] = {IDC_DLOAD_SQL_USER, IDC_DLOAD_SQL_PASSWORD, IDC_DLOAD_SQL_USER_LABEL,
                             IDC_DLOAD_SQL_PASSWORD_LABEL};
  for (int id : fileControls) ShowWindow(GetDlgItem(dlg, id), sql ? SW_HIDE : SW_SHOW);
  for (int id : sqlControls) ShowWindow(GetDlgItem(dlg, id), sql ? SW_SHOW : SW_HIDE);
}

void admUpdateRulesControls(HWND dlg) {
  const BOOL on = checked(dlg, IDC_DLOAD_USE_RULES);
  const int rulesControls[] = {IDC_DLOAD_RULES_NAME, IDC_DLOAD_CHOOSE_RULES, IDC_DLOAD_ERROR_FILE,
                               IDC_DLOAD_ERROR_LABEL};
  for (int id : rulesControls) EnableWindow(GetDlgItem(dlg, id), on);
  updateAbortOnError(dlg);
}

// The browser window that presets the choosers: only when the request names a server.
HWND presetWindow(HWND dlg) { return requestOf(dlg)->server[0] ? admActiveChild() : nullptr; }

void admAddDataFiles(HWND dlg) {
  char server[31] = "", application[9] = "", database[9] = "";
  uint32_t count = 0;
  AdmObjectListEntry* chosen = nullptr;
  // A client file's whole path, kept beside its entry, whose name holds only 120 bytes; the
  // chooser refused a path past the client-path limit.
  std::vector<std::string> paths;
  int result = admSelectDataFiles(dlg, presetWindow(dlg), server, application, database, &count, &chosen, &paths);
  if (result == 8) showOutOfMemory(dlg);
  if (result != 0 || !chosen) {
    admFreeObjectList(&chosen, &count);
    return;
  }
  HWND list = GetDlgItem(dlg, IDC_DLOAD_FILES);
  LRESULT first = LB_ERR;
  Refusals refusals;
  bool noMemory = false;
  {
    RowWidths widths(list);
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    for (uint32_t i = 0; i < count && !noMemory; ++i) {
      const char* name = i < paths.size() && !paths[i].empty() ? paths[i].c_str() : chosen[i].name;
      char text[kRowText];
      admDataLoadSourceText(server, application, database, name, g_pszClientLabel, text, sizeof text);
      LRESULT at = LB_ERR;
      AddResult one = addRow(list, text, server, application, database, name, chosen[i].objectType, widths, &at);
      if (one == AddResult::added && first == LB_ERR) first = at;
      refusals.note(one);
      noMemory = one == AddResult::noMemory;
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
  }
  admFreeObjectList(&chosen, &count);
  if (first != LB_ERR) SendMessageA(list, LB_SETCURSEL, first, 0);
  post(dlg, IDC_DLOAD_FILES, LBN_SELCHANGE);
  if (noMemory) showOutOfMemory(dlg);
  else refusals.say(dlg);
}

void onRemoveFile(HWND dlg) {
  HWND list = GetDlgItem(dlg, IDC_DLOAD_FILES);
  LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (at == LB_ERR) return;
  memFree(rowRecord(list, at), __FILE__, __LINE__);
  SendMessageA(list, LB_DELETESTRING, at, 0);
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  post(dlg, IDC_DLOAD_FILES, LBN_SELCHANGE);
}

void admDataLoadConnect(HWND dlg) {
  char server[31];
  HWND box = GetDlgItem(dlg, IDC_DLOAD_SERVER);
  selectedText(box, server, sizeof server);
  if (admLogin(dlg, server, nullptr) != 0) return;
  admFillServerCombo(box, nullptr);
  if (!g_currentConnection) return;
  LRESULT at = SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(g_currentConnection->server));
  if (at != CB_ERR) SendMessageA(box, CB_SETCURSEL, at, 0);
  post(dlg, IDC_DLOAD_SERVER, CBN_SELCHANGE);
}

void admChooseDataLoadRules(HWND dlg) {
  char server[31] = "", application[9] = "", database[9] = "", file[ADM_CLIENT_PATH_MAX + 1] = "";
  uint32_t type = 0;
  int result = admSelectRulesFile(dlg, presetWindow(dlg), server, application, database, file, &type);
  if (result == 8) showOutOfMemory(dlg);
  if (result != 0) return;
  AdmDataLoadRequest* request = requestOf(dlg);
  lstrcpynA(request->rulesServer, server, sizeof request->rulesServer);
  lstrcpynA(request->rulesApplication, application, sizeof request->rulesApplication);
  lstrcpynA(request->rulesDatabase, database, sizeof request->rulesDatabase);
  lstrcpynA(request->rulesFile, file, sizeof request->rulesFile);
  request->rulesType = type;
  char text[kRowText];
  admDataLoadSourceText(server, application, database, file, g_pszClientLabel, text, sizeof text);
  SetDlgItemTextA(dlg, IDC_DLOAD_RULES_NAME, text);
}

// OK: the checks, the error file, the request, the run.
void admAcceptDataLoad(HWND dlg);

INT_PTR onCommand(HWND dlg, int id, int code) {
  switch (id) {
    case IDOK: admAcceptDataLoad(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, 2); return TRUE;
    case IDC_DLOAD_SERVER: if (code == CBN_SELCHANGE) onServerChanged(dlg); return TRUE;
    case IDC_DLOAD_APPLICATION: if (code == CBN_SELCHANGE) onApplicationChanged(dlg); return TRUE;
    case IDC_DLOAD_FILES: if (code == LBN_SELCHANGE) onFileSelected(dlg); return TRUE;
    case IDC_DLOAD_ADD: admAddDataFiles(dlg); return TRUE;
    case IDC_DLOAD_REMOVE: onRemoveFile(dlg); return TRUE;
    case IDC_DLOAD_CONNECT: admDataLoadConnect(dlg); return TRUE;
    case IDC_DLOAD_LOAD: updateAbortOnError(dlg); return TRUE;
    case IDC_DLOAD_SQL: case IDC_DLOAD_DATA_FILES: onSourceClicked(dlg); return TRUE;
    case IDC_DLOAD_USE_RULES: admUpdateRulesControls(dlg); return TRUE;
    case IDC_DLOAD_CHOOSE_RULES: admChooseDataLoadRules(dlg); return TRUE;
    case IDC_DLOAD_HELP: admShowHelp(kHelpContext); return TRUE;
    default: return FALSE;
  }
}

void onDestroy(HWND dlg) {
  HWND list = GetDlgItem(dlg, IDC_DLOAD_FILES);
  LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    memFree(rowRecord(list, i), __FILE__, __LINE__);
    SendMessageA(list, LB_SETITEMDATA, i, 0);
  }
}

// ---- Accepting ----

// The trimmed text of the error-file field, the value the request takes; empty when it does
// not fit whole (admAcceptDataLoad refuses that first).
void errorFieldText(HWND dlg, char* out, size_t size) {
  out[0] = '\0';
  if (admTextCopyField(out, size, admGetDlgText(dlg, IDC_DLOAD_ERROR_FILE).c_str()) == ADM_FIELD_FITS) admTrimSpaces(out);
}

// The error file and the SQL log-in, when they are used, fit their fields whole.
bool dloadTextFieldsFit(HWND dlg) {
  if (checked(dlg, IDC_DLOAD_USE_RULES) && !admReadClientPathField(dlg, IDC_DLOAD_ERROR_FILE, nullptr)) return false;
  if (!checked(dlg, IDC_DLOAD_SQL)) return true;
  for (int id : {IDC_DLOAD_SQL_USER, IDC_DLOAD_SQL_PASSWORD}) {
    std::string text = admGetDlgText(dlg, id);
    const bool fits = admTextCheckField(text.data(), text.size(), kFieldLimit) == ADM_FIELD_FITS;
    if (!text.empty()) SecureZeroMemory(&text[0], text.size());
    if (!fits) {
      admRefuseDlgText(dlg, id);
      return false;
    }
  }
  return true;
}

struct Refusal {
  int message;
  int focus;
};
const Refusal kRefusals[] = {
    {0, 0},
    {IDS_DLOAD_NO_DATABASE, IDC_DLOAD_DATABASE},
    {IDS_DLOAD_NO_FILES, IDC_DLOAD_ADD},
    {IDS_DLOAD_BAD_FILE_TYPE, IDC_DLOAD_FILES},
    {IDS_DLOAD_NO_RULES, IDC_DLOAD_CHOOSE_RULES},
    {IDS_DLOAD_BUILD_NEEDS_RULES, IDC_DLOAD_USE_RULES},
    {IDS_DLOAD_SQL_NEEDS_RULES, IDC_DLOAD_USE_RULES},
    {IDS_DLOAD_NEED_ERROR_FILE, IDC_DLOAD_ERROR_FILE},
    {IDS_DLOAD_NOTHING_TO_DO, IDC_DLOAD_LOAD},
};

// Checks 1 to 8; false after showing the first refusal.
bool passesChecks(HWND dlg) {
  HWND list = GetDlgItem(dlg, IDC_DLOAD_FILES);
  LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  if (count < 0) count = 0;
  uint32_t* types = count ? static_cast<uint32_t*>(memAlloc(count * sizeof(uint32_t), __FILE__, __LINE__)) : nullptr;
  if (count && !types) {
    showOutOfMemory(dlg);
    return false;
  }
  for (LRESULT i = 0; i < count; ++i) {
    const AdmDataLoadFile* file = rowRecord(list, i);
    types[i] = file ? file->type : 0;
  }
  char errorFile[ADM_CLIENT_PATH_MAX + 1];
  errorFieldText(dlg, errorFile, sizeof errorFile);
  AdmDataLoadChoices choices = {};
  choices.databaseSelected = SendDlgItemMessageA(dlg, IDC_DLOAD_DATABASE, CB_GETCURSEL, 0, 0) != CB_ERR;
  choices.dataFiles = checked(dlg, IDC_DLOAD_DATA_FILES);
  choices.rowCount = static_cast<size_t>(count);
  choices.rowTypes = types;
  choices.useRules = checked(dlg, IDC_DLOAD_USE_RULES);
  choices.rulesChosen = requestOf(dlg)->rulesFile[0] != '\0';
  choices.buildDimensions = checked(dlg, IDC_DLOAD_BUILD);
  choices.loadData = checked(dlg, IDC_DLOAD_LOAD);
  choices.askToGoOn = checked(dlg, IDC_DLOAD_ASK_GO_ON);
  // The error file the run would get: the field's text, and only with rules.
  choices.errorFileGiven = choices.useRules && errorFile[0] != '\0';
  size_t row = 0;
  AdmDataLoadCheck check = admDataLoadFirstRefusal(choices, &row);
  memFree(types, __FILE__, __LINE__);
  if (check == ADM_DLOAD_OK) return true;
  if (check == ADM_DLOAD_BAD_FILE_TYPE) {
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    post(dlg, IDC_DLOAD_FILES, LBN_SELCHANGE);
  }
  int focus = kRefusals[check].focus;
  // Without rules the error-file field is off: the way to an error file is the rules box.
  if (check == ADM_DLOAD_NO_ERROR_FILE && !choices.useRules) focus = IDC_DLOAD_USE_RULES;
  refuse(dlg, kRefusals[check].message, focus);
  return false;
}

// The error file of a run with rules: a name that cannot be a file is refused, an existing
// file is deleted or kept as the user says. False when the dialog stays open.
bool acceptErrorFile(HWND dlg, const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  const bool directory = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  if (directory || !admCheckFileName(path)) {
    refuse(dlg, IDS_DLOAD_BAD_ERROR_FILE, IDC_DLOAD_ERROR_FILE);
    return false;
  }
  if (attributes == INVALID_FILE_ATTRIBUTES) return true;
  int answer = admMessageBox(dlg, g_hMessageLib, IDS_DLOAD_ERROR_FILE_EXISTS, IDS_DLOAD_ERROR_FILE_CAPTION,
                             MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDCANCEL) {
    SetFocus(GetDlgItem(dlg, IDC_DLOAD_ERROR_FILE));
    return false;
  }
  // A file that cannot be deleted (read-only, in use) cannot serve as a fresh error file.
  if (answer == IDYES && !DeleteFileA(path)) {
    refuse(dlg, IDS_DLOAD_BAD_ERROR_FILE, IDC_DLOAD_ERROR_FILE);
    return false;
  }
  return true;
}

// Replaces a heap copy of a log-in text, wiping the old one first.
void wipeAndFree(char** text) {
  if (*text) {
    SecureZeroMemory(*text, strlen(*text));
    memFree(*text, __FILE__, __LINE__);
    *text = nullptr;
  }
}

// The SQL log-in into the request; false when there is no memory for it.
bool takeSqlLogin(HWND dlg, AdmDataLoadRequest* request) {
  wipeAndFree(&request->sqlUser);
  wipeAndFree(&request->sqlPassword);
  char user[kFieldLimit + 1] = "", password[kFieldLimit + 1] = "";
  for (auto field : {std::make_pair(IDC_DLOAD_SQL_USER, user), std::make_pair(IDC_DLOAD_SQL_PASSWORD, password)}) {
    std::string text = admGetDlgText(dlg, field.first);
    admTextCopyField(field.second, kFieldLimit + 1, text.c_str());
    if (!text.empty()) SecureZeroMemory(&text[0], text.size());
  }
  request->sqlUser = memStrDup(user, __FILE__, __LINE__);
  request->sqlPassword = memStrDup(password, __FILE__, __LINE__);
  const bool ok = (request->sqlUser || !user[0]) && (request->sqlPassword || !password[0]);
  SecureZeroMemory(user, sizeof user);
  SecureZeroMemory(password, sizeof password);
  if (!ok) {
    wipeAndFree(&request->sqlUser);
    wipeAndFree(&request->sqlPassword);
  }
  return ok;
}

void admAcceptDataLoad(HWND dlg) {
  if (!dloadTextFieldsFit(dlg) || !passesChecks(dlg)) return;
  AdmDataLoadRequest* request = requestOf(dlg);
  request->abortOnError = IsWindowEnabled(GetDlgItem(dlg, IDC_DLOAD_ABORT_ON_ERROR)) &&
                          checked(dlg, IDC_DLOAD_ABORT_ON_ERROR);
  request->errorFile[0] = '\0';
  if (checked(dlg, IDC_DLOAD_USE_RULES)) {
    char errorFile[sizeof request->errorFile];
    errorFieldText(dlg, errorFile, sizeof errorFile);
    if (errorFile[0] && !request->abortOnError && !acceptErrorFile(dlg, errorFile)) return;
    memcpy(request->errorFile, errorFile, sizeof errorFile);
    request->useRules = 1;
  } else {
    request->useRules = 0;
  }
  request->goOnWithoutAsking = checked(dlg, IDC_DLOAD_ASK_GO_ON) ? 0 : 1;
  request->buildDimensions = checked(dlg, IDC_DLOAD_BUILD);
  request->loadData = checked(dlg, IDC_DLOAD_LOAD);
  request->sqlSource = checked(dlg, IDC_DLOAD_SQL);
  if (request->sqlSource && !takeSqlLogin(dlg, request)) {
    showOutOfMemory(dlg);
    return;
  }
  selectedText(GetDlgItem(dlg, IDC_DLOAD_SERVER), request->server, sizeof request->server);
  selectedText(GetDlgItem(dlg, IDC_DLOAD_APPLICATION), request->application, sizeof request->application);
  selectedText(GetDlgItem(dlg, IDC_DLOAD_DATABASE), request->database, sizeof request->database);
  if (admDataLoadApi().run(GetDlgItem(dlg, IDC_DLOAD_FILES), request) == 0) EndDialog(dlg, 1);
}

}  // namespace

AdmDataLoadApi& admDataLoadApi() {
  static AdmDataLoadApi api;
  return api;
}

INT_PTR CALLBACK admDataLoadDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return onInitDialog(dlg, reinterpret_cast<AdmDataLoadRequest*>(lp));
    case WM_COMMAND: return onCommand(dlg, LOWORD(wp), HIWORD(wp));
    case WM_DESTROY: onDestroy(dlg); return FALSE;
    default: return FALSE;
  }
}
