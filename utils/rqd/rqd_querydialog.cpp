// The query location dialog on template 311: the server side lists applications, then
// databases, then query objects; the client side lists its local context and offers the
// file system. OK checks the name, its existence and its lock before anything is read or
// written.
#include "rqd_querydialog.h"

#include <cstring>

#include "adm_text.h"
#include "rqd_designer.h"
#include "rqd_frame.h"
#include "tiffek_res.h"

namespace {

// Statuses of the client library the dialog acts on.
const QORSTS kUnreachableFirst = 1040002;
// Both ends belong to the range. ListApplications answers these statuses by moving to the client
// side instead of closing the dialog.
const QORSTS kUnreachableLast = 1042021;
// Statuses 1030009 to 1030011 make a save in OnOK return with the dialog still open.
const QORSTS kBadNameFirst = 1030009;
const QORSTS kBadNameLast = 1030011;

// Copies text whole into a fixed field, zero-filled; the callers checked it, so a text that
// does not fit leaves the field empty rather than cut.
void copyField(char* field, size_t size, const char* text) {
  memset(field, 0, size);
  admTextCopyField(field, size, text);
}

// A fixed field of a record as text, whether or not it holds its NUL.
CString fieldText(const char* field, size_t size) {
  // The buffer is one byte longer than the longest copy and starts zeroed, so the text ends in a
  // NUL even when the field is full.
  char text[RQD_QUERY_NAME_SIZE + 1] = {};
  memcpy(text, field, size < RQD_QUERY_NAME_SIZE ? size : RQD_QUERY_NAME_SIZE);
  return CString(text);
}

// Without a designer the instance is 0.
QORHINST hostInstance() { return g_rqdDesigner ? static_cast<QORHINST>(g_rqdDesigner->m_hQorInst) : 0; }

// The last three characters of a pattern string such as "*.vkt".
CString knownExtension(UINT id) {
  // "*.vkt" gives "vkt", without the dot, which is the form CFileDialog::GetFileExt returns.
  const CString pattern = rqdString(id);
  return pattern.GetLength() >= 3 ? pattern.Right(3) : pattern;
}

}  // namespace

// The location, lock and file name pointers are kept, not just read, so what they point to must
// outlive the dialog. Null names become empty strings. A server context of 0 forces the client
// side and drops the connection's names, since there is no server they could refer to.
CQueryObjectDialog::CQueryObjectDialog(QueryLocation* location, UINT mode, UINT* lock, const char* application,
                                       const char* database, const char* server, const char* user,
                                       UINT serverContext, char* fileName, CWnd* parent, UINT clientSide)
    : CDialog(IDD_RQD_QUERY_LOCATION, parent),
      m_instance(hostInstance()),
      m_application(application ? application : ""),
      m_database(database ? database : ""),
      m_server(server ? server : ""),
      m_user(user ? user : ""),
      m_lock(lock ? static_cast<int>(*lock) : 0),
      m_mode(mode),
      m_clientSide(clientSide),
      m_serverContext(serverContext),
      m_location(location),
      m_lockRequest(lock),
      m_fileName(fileName) {
  if (location) m_edit = *location;
  if (serverContext == 0) {
    m_clientSide = 1;
    m_application.Empty();
    m_database.Empty();
    m_server.Empty();
    m_user.Empty();
  }
}

CQueryObjectDialog::~CQueryObjectDialog() {
  // DoModal clears m_localContext when it finishes, so this deletes only a context created without
  // a completed DoModal.
  if (m_localContext) QorDeleteLocalContext(m_instance, m_localContext);
}

// The caller's location, lock request and file name change only on IDOK; a local context
// the confirmed location does not keep is deleted here.
INT_PTR CQueryObjectDialog::DoModal() {
  if (!m_location) return IDCANCEL;
  // The copy is taken again on each run, so edits left by an earlier cancelled run do not show up.
  m_edit = *m_location;
  m_ended = false;
  const INT_PTR result = CDialog::DoModal();
  if (result == IDOK) {
    *m_location = m_edit;
    if (m_lockRequest) *m_lockRequest = static_cast<UINT>(m_chosenLock);
    if (m_fileName) copyField(m_fileName, RQD_QUERY_NAME_SIZE, m_chosenName);
  }
  // The context is handed to the caller only if the confirmed location uses it. A user who visits
  // the client side and then confirms on the server side leaves a local context nobody needs, and
  // it is deleted.
  if (m_localContext && !(result == IDOK && m_location->context == static_cast<uint32_t>(m_localContext))) {
    QorDeleteLocalContext(m_instance, m_localContext);
  }
  // Clearing the handle keeps the destructor from deleting a context the caller now holds.
  m_localContext = 0;
  return result;
}

