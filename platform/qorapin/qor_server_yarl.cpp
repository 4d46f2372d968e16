// Admin-language statements on the embedded server: the interpreter over the server folder's
// definitions file, run for our admin-language libraries through QorXYarlExec.
#include <ctime>
#include <set>

#include "qor_server.h"
#include "qor_yarl.h"
#include "qorapin_yarl.h"

using namespace qor;

namespace {

// The kind the session list shows for a session of the admin-language libraries.
const char kAdminSession[] = "admin-language";

// The server folder seen by the interpreter, for one call holding the folder's lock.
class FolderStore : public YarlStore {
 public:
  explicit FolderStore(Scope &scope) : scope_(scope) {}
  bool loadDefinitions(std::vector<YarlDefinition> &out) override {
    std::string data;
    if (fileExists(path()) && !readFile(path(), data)) return failed(messageFor(Msg::DefinitionsUnreadable, {}));
    out = yarlParseDefinitions(data);
    return true;
  }
  bool saveDefinitions(const std::vector<YarlDefinition> &all) override {
    if (failurePoint("yarl:save") || !writeFileAtomic(path(), yarlDefinitionsText(all)))
      return failed(messageFor(Msg::DefinitionsNotWritten, {}));
    return true;
  }
  bool applicationExists(const std::string &application) override {
    return checkObjectName(application).empty() && dirExists(scope_.root + application);
  }
  bool listSessions(std::vector<YarlSession> &out) override {
    return qor::listSessions(scope_.call.dir, scope_.call.data, out) || failed(messageFor(Msg::SessionListUnreadable, {}));
  }
  int64_t now() override { return (int64_t)time(nullptr); }
  bool logoutSessions(const std::vector<uint32_t> &numbers, const std::string &by) override {
    return endSessions(scope_.call.dir, numbers, by) || failed(messageFor(Msg::SessionListNotWritten, {}));
  }
  bool killRequests(const std::vector<uint32_t> &numbers, const std::string &by) override {
    return killSessionRequests(scope_.call.dir, numbers, by) || failed(messageFor(Msg::SessionListNotWritten, {}));
  }
  std::string storeError() override { return why_; }

