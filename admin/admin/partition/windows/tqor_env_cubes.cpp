// The partition module's environment: the databases it knows, its log-ins and its grid font.
#include "tqor_env.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "adm_entry.h"
#include "adm_platform.h"
#include "adm_text.h"
#include "framework.h"
#include "tqor_api.h"
#include "tqor_console.h"
#include "tqor_cube.h"
#include "tqor_error.h"
#include "tqor_ids.h"
#include "tqor_report.h"

// Passed to TQorError as the reporting class; that constructor ignores the class and method names.
const char* const TQorEnv::className = "TQorEnv";
QORHCTX TQorEnv::localContext_ = 0;

namespace {

// A field that fills its whole width has no terminating zero, so strnlen stops at the width
// instead of reading on into the next field.
CString fixedText(const char* field, size_t width) { return CString(field, static_cast<int>(strnlen(field, width))); }

}  // namespace

// The first four kinds share one locale comparison. Fold has to agree with it: GetDatabase finds a
// cube by its folded key and then confirms the hit here, so a change to either comparison must be
// made to both.
int NamesMatch(const CString& a, const CString& b, int kind) {
  switch (kind) {
    case TQOR_NAME_SERVER:
    case TQOR_NAME_APPLICATION:
    case TQOR_NAME_DATABASE:
    case TQOR_NAME_USER: return admLocaleEqualNoCase(a, b) ? 1 : 0;
    case TQOR_NAME_EXACT: return strcmp(a, b) == 0 ? 1 : 0;
    default: return 0;
  }
}

// InitState runs here and again from Init, so it has to cope both with an empty list and with one
// that already holds cubes.
TQorEnv::TQorEnv() {
  tqorInstallModelHooks();
  memset(&font_, 0, sizeof font_);
  InitState();
}

TQorEnv::~TQorEnv() { DeleteAll(); }

// Drops the unreferenced cubes, attaches every connection of the console, reads the grid
// font from the console's message library and takes the local context.
void TQorEnv::InitState() {
  TQorConsole& console = tqorConsole();
  apiInstance_ = console.apiInstance;
  connections_ = console.connections;
  // The position is saved before GetNext moves on, because Drop removes that node. Cubes somebody
  // still refers to stay in the list, and AttachServer finds them again by name below.
  for (POSITION pos = cubes_.GetHeadPosition(); pos;) {
    POSITION at = pos;
    TQorCube* cube = static_cast<TQorCube*>(cubes_.GetNext(pos));
    if (cube->GetRefCount() == 0) Drop(at);
  }
  for (AdmConnection* c = connections_ ? *connections_ : nullptr; c; c = c->next) AttachServer(c);

  memset(&font_, 0, sizeof font_);
  HINSTANCE lib = console.messageLib ? *console.messageLib : nullptr;
  // Gives 0 when the library is not loaded, the string is missing or its text does not start with
  // a number, so each font field falls back to the zero it had from memset.
  auto number = [lib](UINT id) {
    char text[80] = "";
    if (!lib || LoadStringA(lib, id, text, sizeof text) <= 0) return 0L;
    return strtol(text, nullptr, 10);
  };
  font_.lfHeight = number(444);
  font_.lfWidth = number(446);
  font_.lfWeight = number(445);
  font_.lfCharSet = static_cast<BYTE>(number(447));
  font_.lfOutPrecision = static_cast<BYTE>(number(448));
  font_.lfClipPrecision = static_cast<BYTE>(number(449));
  font_.lfQuality = static_cast<BYTE>(number(450));
  font_.lfPitchAndFamily = static_cast<BYTE>(number(451));
  if (lib) LoadStringA(lib, 452, font_.lfFaceName, sizeof font_.lfFaceName);
  localContext_ = console.localContext ? *console.localContext : 0;
}

