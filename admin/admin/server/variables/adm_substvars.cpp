// The substitution-variables dialog: the variables of one scope (a server, an application or
// a database), chosen with three cascaded combo boxes; Set and Delete queue changes, OK sends
// them through the open connection of each entry's server.
#include "adm_substvars.h"

#include <cstring>
#include <string>
#include <vector>

#include "adm_connect.h"
#include "adm_editor.h"
#include "adm_entry.h"
#include "adm_folder.h"
#include "adm_limtext.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "adm_services.h"
#include "adm_substvars_ids.h"
#include "adm_text.h"
#include "morvath_substvars_ids.h"

namespace {

// A private message the dialog posts to itself, so that the first server queries start after
// OnInitDialog has returned.
const UINT kStartUp = WM_USER + 100;  // 1124
const DWORD kHelpContext = 0xC125;
const int kItemHeight = 13;

// Lists of the server's record types, released with QorFree on every path.
template <typename T>
struct Block {
  // Pass &data to the list call and keep the Block local. The pointer stays null if the call sets
  // nothing. Copying a Block would make two destructors free the same memory.
  T* data = nullptr;
  ~Block() {
    if (data && admSubstVarsApi().QorFree) admSubstVarsApi().QorFree(g_hApiInstance, data);
  }
};

std::string comboText(HWND box, LRESULT at) {
  LRESULT n = SendMessageA(box, CB_GETLBTEXTLEN, at, 0);
  if (n == CB_ERR) return std::string();
  // One extra byte takes the terminator. The reported length may be larger than the real one, so
  // the string is cut at the first null afterwards: "Sales" reported as 5 gets 6 bytes and ends up
  // with 5.
  std::string text(static_cast<size_t>(n) + 1, '\0');
  SendMessageA(box, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(&text[0]));
  text.resize(strlen(text.c_str()));
  return text;
}

// Selects the item equal to text, or the first.
void selectOrFirst(HWND box, const char* text) {
  // A start index of -1 searches the whole list. Empty text is not searched for and takes item 0,
  // which in the application and database boxes is the entry for all of them. CB_SETCURSEL sends
  // no notification, so the callers post one.
  LRESULT at = *text ? SendMessageA(box, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text))
                     : CB_ERR;
  SendMessageA(box, CB_SETCURSEL, at == CB_ERR ? 0 : at, 0);
}

std::string loadText(UINT id) {
  char text[512] = "";
  LoadStringA(g_hInstance, id, text, sizeof text);
  return text;
}

// The text of the string with its "%s" replaced by the names, comma-separated.
std::string withNames(UINT id, const std::vector<std::string>& names) {
  // With names A and B, "Lost: %s" becomes "Lost: A, B"; a text without "%s" gets a space and the
  // names at its end.
  std::string list;
  for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
  std::string text = loadText(id);
  size_t at = text.find("%s");
  return at == std::string::npos ? text + " " + list : text.replace(at, 2, list);
}

// The connection a variable of the server goes through.
class ConsoleVariables : public AdmVariableServer {
 public:
  // Looked up by server name for each request, because the queue may hold changes for several
  // servers. 0 stands for a server without an open connection.
  uint32_t ContextOf(const char* server) override {
    AdmConnection* c = admFindConnection(server, nullptr);
    return c ? c->context : 0;
  }
  QORSTS DeleteVariable(uint32_t context, const QorSubstVar& v) override {
    AdmSubstVarsApi& api = admSubstVarsApi();
    return api.QorDeleteVariable ? api.QorDeleteVariable(context, &v) : QOR_STS_NOT_DONE;
  }
  QORSTS CreateVariable(uint32_t context, const QorSubstVar& v) override {
    AdmSubstVarsApi& api = admSubstVarsApi();
    return api.QorCreateVariable ? api.QorCreateVariable(context, &v) : QOR_STS_NOT_DONE;
  }
};

}  // namespace

