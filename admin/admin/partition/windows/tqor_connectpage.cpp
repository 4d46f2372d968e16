// The wizard's connection page (template 117) and the choice of one side's database.
#include "tqor_connectpage.h"

#include <string>

#include "adm_limtext.h"
#include "adm_text.h"
#include "tqor_console.h"
#include "tqor_cube.h"
#include "tqor_env.h"
#include "tqor_error.h"
#include "tqor_ids.h"
#include "tqor_records.h"
#include "tqor_textdialog.h"

namespace {

// Returns the first match, or -1 for no match and for an empty list. TQorDbChoice stores that -1
// unchanged as "nothing chosen".
int findExact(const CStringArray& list, const CString& name) {
  for (int i = 0; i < list.GetSize(); ++i)
    if (NamesMatch(list[i], name, TQOR_NAME_EXACT)) return i;
  return -1;
}

// What the box shows, typed or chosen, whole: a typed text stands even while a list entry
// stays selected.
CString comboText(CComboBox& box) { return admGetText(box).c_str(); }

// The entry just chosen: while its notification runs the box does not show it yet.
CString chosenText(CComboBox& box) {
  // GetCurSel gives -1 when nothing is selected. The text then stays empty and the caller treats
  // it as no name.
  CString text;
  const int index = box.GetCurSel();
  if (index >= 0) box.GetLBText(index, text);
  return text;
}

// Selects by text and not by array index, so a box that orders its entries differently from the
// name list still shows the right one. A text that is not listed leaves the selection as it was.
void selectEntry(CComboBox& box, const CString& text) {
  const int index = box.FindStringExact(-1, text);
  if (index >= 0) box.SetCurSel(index);
}

}  // namespace

// SaveData asks this for each of its six boxes just before it checks the text, so an id other than
// the two server boxes gets the shorter-named general limit, kTqorNameBytes.
size_t tqorConnectBoxLimit(int id) {
  return id == IDC_TQOR_CONN_SOURCE_SERVER || id == IDC_TQOR_CONN_TARGET_SERVER ? kTqorServerBytes : kTqorNameBytes;
}

// ---- TQorDbChoice ----

void TQorDbChoice::SetServer(const CString& name, const CString& app, const CString& db) {
  if (name.IsEmpty()) return;
  // The lists of the current server are kept and not read again. A caller that needs fresh lists
  // has to defeat this shortcut first: OnLogin empties the server name, FillSide resets the
  // application index.
  if (NamesMatch(server, name, TQOR_NAME_SERVER)) {
    if (applications.GetSize() > 0) SelectApplication(app, db);
    return;
  }
  // The indices point into the lists, so all four are reset together. A server that is not
  // connected keeps its name but ends with empty lists and both indices at -1.
  server = name;
  applications.RemoveAll();
  databases.RemoveAll();
  application = -1;
  database = -1;
  if (!g_qorEnv.IsServerConnected(server)) return;
  g_qorEnv.ListApplicationNames(server, applications);
  SelectApplication(app, db);
}

void TQorDbChoice::SelectApplication(const CString& app, const CString& db) {
  if (applications.GetSize() == 0) {
    application = -1;
    database = -1;
    return;
  }
  const int index = findExact(applications, app);
  if (index < 0) {
    application = -1;
    databases.RemoveAll();
    database = -1;
    return;
  }
  // The databases are queried only when the application index moves. With application 2 current,
  // choosing application 2 again with another database goes straight to SelectDatabase and reuses
  // the list.
  if (index != application) {
    application = index;
    databases.RemoveAll();
    database = -1;
    g_qorEnv.ListDatabaseNames(server, applications[index], databases);
  }
  SelectDatabase(db);
}

void TQorDbChoice::SelectDatabase(const CString& db) {
  // A name that is not listed, the empty name included, normally ends as -1, so an earlier choice
  // never survives a failed search.
  database = databases.GetSize() == 0 ? -1 : findExact(databases, db);
}