// A cube still referenced at this point is reported but deleted all the same. Clearing indexed_
// matters because the lookup maps keep pointers to the deleted cubes until Reindex empties them.
void TQorEnv::DeleteAll() {
  while (!cubes_.IsEmpty()) {
    TQorCube* cube = static_cast<TQorCube*>(cubes_.RemoveHead());
    if (cube->GetRefCount() != 0) TQorError(45, className, "CleanUpApp()", cube->GetPath());
    delete cube;
  }
  indexed_ = false;
}

// The result buffer has room for two bytes per input byte plus two, so a name of 3 bytes gets 8.
// With an explicit input length the call adds no terminator, and n is exactly the length to keep.
// If the mapping fails, the name is used unfolded.
std::string TQorEnv::Fold(const CString& text) {
  const int length = text.GetLength();
  if (length == 0) return std::string();
  std::string out(static_cast<size_t>(length) * 2 + 2, '\0');
  int n = LCMapStringA(LOCALE_USER_DEFAULT, LCMAP_UPPERCASE, text, length, &out[0], static_cast<int>(out.size()));
  if (n <= 0) return static_cast<const char*>(text);
  out.resize(static_cast<size_t>(n));
  return out;
}

// The separator byte keeps the parts apart: application "ab" with database "c" gives a different
// key from application "a" with database "bc".
std::string TQorEnv::Key(const CString& server, const CString& application, const CString& database) {
  return Fold(server) + '\x01' + Fold(application) + '\x01' + Fold(database);
}

// Numbers the cubes afresh from 0 in list order. The walk must follow the list, because IndexNew
// gives meaning to which cube comes first and which comes last.
void TQorEnv::Reindex() {
  byPath_.clear();
  liveByServer_.clear();
  order_.clear();
  nextOrder_ = 0;
  indexed_ = true;
  for (POSITION pos = cubes_.GetHeadPosition(); pos;) IndexNew(static_cast<TQorCube*>(cubes_.GetNext(pos)));
}

// Adds a cube that stands last in the list to the lookups.
void TQorEnv::IndexNew(TQorCube* cube) {
  // emplace leaves an existing entry alone, so the first cube of a path wins, while the assignment
  // for live cubes overwrites, so the last live cube of a server wins. Adding a cube that is not
  // at the tail would break both rules.
  order_[cube] = nextOrder_++;
  byPath_.emplace(Key(cube->GetServerName(), cube->GetApplicationName(), cube->GetDatabaseName()), cube);
  if (!cube->IsStale()) liveByServer_[Fold(cube->GetServerName())] = cube;
}

TQorCube* TQorEnv::LiveCubeOf(const CString& server) {
  auto it = liveByServer_.find(Fold(server));
  return it == liveByServer_.end() ? nullptr : it->second;
}

// The lookups are rebuilt here on demand: the methods that drop, rename or disconnect cubes only
// clear indexed_, so a run of such changes costs one rebuild at the next search. A cube that is
// found is returned as it is, and context is then ignored.
TQorCube* TQorEnv::GetDatabase(const CString& server, const CString& application, const CString& database,
                               QORHCTX context) {
  if (server.IsEmpty() || application.IsEmpty() || database.IsEmpty()) return nullptr;
  if (!indexed_) Reindex();
  auto found = byPath_.find(Key(server, application, database));
  if (found != byPath_.end()) {
    TQorCube* cube = found->second;
    if (NamesMatch(cube->GetServerName(), server, TQOR_NAME_SERVER) &&
        NamesMatch(cube->GetApplicationName(), application, TQOR_NAME_APPLICATION) &&
        NamesMatch(cube->GetDatabaseName(), database, TQOR_NAME_DATABASE))
      return cube;
  }
  // Fetched before the new cube is indexed, since IndexNew may put the new cube itself in this
  // place.
  TQorCube* live = LiveCubeOf(server);
  TQorCube* cube = new (std::nothrow) TQorCube(context, server, application, database);
  if (!cube) {
    TQorError(3, className, "GetDatabase()", "");
    return nullptr;
  }
  // The live cube's context replaces the one passed in. That is how callers passing 0, such as
  // OnDatabaseCreated and GetCubeFromPath, get a connected cube when the server already has a
  // log-in.
  if (live && live->GetLogin()) cube->SetLogin(live->GetContext(), live->GetLogin()->GetUser(), live->GetLogin()->GetPassword());
  cubes_.AddTail(cube);
  IndexNew(cube);
  return cube;
}