// The table of client library entries, shared with the location-alias dialog and filled on first
// use. Callers test an entry for null before they call it.
AdmSubstVarsApi& admSubstVarsApi() {
  static AdmSubstVarsApi api;
  static bool bound = false;
  if (!bound) {
    // Set before the binding, so the library is asked once, whether or not every entry is found.
    bound = true;
    HMODULE lib = admClientLibrary();
    admBindCall(lib, api.QorListApplications, "QorListApplications");
    admBindCall(lib, api.QorListDatabases, "QorListDatabases");
    admBindCall(lib, api.QorGetApplicationAccess, "QorGetApplicationAccess");
    admBindCall(lib, api.QorGetDatabaseAccess, "QorGetDatabaseAccess");
    admBindCall(lib, api.QorListVariables, "QorListVariables");
    admBindCall(lib, api.QorCreateVariable, "QorCreateVariable");
    admBindCall(lib, api.QorDeleteVariable, "QorDeleteVariable");
    admBindCall(lib, api.QorSetActive, "QorSetActive");
    admBindCall(lib, api.QorGetLocationAliasList, "QorGetLocationAliasList");
    admBindCall(lib, api.QorAlloc, "QorAlloc");
    admBindCall(lib, api.QorCreateLocationAlias, "QorCreateLocationAlias");
    admBindCall(lib, api.QorDeleteLocationAlias, "QorDeleteLocationAlias");
    admBindCall(lib, api.QorFree, "QorFree");
  }
  return api;
}

CSubstVarsDlg::CSubstVarsDlg(CWnd* parent) : CDialog(IDD_SUBSTVARS, parent, g_hInstance) {}

CSubstVarsDlg::~CSubstVarsDlg() {
  // The list from QorListVariables belongs to the dialog from the moment it is accepted, and is
  // freed here or when the next list replaces it.
  if (variables && admSubstVarsApi().QorFree) admSubstVarsApi().QorFree(g_hApiInstance, variables);
  variables = nullptr;
}

void CSubstVarsDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_SUBST_DATABASE, databaseText);
  DDX_Text(dx, IDC_SUBST_APPLICATION, applicationText);
  DDX_Text(dx, IDC_SUBST_SERVER, serverText);
  DDX_Text(dx, IDC_SUBST_VALUE, valueText);
  DDX_Text(dx, IDC_SUBST_NAME, nameText);
}

// Sets up the controls and leaves both buttons disabled. The contents arrive in steps, each
// posting the next: start-up, server, application, database, variable selection.
BOOL CSubstVarsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  nameEdit.SubclassDlgItem(IDC_SUBST_NAME, this);
  valueEdit.SubclassDlgItem(IDC_SUBST_VALUE, this);
  variableList.SubclassDlgItem(IDC_SUBST_LIST, this);
  serverCombo.SubclassDlgItem(IDC_SUBST_SERVER, this);
  applicationCombo.SubclassDlgItem(IDC_SUBST_APPLICATION, this);
  databaseCombo.SubclassDlgItem(IDC_SUBST_DATABASE, this);
  deleteButton.SubclassDlgItem(IDC_SUBST_DELETE, this);
  setButton.SubclassDlgItem(IDC_SUBST_SET, this);
  // The limits leave room for the terminator in the record's fixed fields.
  admLimitText(nameEdit, sizeof(QorSubstVar::name) - 1);
  admLimitText(valueEdit, sizeof(QorSubstVar::value) - 1);
  SendMessageA(variableList, LB_SETITEMHEIGHT, 0, kItemHeight);
  EnableWindow(setButton, FALSE);
  EnableWindow(deleteButton, FALSE);
  admCenterWindow(m_hWnd);
  PostMessageA(m_hWnd, kStartUp, 0, 0);
  return TRUE;
}

