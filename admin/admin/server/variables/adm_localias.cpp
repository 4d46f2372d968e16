// The location-alias dialog: the aliases of the database chosen in the active server browser,
// made active on that server's connection; Set and Delete queue changes, OK sends them.
#include <string>
#include <vector>

#include "adm_connect.h"
#include "adm_editor.h"
#include "adm_entry.h"
#include "adm_folder.h"
#include "adm_limtext.h"
#include "adm_main.h"
#include "adm_platform.h"
#include "adm_substvars.h"
#include "adm_substvars_ids.h"
#include "adm_text.h"
#include "morvath_objects_ids.h"
#include "morvath_substvars_ids.h"

namespace {

const DWORD kHelpContext = 0xC134;
// OnInitDialog and WM_MEASUREITEM both use this height, so the two paths agree on it.
const int kItemHeight = 13;

// limit counts characters without the terminator, hence the "- 1" on the sizes in the table below.
struct AliasEdit {
  int id;
  size_t limit;
};
// Each edit holds the bytes of its field of the alias record (the password what a log-in takes).
const AliasEdit kEdits[] = {{IDC_ALIAS_SERVER, sizeof(AdmAliasRecord::host) - 1},
                            {IDC_ALIAS_APPLICATION, sizeof(AdmAliasRecord::application) - 1},
                            {IDC_ALIAS_DATABASE, sizeof(AdmAliasRecord::database) - 1},
                            {IDC_ALIAS_ALIAS, sizeof(AdmAliasRecord::alias) - 1},
                            {IDC_ALIAS_USER, sizeof(AdmAliasRecord::user) - 1},
                            {IDC_ALIAS_PASSWORD, kAdmAliasPasswordBytes}};

// A name from the server that does not fit its field leaves it empty, never cut; the list
// then says so with a message.
bool copyField(char* to, size_t size, const char* from) {
  // Zeroing first means that bytes the copy does not write are zero, not whatever the buffer held
  // before.
  memset(to, 0, size);
  return admTextCopyField(to, size, from) == ADM_FIELD_FITS;
}

std::string loadText(UINT id) {
  // Starting with an empty buffer makes a string that cannot be loaded come back as "". Longer
  // texts are cut at 511 characters.
  char text[512] = "";
  LoadStringA(g_hInstance, id, text, sizeof text);
  return text;
}

// The adapter through which pending_.Send reaches the client library. Both calls use the context
// given at construction, and a library entry that was not bound yields QOR_STS_NOT_DONE instead of
// a call through a null pointer.
class ConsoleAliases : public AdmAliasServer {
 public:
  explicit ConsoleAliases(uint32_t context) : context_(context) {}
  QORSTS DeleteAlias(const char* alias) override {
    AdmSubstVarsApi& api = admSubstVarsApi();
    return api.QorDeleteLocationAlias ? api.QorDeleteLocationAlias(context_, alias) : QOR_STS_NOT_DONE;
  }
  QORSTS CreateAlias(const AdmAliasRecord& a) override {
    AdmSubstVarsApi& api = admSubstVarsApi();
    return api.QorCreateLocationAlias ? api.QorCreateLocationAlias(context_, a.alias, a.host, a.application,
                                                                     a.database, a.user, a.password)
                                      : QOR_STS_NOT_DONE;
  }

 private:
  uint32_t context_;
};

// Wipes a string's characters before it lets them go.
void wipeString(CString& text) {
  if (text.IsEmpty()) return;
  int n = text.GetLength();
  // GetBuffer gives writable access to the characters, so they are overwritten in place. Empty
  // must come after the wipe: the other way round there would be no length and no text left to
  // overwrite.
  admWipe(text.GetBuffer(n), static_cast<size_t>(n));
  text.Empty();
}

}  // namespace