// Lists the databases of the connection, makes or finds a cube for each, and then gives the log-in
// to all cubes of that server, including those the listing did not name. A missing library
// function counts as status 1, and like any failed listing it leaves the cubes untouched.
void TQorEnv::AttachServer(const AdmConnection* connection) {
  TQorApi& api = tqorApi();
  uint16_t count = 0;
  QORDBNAME* list = nullptr;
  QORSTS st = api.QorListDatabases ? admUnderWaitCursor([&] {
    return api.QorListDatabases(connection->context, nullptr, &count, &list);
  })
                                   : 1;
  const CString server = fixedText(connection->server, sizeof connection->server);
  if (st == 0) {
    for (uint16_t i = 0; i < count && list; ++i) {
      TQorCube* cube = GetDatabase(server, fixedText(list[i].application, sizeof list[i].application),
                                   fixedText(list[i].database, sizeof list[i].database), connection->context);
      if (!cube) continue;
      // A cube that was still referenced at logout stayed in the list marked stale; being listed
      // again brings it back under the same pointer.
      if (cube->IsStale()) {
        cube->SetStale(0);
        // The cube is live again: it becomes its server's live cube when it stands later.
        TQorCube* live = LiveCubeOf(server);
        // Keeps the map as Reindex would build it, with the last live cube in list order. If the
        // current live cube has order 2 and this one 5, this one takes over; with 5 and 2 nothing
        // changes.
        if (indexed_ && (!live || order_[live] < order_[cube])) liveByServer_[Fold(server)] = cube;
      }
    }
    UpdateServerLogin(server, connection->context, fixedText(connection->user, sizeof connection->user), "");
  }
  // The names are read straight from the library's list, so it is freed only after the loop, and
  // also when the call failed but still handed back a list.
  if (list && api.QorFree && apiInstance_) api.QorFree(*apiInstance_, list);
}

CString TQorEnv::GetServerOfContext(QORHCTX context) {
  for (POSITION pos = cubes_.GetHeadPosition(); pos;) {
    TQorCube* cube = static_cast<TQorCube*>(cubes_.GetNext(pos));
    if (cube->GetContext() == context) return cube->GetServerName();
  }
  return CString();
}

// 0 comes back when the list has no cube of the server, and IsServerConnected reads 0 as not
// connected.
QORHCTX TQorEnv::GetServerContext(const CString& server) {
  for (POSITION pos = cubes_.GetHeadPosition(); pos;) {
    TQorCube* cube = static_cast<TQorCube*>(cubes_.GetNext(pos));
    if (NamesMatch(cube->GetServerName(), server, TQOR_NAME_SERVER)) return cube->GetContext();
  }
  return 0;
}

void TQorEnv::UpdateServerLogin(const CString& server, QORHCTX context, const CString& user, const CString& second) {
  for (POSITION pos = cubes_.GetHeadPosition(); pos;) {
    TQorCube* cube = static_cast<TQorCube*>(cubes_.GetNext(pos));
    if (NamesMatch(cube->GetServerName(), server, TQOR_NAME_SERVER)) cube->SetLogin(context, user, second);
  }
}

// Prefers the first cube of the application on that server, then the first cube of the server,
// then the head of the list. The result is therefore null only when the list is empty, and it may
// belong to another server.
TQorCube* TQorEnv::FindInitialDatabase(const CString& server, const CString& application) {
  if (cubes_.IsEmpty()) return nullptr;
  TQorCube* onServer = nullptr;
  for (POSITION pos = cubes_.GetHeadPosition(); pos;) {
    TQorCube* cube = static_cast<TQorCube*>(cubes_.GetNext(pos));
    if (!NamesMatch(cube->GetServerName(), server, TQOR_NAME_SERVER)) continue;
    if (NamesMatch(cube->GetApplicationName(), application, TQOR_NAME_APPLICATION)) return cube;
    if (!onServer) onServer = cube;
  }
  return onServer ? onServer : static_cast<TQorCube*>(cubes_.GetHead());
}

