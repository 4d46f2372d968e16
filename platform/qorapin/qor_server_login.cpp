// Log-in (scripted and through the library's own dialog), log-out, user records and the
// access lists of a user.
#include "qor_server.h"

#include <cstring>

namespace qor {

std::vector<std::string> principalsOf(const ServerData &data, const std::string &name) {
  std::vector<std::string> names(1, name);
  for (const Member &m : data.members)
    if (sameName(m.user, name)) names.push_back(m.group);
  return names;
}

uint16_t serverAccessOf(const ServerData &data, const std::string &user) {
  uint16_t access = 0;
  for (const std::string &p : principalsOf(data, user))
    for (const User &u : data.users)
      if (sameName(u.name, p)) {
        if (u.access == QOR_ACCESS_SUPERVISOR) return QOR_ACCESS_SUPERVISOR;
        access |= u.access;
      }
  return access == QOR_ACCESS_SUPERVISOR ? (uint16_t)0xFFFE : access;  // bits that add up are no supervisor
}

bool isSupervisor(const ServerData &data, const std::string &user) {
  return serverAccessOf(data, user) == QOR_ACCESS_SUPERVISOR;
}

uint16_t ownAppAccess(const ServerData &data, const std::string &principal, const std::string &application) {
  for (const User &u : data.users)
    if (sameName(u.name, principal) && u.access == QOR_ACCESS_SUPERVISOR) return QOR_ACCESS_SUPERVISOR;
  for (const AppAccess &a : data.appAccess)
    if (sameName(a.user, principal) && sameName(a.application, application)) return a.access;
  return 0;
}

uint16_t ownDbAccess(const ServerData &data, const std::string &principal, const std::string &application,
                     const std::string &database) {
  for (const User &u : data.users)
    if (sameName(u.name, principal) && u.access == QOR_ACCESS_SUPERVISOR) return QOR_ACCESS_SUPERVISOR;
  for (const DbAccess &d : data.dbAccess)
    if (sameName(d.user, principal) && sameName(d.application, application) && sameName(d.database, database))
      return d.access;
  return 0;
}

uint16_t appAccessOf(const ServerData &data, const std::string &user, const std::string &application) {
  if (isSupervisor(data, user)) return QOR_ACCESS_SUPERVISOR;
  uint16_t access = 0;
  for (const std::string &p : principalsOf(data, user)) access |= ownAppAccess(data, p, application);
  return access;
}

uint16_t dbAccessOf(const ServerData &data, const std::string &user, const std::string &application,
                    const std::string &database) {
  if (isSupervisor(data, user)) return QOR_ACCESS_SUPERVISOR;
  uint16_t access = (appAccessOf(data, user, application) & 0x0200) ? 0x0137 : 0;
  for (const std::string &p : principalsOf(data, user)) access |= ownDbAccess(data, p, application, database);
  return access;
}

bool isAdministrator(uint16_t access) { return access == QOR_ACCESS_SUPERVISOR || (access & 0x1000) != 0; }

// One pass over the users and one over the members, so that every change of a large
// server's users does not cost the square of their number.
bool hasSupervisor(const ServerData &data) {
  auto active = [&](const std::string &name) {
    for (const User &u : data.users)
      if (sameName(u.name, name)) return u.kind == 1 && !u.inactive && u.authKind == 0;
    return false;
  };
  std::vector<const std::string *> groups;  // the supervisors' groups
  for (const User &u : data.users) {
    if (u.access != QOR_ACCESS_SUPERVISOR) continue;
    if (u.kind == 1 && !u.inactive && u.authKind == 0) return true;
    if (u.kind != 1) groups.push_back(&u.name);
  }
  for (const Member &m : data.members)
    for (const std::string *g : groups)
      if (sameName(m.group, *g) && active(m.user)) return true;
  return false;
}

std::string fieldText(const char *field, size_t size) {
  size_t n = 0;
  while (n < size && field[n]) ++n;
  return std::string(field, n);
}

void copyField(char *to, size_t size, const std::string &from) {
  size_t n = from.size() < size ? from.size() : size - 1;
  memcpy(to, from.data(), n);
  to[n] = 0;
}

bool anyAccessIn(const ServerData &data, const std::string &user, const std::string &application) {
  if (appAccessOf(data, user, application) != 0) return true;
  for (const std::string &p : principalsOf(data, user))
    for (const DbAccess &d : data.dbAccess)
      if (sameName(d.user, p) && sameName(d.application, application) && d.access != 0) return true;
  return false;
}

std::string namespaceRoot(const Context &context) {
  return context.local ? clientRoot() : serverDir(context.server) + "app\\";
}

std::vector<std::string> listDirs(const std::string &dir) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA fd;
  HANDLE f = FindFirstFileA((dir + "*").c_str(), &fd);
  if (f == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = fd.cFileName;
    if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name != "." && name != ".." &&
        checkObjectName(name).empty())
      names.push_back(name);
  } while (FindNextFileA(f, &fd));
  FindClose(f);
  return names;
}