void CQueryObjectDialog::DoDataExchange(CDataExchange* dx) {
  // Each name whole into its field of the location, or the dialog stays open with the name
  // focused: checked in bytes of code page 932, never cut, so the edit takes any paste and
  // OK judges it.
  DDX_Text(dx, IDC_RQD_QL_NAME, m_name);
  CheckName(dx, m_name, RQD_OBJECT_NAME_MAX, IDS_RQD_ITEM_QUERY_NAME);
  DDX_Text(dx, IDC_RQD_QL_CONN_APPLICATION, m_application);
  CheckName(dx, m_application, RQD_OBJECT_NAME_MAX, IDS_RQD_ITEM_APPLICATION);
  DDX_Text(dx, IDC_RQD_QL_CONN_DATABASE, m_database);
  CheckName(dx, m_database, RQD_OBJECT_NAME_MAX, IDS_RQD_ITEM_DATABASE);
  DDX_Text(dx, IDC_RQD_QL_CONN_SERVER, m_server);
  CheckName(dx, m_server, RQD_SERVER_NAME_MAX, IDS_RQD_ITEM_SERVER);
  DDX_Check(dx, IDC_RQD_QL_LOCK, m_lock);
}

// Runs on saving only; loading the controls is not checked. Once one name has failed, the later
// calls return at once, so the user sees a single message, for the first name that does not fit.
void CQueryObjectDialog::CheckName(CDataExchange* dx, const CString& name, size_t limit, UINT item) {
  if (dx->m_bFailed || !dx->m_bSaveAndValidate) return;
  if (admTextCheckField(name, static_cast<size_t>(name.GetLength()), limit) == ADM_FIELD_FITS) return;
  fwMessageBox(rqdTextRefusal(item, limit), MB_OK | MB_ICONEXCLAMATION);
  dx->Fail();
}

// Chooses the side, fills the lists and then offers a name. Any listing may fail and call End,
// which does not stop this method, so m_ended is tested between the steps.
BOOL CQueryObjectDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  const bool open = m_mode != 0;
  ::SetWindowTextA(m_hWnd, rqdString(open ? IDS_RQD_QL_OPEN_CAPTION : IDS_RQD_QL_SAVE_CAPTION));
  if (open)
    ::SetWindowTextA(GetDlgItem(IDC_RQD_QL_LOCK), rqdString(IDS_RQD_QL_LOCK_LABEL));
  else
    ::ShowWindow(GetDlgItem(IDC_RQD_QL_LOCK), SW_HIDE);
  // Must be set before either side is chosen: until then OnServerSide lists nothing.
  m_initialised = 1;
  if (m_clientSide) {
    ::EnableWindow(GetDlgItem(IDC_RQD_QL_SERVER_SIDE), FALSE);
    ::CheckDlgButton(m_hWnd, IDC_RQD_QL_SERVER_SIDE, BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IDC_RQD_QL_CLIENT_SIDE, BST_CHECKED);
    OnClientSide();
    return TRUE;
  }
  InitServerSide();
  if (m_ended) return TRUE;
  if (open)
    InitOpen();
  else
    InitSave();
  if (m_ended) return TRUE;
  InitName();
  UpdateData(TRUE);
  return TRUE;
}

void CQueryObjectDialog::InitServerSide() {
  ::CheckDlgButton(m_hWnd, IDC_RQD_QL_SERVER_SIDE, BST_CHECKED);
  ::CheckDlgButton(m_hWnd, IDC_RQD_QL_CLIENT_SIDE, BST_UNCHECKED);
  ::EnableWindow(GetDlgItem(IDC_RQD_QL_FILE_SYSTEM), FALSE);
  // This may end on the client side when the server cannot be reached; the steps below run in that
  // case too, unless the dialog has ended.
  OnServerSide();
  if (m_ended) return;
  HWND kind = GetDlgItem(IDC_RQD_QL_KIND);
  ::SendMessageA(kind, CB_RESETCONTENT, 0, 0);
  // The order matters: OnKindChanged reads index 1 as the older kind of query.
  for (UINT id : {IDS_RQD_QUERY_LABEL, IDS_RQD_WIZARD_LABEL})
    ::SendMessageA(kind, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(rqdString(id))));
  ::SendMessageA(kind, CB_SETCURSEL, 0, 0);
}