CString TQorDbChoice::ChosenApplication() const {
  // The upper bound matters because the lists are public and FillSide refills them separately from
  // the index: index 3 against a list of two entries gives an empty name instead of a read past
  // the end.
  return application >= 0 && application < applications.GetSize() ? applications[application] : CString();
}

CString TQorDbChoice::ChosenDatabase() const {
  return database >= 0 && database < databases.GetSize() ? databases[database] : CString();
}

// ---- TQorConnectPage ----

TQorConnectPage::TQorConnectPage(TQorMCubeWizard* wizard) : TQorWizardPage(wizard, IDD_TQOR_WIZ_CONNECT) {}

// Source is read before target. An empty server name in the session leaves that side as it is,
// because SetServer returns at once. Without an editor the page keeps its present copies.
void TQorConnectPage::LoadFromSession() {
  TQorRegionMapEditor* editor = Editor();
  if (!editor) return;
  for (int isSource = 1; isSource >= 0; --isSource) {
    TQorCube* cube = editor->GetSideCube(isSource);
    if (cube) Side(isSource).SetServer(cube->GetServerName(), cube->GetApplicationName(), cube->GetDatabaseName());
  }
  editor->GetTypeInfo(info);
  editor->GetSideNote(sourceNote, 1);
  editor->GetSideNote(targetNote, 0);
}

BOOL TQorConnectPage::OnInitDialog() {
  const BOOL result = TQorWizardPage::OnInitDialog();
  // The members must be attached to their controls before DisplayData, which fills the boxes
  // through them.
  settingsButton.SubclassDlgItem(IDC_TQOR_CONN_PROPERTIES, this);
  targetServer.SubclassDlgItem(IDC_TQOR_CONN_TARGET_SERVER, this);
  targetDatabase.SubclassDlgItem(IDC_TQOR_CONN_TARGET_DATABASE, this);
  targetApplication.SubclassDlgItem(IDC_TQOR_CONN_TARGET_APPLICATION, this);
  sourceServer.SubclassDlgItem(IDC_TQOR_CONN_SOURCE_SERVER, this);
  sourceDatabase.SubclassDlgItem(IDC_TQOR_CONN_SOURCE_DATABASE, this);
  sourceApplication.SubclassDlgItem(IDC_TQOR_CONN_SOURCE_APPLICATION, this);
  // Only the server boxes react to typing, so only they get an input limit here. SaveData checks
  // the text of all six.
  for (CComboBox* box : {&targetServer, &sourceServer}) admLimitText(*box, kTqorServerBytes);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_TQOR_CONN_SOURCE_LOGIN), TRUE);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_TQOR_CONN_TARGET_LOGIN), TRUE);
  LoadFromSession();
  DisplayData();
  return result;
}

BOOL TQorConnectPage::OnSetActive() {
  // The session is read again on each activation, so a database changed elsewhere in the wizard
  // shows here. The order matters, since DisplayData draws from the copies just loaded.
  LoadFromSession();
  DisplayData();
  return TQorWizardPage::OnSetActive();
}

// A FALSE from SaveData is handed on as the page's answer, so a refused name or an unconnected
// server stops the move to another page.
BOOL TQorConnectPage::OnKillActive() { return SaveData(); }

void TQorConnectPage::ShowKind() {
  // A kind other than 1 or 3 shows as replicated. CheckRadioButton clears the buttons whose ids
  // lie between the two ends given, so the three ids have to stay in one run with transparent
  // first and replicated last.
  const int id = info.kind == 1 ? IDC_TQOR_CONN_TRANSPARENT
                 : info.kind == 3 ? IDC_TQOR_CONN_LINKED
                                  : IDC_TQOR_CONN_REPLICATED;
  ::CheckRadioButton(m_hWnd, IDC_TQOR_CONN_TRANSPARENT, IDC_TQOR_CONN_REPLICATED, id);
  ::EnableWindow(settingsButton, info.kind != 1);
}