LRESULT CSubstVarsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kStartUp: OnStartUp(); return 0;
    case WM_COMMAND:
      // OK and Cancel go on to CDialog and so to its OnOK and OnCancel; other commands end here.
      if (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL) {
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
      }
      break;
    case WM_MEASUREITEM:
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = kItemHeight;
      return TRUE;
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID != IDC_SUBST_LIST) break;
      RECT r;
      GetClientRect(item->hwndItem, &r);
      // Name and value share the width 30 to 70, both rounded down: a width of 203 gives 60 and
      // 142.
      const int widths[2] = {r.right * 30 / 100, r.right * 70 / 100};
      admDrawListItem(item, 0, 2, widths);
      return TRUE;
    }
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CSubstVarsDlg::OnCommand(int id, int code) {
  switch (id) {
    case IDC_SUBST_SERVER: if (code == CBN_SELCHANGE) OnServerChanged(); return;
    case IDC_SUBST_APPLICATION: if (code == CBN_SELCHANGE) OnApplicationChanged(); return;
    case IDC_SUBST_DATABASE: if (code == CBN_SELCHANGE) OnDatabaseChanged(); return;
    case IDC_SUBST_LIST: if (code == LBN_SELCHANGE) OnVariableSelected(); return;
    case IDC_SUBST_NAME: if (code == EN_CHANGE) OnNameChanged(); return;
    case IDC_SUBST_VALUE: if (code == EN_CHANGE) OnValueChanged(); return;
    case IDC_SUBST_SET: if (code == BN_CLICKED) OnSet(); return;
    case IDC_SUBST_DELETE: if (code == BN_CLICKED) OnDelete(); return;
    case IDC_SUBST_HELP: if (code == BN_CLICKED) admShowHelp(kHelpContext); return;
  }
}

// Imitates a control's own notification, which Windows does not send when code changes a
// selection. Posting lets the current handler finish before the next step runs.
void CSubstVarsDlg::PostNotify(int id, int code) {
  PostMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(id)));
}

void CSubstVarsDlg::OnStartUp() {
  // Starts from the server already in scope, so a caller that fills scope beforehand decides what
  // the dialog opens with.
  admFillServerCombo(serverCombo, scope.server);
  PostNotify(IDC_SUBST_SERVER, CBN_SELCHANGE);
}

// First step of the cascade: takes over the chosen server and its connection, then refills the
// application box. scope.application is not cleared, so the same application stays chosen if the
// new server has it; otherwise the first entry is taken.
void CSubstVarsDlg::OnServerChanged() {
  AdmSubstVarsApi& api = admSubstVarsApi();
  LRESULT at = SendMessageA(serverCombo, CB_GETCURSEL, 0, 0);
  if (at == CB_ERR) {
    scope.server.Empty();
    scope.context = 0;
    scope.access = 0;
  } else {
    scope.server = comboText(serverCombo, at).c_str();
    // The items of the server box carry AdmConnection pointers. Without one, context and access
    // become 0, and the queries below are skipped.
    LRESULT data = SendMessageA(serverCombo, CB_GETITEMDATA, at, 0);
    AdmConnection* c = data == CB_ERR ? nullptr : reinterpret_cast<AdmConnection*>(data);
    scope.context = c ? c->context : 0;
    scope.access = c ? c->access : 0;
  }
  applicationCombo.ResetContent();
  if (scope.context && api.QorListApplications) {
    uint16_t count = 0;
    Block<QORAPPNAME> names;
    if (admUnderWaitCursor([&] { return api.QorListApplications(scope.context, &count, &names.data); }) == 0)
      for (uint16_t i = 0; i < count; ++i) applicationCombo.AddString(names.data[i].name);
  }
  const std::string all = loadText(IDS_ALL_APPLICATIONS);
  // Inserted at index 0 after the names were added. CB_INSERTSTRING ignores sorting, so index 0
  // means "all applications" even in a sorted box, and the handlers rely on that.
  SendMessageA(applicationCombo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(all.c_str()));
  selectOrFirst(applicationCombo, scope.application);
  // The user's highest access in each listed application, as its item data.
  AdmConnection* owner = scope.context ? admFindConnectionByContext(scope.context) : nullptr;
  if (owner && api.QorGetApplicationAccess) {
    uint16_t count = 0;
    Block<QORAPPACCESS> entries;
    if (admUnderWaitCursor([&] {
          return api.QorGetApplicationAccess(scope.context, owner->user, nullptr, &count, &entries.data);
        }) == 0)
      for (uint16_t i = 0; i < count; ++i) {
        char name[10] = "";
        lstrcpynA(name, entries.data[i].application, sizeof name);
        // The search starts after item 0 but wraps round to it, so the test for item > 0 excludes
        // both the "all" entry and CB_ERR.
        LRESULT item = SendMessageA(applicationCombo, CB_FINDSTRINGEXACT, 0, reinterpret_cast<LPARAM>(name));
        if (item > 0) SendMessageA(applicationCombo, CB_SETITEMDATA, item, entries.data[i].maxAccess);
      }
  }
  PostNotify(IDC_SUBST_APPLICATION, CBN_SELCHANGE);
}