void CQueryObjectDialog::InitOpen() {
  // Selecting by message sends no CBN_SELCHANGE, so the objects have to be listed explicitly
  // afterwards.
  SelectPrefix(IDC_RQD_QL_DATABASES, m_database);
  if (!ListObjects()) return;
  ::EnableWindow(GetDlgItem(IDC_RQD_QL_KIND), TRUE);
}

// Save mode offers the location the query already has, and only queries are saved.
void CQueryObjectDialog::InitSave() {
  ::EnableWindow(GetDlgItem(IDC_RQD_QL_KIND), FALSE);
  const CString application = fieldText(m_edit.application, sizeof m_edit.application);
  const CString database = fieldText(m_edit.database, sizeof m_edit.database);
  // The databases shown belong to the connection's application. When the query lives in another
  // one, that application is selected and its databases are loaded before one of them can be
  // chosen.
  if (!application.IsEmpty() && strcmp(m_application, application) != 0) {
    SelectPrefix(IDC_RQD_QL_APPLICATIONS, application);
    if (!ListDatabases()) return;
  }
  SelectPrefix(IDC_RQD_QL_DATABASES, database.IsEmpty() ? m_database : database);
  if (!ListObjects()) return;
  // The name is put in after ListObjects, which clears it. With both names empty this is left to
  // InitName.
  if (!application.IsEmpty() || !database.IsEmpty()) {
    m_name = fieldText(m_edit.name, sizeof m_edit.name);
    ::SetDlgItemTextA(m_hWnd, IDC_RQD_QL_NAME, m_name);
  }
}

// A location outside any application offers its own name, or the caller's file name; the
// save dialog selects it when the list holds it.
void CQueryObjectDialog::InitName() {
  // A location with an application or database was already dealt with by InitSave.
  if (m_edit.application[0] || m_edit.database[0]) return;
  m_name = fieldText(m_edit.name, sizeof m_edit.name);
  if (m_name.IsEmpty() && m_fileName && m_fileName[0]) m_name = fieldText(m_fileName, RQD_QUERY_NAME_SIZE);
  if (m_mode != 0 || m_name.IsEmpty()) return;
  HWND objects = GetDlgItem(IDC_RQD_QL_OBJECTS);
  const LRESULT at = ::SendMessageA(objects, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(static_cast<const char*>(m_name)));
  if (at == LB_ERR) return;
  ::SendMessageA(objects, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  ::SetDlgItemTextA(m_hWnd, IDC_RQD_QL_NAME, m_name);
}

LRESULT CQueryObjectDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Only messages from controls carry a window in lParam. Commands that OnCommand does not take,
  // such as the OK and Cancel buttons, reach the base class.
  if (message == WM_COMMAND && lParam && OnCommand(LOWORD(wParam), HIWORD(wParam))) return 0;
  return CDialog::WindowProc(message, wParam, lParam);
}

// Returns TRUE only for the notifications acted on here, so all others still get their default
// handling.
BOOL CQueryObjectDialog::OnCommand(int id, int code) {
  switch (id) {
    case IDC_RQD_QL_SERVER_SIDE: if (code == BN_CLICKED) OnServerSide(); return code == BN_CLICKED;
    case IDC_RQD_QL_CLIENT_SIDE: if (code == BN_CLICKED) OnClientSide(); return code == BN_CLICKED;
    case IDC_RQD_QL_FILE_SYSTEM: if (code == BN_CLICKED) OnFileSystem(); return code == BN_CLICKED;
    case IDC_RQD_QL_HELP: if (code == BN_CLICKED) OnHelp(); return code == BN_CLICKED;
    case IDC_RQD_QL_APPLICATIONS: if (code == CBN_SELCHANGE) ListDatabases(); return code == CBN_SELCHANGE;
    case IDC_RQD_QL_DATABASES: if (code == CBN_SELCHANGE) ListObjects(); return code == CBN_SELCHANGE;
    case IDC_RQD_QL_KIND: if (code == CBN_SELCHANGE) OnKindChanged(); return code == CBN_SELCHANGE;
    case IDC_RQD_QL_OBJECTS:
      if (code == LBN_SELCHANGE) OnObjectSelected();
      // A double click confirms whatever name the edit holds, normally the one OnObjectSelected
      // put there, and passes through the same checks as the OK button.
      if (code == LBN_DBLCLK) OnOK();
      return code == LBN_SELCHANGE || code == LBN_DBLCLK;
  }
  return FALSE;
}