int TQorEnv::ListServerNames(CStringList& out, BOOL connectedOnly) {
  out.RemoveAll();
  for (POSITION pos = cubes_.GetHeadPosition(); pos;) {
    TQorCube* cube = static_cast<TQorCube*>(cubes_.GetNext(pos));
    // A context of 0 marks a cube without a connection, as Disconnect leaves it.
    if (connectedOnly && !cube->GetContext()) continue;
    if (!out.Find(cube->GetServerName())) out.AddTail(cube->GetServerName());
  }
  return 1;
}

namespace {

// Compares with each name already listed, so names differing only in case appear once, in the
// spelling met first.
void addDistinct(CStringArray& out, const CString& name, int kind) {
  for (int i = 0; i < out.GetSize(); ++i)
    if (NamesMatch(out[i], name, kind)) return;
  out.Add(name);
}

}  // namespace

int TQorEnv::ListApplicationNames(const CString& server, CStringArray& out) {
  // Emptied before the connection check, so a caller that gets 0 never sees names from an earlier
  // call.
  out.RemoveAll();
  if (!IsServerConnected(server)) return 0;
  for (POSITION pos = cubes_.GetHeadPosition(); pos;) {
    TQorCube* cube = static_cast<TQorCube*>(cubes_.GetNext(pos));
    if (NamesMatch(cube->GetServerName(), server, TQOR_NAME_SERVER))
      addDistinct(out, cube->GetApplicationName(), TQOR_NAME_APPLICATION);
  }
  return 1;
}

// Works as ListApplicationNames does, narrowed to the cubes of one application.
int TQorEnv::ListDatabaseNames(const CString& server, const CString& application, CStringArray& out) {
  out.RemoveAll();
  if (!IsServerConnected(server)) return 0;
  for (POSITION pos = cubes_.GetHeadPosition(); pos;) {
    TQorCube* cube = static_cast<TQorCube*>(cubes_.GetNext(pos));
    if (NamesMatch(cube->GetServerName(), server, TQOR_NAME_SERVER) &&
        NamesMatch(cube->GetApplicationName(), application, TQOR_NAME_APPLICATION))
      addDistinct(out, cube->GetDatabaseName(), TQOR_NAME_DATABASE);
  }
  return 1;
}

// The cube's names only prefill the log-in. LoginDatabase reads them back afterwards, so the cube
// returned can be another one than the cube passed in.
TQorCube* TQorEnv::ConnectCube(TQorCube* cube, CWnd* owner) {
  return LoginDatabase(cube->GetServerName(), cube->GetApplicationName(), cube->GetDatabaseName(), "", "", 2, owner);
}

namespace {

AdmConnection* connectionOf(AdmConnection** head, const char* server) {
  for (AdmConnection* c = head ? *head : nullptr; c; c = c->next)
    if (admLocaleEqualNoCase(c->server, server)) return c;
  return nullptr;
}

}  // namespace

