// Admin-language sessions: the two back ends over qoryarl and LIBYARL, the libraries' lazy
// start and their stop at exit, and the pool of sessions per server and user.
#include "adm_yarl.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>

#include "adm_main.h"
#include "adm_pending.h"
#include "adm_platform.h"

namespace {

// One table serves both back ends. Their entries often differ only in the case of one letter:
// YarLExec belongs to qoryarl and YarlExec to LIBYARL, so a slip in case still compiles when the
// signatures agree.
TYarLCalls g_calls;

// The two libraries' records: created at the first start, freed at program exit.
#pragma pack(push, 1)
struct YarLNewLibrary {
  // Set to 1 only after YarLInit returned 0; StopLibraries calls YarLTerm only when it is set.
  BYTE started;
  YARLINIT init;
};
struct YarlOldLibrary {
  BYTE started;
};
#pragma pack(pop)
static_assert(sizeof(YarLNewLibrary) == 259, "qoryarl's record: the flag and the initialisation record");
// Null means not started, or that the last start failed or the library was stopped; StartLibrary
// then builds a fresh record.
YarLNewLibrary* g_yarLNewLibrary = nullptr;
YarlOldLibrary* g_yarlOldLibrary = nullptr;

void bindNew() {
  HMODULE lib = LoadLibraryA("qoryarl.dll");
  admBindCall(lib, g_calls.YarLInit, "YarLInit");
  admBindCall(lib, g_calls.YarLTerm, "YarLTerm");
  admBindCall(lib, g_calls.YarLSessionCreate, "YarLSessionCreate");
  admBindCall(lib, g_calls.YarLSetSession, "YarLSetSession");
  admBindCall(lib, g_calls.YarLExec, "YarLExec");
  admBindCall(lib, g_calls.YarLOutputDescribe, "YarLOutputDescribe");
  admBindCall(lib, g_calls.YarLColumnDefine, "YarLColumnDefine");
  admBindCall(lib, g_calls.YarLOutputFetch, "YarLOutputFetch");
  admBindCall(lib, g_calls.YarLMessageFetch, "YarLMessageFetch");
  admBindCall(lib, g_calls.YarLDeleteSession, "YarLDeleteSession");
  admBindCall(lib, g_calls.YarLSessionDestroy, "YarLSessionDestroy");
}

void bindOld() {
  HMODULE lib = LoadLibraryA("LIBYARL.dll");
  admBindCall(lib, g_calls.YarlStart, "YarlStart");
  admBindCall(lib, g_calls.YarlStop, "YarlStop");
  admBindCall(lib, g_calls.YarlSessionCreate, "YarlSessionCreate");
  admBindCall(lib, g_calls.YarlSetSession, "YarlSetSession");
  admBindCall(lib, g_calls.YarlExec, "YarlExec");
  admBindCall(lib, g_calls.YarlOutputSize, "YarlOutputSize");
  admBindCall(lib, g_calls.YarlOutputDescribe, "YarlOutputDescribe");
  admBindCall(lib, g_calls.YarlOutputColumn, "YarlOutputColumn");
  admBindCall(lib, g_calls.YarlMessageFetch, "YarlMessageFetch");
  admBindCall(lib, g_calls.YarlDeleteSession, "YarlDeleteSession");
  admBindCall(lib, g_calls.YarlSessionDestroy, "YarlSessionDestroy");
}

void stopAtExit() { TYarLSession::StopLibraries(); }

// The libraries are stopped when the program exits, registered once with the first start.
void registerStop() {
  // A failed start deletes its library record, so StartLibrary comes here again on the next try,
  // and each of the two libraries comes here on its own. The flag keeps the exit handler
  // registered a single time through all of that.
  static bool registered = false;
  if (!registered) {
    registered = true;
    atexit(stopAtExit);
  }
}

// A failing call of a library that is missing an export.
template <typename Fn, typename... Args>
int call(Fn fn, Args... args) {
  // Callers treat 0 as success, so the -1 for a null entry sends them down their ordinary failure
  // path, and the message loops end at once instead of calling through a null pointer.
  return fn ? fn(args...) : -1;
}

// Wipes a string that held a password, then empties it.
void wipe(CString& text) {
  // The length is read before GetBuffer, because it tells how many characters to overwrite.
  // Afterwards ReleaseBuffer gets an explicit 0, so the new length does not depend on finding a
  // terminator in the wiped text.
  const int length = text.GetLength();
  if (length > 0) {
    admWipe(text.GetBuffer(length), static_cast<size_t>(length));
    text.ReleaseBuffer(0);
  }
  text.Empty();
}

// Reads the statement from the string resources of the running program, not of a DLL, because
// GetModuleHandleA(nullptr) names the executable.
CString loadStatement(UINT id) {
  CString text;
  text.LoadString(GetModuleHandleA(nullptr), id);
  return text;
}

}  // namespace