void CQueryObjectDialog::OnServerSide() {
  // The context changes before listing because all the list calls read m_edit.context. A local
  // context already made is kept for a return to the client side.
  m_edit.context = m_serverContext;
  ::EnableWindow(GetDlgItem(IDC_RQD_QL_FILE_SYSTEM), FALSE);
  if (m_initialised) ListApplications();
}

void CQueryObjectDialog::OnClientSide() {
  // Without a local context there is nothing to list or to open a file with, so the dialog closes
  // as cancelled.
  if (!UseLocalContext()) {
    End(IDCANCEL);
    return;
  }
  ::EnableWindow(GetDlgItem(IDC_RQD_QL_FILE_SYSTEM), TRUE);
  ListApplications();
}

// Creates the local context on first use and reuses it afterwards, so switching sides repeatedly
// does not pile up contexts. A success status with a zero context still counts as failure.
bool CQueryObjectDialog::UseLocalContext() {
  if (!m_localContext) {
    QORHCTX context = 0;
    if (QorCreateLocalContext(m_instance, nullptr, nullptr, &context) != 0 || !context) return false;
    m_localContext = context;
  }
  m_edit.context = static_cast<uint32_t>(m_localContext);
  return true;
}

// Start of a chain: applications, then the databases of the selected one, then the objects of the
// selected database. It returns false when a step has ended the dialog, and callers must then
// stop.
bool CQueryObjectDialog::ListApplications() {
  CWaitCursor wait;
  HWND list = GetDlgItem(IDC_RQD_QL_APPLICATIONS);
  ::SendMessageA(list, CB_RESETCONTENT, 0, 0);
  uint16_t count = 0;
  QORAPPNAME* names = nullptr;
  const QORSTS status = QorListApplications(m_edit.context, &count, &names);
  // The m_clientSide test stops endless recursion: SwitchToClientSide sets it and comes back here
  // through OnClientSide, so a second status in this range closes the dialog instead.
  if (status >= kUnreachableFirst && status <= kUnreachableLast && !m_clientSide) return SwitchToClientSide();
  if (status != 0) {
    End(IDCANCEL);
    return false;
  }
  for (uint16_t i = 0; names && i < count; ++i) {
    const CString name = fieldText(names[i].name, sizeof names[i].name);
    ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(name)));
  }
  // The combo box holds its own copies of the strings, so the library's array can go back to the
  // library here.
  if (names) QorFree(m_instance, names);
  // The connection's application is preselected, or the first entry when it is not in the list. If
  // the list is empty nothing gets selected, and the two later lists stay empty.
  LRESULT at = ::SendMessageA(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                              reinterpret_cast<LPARAM>(static_cast<const char*>(m_application)));
  ::SendMessageA(list, CB_SETCURSEL, at == CB_ERR ? 0 : static_cast<WPARAM>(at), 0);
  return ListDatabases();
}

// The server cannot be reached: the dialog stays on the client side for good and forgets
// the connection's names.
bool CQueryObjectDialog::SwitchToClientSide() {
  // Set before OnClientSide, because the listing it starts tests this flag.
  m_clientSide = 1;
  ::EnableWindow(GetDlgItem(IDC_RQD_QL_SERVER_SIDE), FALSE);
  ::CheckDlgButton(m_hWnd, IDC_RQD_QL_SERVER_SIDE, BST_UNCHECKED);
  ::CheckDlgButton(m_hWnd, IDC_RQD_QL_CLIENT_SIDE, BST_CHECKED);
  OnClientSide();
  // The names are cleared after the listing, which can still preselect m_application among the
  // local ones. The three edits are emptied as well; otherwise the next UpdateData would read the
  // old names back.
  m_application.Empty();
  m_database.Empty();
  m_server.Empty();
  for (int id : {IDC_RQD_QL_CONN_APPLICATION, IDC_RQD_QL_CONN_DATABASE, IDC_RQD_QL_CONN_SERVER})
    ::SetDlgItemTextA(m_hWnd, id, "");
  return !m_ended;
}