// Returns without a word unless the active child is a folder browser on a server with both an
// application and a database chosen. The dialog lives on this stack frame, so its destructor
// releases the alias list as soon as the function returns.
void admLocationAliases(HWND frame) {
  if (!g_connectionList) return;
  AdmObjectRecord* record = admGetRecord(admActiveChild());
  if (!record || record->kind != ADM_KIND_FOLDER || !record->onServer) return;
  // The browser's database lives on the browser's server: its connection is the one to
  // change it through, whichever other servers are open.
  AdmConnection* connection = admFindConnection(record->server, nullptr);
  if (!connection || !record->application[0] || !record->database[0]) return;
  CLocationAliasDlg dlg(CWnd::FromHandle(frame));
  dlg.context = connection->context;
  dlg.access = connection->access;
  dlg.server = connection->server;
  dlg.application = record->application;
  dlg.database = record->database;
  AdmSubstVarsApi& api = admSubstVarsApi();
  uint16_t access = 0;
  // This has to succeed before DoModal: the alias calls made later take the context and no
  // application or database, so the active database set here decides whose aliases are read and
  // changed. If the entry is missing or returns nonzero, the dialog does not open.
  if (!api.QorSetActive ||
      admUnderWaitCursor([&] { return api.QorSetActive(dlg.context, dlg.application, dlg.database, &access); }) != 0)
    return;
  dlg.DoModal();
}

CLocationAliasDlg::CLocationAliasDlg(CWnd* parent) : CDialog(IDD_LOCATIONALIAS, parent, g_hInstance) {}

CLocationAliasDlg::~CLocationAliasDlg() {
  // pending_ was given a pointer to the aliases block in LoadList, so it is cleared before that
  // block is freed.
  pending_.Clear();
  if (aliases && admSubstVarsApi().QorFree) admSubstVarsApi().QorFree(g_hApiInstance, aliases);
  aliases = nullptr;
  WipeTexts();
}

void CLocationAliasDlg::WipeTexts() {
  wipeString(passwordText);
  // The handle check matters for the destructor, which runs when the window is already gone or was
  // not created; then the string alone is left to wipe.
  if (passwordEdit.GetSafeHwnd()) SetWindowTextA(passwordEdit, "");
}

// Each UpdateData(TRUE) copies the edits into these strings, the password included. That is why
// the handlers that clear the edits also wipe passwordText.
void CLocationAliasDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, IDC_ALIAS_SERVER, serverText);
  DDX_Text(dx, IDC_ALIAS_APPLICATION, applicationText);
  DDX_Text(dx, IDC_ALIAS_DATABASE, databaseText);
  DDX_Text(dx, IDC_ALIAS_USER, userText);
  DDX_Text(dx, IDC_ALIAS_PASSWORD, passwordText);
  DDX_Text(dx, IDC_ALIAS_ALIAS, aliasText);
}

// The base call comes first, then the subclassing, because everything below works through the
// member controls. LoadList comes last: it fills aliasList, and its result must not be followed by
// further set-up.
BOOL CLocationAliasDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  aliasList.SubclassDlgItem(IDC_ALIAS_LIST, this);
  serverEdit.SubclassDlgItem(IDC_ALIAS_SERVER, this);
  applicationEdit.SubclassDlgItem(IDC_ALIAS_APPLICATION, this);
  databaseEdit.SubclassDlgItem(IDC_ALIAS_DATABASE, this);
  userEdit.SubclassDlgItem(IDC_ALIAS_USER, this);
  passwordEdit.SubclassDlgItem(IDC_ALIAS_PASSWORD, this);
  aliasEdit.SubclassDlgItem(IDC_ALIAS_ALIAS, this);
  setButton.SubclassDlgItem(IDC_ALIAS_SET, this);
  deleteButton.SubclassDlgItem(IDC_ALIAS_DELETE, this);
  for (const AliasEdit& e : kEdits) admLimitDlgText(m_hWnd, e.id, e.limit);
  SendMessageA(aliasList, LB_SETITEMHEIGHT, 0, kItemHeight);
  EnableWindow(setButton, FALSE);
  EnableWindow(deleteButton, FALSE);
  admCenterWindow(m_hWnd);
  LoadList();
  return TRUE;
}

// Commands other than OK and Cancel are handled here and go no further. Those two fall through to
// CDialog, which routes them to OnOK and OnCancel.
LRESULT CLocationAliasDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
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
      if (item->CtlID != IDC_ALIAS_LIST) break;
      RECT r;
      GetClientRect(item->hwndItem, &r);
      // Five equal columns, one for each tab-separated part that Refill writes. The division
      // rounds down: a client width of 402 gives 80 each, with 2 pixels left over at the right.
      const int w = r.right / 5;
      const int widths[5] = {w, w, w, w, w};
      admDrawListItem(item, 0, 5, widths);
      return TRUE;
    }
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