QORSTS storeUnreadable(QORHINST instance, const StoreLock &lock, const std::string &server) {
  if (lock.busy())
    return fail(instance, QOR_STS_SERVER_BUSY, Msg::ServerBusy, {server});
  return fail(instance, QOR_STS_STORE, Msg::StoreUnreadable, {server});
}

// The session's principal: found by the identity it logged in with, so a rename elsewhere
// is followed and a deleted-and-re-created namesake is not taken for it.
const User *sessionUser(const ServerData &data, Context &context) {
  if (context.userId.empty()) return findUser(data, context.user);
  for (const User &u : data.users)
    if (u.id == context.userId) return &u;
  return nullptr;
}

QORSTS openServerCall(QORHCTX context, ServerCall &call) {
  call.context = findContext(context);
  if (!call.context) return QOR_STS_CONTEXT;
  if (call.context->local) return fail(call.context->instance, QOR_STS_CONTEXT, Msg::NeedsServerContext, {});
  if (serverUnreachable(call.context->server)) return unreachable(call.context->instance, call.context->server);
  if (call.context->ended)
    return fail(call.context->instance, QOR_STS_CONTEXT,
                !call.context->endedText.empty() ? call.context->endedText
                                                 : Reason{Msg::SessionEnded, {call.context->user}});
  call.dir = serverDir(call.context->server);
  // Logged off by an administrator: the handle stays taken until logged out.
  std::string endedBy = sessionEndedBy(call.dir, call.context->session);
  if (!endedBy.empty()) {
    call.context->ended = true;
    call.context->endedText = {Msg::SessionLoggedOff, {call.context->user, endedBy}};
    return fail(call.context->instance, QOR_STS_CONTEXT, call.context->endedText);
  }
  call.lock.reset(new StoreLock(call.dir));
  if (!call.lock->held() || !loadServer(call.dir, call.data))
    return storeUnreadable(call.context->instance, *call.lock, call.context->server);
  const User *u = sessionUser(call.data, *call.context);
  if (!u || u->kind != 1 || u->inactive) {
    QORHINST instance = call.context->instance;
    Reason text = u ? Reason{Msg::SessionUserInactive, {call.context->user}}
                    : Reason{Msg::SessionUserGone, {call.context->user}};
    appendLog(serverLogPath(call.context->server), u ? Msg::LogSessionUserInactive : Msg::LogSessionUserGone,
              {call.context->user});
    // The handle stays taken until logged out, so no later log-in is reached through it.
    call.context->ended = true;
    return fail(instance, QOR_STS_CONTEXT, text);
  }
  call.context->user = u->name;
  return 0;
}

}  // namespace qor

using namespace qor;