TYarLCalls& yarlCalls() { return g_calls; }

// ----- TYarLSession: the shared part -----

TYarLSession::TYarLSession() : context(0), connected(0), pool(nullptr), showMessages(1) {}

// Runs after the derived destructor, which has already ended the library session. The pool is told
// only while its alive flag is set: during the pool's own destruction the list is being emptied,
// and the session has already been taken off it.
TYarLSession::~TYarLSession() {
  wipe(password);
  if (pool && pool->alive) pool->Forget(this);
}

// Clears the log-in data and state but leaves pool alone, so a pooled session stays on its pool's
// list. Since context becomes 0, End must run first: it needs the context to choose the closing
// call. showMessages also returns to 1, so a caller that turned messages off must do so again
// after Disconnect or a Connect with new log-in data.
void TYarLSession::Reset() {
  server.Empty();
  user.Empty();
  wipe(password);
  messages.Empty();
  showMessages = 1;
  connected = 0;
  context = 0;
}

// The base versions do nothing and report failure or emptiness; the two derived classes supply the
// working ones.
BOOL TYarLSession::Connect(const char*, const char*, const char*) { return FALSE; }
BOOL TYarLSession::Connect() { return FALSE; }
BOOL TYarLSession::Disconnect() { return TRUE; }
BOOL TYarLSession::Execute(const char*) { return FALSE; }
// The cast selects the text overload, which is virtual, so the derived class runs the loaded
// statement. The temporary string lives until that call returns.
BOOL TYarLSession::Execute(UINT statementId) { return Execute(static_cast<const char*>(loadStatement(statementId))); }
BOOL TYarLSession::Query(const char*) { return FALSE; }
BOOL TYarLSession::Query(UINT statementId) { return Query(static_cast<const char*>(loadStatement(statementId))); }
DWORD TYarLSession::GetColumnCount() { return 0; }
DWORD TYarLSession::GetRowCount() { return 0; }
BOOL TYarLSession::IsConnected() { return connected; }
BOOL TYarLSession::GetCellText(DWORD, DWORD, CString& text) {
  text.Empty();
  return FALSE;
}
BOOL TYarLSession::GetColumnName(DWORD, CString& name) {
  name.Empty();
  return FALSE;
}
BOOL TYarLSession::GetColumnType(DWORD, DWORD&) { return FALSE; }
// Reduced to 0 or 1 because the field is a BYTE: a BOOL of 256 stored directly would become 0 and
// turn the messages off.
void TYarLSession::SetShowMessages(BOOL show) { showMessages = show ? 1 : 0; }
void TYarLSession::FetchMessages() { messages.Empty(); }

// Works through the virtual getters, so it serves both back ends. The session counts from 0, while
// the grid counts from 1 and keeps row 0 for the header: session column 0, row 0 lands in grid
// column 1, row 1. A columnCount above the real one gives blank cells, because the getters empty
// the text outside the output.
BOOL TYarLSession::FillGrid(TSpread* grid, CFont* rowFont, BOOL withHeader, int columnCount) {
  if (!grid) return FALSE;
  const int columns = columnCount < 0 ? static_cast<int>(GetColumnCount()) : columnCount;
  const DWORD rowCount = GetRowCount();
  grid->SetRowCount(0);
  CString text;
  if (withHeader) {
    // The column count is set only here, and only when it differs. Without a header the grid keeps
    // the columns it has, so the caller must have prepared them.
    if (grid->columnTextCount != columns) grid->SetColumnCount(columns);
    for (int c = 0; c < columns; ++c) {
      GetColumnName(static_cast<DWORD>(c), text);
      grid->SetCellText(c + 1, 0, text, TRUE);
    }
  }
  for (DWORD r = 0; r < rowCount; ++r) {
    const int row = static_cast<int>(r) + 1;
    // The grid grows by one row before that row's cells are written.
    grid->SetRowCount(row);
    // The lock covers the whole row: it is set once, with the row's last cell.
    for (int c = 0; c < columns; ++c) {
      GetCellText(static_cast<DWORD>(c), r, text);
      grid->SetCellText(c + 1, row, text, c == columns - 1);
    }
    if (rowFont) grid->SetRowFont(rowFont, row);
  }
  return TRUE;
}

