// Administration and security commands as the console reaches them. Each one records its
// call until its dialog lands; none reports a result to the dispatcher.
#include "adm_entry.h"
#include "adm_platform.h"

// Both the function name and the trace text come from the one argument, so a command's record
// always carries its own identifier.
#define ADM_COMMAND_ENTRY(name) \
  void name(HWND) { admTraceCall(#name); }

ADM_COMMAND_ENTRY(admUnlockObject)
ADM_COMMAND_ENTRY(admServerInfo)
ADM_COMMAND_ENTRY(admServerSettings)
ADM_COMMAND_ENTRY(admDatabaseSettings)
ADM_COMMAND_ENTRY(admDatabaseInfo)
ADM_COMMAND_ENTRY(admDataLoad)
ADM_COMMAND_ENTRY(admLoadUnloadDatabase)
ADM_COMMAND_ENTRY(admExportDatabase)
ADM_COMMAND_ENTRY(admSetActiveAlias)
ADM_COMMAND_ENTRY(admCalculate)
ADM_COMMAND_ENTRY(admArchiveDatabase)
ADM_COMMAND_ENTRY(admRestoreDatabase)
ADM_COMMAND_ENTRY(admDefaultCalc)
ADM_COMMAND_ENTRY(admDatabaseNote)
ADM_COMMAND_ENTRY(admLinkedObjects)
ADM_COMMAND_ENTRY(admApplicationSettings)
ADM_COMMAND_ENTRY(admLoadUnloadApplication)
ADM_COMMAND_ENTRY(admApplicationInfo)
ADM_COMMAND_ENTRY(admLocationAliases)
ADM_COMMAND_ENTRY(secUsersGroups)
ADM_COMMAND_ENTRY(secApplicationAccess)
ADM_COMMAND_ENTRY(secDatabaseAccess)
ADM_COMMAND_ENTRY(secFilters)
ADM_COMMAND_ENTRY(admSessions)
ADM_COMMAND_ENTRY(secInactiveUsers)
ADM_COMMAND_ENTRY(secLocks)
ADM_COMMAND_ENTRY(admMacroManager)
ADM_COMMAND_ENTRY(admFunctionManager)

void admClearData(HWND, WPARAM command) { admTraceCall("admClearData %u", unsigned(LOWORD(command))); }

// Enter arrives as IDOK, Esc and the close box as IDCANCEL; the dialog ends with that id as its
// result. Other command ids are taken as handled and change nothing.
INT_PTR CALLBACK admAboutDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG: admTraceCall("admAboutDlgProc"); return TRUE;
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) EndDialog(dlg, LOWORD(wp));
      return TRUE;
  }
  return FALSE;
}

namespace {
enum { kServerList = 101, kHelpCommand = 998 };
const DWORD kChooseServerHelp = 0xC086;

// Files the caller's pointer in DWLP_USER, where OnChooseOk finds it again, and ties each list row
// to its connection through the item data, so a row is never matched back by its server name.
BOOL OnChooseInit(HWND dlg, AdmConnection** chosen) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(chosen));
  HWND list = GetDlgItem(dlg, kServerList);
  for (AdmConnection* c = g_connectionList; c; c = c->next) {
    // The index is the place the row really took, which in a sorted list need not be the end. A
    // negative value is a list box error and gets no item data.
    LRESULT at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c->server));
    if (at >= 0) SendMessageA(list, LB_SETITEMDATA, at, reinterpret_cast<LPARAM>(c));
  }
  // Preselects the first row. With no connections this fails and leaves the list without a
  // selection, which OnChooseOk turns into null.
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  admCenterWindow(dlg);
  return TRUE;
}

// Shared by the OK button and a double click in the list. The pointer written through belongs to
// the caller of secChooseServer and stays valid because the dialog is modal.
void OnChooseOk(HWND dlg) {
  auto** chosen = reinterpret_cast<AdmConnection**>(GetWindowLongPtrA(dlg, DWLP_USER));
  HWND list = GetDlgItem(dlg, kServerList);
  LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  *chosen = at == LB_ERR ? nullptr
                         : reinterpret_cast<AdmConnection*>(SendMessageA(list, LB_GETITEMDATA, at, 0));
  EndDialog(dlg, 0);
}

// OK ends the dialog with 0 and Cancel with 1, the two results secChooseServer tells apart. Help
// leaves the dialog open.
INT_PTR OnChooseCommand(HWND dlg, int id, int code) {
  switch (id) {
    case IDOK: OnChooseOk(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, 1); return TRUE;
    case kServerList: if (code == LBN_DBLCLK) OnChooseOk(dlg); return TRUE;
    case kHelpCommand: admShowHelp(kChooseServerHelp); return TRUE;
  }
  return FALSE;
}

INT_PTR CALLBACK ChooseServerDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return OnChooseInit(dlg, reinterpret_cast<AdmConnection**>(lp));
    case WM_COMMAND: return OnChooseCommand(dlg, LOWORD(wp), HIWORD(wp));
  }
  return FALSE;
}
}  // namespace

// 0 with the chosen connection (null when the list had no selection), non-zero when cancelled.
int secChooseServer(HWND owner, AdmConnection** chosen) {
  INT_PTR result = DialogBoxParamA(g_hSecurityLib, "SEC_WHICHSERVER", owner, ChooseServerDlgProc,
                                   reinterpret_cast<LPARAM>(chosen));
  // DialogBoxParamA gives -1 when the dialog cannot be created; that is folded into 1 along with
  // Cancel, so the caller then sees a cancelled choice.
  return result == 0 ? 0 : 1;
}

// Looks only at index 0, so of several files dropped together just the first is recorded.
void admLoadDroppedFile(HWND, HDROP drop) {
  char name[MAX_PATH] = "";
  DragQueryFileA(drop, 0, name, sizeof name);
  admTraceCall("admLoadDroppedFile %s", name);
}

// Null names become empty strings. lstrcpynA cuts a long name to its member's size and still
// terminates it, so DoModal can print all three without checks.
void CSubstVarsDlg::SetNames(const char* server, const char* application, const char* database) {
  lstrcpynA(server_, server ? server : "", sizeof server_);
  lstrcpynA(application_, application ? application : "", sizeof application_);
  lstrcpynA(database_, database ? database : "", sizeof database_);
}

// Records the names given by SetNames and answers IDCANCEL, so a caller that acts on IDOK changes
// nothing.
INT_PTR CSubstVarsDlg::DoModal() {
  admTraceCall("CSubstVarsDlg %u %u %s %s %s", unsigned(context_), unsigned(access_), server_,
               application_, database_);
  return IDCANCEL;
}