namespace {

std::string defaultServer() {
  char text[64];
  DWORD n = GetEnvironmentVariableA("QORSERVER", text, sizeof text);
  return (n > 0 && n < sizeof text) ? text : "localhost";
}

// Failed log-ins per name, kept in the store so that every client sees them; after a few the
// answer comes ever later, and a successful log-in starts the count again.
const uint32_t kFreeFailures = 3;

uint32_t failedLoginDelay(uint32_t failures) {
  uint32_t ms = 250u << (failures - kFreeFailures < 4 ? failures - kFreeFailures : 4);
  return ms;
}

uint32_t countFailedLogin(const std::string &dir, const std::string &user, bool failed) {
  StoreLock lock(dir);
  if (!lock.held()) return failed ? kFreeFailures : 0;
  std::string text, out;
  readFile(dir + "logins.txt", text);
  uint32_t count = 0;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    size_t bar = line.rfind('|');
    if (bar == std::string::npos) continue;
    if (sameName(line.substr(0, bar), user)) {
      count = (uint32_t)strtoul(line.c_str() + bar + 1, nullptr, 10);
    } else {
      out += line + "\n";
    }
  }
  if (!failed && count == 0) return 0;
  count = failed ? count + 1 : 0;
  if (count) out += user + "|" + std::to_string(count) + "\n";
  writeFileAtomic(dir + "logins.txt", out);
  return count;
}

// Whether the store holds the server. Only a change moves users.txt aside, for a moment or,
// when its client was killed in the middle, until the next lock rolls it back; a change has
// its record (change.txt) from before the move until after users.txt is back. So a missing
// file is looked at again under the store's lock only where a change is recorded; a folder
// without one is left as it is (no lock file made in it). A lock that stays busy counts as a
// server: the locked read that follows reports the busy store.
bool serverExists(const std::string &dir) {
  if (fileExists(dir + "users.txt")) return true;
  if (!dirExists(dir)) return false;
  if (!fileExists(dir + "change.txt")) return fileExists(dir + "users.txt");
  StoreLock lock(dir);
  return !lock.held() || fileExists(dir + "users.txt");
}

QORSTS login(QORHINST instance, const std::string &server, const std::string &user, const std::string &password,
             uint16_t *access, QORHCTX *context) {
  if (!findInstance(instance)) return QOR_STS_NOT_INIT;
  Reason why = checkServerName(server);
  if (why.empty()) why = checkUserName(user);
  if (why.empty()) why = checkPassword(password);
  if (!why.empty()) return fail(instance, QOR_STS_NAME, why);
  if (serverUnreachable(server)) return unreachable(instance, server);
  std::string dir = serverDir(server);
  if (!serverExists(dir)) {
    // A server's folder that lost its users keeps its applications: a server made again over
    // them would hand them to whoever logs in with this process's first password.
    if (dirExists(dir)) return fail(instance, QOR_STS_STORE, Msg::ServerFolderWithoutUsers, {server});
    if (!sameName(server, defaultServer())) return fail(instance, QOR_STS_NO_SERVER, Msg::NoServer, {server});
    std::string notice;
    if (QORSTS st = createServer(server, &notice)) return fail(instance, st, Msg::ServerUncreatable, {server});
    // Where the first password is: information, shown at level 3 under its own number.
    if (!notice.empty()) report(instance, QOR_MSG_LEVEL3_C, 3, notice);
  }
  ServerData data;
  {
    StoreLock lock(dir);
    if (!lock.held() || !loadServer(dir, data)) return storeUnreadable(instance, lock, server);
  }
  const User *u = findUser(data, user);
  bool known = u && u->kind == 1;
  if (known && u->authKind != 0) {
    spendLikeAPasswordCheck(password);
    appendLog(serverLogPath(server), Msg::LogLoginRefusedExternal, {u->name});
    return fail(instance, QOR_STS_LOGIN, Msg::NoExternalAuthority, {u->name, server});
  }
  if (!known) spendLikeAPasswordCheck(password);
  if (!known || !checkUserPassword(password, *u)) {
    appendLog(serverLogPath(server), Msg::LogLoginRefused, {user});
    uint32_t failures = countFailedLogin(dir, user, true);
    if (failures >= kFreeFailures) Sleep(failedLoginDelay(failures));
    return fail(instance, QOR_STS_LOGIN, Msg::WrongLogin, {});
  }
  countFailedLogin(dir, u->name, false);
  if (u->inactive) {
    appendLog(serverLogPath(server), Msg::LogLoginRefusedInactive, {u->name});
    return fail(instance, QOR_STS_INACTIVE, Msg::Inactive, {u->name});
  }
  Context c;
  c.instance = instance;
  c.server = server;
  c.user = u->name;
  c.userId = u->id;
  c.access = serverAccessOf(data, u->name);
  c.session = openSession(dir, u->name, u->id, "log-in");
  *context = addContext(c);
  if (access) *access = c.access;
  appendLog(serverLogPath(server), Msg::LogLoggedIn, {u->name});
  return 0;
}

}  // namespace