void CSubstVarsDlg::OnApplicationChanged() {
  AdmSubstVarsApi& api = admSubstVarsApi();
  LRESULT at = SendMessageA(applicationCombo, CB_GETCURSEL, 0, 0);
  // Index 0 is the "all applications" entry. It is stored as an empty name, never as its displayed
  // text.
  if (at == CB_ERR || at == 0) {
    scope.application.Empty();
  } else {
    scope.application = comboText(applicationCombo, at).c_str();
  }
  databaseCombo.ResetContent();
  // Databases are listed just for a single application. For all applications the box holds nothing
  // but the "all databases" entry.
  if (scope.context && !scope.application.IsEmpty() && api.QorListDatabases) {
    uint16_t count = 0;
    Block<QORDBNAME> names;
    if (admUnderWaitCursor([&] {
          return api.QorListDatabases(scope.context, scope.application, &count, &names.data);
        }) == 0)
      for (uint16_t i = 0; i < count; ++i) databaseCombo.AddString(names.data[i].database);
  }
  const std::string all = loadText(IDS_ALL_DATABASES);
  SendMessageA(databaseCombo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(all.c_str()));
  // Keeps the database chosen earlier if this application has one of that name, else takes "all
  // databases".
  selectOrFirst(databaseCombo, scope.database);
  AdmConnection* owner = scope.context ? admFindConnectionByContext(scope.context) : nullptr;
  if (owner && !scope.application.IsEmpty() && api.QorGetDatabaseAccess) {
    uint16_t count = 0;
    Block<QORDBACCESS> entries;
    if (admUnderWaitCursor([&] {
          return api.QorGetDatabaseAccess(scope.context, owner->user, scope.application, nullptr, &count,
                                          &entries.data);
        }) == 0)
      for (uint16_t i = 0; i < count; ++i) {
        char name[10] = "";
        lstrcpynA(name, entries.data[i].database, sizeof name);
        LRESULT item = SendMessageA(databaseCombo, CB_FINDSTRINGEXACT, 0, reinterpret_cast<LPARAM>(name));
        // As with applications, the access level is kept as item data, where MayEdit reads it
        // later without asking the server again.
        if (item > 0) SendMessageA(databaseCombo, CB_SETITEMDATA, item, entries.data[i].maxAccess);
      }
  }
  // scope.database still holds the earlier choice until this message is handled; OnDatabaseChanged
  // then brings it into line with the box.
  PostNotify(IDC_SUBST_DATABASE, CBN_SELCHANGE);
}

// Last loading step: fetches the variables of the scope now complete. If the query fails, the
// earlier list is kept, and the rows are still rebuilt for the new scope.
void CSubstVarsDlg::OnDatabaseChanged() {
  AdmSubstVarsApi& api = admSubstVarsApi();
  LRESULT at = SendMessageA(databaseCombo, CB_GETCURSEL, 0, 0);
  if (at == CB_ERR || at == 0) {
    scope.database.Empty();
  } else {
    scope.database = comboText(databaseCombo, at).c_str();
  }
  if (scope.context && api.QorListVariables) {
    // The scope fills the record that is asked for; name and value stay empty, as no single
    // variable is meant.
    QorSubstVar asked = admVariableRecord(CurrentScope(), "", "");
    uint32_t count = 0;
    QorSubstVar* list = nullptr;
    if (admUnderWaitCursor([&] { return api.QorListVariables(scope.context, &asked, &count, &list); }) == 0) {
      // pending_ must let go of the old list before it is freed, and gets the new one afterwards.
      // The queue itself is not cleared here, so the user can move between scopes before pressing
      // OK.
      pending_.SetServerVariables(nullptr, 0);
      if (variables && api.QorFree) api.QorFree(g_hApiInstance, variables);
      variables = list;
      variableCount = count;
      pending_.SetServerVariables(variables, variableCount);
    }
  }
  Refill();
  // Set needs the right to edit and a value already typed; later edits change the button through
  // OnNameChanged and OnValueChanged.
  EnableWindow(setButton, MayEdit() && GetWindowTextLengthA(valueEdit) > 0);
  PostNotify(IDC_SUBST_LIST, LBN_SELCHANGE);
}