void TYarLSession::AddMessage(const char* text) {
  CString lineBreak;
  // Falls back to a plain line break if the resource cannot be loaded, so that messages do not run
  // together. A null text still adds the break.
  if (!lineBreak.LoadString(GetModuleHandleA(nullptr), IDS_YARL_LINE_BREAK)) lineBreak = "\r\n";
  messages += text ? text : "";
  messages += lineBreak;
}

void TYarLSession::ShowMessages() {
  // With a null caption, Windows uses its default error title.
  if (showMessages && !messages.IsEmpty()) MessageBoxA(GetActiveWindow(), messages, nullptr, MB_OK);
}

WORD TYarLSession::VersionCode(QORHCTX ctx) {
  // Bound on first use and apart from the two libraries, because the version must be known before
  // either of them can be chosen.
  if (!g_calls.QorGetVersion) admBindCall(admClientLibrary(), g_calls.QorGetVersion, "QorGetVersion");
  uint16_t major = 0, minor = 0, patch = 0;
  if (!g_calls.QorGetVersion || g_calls.QorGetVersion(ctx, &major, &minor, &patch) != 0) return 0;
  // Version 6.5 gives (6 * 10 + 5) * 10 = 650, the first code that selects qoryarl; 7.0 gives 700.
  // The patch number is read but plays no part.
  return static_cast<WORD>((major * 10 + minor) * 10);
}

// Each library has its own record and is started at most once while that record lives. If the
// start call fails, the record is deleted and the pointer cleared, so a later call begins again
// from a clean record instead of finding a half-started one.
BOOL TYarLSession::StartLibrary(WORD versionCode) {
  if (versionCode < 650) {
    if (!g_yarlOldLibrary) {
      g_yarlOldLibrary = new (std::nothrow) YarlOldLibrary();
      if (!g_yarlOldLibrary) return FALSE;
      g_yarlOldLibrary->started = 0;
      registerStop();
    }
    if (g_yarlOldLibrary->started) return TRUE;
    bindOld();
    if (call(g_calls.YarlStart) == 0) {
      g_yarlOldLibrary->started = 1;
      return TRUE;
    }
    delete g_yarlOldLibrary;
    g_yarlOldLibrary = nullptr;
    return FALSE;
  }
  if (!g_yarLNewLibrary) {
    g_yarLNewLibrary = new (std::nothrow) YarLNewLibrary();
    if (!g_yarLNewLibrary) return FALSE;
    memset(g_yarLNewLibrary, 0, sizeof *g_yarLNewLibrary);
    // The version must be in place before YarLInit receives the record; the rest of it is zero
    // from the memset.
    g_yarLNewLibrary->init.version = YARL_INIT_VERSION;
    registerStop();
  }
  if (g_yarLNewLibrary->started) return TRUE;
  bindNew();
  if (call(g_calls.YarLInit, &g_yarLNewLibrary->init) == 0) {
    g_yarLNewLibrary->started = 1;
    return TRUE;
  }
  delete g_yarLNewLibrary;
  g_yarLNewLibrary = nullptr;
  return FALSE;
}

// The stop call goes only to a library whose start succeeded, but the record is freed either way.
// Clearing the pointers makes a second call harmless and lets StartLibrary start over. Sessions
// should be gone by then, since ending one calls into its library.
void TYarLSession::StopLibraries() {
  if (g_yarLNewLibrary) {
    if (g_yarLNewLibrary->started) call(g_calls.YarLTerm);
    delete g_yarLNewLibrary;
    g_yarLNewLibrary = nullptr;
  }
  if (g_yarlOldLibrary) {
    if (g_yarlOldLibrary->started) call(g_calls.YarlStop);
    delete g_yarlOldLibrary;
    g_yarlOldLibrary = nullptr;
  }
}