namespace qor {

StoredLoginResult checkStoredLogin(const std::string &server, const std::string &user, const std::string &password,
                                   ServerData &data) {
  if (serverUnreachable(server)) return StoredLoginResult::NoServer;
  std::string dir = serverDir(server);
  if (!checkServerName(server).empty() || !serverExists(dir)) return StoredLoginResult::NoServer;
  {
    StoreLock lock(dir);
    if (!lock.held() || !loadServer(dir, data)) return StoredLoginResult::Store;
  }
  const User *u = findUser(data, user);
  bool known = u && u->kind == 1 && u->authKind == 0;
  if (!known) spendLikeAPasswordCheck(password);
  if (!known || !checkUserPassword(password, *u)) {
    appendLog(serverLogPath(server), Msg::LogPartitionLoginRefused, {user});
    uint32_t failures = countFailedLogin(dir, user, true);
    if (failures >= kFreeFailures) Sleep(failedLoginDelay(failures));
    return StoredLoginResult::Refused;
  }
  countFailedLogin(dir, u->name, false);
  return u->inactive ? StoredLoginResult::Inactive : StoredLoginResult::Good;
}

QORSTS checkPartnerLogin(QORHINST inst, const std::string &own, const std::string &server, const std::string &app,
                         const std::string &db, const std::string &user, const std::string &password, uint16_t needs,
                         const char *doing) {
  const std::string partner = server + ":" + app + ":" + db;
  ServerData data;
  switch (checkStoredLogin(server, user, password, data)) {
    case StoredLoginResult::NoServer: return fail(inst, QOR_STS_NO_SERVER, Msg::PartnerUnreachable, {partner});
    case StoredLoginResult::Store: return fail(inst, QOR_STS_STORE, Msg::PartnerStoreUnreadable, {partner});
    case StoredLoginResult::Refused:
    case StoredLoginResult::Inactive:
      return fail(inst, QOR_STS_LOGIN, Msg::PartnerLoginRefused, {own, partner});
    case StoredLoginResult::Good: break;
  }
  const std::string place = serverDir(server) + "app\\" + app + "\\" + db + "\\";
  if (!dirExists(place) || (dbAccessOf(data, user, app, db) & needs) != needs)
    return fail(inst, QOR_STS_ACCESS, Msg::PartnerLoginLacksAccess, {own, wordFor(doing), partner});
  return 0;
}

}  // namespace qor