void TQorConnectPage::DisplayData() {
  if (!m_hWnd) return;
  ::CheckDlgButton(m_hWnd, IDC_TQOR_CONN_OUTLINE_WITH_DATA, info.outlineDirection == 1 ? BST_CHECKED : BST_UNCHECKED);
  ShowKind();
  FillSide(1);
  FillSide(0);
}

void TQorConnectPage::FillSide(int isSource) {
  TQorDbChoice& side = Side(isSource);
  CComboBox& servers = ServerBox(isSource);
  CComboBox& apps = ApplicationBox(isSource);
  CComboBox& dbs = DatabaseBox(isSource);
  // Changing the boxes can send notifications back to WindowProc, which ignores them while this is
  // above zero. Each return below has to lower it again, or the page stops reacting to its
  // controls.
  ++filling_;
  CStringList connected;
  g_qorEnv.ListServerNames(connected, TRUE);
  for (POSITION pos = connected.GetHeadPosition(); pos;) {
    const CString name = connected.GetNext(pos);
    // Names are only added, so the box may go on listing a server that has since been
    // disconnected.
    if (servers.FindStringExact(-1, name) < 0) servers.AddString(name);
  }
  // A side without a server takes the first connected one. The empty names match nothing, and the
  // code below then picks the first application and database shown.
  if (side.server.IsEmpty() && !connected.IsEmpty()) side.SetServer(connected.GetHead(), CString(), CString());
  // The search ignores letter case. Both branches write only when something differs: this also
  // runs on each edit of the server box, and rewriting its text would disturb the caret.
  const int serverIndex = servers.FindStringExact(-1, side.server);
  if (serverIndex >= 0) {
    if (servers.GetCurSel() != serverIndex) servers.SetCurSel(serverIndex);
  } else if (comboText(servers) != side.server) {
    // A typed server that is not listed stays as typed.
    ::SetWindowTextA(servers, side.server);
  }
  // Emptied before the connection test, so a server that is not connected shows no leftovers from
  // the one before.
  apps.ResetContent();
  dbs.ResetContent();
  if (side.server.IsEmpty() || !g_qorEnv.IsServerConnected(side.server)) {
    --filling_;
    return;
  }
  // The environment may know more than when the side was chosen: the lists again, the
  // chosen names kept.
  CString app = side.ChosenApplication();
  CString db = side.ChosenDatabase();
  side.applications.RemoveAll();
  g_qorEnv.ListApplicationNames(side.server, side.applications);
  side.application = findExact(side.applications, app);
  for (int i = 0; i < side.applications.GetSize(); ++i) apps.AddString(side.applications[i]);
  if (apps.GetCount() > 0) {
    // With no valid choice, the first entry as the box shows it is taken, which need not be the
    // first of the list if the box sorts. The same holds for the database below.
    if (side.application < 0) apps.GetLBText(0, app);
    selectEntry(apps, app);
    side.databases.RemoveAll();
    g_qorEnv.ListDatabaseNames(side.server, app, side.databases);
    side.database = findExact(side.databases, db);
    for (int i = 0; i < side.databases.GetSize(); ++i) dbs.AddString(side.databases[i]);
    if (dbs.GetCount() > 0) {
      if (side.database < 0) dbs.GetLBText(0, db);
      selectEntry(dbs, db);
    }
    // The indices follow what is shown.
    side.application = -1;
    // The server is unchanged, so this call only selects. Because the index was just set to -1,
    // SelectApplication sees a move, reads the databases again and sets both indices. Example:
    // nothing chosen and "Demo" shown first in a one-entry box gives application 0.
    side.SetServer(side.server, app, db);
  }
  --filling_;
}