// A new session of the back end the code selects, remembering who it logs in as.
static TYarLSession* makeSession(WORD versionCode, QORHCTX ctx, const char* server, const char* user,
                                 const char* password, TYarLSessionPool* pool) {
  // The library must run before a session exists, as the session's later calls go through the
  // entries bound here.
  if (!TYarLSession::StartLibrary(versionCode)) return nullptr;
  TYarLSession* session = nullptr;
  if (versionCode < 650) {
    session = new (std::nothrow) TYarlOldSession();
  } else {
    session = new (std::nothrow) TYarLNewSession();
  }
  if (!session) return nullptr;
  // The context decides how the session logs in and how it ends: nonzero attaches to an existing
  // log-in, 0 makes a log-in of its own. It must not change while a session is open, or End would
  // pick the wrong closing call.
  session->context = ctx;
  session->server = server ? server : "";
  session->user = user ? user : "";
  session->password = password ? password : "";
  session->pool = pool;
  return session;
}

TYarLSession* TYarLSession::Create(QORHCTX ctx, const char* server, const char* user, const char* password) {
  const WORD code = VersionCode(ctx);
  // A code of 0 means the version could not be read. Passed on, it would count as below 650 and
  // select LIBYARL.
  if (!code) return nullptr;
  return makeSession(code, ctx, server, user, password, nullptr);
}

TYarLSession* TYarLSession::CreateForPool(WORD versionCode, const char* server, const char* user,
                                          const char* password, TYarLSessionPool* owner) {
  // The context of 0 is what makes Open create a separate log-in.
  return makeSession(versionCode, 0, server, user, password, owner);
}

// ----- TYarLNewSession: qoryarl -----

TYarLNewSession::TYarLNewSession() : sessionId(0), sessionRecord(new YARLSESSIONREC()), columns(nullptr) {}

// End comes first because the library writes into sessionRecord while the session lives; the
// record may be freed only after that.
TYarLNewSession::~TYarLNewSession() {
  End();
  FreeOutput();
  delete sessionRecord;
}

// Opens a session into the caller's record and id without touching the members, so Connect can try
// a new log-in while the old session is still open. On failure id is 0, the value End takes as
// nothing to close.
BOOL TYarLNewSession::Open(YARLSESSIONREC* record, WORD& id, const char* server, const char* user,
                           const char* password) {
  CWaitCursor wait;
  memset(record, 0, sizeof *record);
  uint16_t number = 0;
  int st;
  if (context) {
    // When attaching, these three fields are input to YarLSetSession and must be filled after the
    // memset and before the call.
    record->context = context;
    record->instance = g_hApiInstance;
    record->localContext = g_hLocalContext;
    st = call(g_calls.YarLSetSession, server, user, password, record, &number);
  } else {
    st = call(g_calls.YarLSessionCreate, server, user, password, record, &number);
  }
  id = st == 0 ? number : 0;
  return st == 0;
}

// Logs in with the server, user and password already stored. It expects no open session, because
// sessionId is overwritten.
BOOL TYarLNewSession::Connect() {
  if (!Open(sessionRecord, sessionId, server, user, password)) return FALSE;
  connected = 1;
  return TRUE;
}

// Opens the new session first and ends the old one only when that worked, so a failed log-in
// leaves the existing session, its data and its output untouched.
BOOL TYarLNewSession::Connect(const char* newServer, const char* newUser, const char* newPassword) {
  YARLSESSIONREC* record = new (std::nothrow) YARLSESSIONREC();
  if (!record) return FALSE;
  WORD id = 0;
  if (!Open(record, id, newServer, newUser, newPassword)) {
    delete record;
    return FALSE;
  }
  // Disconnect calls Reset, which clears the context and the log-in strings. The context is saved
  // for that reason, and the arguments are copied first because they may point into this session's
  // own strings.
  const QORHCTX kept = context;
  CString s(newServer), u(newUser), p(newPassword);
  Disconnect();
  // The old record can go only now that Disconnect has ended the session that wrote into it.
  delete sessionRecord;
  sessionRecord = record;
  sessionId = id;
  server = s;
  user = u;
  password = p;
  wipe(p);
  context = kept;
  connected = 1;
  return TRUE;
}