// The library's log-in dialog, prefilled; the new connection is registered with the console,
// whose notification gives every cube of the server the new context. A server the console is
// connected to already is only replaced when the user agrees, since registering logs the old
// connection out and closes its windows.
TQorCube* TQorEnv::LoginDatabase(CString server, CString application, CString database, CString user, CString password,
                                 int option, CWnd* owner) {
  TQorApi& api = tqorApi();
  TQorConsole& console = tqorConsole();
  if (!api.QorAutoLogin || !apiInstance_) return nullptr;
  char buffers[5][256];
  // The order is that of the QorAutoLogin arguments below; index 2 is the password, the buffer
  // that is wiped on the way out.
  const CString* texts[5] = {&server, &user, &password, &application, &database};
  // Each text whole into the library's buffer, or no log-in at all.
  memset(buffers, 0, sizeof buffers);
  for (int i = 0; i < 5; ++i) {
    if (admTextCopyField(buffers[i], sizeof buffers[i], *texts[i]) == ADM_FIELD_FITS) continue;
    // The password may already have been copied when a later text, such as the application, turns
    // out not to fit.
    SecureZeroMemory(buffers[2], sizeof buffers[2]);
    return nullptr;
  }
  uint16_t access = 0;
  QORHCTX context = 0;
  QORSTS st = api.QorAutoLogin(*apiInstance_, buffers[0], buffers[1], buffers[2], buffers[3], buffers[4],
                               static_cast<uint16_t>(option), &access, &context);
  // The buffers are read back because the library may have changed them during the log-in;
  // everything from here on uses these values, not the caller's.
  server = buffers[0];
  user = buffers[1];
  password = buffers[2];
  application = buffers[3];
  database = buffers[4];
  SecureZeroMemory(buffers[2], sizeof buffers[2]);
  if (st != 0) return nullptr;
  HWND ownerWnd = owner ? owner->GetSafeHwnd() : nullptr;
  AdmConnection* existing = connectionOf(connections_, server);
  // An existing connection with the same context is the one just returned, so nothing would be
  // replaced and no question is asked.
  if (existing && existing->context != context) {
    if (tqorAskYesNo(owner, IDS_TQOR_REPLACE_CONNECTION, server) != IDYES) {
      // Declining keeps the old connection, so the session just opened is logged out instead of
      // being left without an owner.
      if (api.QorLogout) api.QorLogout(context);
      return nullptr;
    }
  }
  const int registered = console.registerConnection(context, ownerWnd, server, user, password, TRUE);
  if (registered != 0 && registered != 8) return nullptr;
  // Checked again because registering can close windows, and the owner may have been one of them.
  if (ownerWnd && IsWindow(ownerWnd)) SetActiveWindow(ownerWnd);
  return GetDatabase(server, application, database, context);
}

// For cubes that are still referenced: the object stays in the list so that its holders' pointers
// remain valid, but it loses its context and no longer counts as live. The index is invalidated
// because liveByServer_ may name this cube.
void TQorEnv::Disconnect(TQorCube* cube) {
  cube->SetLogin(0, "", "");
  cube->SetStale(1);
  indexed_ = false;
}

// A loop calling this must already have moved its own position past pos, since the node is gone
// afterwards.
void TQorEnv::Drop(POSITION pos) {
  TQorCube* cube = static_cast<TQorCube*>(cubes_.GetAt(pos));
  cubes_.RemoveAt(pos);
  delete cube;
  indexed_ = false;
}

// Cubes in use are disconnected and kept; the others are deleted. AttachServer revives the kept
// ones when a later log-in lists their databases.
void TQorEnv::OnServerLogout(const char* server) {
  for (POSITION pos = cubes_.GetHeadPosition(); pos;) {
    POSITION at = pos;
    TQorCube* cube = static_cast<TQorCube*>(cubes_.GetNext(pos));
    if (!NamesMatch(cube->GetServerName(), server, TQOR_NAME_SERVER)) continue;
    if (cube->GetRefCount() != 0)
      Disconnect(cube);
    else
      Drop(at);
  }
}

// The notification carries only a context, so the server name comes from a cube already on that
// context; without one the notification is ignored.
void TQorEnv::OnDatabaseCreated(QORHCTX context, const char* application, const char* database) {
  const CString server = GetServerOfContext(context);
  if (server.IsEmpty()) return;
  TQorCube* cube = GetDatabase(server, application, database, 0);
  if (!cube) return;
  if (cube->IsStale()) {
    cube->SetStale(0);
    indexed_ = false;
  }
  if (!cube->GetContext()) {
    // A database found again after it was disconnected takes its server's log-in back.
    for (POSITION pos = cubes_.GetHeadPosition(); pos;) {
      TQorCube* other = static_cast<TQorCube*>(cubes_.GetNext(pos));
      if (other->GetContext() == context && other->GetLogin()) {
        cube->SetLogin(context, other->GetLogin()->GetUser(), other->GetLogin()->GetPassword());
        break;
      }
    }
  }
  admRefreshPartitionManager();
}