// An empty application stands for the whole server, and an empty database for all databases of the
// application.
AdmVarScope CSubstVarsDlg::CurrentScope() const {
  AdmVarScope s;
  s.server = scope.server;
  s.application = scope.application;
  s.database = scope.database;
  return s;
}

// Collects the access levels that bear on the scope and leaves the decision to
// admMayEditVariables. A level that is not known or does not apply is passed as null, not as 0:
// with application item 2 and database item 0, the application's level is passed and the
// database's is null.
bool CSubstVarsDlg::MayEdit() const {
  uint16_t appAccess = 0, dbAccess = 0;
  bool haveApp = false, haveDb = false;
  LRESULT a = SendMessageA(applicationCombo, CB_GETCURSEL, 0, 0);
  if (a > 0) {
    LRESULT data = SendMessageA(applicationCombo, CB_GETITEMDATA, a, 0);
    haveApp = data != CB_ERR;
    // The cast is harmless for CB_ERR, because haveApp is then false and the value is not passed
    // on.
    appAccess = static_cast<uint16_t>(data);
  }
  LRESULT d = SendMessageA(databaseCombo, CB_GETCURSEL, 0, 0);
  if (d > 0) {
    LRESULT data = SendMessageA(databaseCombo, CB_GETITEMDATA, d, 0);
    haveDb = data != CB_ERR;
    dbAccess = static_cast<uint16_t>(data);
  }
  return admMayEditVariables(CurrentScope(), scope.access, haveApp ? &appAccess : nullptr,
                             haveDb ? &dbAccess : nullptr);
}

// Shows the rows pending_ reports for the current scope. The items keep pointers to those rows, so
// the list has to be rebuilt after every change to the queue, the server list or the scope.
void CSubstVarsDlg::Refill() {
  variableList.SetRedraw(FALSE);
  variableList.ResetContent();
  for (const QorSubstVar* v : pending_.Rows(CurrentScope())) {
    std::string text = std::string(v->name) + "\t" + v->value;
    int at = variableList.AddString(text.c_str());
    // AddString returns the real position, which in a sorted list differs from the order of the
    // loop; a negative result has no item to attach the pointer to.
    if (at >= 0) SendMessageA(variableList, LB_SETITEMDATA, at, reinterpret_cast<LPARAM>(v));
  }
  variableList.SetRedraw(TRUE);
  InvalidateRect(variableList, nullptr, TRUE);
}

// The counter is raised because SetWindowText triggers OnNameChanged at once, which would
// otherwise deselect the row being shown.
void CSubstVarsDlg::SetEdits(const char* name, const char* value) {
  ++updating;
  SetWindowTextA(nameEdit, name);
  SetWindowTextA(valueEdit, value);
  --updating;
}

void CSubstVarsDlg::OnVariableSelected() {
  LRESULT selected = SendMessageA(variableList, LB_GETSELCOUNT, 0, 0);
  // Leaves the edits as they are, since typing a name also deselects the rows and ends up here;
  // clearing them would lose the typing.
  if (selected <= 0 || !MayEdit()) {
    EnableWindow(deleteButton, FALSE);
    return;
  }
  EnableWindow(deleteButton, TRUE);
  if (selected == 1) {
    int at = -1;
    SendMessageA(variableList, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(&at));
    const QorSubstVar* v = reinterpret_cast<const QorSubstVar*>(SendMessageA(variableList, LB_GETITEMDATA, at, 0));
    // LB_ERR would look like a non-null pointer, so it is ruled out separately before the record
    // is read.
    if (v && reinterpret_cast<LRESULT>(v) != LB_ERR) SetEdits(v->name, v->value);
  } else {
    SetEdits("", "");
  }
}

void CSubstVarsDlg::OnNameChanged() {
  if (GetWindowTextLengthA(nameEdit) == 0) {
    EnableWindow(setButton, FALSE);
  } else if (!IsWindowEnabled(setButton)) {
    EnableWindow(setButton, MayEdit());
  }
  // A name typed by the user means another variable, so the rows are deselected. Changing the
  // value does not do this: the selected variable can be given a new value.
  if (updating) return;
  SendMessageA(variableList, LB_SETSEL, FALSE, -1);
  PostNotify(IDC_SUBST_LIST, LBN_SELCHANGE);
}