// The list's LBN_SELCHANGE comes from the user and also from this class, which posts it after
// changing the selection in code, since a list box sends no notification for that.
void CLocationAliasDlg::OnCommand(int id, int code) {
  switch (id) {
    case IDC_ALIAS_SET: if (code == BN_CLICKED) OnSet(); return;
    case IDC_ALIAS_DELETE: if (code == BN_CLICKED) OnDelete(); return;
    case IDC_ALIAS_HELP: if (code == BN_CLICKED) admShowHelp(kHelpContext); return;
    case IDC_ALIAS_LIST: if (code == LBN_SELCHANGE) OnAliasSelected(); return;
    case IDC_ALIAS_ALIAS:
    case IDC_ALIAS_SERVER:
    case IDC_ALIAS_APPLICATION:
    case IDC_ALIAS_DATABASE:
    case IDC_ALIAS_USER:
    case IDC_ALIAS_PASSWORD:
      if (code == EN_CHANGE) OnFieldChanged(id);
      return;
  }
}

// Reads the aliases as five parallel arrays and joins them into one block of records, which
// replaces the old block only when it was built completely. If the call or the allocation fails,
// the previous list stays in place.
void CLocationAliasDlg::LoadList() {
  UpdateData(TRUE);
  AdmSubstVarsApi& api = admSubstVarsApi();
  {
    AdmWaitCursor wait;
    uint16_t count = 0;
    // Starting as null lets the loop below free just those arrays the library really returned.
    char** names[5] = {};
    if (api.QorGetLocationAliasList &&
        api.QorGetLocationAliasList(context, &count, &names[0], &names[1], &names[2], &names[3], &names[4]) == 0) {
      AdmAliasRecord* fresh = nullptr;
      // fits is gathered with &=, which does not short-circuit, so the remaining fields are still
      // copied after one did not fit. Such a field affects the message at the end, not ok.
      bool ok = true, fits = true;
      if (count && api.QorAlloc) {
        void* block = nullptr;
        ok = api.QorAlloc(g_hApiInstance, count * static_cast<uint32_t>(sizeof(AdmAliasRecord)), &block) == 0 && block;
        fresh = static_cast<AdmAliasRecord*>(block);
        // The server call returns no passwords, so the password field of each loaded record stays
        // empty.
        if (fresh) memset(fresh, 0, count * sizeof(AdmAliasRecord));
        for (uint16_t i = 0; ok && i < count; ++i) {
          fits &= copyField(fresh[i].alias, sizeof fresh[i].alias, names[0][i]);
          fits &= copyField(fresh[i].host, sizeof fresh[i].host, names[1][i]);
          fits &= copyField(fresh[i].application, sizeof fresh[i].application, names[2][i]);
          fits &= copyField(fresh[i].database, sizeof fresh[i].database, names[3][i]);
          fits &= copyField(fresh[i].user, sizeof fresh[i].user, names[4][i]);
        }
      } else if (count) {
        // There are aliases but no allocator to hold them, so the old list is kept. A count of 0
        // is different: ok stays true, fresh stays null, and the list becomes empty.
        ok = false;
      }
      // The arrays are released whether or not the records were built; the records hold their own
      // copies of the text.
      for (char** block : names)
        if (block && api.QorFree) api.QorFree(g_hApiInstance, block);
      if (ok) {
        // The order matters: pending_ lets go of the old block, the block is freed, and then the
        // new one is handed over. Refill must follow, because the list items still carry pointers
        // taken from the earlier rows.
        pending_.SetServerAliases(nullptr, 0);
        if (aliases && api.QorFree) api.QorFree(g_hApiInstance, aliases);
        aliases = fresh;
        aliasCount = count;
        pending_.SetServerAliases(aliases, aliasCount);
        Refill();
        if (!fits) admMessageBox(m_hWnd, g_hMessageLib, IDS_TEXT_NOT_FITTING, 0, MB_ICONEXCLAMATION);
      }
    }
  }
  // Posted, so that OnAliasSelected runs after the current message is finished. It brings the
  // Delete button into line with the refilled list, which has no selection.
  PostMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_ALIAS_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(aliasList.m_hWnd));
}