void TYarLNewSession::End() {
  if (!sessionId) return;
  // Must match the choice made in Open: attached sessions are deleted, those with their own log-in
  // destroyed. The id is then cleared, so Disconnect followed by the destructor closes the session
  // once.
  if (context) {
    call(g_calls.YarLDeleteSession, sessionId);
  } else {
    call(g_calls.YarLSessionDestroy, sessionId);
  }
  sessionId = 0;
}

BOOL TYarLNewSession::Disconnect() {
  End();
  memset(sessionRecord, 0, sizeof *sessionRecord);
  FreeOutput();
  Reset();
  return TRUE;
}

void TYarLNewSession::FreeOutput() {
  rows.clear();
  delete[] columns;
  columns = nullptr;
}

// Drains what earlier statements left behind, discarding it, so that CollectMessages after a
// failure reports only the statement that failed. Clearing the first character marks the record's
// message as empty.
void TYarLNewSession::FetchMessages() {
  messages.Empty();
  for (DWORD n = 0; n < kYarLMessageLimit && call(g_calls.YarLMessageFetch, sessionId) == 0; ++n) {
  }
  sessionRecord->message[0] = 0;
}

void TYarLNewSession::CollectMessages() {
  messages.Empty();
  // The first message is already in the record when a call fails, so it is added before the next
  // is fetched into the same field. The loop ends on an empty message, a failing fetch or the
  // limit.
  for (DWORD n = 0; n < kYarLMessageLimit && sessionRecord->message[0]; ++n) {
    // The last byte is forced to 0 so that a message filling the whole field still ends inside it.
    sessionRecord->message[sizeof sessionRecord->message - 1] = 0;
    AddMessage(sessionRecord->message);
    if (call(g_calls.YarLMessageFetch, sessionId) != 0) break;
  }
  ShowMessages();
}

// Runs the statement and describes its columns but fetches no rows; Query does that. Old messages
// and output are dropped first, so a failure leaves no result of the previous statement. A
// statement without output succeeds with columns null.
BOOL TYarLNewSession::Execute(const char* statement) {
  CWaitCursor wait;
  FetchMessages();
  FreeOutput();
  sessionRecord->columnCount = sessionRecord->rowCount = 0;
  if (call(g_calls.YarLExec, sessionId, statement ? statement : "", 0u) != 0) {
    sessionRecord->columnCount = sessionRecord->rowCount = 0;
    CollectMessages();
    return FALSE;
  }
  const DWORD count = sessionRecord->columnCount;
  if (count > 0) {
    columns = new (std::nothrow) YARLCOLUMNDESC[count]();
    // Describes columns 1 to count in one call; the library counts from 1, the array from 0. If
    // this fails the counts are zeroed too, so the record does not announce columns that have no
    // description.
    if (!columns || call(g_calls.YarLOutputDescribe, sessionId, 1u, count, columns) != 0) {
      delete[] columns;
      columns = nullptr;
      sessionRecord->columnCount = sessionRecord->rowCount = 0;
      CollectMessages();
      return FALSE;
    }
  }
  return TRUE;
}

