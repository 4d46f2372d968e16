// "DAT_SRVRAPPDB": the server, application and database an SQL source is read through, kept
// in the editor's SQL log-in.
#include <string.h>

#include <string>

#include "adm_connect.h"
#include "adm_editor.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "adm_services.h"
#include "dat_window.h"
#include "gc_chars.h"
#include "vespane_ids.h"

namespace {

// Lets the user choose server, application and database in three dependent combo boxes and stores
// the names in the model's sqlLogin. A posted refill message fills the server box; each step then
// posts a selection change that fills the next box. Application and database start at the names of
// the server object in the active child window, if there is one. The editor's window handle, kept
// in DWLP_USER, leads onOk to the view and its model.
HWND editorOf(HWND dlg) { return reinterpret_cast<HWND>(GetWindowLongPtrA(dlg, DWLP_USER)); }

std::string selectedText(HWND dlg, int id) {
  HWND box = GetDlgItem(dlg, id);
  LRESULT at = SendMessageA(box, CB_GETCURSEL, 0, 0);
  if (at == CB_ERR) return {};
  // The length excludes the terminator, so the buffer gets one byte more and is trimmed
  // afterwards.
  LRESULT length = SendMessageA(box, CB_GETLBTEXTLEN, at, 0);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessageA(box, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(&text[0]));
  text.resize(strlen(text.c_str()));
  return text;
}

// Selecting an entry by message raises no CBN_SELCHANGE. Posting one sends the change through
// onCommand, as if the user had made it.
void postChange(HWND dlg, int id) {
  PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}

// The active child's server object, whose names are the ones to preselect; none otherwise.
const AdmObjectRecord* serverObjectShown() {
  const AdmObjectRecord* record = admGetRecord(admActiveChild());
  return record && record->onServer ? record : nullptr;
}

// Selects the entry equal to the wanted name, else the first.
void selectEntry(HWND box, const char* wanted) {
  LRESULT at = CB_ERR;
  if (wanted && wanted[0])
    at = SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(wanted));
  if (at != CB_ERR) {
    char text[32] = "";
    SendMessageA(box, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(text));
    // With "Sample" in the box and "sample" wanted, the search succeeds but this test rejects it,
    // and the first entry is selected.
    if (strcmp(text, wanted) != 0) at = CB_ERR;  // the combo finds names of any case
  }
  SendMessageA(box, CB_SETCURSEL, at == CB_ERR ? 0 : static_cast<WPARAM>(at), 0);
}

BOOL onInit(HWND dlg, HWND editor) {
  SetWindowLongPtrA(dlg, DWLP_USER, reinterpret_cast<LONG_PTR>(editor));
  // Posted, so that initialisation ends before the server box is filled.
  PostMessageA(dlg, kDatChooserRefill, 0, 0);
  admCenterWindow(dlg);
  return TRUE;
}

void onRefill(HWND dlg) {
  admFillServerCombo(GetDlgItem(dlg, IDC_DATDB_SERVER), nullptr);
  postChange(dlg, IDC_DATDB_SERVER);
}