namespace {

// ----- the log-in dialog -----

enum {
  kServerEdit = 101,
  kUserEdit = 102,
  kPasswordEdit = 103,
  kNoteText = 104,
  kApplicationEdit = 105,
  kDatabaseEdit = 106,
};

// The longest application or database name the dialog writes back, in bytes.
const size_t kNameMax = 8;

struct LoginDialog {
  QORHINST instance;
  char *server, *user, *password;  // caller's buffers: 31, 31 and QOR_PASSWORD_MAX + 1 bytes at least
  char *application, *database;    // caller's buffers of 9 bytes at least, or null: not asked
  bool namesFixed;                 // option 2: the application and database are shown, not changed
  uint16_t access;
  QORHCTX context;
};

// The edits hold what is typed or given whole, with no limit of their own (an edit's limit
// counts characters and cuts a paste): each field is checked whole on OK and refused there.
INT_PTR onLoginInit(HWND dlg, LoginDialog *d) {
  SetWindowLongPtrA(dlg, DWLP_USER, (LONG_PTR)d);
  SetDlgItemTextA(dlg, kServerEdit, d->server[0] ? d->server : defaultServer().c_str());
  SetDlgItemTextA(dlg, kUserEdit, d->user);
  SetDlgItemTextA(dlg, kPasswordEdit, d->password);
  if (d->application) SetDlgItemTextA(dlg, kApplicationEdit, d->application);
  if (d->database) SetDlgItemTextA(dlg, kDatabaseEdit, d->database);
  for (int id : {kApplicationEdit, kDatabaseEdit}) {
    HWND edit = GetDlgItem(dlg, id);
    if (!edit) continue;
    bool asked = id == kApplicationEdit ? d->application != nullptr : d->database != nullptr;
    SendMessageA(edit, EM_SETREADONLY, !asked || d->namesFixed, 0);
  }
  SetFocus(GetDlgItem(dlg, d->user[0] ? kPasswordEdit : kUserEdit));
  return FALSE;
}

void showNote(HWND dlg, const wchar_t *note, int focus) {
  SetDlgItemTextW(dlg, kNoteText, note);
  SetFocus(GetDlgItem(dlg, focus));
}

// The whole text of a field, however long.
std::string wholeText(HWND dlg, int id) {
  HWND edit = GetDlgItem(dlg, id);
  std::string text((size_t)GetWindowTextLengthA(edit) + 1, '\0');
  int n = GetWindowTextA(edit, &text[0], (int)text.size());
  text.resize(n > 0 ? (size_t)n : 0);
  return text;
}

// The application or database the user chose, into name (kNameMax + 1 bytes); false when the
// field holds more than a name can, which is never cut.
bool chosenName(HWND dlg, int id, char *name) {
  std::string text = wholeText(dlg, id);
  if (text.size() > kNameMax) return false;
  memcpy(name, text.c_str(), text.size() + 1);
  return true;
}

// A password held only while the dialog uses it.
struct TypedPassword {
  std::string text;
  ~TypedPassword() {
    if (!text.empty()) SecureZeroMemory(&text[0], text.size());
  }
};

// The first field whose text the server would refuse, with the reason; 0 when all three fit.
int refusedField(const std::string &server, const std::string &user, const std::string &password,
                 std::string *why) {
  struct { int field; Reason reason; } checks[] = {
      {kServerEdit, checkServerName(server)},
      {kUserEdit, checkUserName(user)},
      {kPasswordEdit, checkPassword(password)},
  };
  for (const auto &c : checks) {
    if (c.reason.empty()) continue;
    *why = messageFor(c.reason.id, c.reason.args);
    return c.field;
  }
  return 0;
}

// A reason in code page 932 as the note shows it.
std::wstring noteText(const std::string &why) {
  std::wstring text(why.size() + 1, L'\0');
  int n = MultiByteToWideChar(932, 0, why.c_str(), (int)why.size(), &text[0], (int)text.size());
  text.resize(n > 0 ? (size_t)n : 0);
  return text;
}

// OK tries the log-in; the dialog stays open on failure (the message went to the callback).
INT_PTR onLoginOk(HWND dlg, LoginDialog *d) {
  char application[kNameMax + 1] = "", database[kNameMax + 1] = "";
  bool askNames = !d->namesFixed && (d->application || d->database);
  if (askNames && ((d->application && !chosenName(dlg, kApplicationEdit, application)) ||
                   (d->database && !chosenName(dlg, kDatabaseEdit, database)))) {
    showNote(dlg, L"アプリケーション名とデータベース名は 8 バイトまでです。", kApplicationEdit);
    return TRUE;
  }
  // Each field whole: one the server's rule refuses is never cut to fit, so a longer name or
  // password cannot log in as a shorter one. The server refuses it too, with the same reason.
  const std::string server = wholeText(dlg, kServerEdit), user = wholeText(dlg, kUserEdit);
  TypedPassword password;
  password.text = wholeText(dlg, kPasswordEdit);
  std::string why;
  if (int field = refusedField(server, user, password.text, &why)) {
    showNote(dlg, noteText(why).c_str(), field);
    return TRUE;
  }
  QORSTS st = login(d->instance, server, user, password.text, &d->access, &d->context);
  deliverMessages(true);  // the store is let go; the dialog stays up while the console shows them
  if (st == 0) {
    memcpy(d->server, server.c_str(), server.size() + 1);
    memcpy(d->user, user.c_str(), user.size() + 1);
    memcpy(d->password, password.text.c_str(), password.text.size() + 1);
    if (askNames && d->application) memcpy(d->application, application, strlen(application) + 1);
    if (askNames && d->database) memcpy(d->database, database, strlen(database) + 1);
    EndDialog(dlg, IDOK);
    return TRUE;
  }
  SetDlgItemTextA(dlg, kPasswordEdit, "");
  showNote(dlg, st == QOR_STS_LOGIN ? L"ユーザー名またはパスワードが違います。" : L"ログインできませんでした。",
           kPasswordEdit);
  return TRUE;
}

INT_PTR CALLBACK loginDlgProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  LoginDialog *d = (LoginDialog *)GetWindowLongPtrA(dlg, DWLP_USER);
  switch (msg) {
    case WM_INITDIALOG: return onLoginInit(dlg, (LoginDialog *)lp);
    case WM_COMMAND:
      if (LOWORD(wp) == IDOK) return onLoginOk(dlg, d);
      if (LOWORD(wp) == IDCANCEL) { EndDialog(dlg, IDCANCEL); return TRUE; }
      return FALSE;
  }
  return FALSE;
}