BOOL TYarLNewSession::Query(const char* statement) {
  if (!Execute(statement)) return FALSE;
  CWaitCursor wait;
  const DWORD count = GetColumnCount();
  // A statement without columns has nothing to bind or fetch, and that is a success.
  if (count == 0) return TRUE;
  // One buffer per column, bound by its type.
  std::vector<std::vector<char>> buffers(count);
  for (DWORD c = 0; c < count; ++c) {
    uint32_t size, type;
    if (columns[c].type == 1) {
      buffers[c].assign(2, 0);
      size = 1;
      type = YARL_LIBTYPE_BOOLEAN;
    } else if (columns[c].type == 2) {
      buffers[c].assign(8, 0);
      size = 8;
      type = YARL_LIBTYPE_DOUBLE;
    } else {
      // One byte more than the library is told of: a column of size 30 gets 31 bytes and a size of
      // 30, leaving the last byte for the terminator.
      buffers[c].assign(static_cast<size_t>(columns[c].size) + 1, 0);
      size = columns[c].size;
      type = YARL_LIBTYPE_TEXT;
    }
    // The library keeps this address and writes each fetched row to it. The buffers must therefore
    // not be resized or moved until the last fetch.
    if (call(g_calls.YarLColumnDefine, sessionId, c + 1, static_cast<void*>(buffers[c].data()), size, type, 1u, 0u,
             0u) != 0) {
      CollectMessages();
      return FALSE;
    }
  }
  // The library tells how many rows there are: no more are fetched, whatever it answers.
  const DWORD expected = sessionRecord->rowCount;
  rows.reserve(expected);
  // Every fetch overwrites the same buffers, so each row is turned into texts before the next one
  // is fetched.
  while (rows.size() < expected && call(g_calls.YarLOutputFetch, sessionId, 0u) == 0) {
    std::vector<CString> row(count);
    for (DWORD c = 0; c < count; ++c) {
      std::vector<char>& b = buffers[c];
      if (columns[c].type == 1) {
        row[c] = b[0] == '0' ? "True" : "False";
      } else if (columns[c].type == 2) {
        double value = 0;
        // Copied out because a char buffer may not be read directly as a double under the
        // language's aliasing rules. The format then keeps two decimals: 2.5 becomes "2.50".
        memcpy(&value, b.data(), sizeof value);
        row[c].Format("%.2lf", value);
      } else {
        b.back() = 0;
        row[c] = b.data();
      }
    }
    rows.push_back(std::move(row));
  }
  // If a fetch fails early, the count is lowered to what arrived: 5 announced and 3 fetched leaves
  // 3.
  sessionRecord->rowCount = static_cast<uint32_t>(rows.size());
  return TRUE;
}

// Depends on the description as well as the record's count, so indexing columns below this number
// is valid.
DWORD TYarLNewSession::GetColumnCount() { return columns ? sessionRecord->columnCount : 0; }
DWORD TYarLNewSession::GetRowCount() { return static_cast<DWORD>(rows.size()); }

BOOL TYarLNewSession::GetCellText(DWORD column, DWORD row, CString& text) {
  text.Empty();
  if (column >= GetColumnCount() || row >= rows.size() || column >= rows[row].size()) return FALSE;
  text = rows[row][column];
  return TRUE;
}

BOOL TYarLNewSession::GetColumnName(DWORD column, CString& name) {
  name.Empty();
  if (column >= GetColumnCount()) return FALSE;
  // strnlen stops at the field's end, so a name that fills it without a terminator is not read
  // past it.
  name = CString(columns[column].name, static_cast<int>(strnlen(columns[column].name, sizeof columns[column].name)));
  return TRUE;
}

// On failure type keeps the caller's value.
BOOL TYarLNewSession::GetColumnType(DWORD column, DWORD& type) {
  if (column >= GetColumnCount()) return FALSE;
  type = columns[column].type;
  return TRUE;
}

// ----- TYarlOldSession: LIBYARL -----

TYarlOldSession::TYarlOldSession() : columnCount(0), rowCount(0), sessionId(0), descriptors(nullptr) {}

TYarlOldSession::~TYarlOldSession() {
  End();
  FreeOutput();
}

BOOL TYarlOldSession::Open(WORD& id, const char* server, const char* user, const char* password) {
  CWaitCursor wait;
  uint16_t number = 0;
  int st;
  if (context) {
    // LIBYARL has no session record: the handles go in as arguments, and output and messages are
    // later fetched through pointers.
    st = call(g_calls.YarlSetSession, server, user, password, &number, g_hApiInstance, context, g_hLocalContext);
  } else {
    st = call(g_calls.YarlSessionCreate, server, user, password, &number);
  }
  id = st == 0 ? number : 0;
  return st == 0;
}

BOOL TYarlOldSession::Connect() {
  if (!Open(sessionId, server, user, password)) return FALSE;
  connected = 1;
  return TRUE;
}

// As with the newer back end, the new log-in must succeed before the old session ends, and the
// arguments are copied before Disconnect empties the strings.
BOOL TYarlOldSession::Connect(const char* newServer, const char* newUser, const char* newPassword) {
  WORD id = 0;
  if (!Open(id, newServer, newUser, newPassword)) return FALSE;
  const QORHCTX kept = context;
  CString s(newServer), u(newUser), p(newPassword);
  Disconnect();
  sessionId = id;
  server = s;
  user = u;
  password = p;
  wipe(p);
  context = kept;
  connected = 1;
  return TRUE;
}