void TQorConnectPage::OnComboChange(int id, bool chosen) {
  const bool isSourceBox = id == IDC_TQOR_CONN_SOURCE_SERVER || id == IDC_TQOR_CONN_SOURCE_APPLICATION ||
                           id == IDC_TQOR_CONN_SOURCE_DATABASE;
  const int isSource = isSourceBox ? 1 : 0;
  TQorDbChoice& side = Side(isSource);
  CComboBox* box = nullptr;
  switch (id) {
    case IDC_TQOR_CONN_SOURCE_SERVER: case IDC_TQOR_CONN_TARGET_SERVER: box = &ServerBox(isSource); break;
    case IDC_TQOR_CONN_SOURCE_APPLICATION: case IDC_TQOR_CONN_TARGET_APPLICATION: box = &ApplicationBox(isSource); break;
    default: box = &DatabaseBox(isSource); break;
  }
  // A selection has to be read from the list, while an edit has to be read from the box text.
  const CString text = chosen ? chosenText(*box) : comboText(*box);
  if (box == &ServerBox(isSource)) {
    // A name that differs only in letter case, such as "ALPHA" typed over "alpha", renames the
    // side and keeps its lists and choices. Another name starts over with no application.
    if (text != side.server) {
      if (NamesMatch(text, side.server, TQOR_NAME_SERVER)) {
        side.server = text;
      } else if (text.IsEmpty()) {
        // An emptied server box leaves the side without a server.
        side = TQorDbChoice();
      } else {
        side.SetServer(text, CString(), CString());
      }
    }
  } else if (box == &ApplicationBox(isSource)) {
    // The old database belongs to the old application, so it is dropped and FillSide picks the
    // first one of the new application.
    side.SetServer(side.server, text, CString());
  } else {
    side.SetServer(side.server, side.ChosenApplication(), text);
  }
  // Also runs when nothing changed, which brings the three boxes back in line with the side.
  FillSide(isSource);
}

// Changes the page's copy only; SaveData carries it to the session. The Settings button follows
// because kind 1 has no dialog in OnSettings.
void TQorConnectPage::OnKind(uint32_t kind) {
  info.kind = kind;
  ::EnableWindow(settingsButton, kind != 1);
}

void TQorConnectPage::OnSettings() {
  if (info.kind == 2) {
    // The dialog works on the page's record, so its result waits in info until the page is saved.
    TQorReplPropDialog dialog(&info, this);
    dialog.DoModal();
  } else if (info.kind == 3) {
    TQorLinkPropDialog dialog(&info, this);
    dialog.DoModal();
  }
}

void TQorConnectPage::OnLogin(int isSource) {
  TQorDbChoice& side = Side(isSource);
  if (side.server.IsEmpty()) return;
  TQorCube* cube = g_qorEnv.LoginDatabase(side.server, side.ChosenApplication(), side.ChosenDatabase(), CString(),
                                          CString(), 0, this);
  // A log-in that yields no database leaves the side and the boxes untouched.
  if (!cube) return;
  // The log-in may have connected the server the side names: its lists are read again.
  if (NamesMatch(cube->GetServerName(), side.server, TQOR_NAME_SERVER)) side.server.Empty();
  // With the name emptied above, SetServer takes the path for a new server and reads the
  // applications. Had the name stayed, a side with an empty list would have kept it.
  side.SetServer(cube->GetServerName(), cube->GetApplicationName(), cube->GetDatabaseName());
  // Both sides are drawn again, since a newly connected server belongs in both server boxes.
  DisplayData();
}

void TQorConnectPage::OnNote(int isSource) {
  CString& note = isSource ? sourceNote : targetNote;
  TQorTextDialog dialog(note, this, TQorTextDialog::kNote);
  if (dialog.DoModal() == IDOK) note = dialog.text;
}