// Builds a dialog template in memory (DLGTEMPLATE with DS_SETFONT and its items).
class TemplateWriter {
 public:
  void word(WORD w) { bytes_.push_back(w); }
  void dword(DWORD d) { word(LOWORD(d)); word(HIWORD(d)); }
  void text(const wchar_t *s) { do word(*s); while (*s++); }
  void align() { if (bytes_.size() % 2) word(0); }
  void item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD cls, const wchar_t *title) {
    align();
    dword(style | WS_CHILD | WS_VISIBLE);
    dword(0);
    word(x); word(y); word(cx); word(cy); word(id);
    word(0xFFFF); word(cls);
    text(title);
    word(0);
    ++count_;
  }
  void setCount() { bytes_[countAt_] = count_; }
  void header(const wchar_t *title, short height) {
    dword(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    dword(0);
    countAt_ = bytes_.size();
    word(0);
    word(0); word(0); word(210); word(height);
    word(0); word(0);
    text(title);
    word(9);
    text(L"MS Shell Dlg");
  }
  const WORD *data() const { return bytes_.data(); }
 private:
  std::vector<WORD> bytes_;
  size_t countAt_ = 0;
  WORD count_ = 0;
};


// The log-in dialog; with names, it also shows the application and database. The labels are
// as wide as the longest, "アプリケーション(&A):", needs.
const DLGTEMPLATE *loginTemplate(bool names) {
  static TemplateWriter t[2];
  static bool built[2] = {false, false};
  TemplateWriter &w = t[names];
  if (!built[names]) {
    built[names] = true;
    short extra = names ? 36 : 0;
    w.header(L"サーバーへのログイン", (short)(112 + extra));
    w.item(SS_LEFT, 8, 10, 80, 10, 0xFFFF, 0x0082, L"サーバー(&S):");
    w.item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 92, 8, 110, 13, kServerEdit, 0x0081, L"");
    w.item(SS_LEFT, 8, 28, 80, 10, 0xFFFF, 0x0082, L"ユーザー(&U):");
    w.item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 92, 26, 110, 13, kUserEdit, 0x0081, L"");
    w.item(SS_LEFT, 8, 46, 80, 10, 0xFFFF, 0x0082, L"パスワード(&P):");
    w.item(ES_AUTOHSCROLL | ES_PASSWORD | WS_BORDER | WS_TABSTOP, 92, 44, 110, 13, kPasswordEdit, 0x0081, L"");
    if (names) {
      w.item(SS_LEFT, 8, 64, 80, 10, 0xFFFF, 0x0082, L"アプリケーション(&A):");
      w.item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 92, 62, 110, 13, kApplicationEdit, 0x0081, L"");
      w.item(SS_LEFT, 8, 82, 80, 10, 0xFFFF, 0x0082, L"データベース(&D):");
      w.item(ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 92, 80, 110, 13, kDatabaseEdit, 0x0081, L"");
    }
    w.item(SS_LEFT, 8, (short)(64 + extra), 194, 18, kNoteText, 0x0082, L"");  // two lines: a reason names the text
    w.item(BS_DEFPUSHBUTTON | WS_TABSTOP, 96, (short)(90 + extra), 50, 14, IDOK, 0x0080, L"OK");
    w.item(BS_PUSHBUTTON | WS_TABSTOP, 152, (short)(90 + extra), 50, 14, IDCANCEL, 0x0080, L"取消し");
    w.setCount();
  }
  return (const DLGTEMPLATE *)w.data();
}

