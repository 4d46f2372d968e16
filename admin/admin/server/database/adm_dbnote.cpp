// "ADM_DBNOTE": the note of the browser's database, read once the dialog shows and written
// back on OK; an empty box clears it.
#include <string>

#include "adm_dbops.h"
#include "adm_editor.h"
#include "adm_limtext.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "tollrick_dbops_ids.h"

namespace {

const UINT kLoadMessage = WM_USER + 258;
const DWORD kHelpContext = 0xC06B;

// Gives null until OnInit has stored the window, so the load and save steps rely on OnInit having
// run.
HWND browserOf(HWND dlg) { return reinterpret_cast<HWND>(GetWindowLongPtrA(dlg, DWLP_USER)); }

// The browser is stored before the load message is posted, because admLoadDatabaseNoteDlg finds
// the database through it.
BOOL OnInit(HWND dlg, HWND browser) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(browser));
  // The edit's own limit (30,000 characters by default) would cut a long note on display.
  SendDlgItemMessageA(dlg, IDC_DBNOTE_TEXT, EM_LIMITTEXT, 0, 0);
  // Posting rather than calling lets WM_INITDIALOG return first, so the server call does not hold
  // up the dialog's creation.
  PostMessageA(dlg, kLoadMessage, 0, 0);
  admCenterWindow(dlg);
  return TRUE;
}

void admLoadDatabaseNoteDlg(HWND dlg) {
  HWND browser = browserOf(dlg);
  AdmDbOpsApi& api = admDbOpsApi();
  AdmObjectRecord* r = admGetRecord(browser);
  char* note = nullptr;
  QORSTS st = api.QorGetDatabaseNote ? admUnderWaitCursor([&] {
    return api.QorGetDatabaseNote(admDbOpsContext(browser), r->application, r->database, &note);
  })
                                     : QOR_STS_NOT_DONE;
  // A failed read closes the dialog, so OK can never overwrite a note the user has not seen. The
  // pointer starts as null, which makes the free harmless if nothing was handed out.
  if (st != 0) {
    admDbOpsFree(note);
    EndDialog(dlg, IDCANCEL);
    return;
  }
  SetDlgItemTextA(dlg, IDC_DBNOTE_APPLICATION, r->application);
  SetDlgItemTextA(dlg, IDC_DBNOTE_SERVER, r->server);
  SetDlgItemTextA(dlg, IDC_DBNOTE_DATABASE, r->database);
  SetDlgItemTextA(dlg, IDC_DBNOTE_TEXT, note ? note : "");
  admDbOpsFree(note);
}

// The dialog closes only when the server accepts the note. After a failure it stays open with the
// typed text, so OK can be tried again.
void admSaveDatabaseNote(HWND dlg) {
  HWND browser = browserOf(dlg);
  AdmDbOpsApi& api = admDbOpsApi();
  AdmObjectRecord* r = admGetRecord(browser);
  std::string note = admGetDlgText(dlg, IDC_DBNOTE_TEXT);
  // An empty box is sent as a null pointer, not as an empty string. Otherwise sent points into
  // note, which must outlive the call.
  const char* sent = note.empty() ? nullptr : note.c_str();
  QORSTS st = api.QorSetDatabaseNote ? admUnderWaitCursor([&] {
    return api.QorSetDatabaseNote(admDbOpsContext(browser), r->application, r->database, sent);
  })
                                     : QOR_STS_NOT_DONE;
  if (st == 0) EndDialog(dlg, IDOK);
}

BOOL OnCommand(HWND dlg, int id) {
  switch (id) {
    case IDOK: admSaveDatabaseNote(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
    case IDC_DBOPS_HELP: admShowHelp(kHelpContext); return TRUE;
  }
  return FALSE;
}

}  // namespace

INT_PTR CALLBACK admDatabaseNoteDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return OnInit(dlg, reinterpret_cast<HWND>(lp));
    case kLoadMessage: admLoadDatabaseNoteDlg(dlg); return TRUE;
    case WM_COMMAND: return OnCommand(dlg, LOWORD(wp));
  }
  return FALSE;
}
