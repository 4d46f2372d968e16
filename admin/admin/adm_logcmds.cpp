// The log commands of the console (view and delete the server log or an application log),
// the "LOG_DATE" dialog that chooses the whole log or a date, and the time format routines.
#include <cstring>

#include "adm_connect.h"
#include "adm_entry.h"
#include "adm_platform.h"
#include "adm_transfer.h"
#include "adm_viewer.h"
#include "morvath_viewer_ids.h"
#include "pics32.h"
#include "tollrick_ids.h"
#include "tollrick_viewer_ids.h"

namespace {
const DWORD kHelpServerLogDate = 0xC0CC;
const DWORD kHelpApplicationLogDate = 0xC061;

// The active server browser on a server with an application selected, else null.
// The date the user chose, or false when the dialog was cancelled.
bool askLogDate(HWND owner, uint32_t mode, uint32_t* date) {
  // The date starts as 0, which stands for the whole log, and onLogDateOk is what changes it.
  // After a cancel the caller therefore gets 0 together with false.
  AdmLogDateRequest request = {0, mode};
  INT_PTR answer = DialogBoxParamA(g_hDialogLib, TOLLRICK_DLG_LOGDATE, owner, admLogDateDlgProc,
                                   reinterpret_cast<LPARAM>(&request));
  *date = request.date;
  // OK ends the dialog with 1 and Cancel with 2; a dialog that could not be created returns
  // neither, so it counts as cancelled too.
  return answer == 1;
}

// Fetches the log into a temporary file and opens a viewer on it; the file goes again when
// the fetch fails.
int fetchAndShow(QORHCTX context, const char* application, uint32_t date, AdmObjectRecord fields) {
  // Returns 6 when the file name or the log cannot be had and 8 when memory runs out; otherwise
  // the result is that of admOpenLogViewer. A null application asks for the server log, and date 0
  // for all of it.
  char file[MAX_PATH];
  if (!admMakeTempFileName(file, sizeof file)) return 6;
  AdmViewerApi& api = admViewerApi();
  QORSTS st = api.QorGetLogFile ? admUnderWaitCursor([&] { return api.QorGetLogFile(context, application, date, file); })
                                : QOR_STS_ARGUMENT;
  if (st != 0) {
    DeleteFileA(file);
    return 6;
  }
  auto* record = static_cast<AdmObjectRecord*>(memAlloc(sizeof(AdmObjectRecord), __FILE__, __LINE__));
  // The record needs its own copy of the name, since file is a local array that ends with this
  // call, while the viewer is opened on the record.
  char* name = memStrDup(file, __FILE__, __LINE__);
  if (!record || !name) {
    memFree(record, __FILE__, __LINE__);
    memFree(name, __FILE__, __LINE__);
    DeleteFileA(file);
    return 8;
  }
  *record = fields;
  // These two are set after the copy of fields, which would otherwise overwrite them; callers fill
  // in just the names and onServer.
  record->fileName = name;
  record->kind = ADM_KIND_VIEWER;
  HWND viewer = nullptr;
  return admOpenLogViewer(g_hwndMDIClient, record, &viewer);
}

bool confirmDelete(HWND owner) {
  return admMessageBox(owner, g_hMessageLib, IDS_DELETE_LOG_QUESTION, IDS_DELETE_LOG_CAPTION,
                       MB_YESNO | MB_ICONQUESTION) == IDYES;
}

int deleteLog(QORHCTX context, const char* application) {
  AdmViewerApi& api = admViewerApi();
  // The entry is null when the client library does not offer it, so it is tested before the call.
  // A missing entry and a failed delete both give 6.
  if (!api.QorDeleteLogFile) return 6;
  return admUnderWaitCursor([&] { return api.QorDeleteLogFile(context, application); }) == 0 ? 0 : 6;
}

BOOL onLogDateInit(HWND dlg, AdmLogDateRequest* request) {
  // The request belongs to askLogDate, whose stack frame outlives the modal dialog;
  // onLogDateCommand takes the pointer back from DWLP_USER.
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(request));
  CheckRadioButton(dlg, IDC_LOGDATE_WHOLE, IDC_LOGDATE_FROM, IDC_LOGDATE_WHOLE);
  HWND date = GetDlgItem(dlg, IDC_LOGDATE_DATE);
  AdmPlatform& p = admPlatform();
  char picture[129] = "";
  LoadStringA(g_hMessageLib, IDS_DATE_PICTURE, picture, sizeof picture);
  if (p.picsSetDatePicture) p.picsSetDatePicture(date, picture);
  // The twelve names lie one after another, each with its terminator. LoadStringA copies at most
  // 30 characters and a terminator, so at most 372 of the 384 bytes are used and the zeroed rest
  // ends the list with an empty string.
  char names[12 * 32] = "";
  size_t at = 0;
  for (int i = 0; i < 12; ++i) {
    int n = LoadStringA(g_hMessageLib, IDS_MONTH_FIRST + i, names + at, 31);
    // The count leaves out the terminator, hence the plus one: a name of 7 bytes at 0 puts the
    // next one at 8.
    at += static_cast<size_t>(n) + 1;
  }
  if (p.picsSetMonthNames) p.picsSetMonthNames(date, names);
  // The whole log is preselected, so the date control starts disabled; the radio buttons in
  // onLogDateCommand switch it from then on.
  EnableWindow(date, FALSE);
  admCenterWindow(dlg);
  return TRUE;
}