HWND ownerWindow() {
  HWND active = GetActiveWindow();
  return active && IsWindow(active) ? active : nullptr;
}

// Option 0: the application and database (when their buffers are given) may be chosen in
// the dialog and are written back; option 2: they are shown as the caller gave them and left
// as they are. Other options are refused.
QORSTS autoLogin(QORHINST instance, char *server, char *user, char *password, char *application, char *database,
                 uint16_t option, uint16_t *access, QORHCTX *context) {
  if (!server || !user || !password || !context) return QOR_STS_ARGUMENT;
  *context = 0;
  if (!findInstance(instance)) return QOR_STS_NOT_INIT;
  if (option != 0 && option != 2) return fail(instance, QOR_STS_ARGUMENT, Msg::UnknownLoginOption, {std::to_string(option)});
  LoginDialog d = {instance, server, user, password, application, database, option == 2, 0, 0};
  HINSTANCE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     (LPCSTR)&loginDlgProc, &module);
  INT_PTR r = DialogBoxIndirectParamA(module, loginTemplate(application || database), ownerWindow(), loginDlgProc,
                                      (LPARAM)&d);
  if (r == -1) return fail(instance, QOR_STS_MEMORY, Msg::LoginDialogFailed, {std::to_string(GetLastError())});
  if (r != IDOK) return QOR_STS_CANCELLED;
  *context = d.context;
  if (access) *access = d.access;
  return 0;
}

QORSTS logout(QORHCTX context) {
  Context *c = findContext(context);
  if (!c) return QOR_STS_CONTEXT;
  if (c->local) return fail(c->instance, QOR_STS_CONTEXT, Msg::LocalNotLoggedIn, {});
  appendLog(serverLogPath(c->server), Msg::LogLoggedOut, {c->user});
  closeSession(serverDir(c->server), c->session);
  removeContext(context);
  return 0;
}

}  // namespace

// Logs in without a dialog (scripts, tests, benchmarks).
QORFUNC(QORSTS) QorLogin(QORHINST instance, const char *server, const char *user, const char *password,
                         uint16_t *access, QORHCTX *context) {
  QOR_RUN("QorLogin", (server && user && password && context) ? (*context = 0, login(instance, server, user, password, access, context))
                                                             : QOR_STS_ARGUMENT);
}

QORFUNC(QORSTS) QorAutoLogin(QORHINST instance, char *server, char *user, char *password, char *application,
                             char *database, uint16_t option, uint16_t *access, QORHCTX *context) {
  QOR_RUN("QorAutoLogin", autoLogin(instance, server, user, password, application, database, option, access, context));
}

QORFUNC(QORSTS) QorLogout(QORHCTX context) { QOR_RUN("QorLogout", logout(context)); }