void onServer(HWND dlg) {
  HWND apps = GetDlgItem(dlg, IDC_DATDB_APPLICATION);
  SendMessageA(apps, CB_RESETCONTENT, 0, 0);
  QORHCTX context = admGetServerContext(selectedText(dlg, IDC_DATDB_SERVER).c_str());
  uint16_t count = 0;
  QORAPPNAME* list = nullptr;
  // Without a context, or after a failed call, the box stays empty but the code goes on, so that
  // the change posted at the end also clears the database box.
  if (context && !admUnderWaitCursor([&] { return QorListApplications(context, &count, &list); }))
    for (uint16_t i = 0; list && i < count; ++i) {
      char name[10] = "";
      // Nine bytes go into a buffer of ten, whose zeroed last byte ends a name of full length.
      memcpy(name, list[i].name, 9);
      SendMessageA(apps, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
  if (list) QorFree(g_hApiInstance, list);
  const AdmObjectRecord* shown = serverObjectShown();
  selectEntry(apps, shown ? shown->application : nullptr);
  postChange(dlg, IDC_DATDB_APPLICATION);
}

// Last step of the chain. Without a context or an application the database box is left empty, and
// onOk then refuses.
void onApplication(HWND dlg) {
  HWND dbs = GetDlgItem(dlg, IDC_DATDB_DATABASE);
  SendMessageA(dbs, CB_RESETCONTENT, 0, 0);
  QORHCTX context = admGetServerContext(selectedText(dlg, IDC_DATDB_SERVER).c_str());
  std::string application = selectedText(dlg, IDC_DATDB_APPLICATION);
  uint16_t count = 0;
  QORDBNAME* list = nullptr;
  if (context && !application.empty() &&
      !admUnderWaitCursor([&] { return QorListDatabases(context, application.c_str(), &count, &list); }))
    for (uint16_t i = 0; list && i < count; ++i) {
      char name[10] = "";
      memcpy(name, list[i].database, 9);
      SendMessageA(dbs, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
  if (list) QorFree(g_hApiInstance, list);
  const AdmObjectRecord* shown = serverObjectShown();
  selectEntry(dbs, shown ? shown->database : nullptr);
}

void onLogin(HWND dlg) {
  // A successful log-in refills from the server box down, so earlier choices in all three boxes
  // are made anew.
  if (admLogin(dlg, "", nullptr) == 0) PostMessageA(dlg, kDatChooserRefill, 0, 0);
}

void onOk(HWND dlg) {
  DatEditorView* view = datViewOf(editorOf(dlg));
  if (!view || !view->state) return;
  // A selected database implies a server and an application, since its box is filled from those
  // two.
  if (SendMessageA(GetDlgItem(dlg, IDC_DATDB_DATABASE), CB_GETCURSEL, 0, 0) == CB_ERR) {
    datShowMessage(dlg, view->strings, IDS_DAT_NO_DATABASE);
    return;
  }
  DatSqlLogin& login = view->state->sqlLogin;
  datCopyLoginName(login.server, sizeof login.server, selectedText(dlg, IDC_DATDB_SERVER).c_str());
  datCopyLoginName(login.application, sizeof login.application, selectedText(dlg, IDC_DATDB_APPLICATION).c_str());
  datCopyLoginName(login.database, sizeof login.database, selectedText(dlg, IDC_DATDB_DATABASE).c_str());
  // The dialog's result is 1 here and 2 on Cancel.
  EndDialog(dlg, 1);
}

BOOL onCommand(HWND dlg, int id, int code) {
  switch (id) {
    case IDC_DATDB_SERVER:
      if (code == CBN_SELCHANGE) onServer(dlg);
      return TRUE;
    case IDC_DATDB_APPLICATION:
      if (code == CBN_SELCHANGE) onApplication(dlg);
      return TRUE;
    case IDC_DATDB_LOGIN: onLogin(dlg); return TRUE;
    case IDOK: onOk(dlg); return TRUE;
    case IDCANCEL: EndDialog(dlg, 2); return TRUE;
    case IDC_DATDB_HELP: admShowHelp(49284); return TRUE;
  }
  return FALSE;
}

}  // namespace

// Zeroes the whole field first, so text must not point into it. The zeros also end the copied
// name, as at most size - 1 bytes are written. A null text leaves the field empty, and a size of 0
// leaves it untouched.
void datCopyLoginName(char* field, size_t size, const char* text) {
  if (!size) return;
  memset(field, 0, size);
  if (!text) return;
  // A name never ends inside a double-byte character.
  size_t n = 0;
  while (text[n] && n < size - 1) {
    size_t step = static_cast<size_t>(gcCharLen(text + n));
    // With size 9, seven single-byte characters and then a double-byte one, n is 7 and 7 + 2
    // exceeds 8, so seven bytes are copied.
    if (n + step > size - 1) break;
    n += step;
  }
  memcpy(field, text, n);
}

INT_PTR CALLBACK datSqlDatabaseDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: return onInit(dlg, reinterpret_cast<HWND>(lp));
    case kDatChooserRefill: onRefill(dlg); return TRUE;
    case WM_COMMAND: return onCommand(dlg, LOWORD(wp), HIWORD(wp));
  }
  return FALSE;
}