// Rebuilds the list box from the rows pending_ reports. Each item keeps a pointer to its record,
// so call this after any change to the queue or the block. Resetting the content also drops the
// selection.
void CLocationAliasDlg::Refill() {
  aliasList.SetRedraw(FALSE);
  aliasList.ResetContent();
  for (const AdmAliasRecord* a : pending_.Rows()) {
    std::string text = std::string(a->alias) + "\t" + a->host + "\t" + a->application + "\t" + a->database + "\t" + a->user;
    int at = aliasList.AddString(text.c_str());
    // The index comes from AddString, not from a counter, because a sorted list box may insert the
    // text anywhere. A negative value means that the item was not added.
    if (at >= 0) SendMessageA(aliasList, LB_SETITEMDATA, at, reinterpret_cast<LPARAM>(a));
  }
  aliasList.SetRedraw(TRUE);
  // Turning redraw back on does not repaint what changed meanwhile, so the list is invalidated
  // explicitly.
  InvalidateRect(aliasList, nullptr, TRUE);
}

// Shows a record, or clears the edits for null. SetWindowText raises EN_CHANGE at once; the raised
// counter stops OnFieldChanged from dropping the selection that is being shown. The password is
// written last, so its length has the final say on the Set button.
void CLocationAliasDlg::FillEdits(const AdmAliasRecord* a) {
  ++updating;
  SetWindowTextA(serverEdit, a ? a->host : "");
  SetWindowTextA(applicationEdit, a ? a->application : "");
  SetWindowTextA(databaseEdit, a ? a->database : "");
  SetWindowTextA(aliasEdit, a ? a->alias : "");
  SetWindowTextA(userEdit, a ? a->user : "");
  SetWindowTextA(passwordEdit, a ? a->password : "");
  --updating;
}

void CLocationAliasDlg::OnAliasSelected() {
  LRESULT selected = SendMessageA(aliasList, LB_GETSELCOUNT, 0, 0);
  // With nothing selected the edits are left alone. OnFieldChanged gets here by deselecting rows
  // while the user types, and clearing the edits would erase that typing.
  if (selected <= 0) {
    EnableWindow(deleteButton, FALSE);
    return;
  }
  EnableWindow(deleteButton, TRUE);
  if (selected == 1) {
    int at = -1;
    SendMessageA(aliasList, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(&at));
    LRESULT data = SendMessageA(aliasList, LB_GETITEMDATA, at, 0);
    FillEdits(data != LB_ERR ? reinterpret_cast<const AdmAliasRecord*>(data) : nullptr);
  } else {
    // Several rows have no single record to show, so the edits are blanked.
    FillEdits(nullptr);
  }
}

// The Set button follows the field that just changed, not all six: emptying one disables it, and
// typing into any enables it again. OnSet does the full check.
void CLocationAliasDlg::OnFieldChanged(int id) {
  if (GetWindowTextLengthA(GetDlgItem(id)) == 0) {
    EnableWindow(setButton, FALSE);
  } else if (!IsWindowEnabled(setButton)) {
    EnableWindow(setButton, TRUE);
  }
  // A new user or password still belongs to the chosen alias, so the selection stays. A change to
  // any other field describes a different alias and deselects all rows (index -1), unless
  // FillEdits made the change.
  if (id == IDC_ALIAS_USER || id == IDC_ALIAS_PASSWORD || updating) return;
  SendMessageA(aliasList, LB_SETSEL, FALSE, -1);
  PostMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_ALIAS_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(aliasList.m_hWnd));
}