void TYarlOldSession::End() {
  if (!sessionId) return;
  if (context) {
    call(g_calls.YarlDeleteSession, sessionId);
  } else {
    call(g_calls.YarlSessionDestroy, sessionId);
  }
  sessionId = 0;
}

BOOL TYarlOldSession::Disconnect() {
  End();
  FreeOutput();
  Reset();
  return TRUE;
}

// Only drops the pointers. The descriptors and column arrays were handed out by the library, so
// nothing here deletes them.
void TYarlOldSession::FreeOutput() {
  columnData.clear();
  descriptors = nullptr;
  columnCount = rowCount = 0;
}

// Empties the library's queue before a statement, so the texts collected after a failure belong to
// that statement.
void TYarlOldSession::FetchMessages() {
  messages.Empty();
  uint32_t a = 0, b = 0;
  const char* text = nullptr;
  for (DWORD n = 0; n < kYarLMessageLimit && call(g_calls.YarlMessageFetch, sessionId, &a, &b, &text) == 0; ++n) {
  }
}

void TYarlOldSession::CollectMessages() {
  messages.Empty();
  uint32_t a = 0, b = 0;
  const char* text = nullptr;
  for (DWORD n = 0; n < kYarLMessageLimit && call(g_calls.YarlMessageFetch, sessionId, &a, &b, &text) == 0; ++n)
    AddMessage(text);
  ShowMessages();
}

// Stores the output's size only when both calls succeed. GetColumnCount and GetRowCount still
// report 0 after Execute alone, because they also need the descriptors and column arrays that
// Query obtains.
BOOL TYarlOldSession::Execute(const char* statement) {
  CWaitCursor wait;
  FetchMessages();
  FreeOutput();
  uint32_t columns = 0, rows = 0;
  if (call(g_calls.YarlExec, sessionId, statement ? statement : "") != 0 ||
      call(g_calls.YarlOutputSize, sessionId, &columns, &rows) != 0) {
    CollectMessages();
    return FALSE;
  }
  columnCount = columns;
  rowCount = rows;
  return TRUE;
}

BOOL TYarlOldSession::Query(const char* statement) {
  if (!Execute(statement)) return FALSE;
  CWaitCursor wait;
  if (columnCount == 0) return TRUE;
  if (call(g_calls.YarlOutputDescribe, sessionId, &descriptors) != 0 || !descriptors) {
    descriptors = nullptr;
    columnCount = rowCount = 0;
    CollectMessages();
    return FALSE;
  }
  // An empty result keeps its descriptors, so column names and types remain available, for a grid
  // header for example, while columnData stays empty.
  if (rowCount == 0) return TRUE;
  columnData.assign(columnCount, nullptr);
  for (DWORD c = 0; c < columnCount; ++c) {
    uint32_t a = 0, b = 0;
    // Columns are numbered from 0 here, unlike YarLColumnDefine, which counts from 1. One missing
    // array discards the whole output, so GetCellText finds a valid pointer for each column.
    if (call(g_calls.YarlOutputColumn, sessionId, c, &a, &b, &columnData[c]) != 0 || !columnData[c]) {
      FreeOutput();
      CollectMessages();
      return FALSE;
    }
  }
  return TRUE;
}

DWORD TYarlOldSession::GetColumnCount() { return descriptors ? columnCount : 0; }
DWORD TYarlOldSession::GetRowCount() { return columnData.empty() ? 0 : rowCount; }