bool CQueryObjectDialog::ListDatabases() {
  CWaitCursor wait;
  HWND list = GetDlgItem(IDC_RQD_QL_DATABASES);
  ::SendMessageA(list, CB_RESETCONTENT, 0, 0);
  const CString application = SelectedText(IDC_RQD_QL_APPLICATIONS);
  // With no application selected the database list stays empty, and ListObjects then only clears
  // the objects and the name.
  if (::SendMessageA(GetDlgItem(IDC_RQD_QL_APPLICATIONS), CB_GETCURSEL, 0, 0) >= 0) {
    uint16_t count = 0;
    QORDBNAME* names = nullptr;
    if (QorListDatabases(m_edit.context, application, &count, &names) != 0) {
      End(IDCANCEL);
      return false;
    }
    // This entry has to stay at index 0, since ListObjects and OnOK recognise it by position and
    // not by its text.
    const CString all = rqdString(IDS_RQD_QL_ALL_DATABASES);
    ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(all)));
    for (uint16_t i = 0; names && i < count; ++i) {
      const CString name = fieldText(names[i].database, sizeof names[i].database);
      ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(name)));
    }
    if (names) QorFree(m_instance, names);
    ::SendMessageA(list, CB_SETCURSEL, 0, 0);
  }
  return ListObjects();
}

// The first database entry stands for the whole application: its objects are listed with
// an empty database name.
bool CQueryObjectDialog::ListObjects() {
  CWaitCursor wait;
  HWND list = GetDlgItem(IDC_RQD_QL_OBJECTS);
  ::SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
  const LRESULT database = ::SendMessageA(GetDlgItem(IDC_RQD_QL_DATABASES), CB_GETCURSEL, 0, 0);
  // A failure is only noted here, so that redrawing is switched on again before the dialog is
  // ended.
  bool listed = true;
  if (::SendMessageA(GetDlgItem(IDC_RQD_QL_APPLICATIONS), CB_GETCURSEL, 0, 0) >= 0 && database >= 0) {
    const CString application = SelectedText(IDC_RQD_QL_APPLICATIONS);
    // Index 0 gives an empty name, while index 2 gives the text of the second real database.
    const CString name = database == 0 ? CString() : SelectedText(IDC_RQD_QL_DATABASES);
    uint16_t count = 0;
    QOROBJINFO* objects = nullptr;
    if (QorListObjects(m_edit.context, m_objectType, application, name, &count, &objects) != 0) {
      listed = false;
    } else {
      ::SendMessageA(list, LB_INITSTORAGE, count, static_cast<LPARAM>(count) * 10);
      for (uint16_t i = 0; objects && i < count; ++i) {
        const CString object = fieldText(objects[i].name, sizeof objects[i].name);
        ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(static_cast<const char*>(object)));
      }
      if (objects) QorFree(m_instance, objects);
    }
  }
  ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  ::InvalidateRect(list, nullptr, TRUE);
  if (!listed) {
    End(IDCANCEL);
    return false;
  }
  // Each new listing discards the name, typed or selected, because it may not exist in the new
  // list. Code that presets a name must therefore do so after this call.
  m_name.Empty();
  ::SetDlgItemTextA(m_hWnd, IDC_RQD_QL_NAME, "");
  return true;
}

void CQueryObjectDialog::OnKindChanged() {
  const LRESULT kind = ::SendMessageA(GetDlgItem(IDC_RQD_QL_KIND), CB_GETCURSEL, 0, 0);
  // Anything but index 1, including no selection (-1), means the current kind of query.
  m_objectType = kind == 1 ? RQD_OBJECT_OLD_QUERY : RQD_OBJECT_QUERY;
  ListObjects();
}

void CQueryObjectDialog::OnObjectSelected() {
  HWND list = GetDlgItem(IDC_RQD_QL_OBJECTS);
  const LRESULT at = ::SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (at < 0) return;
  char text[64] = "";
  // LB_GETTEXT takes no buffer size, so the length is checked first: 63 bytes fit with their NUL,
  // while 64 are refused and leave the name as it was.
  if (::SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(at), 0) >= static_cast<LRESULT>(sizeof text)) return;
  ::SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
  m_name = text;
  ::SetDlgItemTextA(m_hWnd, IDC_RQD_QL_NAME, m_name);
}