void showDateProblem(HWND dlg, AdmLogDateProblem problem) {
  // Any problem other than a bad month or a date too late is reported as a bad day.
  const int id = problem == ADM_DATE_BAD_MONTH  ? IDS_LOG_DATE_BAD_MONTH
                 : problem == ADM_DATE_TOO_LATE ? IDS_LOG_DATE_TOO_LATE
                                                : IDS_LOG_DATE_BAD_DAY;
  admMessageBox(dlg, g_hMessageLib, id, 0, MB_ICONEXCLAMATION);
}

void onLogDateOk(HWND dlg, AdmLogDateRequest* request) {
  // Stays 0 when the whole log is chosen, and the date control is then not read at all.
  uint32_t date = 0;
  if (IsDlgButtonChecked(dlg, IDC_LOGDATE_FROM) == BST_CHECKED) {
    HWND control = GetDlgItem(dlg, IDC_LOGDATE_DATE);
    PICS_DATE chosen = {0, 0, 0};
    SendMessageA(control, PICS_DATE_GET, 0, reinterpret_cast<LPARAM>(&chosen));
    // A nonzero result leaves the dialog open and request->date untouched; admLogDateProblem is
    // asked only then, to pick the message.
    if (admLogDateToTime(chosen.month, chosen.day, chosen.year, &date) != 0) {
      // A day that does not exist: the dialog says why and stays for another choice.
      showDateProblem(dlg, admLogDateProblem(chosen.month, chosen.day, chosen.year));
      SetFocus(control);
      return;
    }
  }
  request->date = date;
  EndDialog(dlg, 1);
}

INT_PTR onLogDateCommand(HWND dlg, int id) {
  auto* request = reinterpret_cast<AdmLogDateRequest*>(GetWindowLongPtrA(dlg, DWLP_USER));
  switch (id) {
    case IDC_LOGDATE_WHOLE: EnableWindow(GetDlgItem(dlg, IDC_LOGDATE_DATE), FALSE); return TRUE;
    case IDC_LOGDATE_FROM: EnableWindow(GetDlgItem(dlg, IDC_LOGDATE_DATE), TRUE); return TRUE;
    case IDOK: onLogDateOk(dlg, request); return TRUE;
    case IDCANCEL: EndDialog(dlg, 2); return TRUE;
    case IDC_DLG_HELP:
      // The request is tested for null here because a command could come before WM_INITDIALOG has
      // stored it; the application topic is shown in that case.
      admShowHelp(request && request->mode == 1 ? kHelpServerLogDate : kHelpApplicationLogDate);
      return TRUE;
  }
  return FALSE;
}
}  // namespace