// Checks the edits and queues the alias in pending_; nothing goes to the server before OnOK. When
// the entry is refused the edits keep their text, so the user can correct it.
void CLocationAliasDlg::OnSet() {
  UpdateData(TRUE);
  // The password is not in this table. Whether it may be empty is decided by pending_.Set, which
  // answers NeedsPassword when it may not.
  struct Required {
    const CString& text;
    int message;
  } required[] = {{aliasText, IDS_EMPTY_ALIAS_NAME},          {serverText, IDS_NO_SERVER_CHOSEN},
                  {applicationText, IDS_EMPTY_APPLICATION_NAME}, {databaseText, IDS_EMPTY_DATABASE_NAME},
                  {userText, IDS_EMPTY_ALIAS_USER}};
  for (const Required& r : required)
    if (r.text.IsEmpty()) {
      admMessageBox(m_hWnd, g_hMessageLib, r.message, 0, MB_ICONEXCLAMATION);
      ::SetFocus(aliasEdit);
      return;
    }
  AdmAliasRecord typed;
  memset(&typed, 0, sizeof typed);
  // The password is read with the log-in limit plus its terminator, matching the limit in kEdits,
  // while the other fields use their full size.
  struct Typed {
    int id;
    char* field;
    size_t size;
  } fields[] = {{IDC_ALIAS_ALIAS, typed.alias, sizeof typed.alias},
                {IDC_ALIAS_SERVER, typed.host, sizeof typed.host},
                {IDC_ALIAS_APPLICATION, typed.application, sizeof typed.application},
                {IDC_ALIAS_DATABASE, typed.database, sizeof typed.database},
                {IDC_ALIAS_USER, typed.user, sizeof typed.user},
                {IDC_ALIAS_PASSWORD, typed.password, kAdmAliasPasswordBytes + 1}};
  for (const Typed& f : fields)
    if (!admReadDlgField(m_hWnd, f.id, f.field, f.size)) {
      admWipe(typed.password, sizeof typed.password);
      return;
    }
  AdmSetOutcome outcome = pending_.Set(typed);
  // Wiped before the switch, because several of its cases return.
  admWipe(typed.password, sizeof typed.password);
  switch (outcome) {
    case AdmSetOutcome::BadName:
      admMessageBox(m_hWnd, g_hMessageLib, IDS_BAD_ALIAS_NAME, 0, MB_ICONEXCLAMATION);
      ::SetFocus(aliasEdit);
      return;
    case AdmSetOutcome::NeedsPassword:
      admMessageBox(m_hWnd, g_hMessageLib, IDS_EMPTY_ALIAS_PASSWORD, 0, MB_ICONEXCLAMATION);
      ::SetFocus(passwordEdit);
      return;
    case AdmSetOutcome::TooLong:
      return;
    case AdmSetOutcome::Nothing:
    case AdmSetOutcome::Refill:
    case AdmSetOutcome::Added:
      // Refill is needed even if just one record changed, since the items point at rows that
      // pending_ may have replaced.
      Refill();
      break;
  }
  FillEdits(nullptr);
  wipeString(passwordText);
  ::SetFocus(aliasEdit);
}

void CLocationAliasDlg::OnDelete() {
  LRESULT selected = SendMessageA(aliasList, LB_GETSELCOUNT, 0, 0);
  if (selected > 0) {
    UpdateData(TRUE);
    std::vector<int> items(static_cast<size_t>(selected));
    SendMessageA(aliasList, LB_GETSELITEMS, selected, reinterpret_cast<LPARAM>(items.data()));
    // The records are copied before the first Delete, as a change to the queue may invalidate the
    // pointers kept in the remaining items.
    std::vector<AdmAliasRecord> chosen;
    for (int at : items) {
      LRESULT data = SendMessageA(aliasList, LB_GETITEMDATA, at, 0);
      if (data != LB_ERR && data) chosen.push_back(*reinterpret_cast<const AdmAliasRecord*>(data));
    }
    for (AdmAliasRecord& a : chosen) {
      pending_.Delete(a);
      admWipe(a.password, sizeof a.password);
    }
    Refill();
  }
  FillEdits(nullptr);
  wipeString(passwordText);
  ::SetFocus(aliasEdit);
  // Refill dropped the selection without a notification; this one disables the Delete button.
  PostMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_ALIAS_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(aliasList.m_hWnd));
}

// Sends the queue and closes the dialog when the result is Done. Otherwise the dialog stays open
// with the rows pending_ now reports, so the user can try again or cancel.
void CLocationAliasDlg::OnOK() {
  ConsoleAliases server(context);
  AdmSendResult result = admUnderWaitCursor([&] { return pending_.Send(server); });
  Refill();
  if (!result.lost.empty()) {
    std::string names;
    // The comma goes before each name but the first: A and B become "A, B".
    for (const std::string& n : result.lost) names += (names.empty() ? "" : ", ") + n;
    std::string text = loadText(IDS_ALIAS_LOST);
    size_t at = text.find("%s");
    // The names are put in by replacement, not by a format call, so a percent sign in a name is
    // shown as it is. A text without "%s" gets the names appended.
    text = at == std::string::npos ? text + " " + names : text.replace(at, 2, names);
    const std::string caption = loadText(IDS_ALIAS_CAPTION);
    MessageBoxA(m_hWnd, text.c_str(), caption.c_str(), MB_ICONEXCLAMATION | MB_OK);
  }
  if (!result.Done()) return;
  // Done while the edit control still exists, so that its text is cleared as well as the string.
  WipeTexts();
  EndDialog(IDOK);
}

// Drops the queued changes without sending them. The base call comes last because it ends the
// dialog.
void CLocationAliasDlg::OnCancel() {
  pending_.Clear();
  WipeTexts();
  CDialog::OnCancel();
}