// Checks run from cheap to costly: the field lengths, the name, the application, the missing lock,
// and for a save the object on the server. A refusal leaves the dialog open. m_edit may be partly
// filled by then, which does no harm because DoModal copies it out only on IDOK.
void CQueryObjectDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  const bool open = m_mode != 0;
  if (m_name.IsEmpty()) return Refuse(IDS_RQD_QL_NEED_NAME, IDC_RQD_QL_NAME);
  // In open mode the name must match a whole list entry; the list box ignores case in this search.
  if (open && ::SendMessageA(GetDlgItem(IDC_RQD_QL_OBJECTS), LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                             reinterpret_cast<LPARAM>(static_cast<const char*>(m_name))) == LB_ERR)
    return Refuse(IDS_RQD_QL_NO_SUCH_QUERY, IDC_RQD_QL_NAME);
  copyField(m_edit.server, sizeof m_edit.server, m_server);
  copyField(m_edit.name, sizeof m_edit.name, m_name);
  m_edit.objectType = m_objectType;
  m_chosenName = m_name;
  const CString application = SelectedText(IDC_RQD_QL_APPLICATIONS);
  if (application.IsEmpty()) return Refuse(IDS_RQD_QL_NEED_APPLICATION, IDC_RQD_QL_APPLICATIONS);
  // Opening a current query without the lock needs a confirmation. Older queries are not asked
  // about.
  if (open && !m_lock && m_objectType == RQD_OBJECT_QUERY &&
      Message(IDS_RQD_QL_NOT_LOCKED, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
    return;
  copyField(m_edit.application, sizeof m_edit.application, application);
  m_chosenLock = m_lock;
  const LRESULT database = ::SendMessageA(GetDlgItem(IDC_RQD_QL_DATABASES), CB_GETCURSEL, 0, 0);
  // Index 0, the whole application, is stored as an empty database name, just as ListObjects
  // passes it.
  copyField(m_edit.database, sizeof m_edit.database, database > 0 ? SelectedText(IDC_RQD_QL_DATABASES) : CString());
  if (open) return End(IDOK);
  // Only a save gets this far: the server is asked whether the name is already taken, and by whom
  // it is locked.
  QOROBJINFO* info = nullptr;
  const QORSTS status = QorGetObjectInfo(m_edit.context, RQD_OBJECT_QUERY, m_edit.application, m_edit.database,
                                         m_name, &info);
  if (status >= kBadNameFirst && status <= kBadNameLast) return;
  // Without an information record there is no lock or owner to compare, so the save is confirmed
  // with no question.
  if (status != 0 || !info) return End(IDOK);
  // Both answers are taken before the record is freed. User names are compared without regard to
  // case, so "ADMIN" and "admin" are the same user.
  const bool locked = info->locked != 0;
  const bool mine = lstrcmpiA(fieldText(info->user, sizeof info->user), m_user) == 0;
  QorFree(m_instance, info);
  // An unlocked object needs the user's consent to be overwritten, one locked by somebody else is
  // refused, and one locked by this user is confirmed without asking.
  if (!locked) {
    if (Message(IDS_RQD_QL_OVERWRITE, MB_YESNO | MB_ICONQUESTION) == IDYES) End(IDOK);
    return;
  }
  if (!mine) return Refuse(IDS_RQD_QL_LOCKED_BY_OTHER, 0);
  End(IDOK);
}

void CQueryObjectDialog::OnCancel() {
  m_name.Empty();
  End(IDCANCEL);
}

void CQueryObjectDialog::OnFileSystem() {
  const bool open = m_mode != 0;
  CFileDialog dialog(open ? TRUE : FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST,
                     rqdString(open ? IDS_RQD_QL_OPEN_FILTER : IDS_RQD_QL_SAVE_FILTER), this);
  if (dialog.DoModal() != IDOK) return;
  // Brings in the lock check box, and stops if a name in the dialog is too long even though the
  // file takes the place of that name.
  if (!UpdateData(TRUE)) return;
  CString path = dialog.GetPathName();
  // AcceptFile may lengthen the path, so the length is tested after it: a path of 252 bytes
  // without an extension grows to 256 and is refused.
  if (!AcceptFile(path, dialog.GetFileExt())) return;
  // The location's name field holds 255 bytes: a longer path is refused, never cut.
  if (path.GetLength() >= static_cast<int>(sizeof m_edit.name)) return Refuse(IDS_RQD_QL_PATH_TOO_LONG, 0);
  if (!UseLocalContext()) return End(IDCANCEL);
  // A file belongs to no application, database or server; names left from the earlier location
  // would otherwise travel with the path.
  memset(m_edit.application, 0, sizeof m_edit.application);
  memset(m_edit.database, 0, sizeof m_edit.database);
  memset(m_edit.server, 0, sizeof m_edit.server);
  copyField(m_edit.name, sizeof m_edit.name, path);
  m_chosenName = path;
  m_chosenLock = m_lock;
  End(IDOK);
}

// Open: ".vkt" or no extension is a query, ".wiz" an older query. Save: only ".vkt", which a
// name without an extension is given.
bool CQueryObjectDialog::AcceptFile(CString& path, const CString& extension) {
  // The case of the extension does not matter, so "VKT" is accepted like "vkt".
  const bool query = extension.CompareNoCase(knownExtension(IDS_RQD_QL_QUERY_PATTERN)) == 0;
  if (m_mode != 0) {
    if (query || extension.IsEmpty()) {
      m_edit.objectType = RQD_OBJECT_QUERY;
    } else if (extension.CompareNoCase(knownExtension(IDS_RQD_QL_OLD_PATTERN)) == 0) {
      m_edit.objectType = RQD_OBJECT_OLD_QUERY;
    } else {
      Refuse(IDS_RQD_QL_OPEN_EXTENSION, 0);
      return false;
    }
    return true;
  }
  if (!extension.IsEmpty() && !query) {
    Refuse(IDS_RQD_QL_SAVE_EXTENSION, 0);
    return false;
  }
  // Both "sales" and "sales." become "sales.vkt": a dot already at the end is not doubled.
  if (extension.IsEmpty()) path += path.Right(1) == "." ? "vkt" : ".vkt";
  return true;
}

void CQueryObjectDialog::OnHelp() {
  const CString file = rqdHelpFilePath();
  // Opening and saving have separate help topics.
  RQDFrameEntryPoints()->winHelp(m_hWnd, file, HELP_CONTEXT, m_mode != 0 ? IDH_RQD_QL_OPEN : IDH_RQD_QL_SAVE);
}

// Selects an entry that begins with the text, so "SAL" can pick "SALES"; without a match the
// selection stays as it was. The search starts after entry 0 and wraps round, so the entry for all
// databases is tried last. No change notification follows, so the caller refreshes the dependent
// list.
void CQueryObjectDialog::SelectPrefix(int id, const char* text) {
  HWND list = GetDlgItem(id);
  ::SendMessageA(list, CB_SELECTSTRING, 0, reinterpret_cast<LPARAM>(text ? text : ""));
}

// Returns an empty string for no selection and also for an entry of 64 bytes or more, which would
// overrun the buffer. OnOK treats an empty application as none chosen.
CString CQueryObjectDialog::SelectedText(int id) const {
  HWND list = GetDlgItem(id);
  const LRESULT at = ::SendMessageA(list, CB_GETCURSEL, 0, 0);
  if (at < 0) return CString();
  const LRESULT length = ::SendMessageA(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(at), 0);
  char text[64] = "";
  if (length < 0 || length >= static_cast<LRESULT>(sizeof text)) return CString();
  ::SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
  return CString(text);
}

int CQueryObjectDialog::Message(UINT id, UINT type) { return fwMessageBox(rqdString(id), type); }

// Shows the message and leaves the dialog open; a focus of 0 moves the focus nowhere.
void CQueryObjectDialog::Refuse(UINT id, int focus) {
  Message(id, MB_OK | MB_ICONEXCLAMATION);
  if (focus) ::SetFocus(GetDlgItem(focus));
}

void CQueryObjectDialog::End(int result) {
  // EndDialog only marks the dialog for closing and the running handler carries on, so this flag
  // tells the set-up and listing code to stop.
  m_ended = true;
  EndDialog(result);
}