AdmViewerApi& admViewerApi() {
  static AdmViewerApi api;
  static bool bound = false;
  if (!bound) {
    // Set before the binding and whatever its outcome, so the entries are looked up once, on the
    // first call. One that was not found stays null, and callers must test it before use.
    bound = true;
    HMODULE lib = admClientLibrary();
    admBindCall(lib, api.QorGetLogFile, "QorGetLogFile");
    admBindCall(lib, api.QorDeleteLogFile, "QorDeleteLogFile");
  }
  return api;
}

INT_PTR CALLBACK admLogDateDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return onLogDateInit(dlg, reinterpret_cast<AdmLogDateRequest*>(lp));
    case WM_COMMAND: return onLogDateCommand(dlg, LOWORD(wp));
  }
  return FALSE;
}

int admViewServerLog(HWND frame) {
  admTraceCall("admViewServerLog");
  AdmConnection* connection = admChooseConnection(frame);
  // In the four commands below, 1 means that nothing was done: no connection or browser to work
  // on, or the user declined.
  if (!connection) return 1;
  uint32_t date = 0;
  if (!askLogDate(frame, 1, &date)) return 1;
  AdmObjectRecord fields = {};
  fields.onServer = 1;
  lstrcpynA(fields.server, connection->server, sizeof fields.server);
  return fetchAndShow(connection->context, nullptr, date, fields);
}

int admViewApplicationLog(HWND frame) {
  admTraceCall("admViewApplicationLog");
  // The application comes from the selected browser, so unlike the server log no connection is
  // asked for; the context is that browser's own.
  HWND browser = admSelectedBrowser(true, 1);
  if (!browser) return 1;
  AdmObjectRecord* browsed = admGetRecord(browser);
  QORHCTX context = admFolderData(browser)->context;
  uint32_t date = 0;
  if (!askLogDate(frame, 2, &date)) return 1;
  AdmObjectRecord fields = {};
  fields.onServer = browsed->onServer;
  lstrcpynA(fields.server, browsed->server, sizeof fields.server);
  lstrcpynA(fields.application, browsed->application, sizeof fields.application);
  lstrcpynA(fields.database, browsed->database, sizeof fields.database);
  lstrcpynA(fields.object, browsed->database, sizeof fields.object);
  return fetchAndShow(context, fields.application, date, fields);
}

int admDeleteServerLog(HWND frame) {
  admTraceCall("admDeleteServerLog");
  if (!g_connectionList) return 1;
  HWND child = admActiveChild();
  // The connection choice and the question belong to the active child window when there is one,
  // otherwise to the frame.
  HWND owner = child && IsWindow(child) ? child : frame;
  AdmConnection* connection = admChooseConnection(owner);
  if (!connection || !confirmDelete(owner)) return 1;
  return deleteLog(connection->context, nullptr);
}

int admDeleteApplicationLog(HWND) {
  admTraceCall("admDeleteApplicationLog");
  HWND browser = admSelectedBrowser(true, 1);
  if (!browser) return 1;
  // Holds a name of up to 8 bytes and its terminator; lstrcpynA cuts a longer one and always
  // terminates. The copy is taken before the question, so the name deleted is the one selected
  // when the command began.
  char application[9];
  lstrcpynA(application, admGetRecord(browser)->application, sizeof application);
  if (!confirmDelete(browser)) return 1;
  return deleteLog(admFolderData(browser)->context, application);
}

void admGetIntlSetting(char* out, const char* def, int size, int which) {
  // GetProfileStringA copies def when the setting is missing and cuts a longer value to size,
  // terminator included. A which other than 1 reads the date separator.
  GetProfileStringA("intl", which == 1 ? "sTime" : "sDate", def, out, static_cast<DWORD>(size));
}

void admBuildTimeFormat(char* out, uint16_t flags) {
  char separator[ADM_TIME_SEPARATOR_MAX + 1] = "";
  // The buffer bounds the separator to ADM_TIME_SEPARATOR_MAX bytes before admFormatTimePattern
  // gets it, with a colon where the user has none set.
  admGetIntlSetting(separator, ":", sizeof separator, 1);
  admFormatTimePattern(out, flags, separator);
}