BOOL TQorConnectPage::SaveData() {
  TQorRegionMapEditor* editor = Editor();
  if (!editor || !m_hWnd) return TRUE;
  // The six names as shown, each whole: one that its field in the record cannot hold is
  // refused before anything reaches the session.
  const int ids[6] = {IDC_TQOR_CONN_SOURCE_SERVER, IDC_TQOR_CONN_SOURCE_APPLICATION, IDC_TQOR_CONN_SOURCE_DATABASE,
                      IDC_TQOR_CONN_TARGET_SERVER, IDC_TQOR_CONN_TARGET_APPLICATION, IDC_TQOR_CONN_TARGET_DATABASE};
  CComboBox* boxes[6] = {&sourceServer, &sourceApplication, &sourceDatabase,
                         &targetServer, &targetApplication, &targetDatabase};
  CString names[6];
  for (int i = 0; i < 6; ++i) {
    names[i] = comboText(*boxes[i]);
    // The limit counts bytes, and the text is passed with its full length. The boxes are checked
    // in the order of ids, and the first that does not fit ends the save.
    if (admTextCheckField(names[i], static_cast<size_t>(names[i].GetLength()), tqorConnectBoxLimit(ids[i])) !=
        ADM_FIELD_FITS) {
      admRefuseDlgText(m_hWnd, ids[i]);
      return FALSE;
    }
  }
  // A server that is not connected gives its side no database, and the session would go on
  // with the one before: refused until the side's log-in connects it.
  for (int i : {0, 3}) {
    // 0 and 3 are the positions of the two server names in the arrays. An empty server is let
    // through, so a side may be saved without one.
    if (names[i].IsEmpty() || g_qorEnv.IsServerConnected(names[i])) continue;
    TQorError(6, "TQorConnectPage", "SaveData()", names[i]);
    ::SetFocus(*boxes[i]);
    return FALSE;
  }
  // From here nothing is refused: both notes and the connection reach the session together, or,
  // after an earlier return, none of them does.
  editor->SetSideNote(sourceNote, 1);
  editor->SetSideNote(targetNote, 0);
  // The check box has no handler in WindowProc, so its state is read only now: 1 when checked,
  // otherwise 2.
  info.outlineDirection = ::IsDlgButtonChecked(m_hWnd, IDC_TQOR_CONN_OUTLINE_WITH_DATA) == BST_CHECKED ? 1 : 2;
  editor->SetConnection(info, names[0], names[1], names[2], names[3], names[4], names[5]);
  return TRUE;
}

void TQorConnectPage::ShowHelp() { tqorConsole().showHelp(TQOR_HELP_WIZ_CONNECT); }

LRESULT TQorConnectPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // While FillSide runs, commands go to the base class, so its own changes are not taken for the
  // user's.
  if (message == WM_COMMAND && !filling_) {
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    switch (id) {
      case IDC_TQOR_CONN_TRANSPARENT: if (code == BN_CLICKED) OnKind(1); return 0;
      case IDC_TQOR_CONN_REPLICATED: if (code == BN_CLICKED) OnKind(2); return 0;
      case IDC_TQOR_CONN_LINKED: if (code == BN_CLICKED) OnKind(3); return 0;
      case IDC_TQOR_CONN_PROPERTIES: if (code == BN_CLICKED) OnSettings(); return 0;
      case IDC_TQOR_CONN_SOURCE_LOGIN: if (code == BN_CLICKED) OnLogin(1); return 0;
      case IDC_TQOR_CONN_TARGET_LOGIN: if (code == BN_CLICKED) OnLogin(0); return 0;
      case IDC_TQOR_CONN_SOURCE_NOTE: if (code == BN_CLICKED) OnNote(1); return 0;
      case IDC_TQOR_CONN_TARGET_NOTE: if (code == BN_CLICKED) OnNote(0); return 0;
      case IDC_TQOR_CONN_SOURCE_SERVER:
      case IDC_TQOR_CONN_TARGET_SERVER:
        // The second argument tells OnComboChange where to read: the list for a selection, the box
        // text for typing.
        if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE) OnComboChange(id, code == CBN_SELCHANGE);
        return 0;
      case IDC_TQOR_CONN_SOURCE_APPLICATION:
      case IDC_TQOR_CONN_SOURCE_DATABASE:
      case IDC_TQOR_CONN_TARGET_APPLICATION:
      case IDC_TQOR_CONN_TARGET_DATABASE:
        if (code == CBN_SELCHANGE) OnComboChange(id, true);
        return 0;
    }
  }
  return TQorWizardPage::WindowProc(message, wParam, lParam);
}