// The output is stored by column: columnData holds one array per column and row indexes into it.
// The cast must match the element width, since row 3 lies 12 bytes in for 32-bit values but 6 for
// 16-bit ones.
BOOL TYarlOldSession::GetCellText(DWORD column, DWORD row, CString& text) {
  text.Empty();
  if (column >= GetColumnCount() || row >= GetRowCount()) return FALSE;
  const void* values = columnData[column];
  // Starts empty so that a type not handled below yields "" with TRUE.
  char buffer[256] = "";
  switch (descriptors[column].type) {
    case YARL_VALUE_INT32:
      snprintf(buffer, sizeof buffer, "%d", static_cast<const int32_t*>(values)[row]);
      break;
    case YARL_VALUE_LONG:
      snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(static_cast<const int32_t*>(values)[row]));
      break;
    case YARL_VALUE_UINT32:
      snprintf(buffer, sizeof buffer, "%lu", static_cast<unsigned long>(static_cast<const uint32_t*>(values)[row]));
      break;
    case YARL_VALUE_INT16:
      snprintf(buffer, sizeof buffer, "%d", static_cast<const int16_t*>(values)[row]);
      break;
    case YARL_VALUE_UNSIGNED:
      snprintf(buffer, sizeof buffer, "%u", static_cast<const uint32_t*>(values)[row]);
      break;
    case YARL_VALUE_DOUBLE:
    // Both types are read as arrays of double. Six decimals are printed, so 2.5 gives "2.500000"
    // here and "2.50" through the newer back end; code comparing cell texts must allow for both.
    case YARL_VALUE_FLOAT:
      snprintf(buffer, sizeof buffer, "%lf", static_cast<const double*>(values)[row]);
      break;
    case YARL_VALUE_TEXT: {
      // Taken whole: a text longer than the number buffer is neither cut nor written past it.
      const char* value = static_cast<const char* const*>(values)[row];
      text = value ? value : "";
      return TRUE;
    }
    default:
      break;
  }
  text = buffer;
  return TRUE;
}

BOOL TYarlOldSession::GetColumnName(DWORD column, CString& name) {
  name.Empty();
  if (column >= GetColumnCount()) return FALSE;
  const YARLDESC& d = descriptors[column];
  name = CString(d.name, static_cast<int>(strnlen(d.name, sizeof d.name)));
  return TRUE;
}

BOOL TYarlOldSession::GetColumnType(DWORD column, DWORD& type) {
  if (column >= GetColumnCount()) return FALSE;
  type = descriptors[column].type;
  return TRUE;
}

// ----- TYarLSessionPool -----

TYarLSessionPool::TYarLSessionPool() : sessions(10), alive(1), current(nullptr) {}

TYarLSessionPool::~TYarLSessionPool() {
  CWaitCursor wait;
  // Cleared before the sessions are deleted, so their destructors do not call Forget on the list
  // being emptied. Each session is also taken off the list before its deletion.
  alive = 0;
  while (!sessions.IsEmpty()) delete static_cast<TYarLSession*>(sessions.RemoveHead());
  sessions.RemoveAll();
  current = nullptr;
}

// Compares server and user without regard to case and takes null as "". Neither the password nor
// the version code is part of the match.
TYarLSession* TYarLSessionPool::FindSession(const char* server, const char* user) {
  for (POSITION pos = sessions.GetHeadPosition(); pos;) {
    TYarLSession* s = static_cast<TYarLSession*>(sessions.GetNext(pos));
    if (s->server.CompareNoCase(server ? server : "") == 0 && s->user.CompareNoCase(user ? user : "") == 0) return s;
  }
  return nullptr;
}

// Returns the matching session as it is, or logs in a new one, and makes the result current. The
// pool owns what it returns and deletes it in its destructor. On failure the result is null and
// current stays unchanged.
TYarLSession* TYarLSessionPool::GetSession(WORD versionCode, const char* server, const char* user,
                                           const char* password) {
  CWaitCursor wait;
  if (TYarLSession* found = FindSession(server, user)) {
    current = found;
    return found;
  }
  if (!TYarLSession::StartLibrary(versionCode)) return nullptr;
  TYarLSession* session = TYarLSession::CreateForPool(versionCode, server, user, password, this);
  if (!session) return nullptr;
  if (!session->Connect()) {
    // The session is not on the list yet, so it is detached and its destructor has no reason to
    // call Forget.
    session->pool = nullptr;
    delete session;
    return nullptr;
  }
  // Added only after the log-in succeeded, so a failed attempt is never found by a later
  // FindSession.
  sessions.AddTail(session);
  current = session;
  return session;
}

void TYarLSessionPool::Forget(TYarLSession* session) {
  for (POSITION pos = sessions.GetHeadPosition(); pos;) {
    // GetNext moves pos past the entry it returns, so the entry's own position is kept for
    // RemoveAt.
    POSITION at = pos;
    if (sessions.GetNext(pos) == session) {
      sessions.RemoveAt(at);
      break;
    }
  }
  // Keeps current from pointing to a session that is being deleted.
  if (current == session) current = nullptr;
}