namespace {

// Matches on the context and not on a server name, so disconnected cubes, whose context is 0, do
// not answer to a live connection's notifications.
bool onContext(TQorCube* cube, QORHCTX context, const char* application) {
  return cube->GetContext() == context && NamesMatch(cube->GetApplicationName(), application, TQOR_NAME_APPLICATION);
}

}  // namespace

void TQorEnv::OnDatabaseDeleted(QORHCTX context, const char* application, const char* database) {
  for (POSITION pos = cubes_.GetHeadPosition(); pos;) {
    POSITION at = pos;
    TQorCube* cube = static_cast<TQorCube*>(cubes_.GetNext(pos));
    if (!onContext(cube, context, application) || !NamesMatch(cube->GetDatabaseName(), database, TQOR_NAME_DATABASE))
      continue;
    if (cube->GetRefCount() != 0) {
      Disconnect(cube);
    } else {
      Drop(at);
      admRefreshPartitionManager();
    }
    // One cube stands for one database, so the search ends at the first match.
    return;
  }
}

void TQorEnv::OnDatabaseRenamed(QORHCTX context, const char* application, const char* oldName, const char* newName) {
  for (POSITION pos = cubes_.GetHeadPosition(); pos;) {
    TQorCube* cube = static_cast<TQorCube*>(cubes_.GetNext(pos));
    if (!onContext(cube, context, application) || !NamesMatch(cube->GetDatabaseName(), oldName, TQOR_NAME_DATABASE))
      continue;
    // The cube is renamed in place and pointers to it stay good, but byPath_ still has it under
    // the old name until the next Reindex.
    cube->SetDatabaseName(newName);
    indexed_ = false;
    admRefreshPartitionManager();
    return;
  }
}

// Unlike a database deletion this runs through the whole list, since an application can have
// several cubes.
void TQorEnv::OnApplicationDeleted(QORHCTX context, const char* application) {
  for (POSITION pos = cubes_.GetHeadPosition(); pos;) {
    POSITION at = pos;
    TQorCube* cube = static_cast<TQorCube*>(cubes_.GetNext(pos));
    if (!onContext(cube, context, application)) continue;
    if (cube->GetRefCount() != 0)
      Disconnect(cube);
    else
      Drop(at);
  }
  admRefreshPartitionManager();
}

void TQorEnv::OnApplicationRenamed(QORHCTX context, const char* oldName, const char* newName) {
  for (POSITION pos = cubes_.GetHeadPosition(); pos;) {
    TQorCube* cube = static_cast<TQorCube*>(cubes_.GetNext(pos));
    if (!onContext(cube, context, oldName)) continue;
    // The loop goes on after a match so that all cubes of the application take the new name; each
    // is tested against the old name before it changes.
    cube->SetApplicationName(newName);
    indexed_ = false;
  }
  admRefreshPartitionManager();
}

// Unlike DeleteAll this deletes nothing and leaves the list as it is; tqorFatalExit calls it
// before the connections are closed.
void TQorEnv::ReleaseForExit() {
  for (POSITION pos = cubes_.GetHeadPosition(); pos;) static_cast<TQorCube*>(cubes_.GetNext(pos))->ReleaseForExit();
}


// Empty parts need no check here, because GetDatabase refuses them and answers null.
TQorCube* GetCubeFromPath(const CString& path) {
  std::string server, application, database;
  tqorSplitPath(static_cast<const char*>(path), &server, &application, &database);
  return g_qorEnv.GetDatabase(server.c_str(), application.c_str(), database.c_str(), 0);
}