 private:
  std::string path() const { return scope_.call.dir + "functions.txt"; }
  bool failed(const std::string &why) {
    why_ = why;
    return false;
  }
  Scope &scope_;
  std::string why_ = messageFor(Msg::StoreUnusable, {});
};

// The output handed out: the record the caller reads first, then what its pointers reach.
struct Holder {
  QORXYARLOUTPUT out;
  std::vector<QORXYARLCOLUMN> columns;
  std::vector<QORXYARLCELL> cells;
  std::vector<std::string> texts;
  std::vector<std::string> messages;
  std::vector<const char *> messagePointers;
};
std::set<Holder *> g_holders;

Holder *hold(const YarlResult &r) {
  std::unique_ptr<Holder> h(new Holder());
  for (const YarlColumn &c : r.columns) {
    QORXYARLCOLUMN col = {};
    copyField(col.name, sizeof col.name - 1, c.name);
    col.type = c.type;
    h->columns.push_back(col);
  }
  h->texts.reserve(r.rows.size() * r.columns.size());
  for (const std::vector<YarlValue> &row : r.rows)
    for (const YarlValue &v : row) h->texts.push_back(v.text);
  size_t i = 0;
  for (const std::vector<YarlValue> &row : r.rows)
    for (const YarlValue &v : row) h->cells.push_back({v.number, v.flag ? 1u : 0u, h->texts[i++].c_str()});
  h->messages = r.messages;
  for (const std::string &m : h->messages) h->messagePointers.push_back(m.c_str());
  h->out.columnCount = (uint32_t)r.columns.size();
  h->out.rowCount = (uint32_t)r.rows.size();
  h->out.columns = h->columns.data();
  h->out.cells = h->cells.data();
  h->out.messageCount = (uint32_t)h->messages.size();
  h->out.messages = h->messagePointers.data();
  g_holders.insert(h.get());
  return h.release();
}

QORSTS exec(QORHCTX context, const char *statement, QORXYARLOUTPUT **output) {
  if (!statement || !output) return QOR_STS_ARGUMENT;
  *output = nullptr;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  if (scope.local()) return fail(scope.instance, QOR_STS_CONTEXT, Msg::StatementsNeedServer, {});
  YarlCaller caller;
  caller.user = scope.context->user;
  caller.supervisor = isSupervisor(scope.call.data, caller.user);
  caller.session = scope.context->session;
  const ServerData &data = scope.call.data;
  caller.administers = [&data, &caller](const std::string &application) {
    return (appAccessOf(data, caller.user, application) & 0x0200) != 0;
  };
  caller.supervises = [&data](const std::string &user) { return isSupervisor(data, user); };
  FolderStore store(scope);
  YarlResult r = yarlExecute(statement, caller, store);
  // The server closes every failure's messages with the statement's outcome.
  if (!r.ok) r.messages.push_back(messageFor(Msg::StatementNotDone, {}));
  *output = &hold(r)->out;
  return r.ok ? 0 : QOR_STS_ARGUMENT;
}

QORSTS begin(QORHCTX context, uint32_t own, uint32_t *number) {
  if (!number) return QOR_STS_ARGUMENT;
  *number = 0;
  Context *c = findContext(context);
  if (!c || c->local) return QOR_STS_CONTEXT;
  if (c->ended) return fail(c->instance, QOR_STS_CONTEXT, Msg::NoLongerLoggedIn, {c->user});
  std::string dir = serverDir(c->server);
  if (own) {
    if (!c->session || !setSessionKind(dir, c->session, kAdminSession))
      return fail(c->instance, QOR_STS_STORE, Msg::SessionListNotWritten, {});
    *number = c->session;
    return 0;
  }
  *number = openSession(dir, c->user, c->userId, kAdminSession);
  if (*number) c->yarlSessions.push_back(*number);
  return *number ? 0 : fail(c->instance, QOR_STS_STORE, Msg::SessionListNotWritten, {});
}

// A context ends the admin-language sessions it opened; any other session only a supervisor
// ends, and then as a log-off its owner is told of.
QORSTS end(QORHCTX context, uint32_t number) {
  Context *c = findContext(context);
  if (!c || c->local) return QOR_STS_CONTEXT;
  if (!number || number == c->session) return QOR_STS_ARGUMENT;
  for (size_t i = 0; i < c->yarlSessions.size(); ++i)
    if (c->yarlSessions[i] == number) {
      c->yarlSessions.erase(c->yarlSessions.begin() + (std::ptrdiff_t)i);
      closeSession(serverDir(c->server), number);
      return 0;
    }
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  if (!isSupervisor(scope.call.data, scope.context->user))
    return fail(scope.instance, QOR_STS_ACCESS, Msg::MayNotEndSession, {scope.context->user, std::to_string(number)});
  if (!endSessions(scope.call.dir, {number}, scope.context->user))
    return fail(scope.instance, QOR_STS_STORE, Msg::SessionListNotWritten, {});
  return 0;
}

}  // namespace

QORFUNC(QORSTS) QorXYarlBegin(QORHCTX context, uint32_t own, uint32_t *number) {
  QOR_RUN("QorXYarlBegin", begin(context, own, number));
}

QORFUNC(QORSTS) QorXYarlEnd(QORHCTX context, uint32_t number) { QOR_RUN("QorXYarlEnd", end(context, number)); }

QORFUNC(QORSTS) QorXYarlExec(QORHCTX context, const char *statement, QORXYARLOUTPUT **output) {
  QOR_RUN("QorXYarlExec", exec(context, statement, output));
}

QORFUNC(QORSTS) QorXYarlFree(QORXYARLOUTPUT *output) {
  std::lock_guard<std::recursive_mutex> guard(libraryLock());
  Holder *h = reinterpret_cast<Holder *>(output);
  if (!output || !g_holders.erase(h)) return QOR_STS_ARGUMENT;
  delete h;
  return 0;
}