void CSubstVarsDlg::OnValueChanged() {
  if (!IsWindowEnabled(setButton)) EnableWindow(setButton, MayEdit());
}

void CSubstVarsDlg::OnSet() {
  UpdateData(TRUE);
  // OnValueChanged may enable Set without looking at the name, so an empty name is caught here.
  if (nameText.IsEmpty()) return;
  // Queues the change for the current scope; the server hears of it in OnOK. An empty value is
  // passed on for pending_ to judge.
  switch (pending_.Set(CurrentScope(), nameText, valueText)) {
    case AdmSetOutcome::BadName:
      admMessageBox(m_hWnd, g_hMessageLib, IDS_BAD_VARIABLE_NAME, 0, MB_ICONEXCLAMATION);
      return;
    case AdmSetOutcome::TooLong:
      // The outcome does not tell which text was too long, so the name is measured again: if it
      // fits, the value is the one to refuse.
      admRefuseDlgText(m_hWnd, admTextCheckField(nameText, strlen(nameText), sizeof(QorSubstVar::name) - 1) == ADM_FIELD_FITS
                                   ? IDC_SUBST_VALUE : IDC_SUBST_NAME);
      return;
    case AdmSetOutcome::Nothing:
    // The outcome type is shared with the alias dialog. Variables have no password, so this case
    // is treated like a change that needs nothing.
    case AdmSetOutcome::NeedsPassword:
      break;
    case AdmSetOutcome::Refill:
    case AdmSetOutcome::Added:
      Refill();
      break;
  }
  // Written directly, not through SetEdits, so updating stays 0 and clearing the name also
  // deselects the rows.
  SetWindowTextA(nameEdit, "");
  SetWindowTextA(valueEdit, "");
  ::SetFocus(nameEdit);
}

void CSubstVarsDlg::OnDelete() {
  LRESULT selected = SendMessageA(variableList, LB_GETSELCOUNT, 0, 0);
  if (selected > 0) {
    std::vector<int> items(static_cast<size_t>(selected));
    SendMessageA(variableList, LB_GETSELITEMS, selected, reinterpret_cast<LPARAM>(items.data()));
    // Copies are taken first, because each Delete may change the rows the item pointers refer to.
    std::vector<QorSubstVar> chosen;
    for (int at : items) {
      LRESULT data = SendMessageA(variableList, LB_GETITEMDATA, at, 0);
      if (data != LB_ERR && data) chosen.push_back(*reinterpret_cast<const QorSubstVar*>(data));
    }
    for (const QorSubstVar& v : chosen) pending_.Delete(CurrentScope(), v.name, v.value);
    Refill();
  }
  SetWindowTextA(nameEdit, "");
  SetWindowTextA(valueEdit, "");
  ::SetFocus(nameEdit);
  // Refill sends no selection notification, so one is posted to disable Delete now that no row is
  // selected.
  PostNotify(IDC_SUBST_LIST, LBN_SELCHANGE);
}

// Sends the queued changes of all scopes, not just the one on display, then rebuilds the rows from
// what pending_ holds afterwards.
void CSubstVarsDlg::OnOK() {
  ConsoleVariables server;
  AdmSendResult result = admUnderWaitCursor([&] { return pending_.Send(server); });
  Refill();
  std::string text;
  if (!result.lost.empty()) text = withNames(IDS_SUBST_LOST, result.lost);
  // Lost and skipped changes are reported in one message box, each on its own line when both
  // occur.
  if (!result.skipped.empty()) text += (text.empty() ? "" : "\n") + withNames(IDS_SUBST_NOT_SENT, result.skipped);
  if (!text.empty()) {
    const std::string caption = loadText(IDS_SUBST_CAPTION);
    MessageBoxA(m_hWnd, text.c_str(), caption.c_str(), MB_ICONEXCLAMATION | MB_OK);
  }
  // Stays open unless the result is Done, so the changes that remain can be sent again or given up
  // with Cancel.
  if (result.Done()) EndDialog(IDOK);
}
