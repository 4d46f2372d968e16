// The session table of an admin-language library over QORAPIN's private exports.
#include "yarl_client.h"

#include <cstring>
#include <memory>

#include "adm_text.h"
#include "qor_messages.h"

namespace yarlclient {

namespace {

QORHINST g_instance = 0;  // the library's own instance, for its own log-ins
bool g_started = false;
bool g_endless = false;
// Keyed by the server's session number; an entry owns its session.
std::map<uint16_t, std::unique_ptr<Session>> g_sessions;

void freeOutput(Session &s) {
  if (s.output) QorXYarlFree(s.output);
  // Cleared so that a later close or statement does not free it twice.
  s.output = nullptr;
}

// Enters a session the server numbered; numbers beyond 16 bits cannot be handed out.
int enter(QORHCTX context, bool own, uint16_t *id) {
  uint32_t number = 0;
  if (QORSTS st = QorXYarlBegin(context, own ? 1 : 0, &number)) return (int)st;
  // Tested before the number is narrowed: 65536 would otherwise become 0.
  if (number > 0xFFFF || g_sessions.count((uint16_t)number)) {
    // Only an attached session is ended here; for an own one create() logs the context out when it
    // sees the failure.
    if (!own) QorXYarlEnd(context, number);
    return kNoSession;
  }
  std::unique_ptr<Session> s(new Session());
  s->id = (uint16_t)number;
  s->context = context;
  s->own = own;
  *id = s->id;
  // The move merely casts, and the pointer is taken by the assignment, after the key was read.
  g_sessions[s->id] = std::move(s);
  return 0;
}

// Logging out ends an own session together with its context. An attached one is ended alone, since
// the caller goes on using the context.
void close(Session &s) {
  freeOutput(s);
  if (s.own) {
    QorLogout(s.context);
  } else {
    QorXYarlEnd(s.context, s.id);
  }
}

}  // namespace

std::recursive_mutex &lock() {
  static std::recursive_mutex m;
  return m;
}

bool started() { return g_started; }

int start() {
  // Starts are not counted: one stop ends the library however often it was started.
  if (g_started) return 0;
  QORINIT init = {};
  init.version = QOR_API_VERSION;
  init.maxBufferSize = 0xFFFFFFFFu;
  if (QORSTS st = QorInit(&init, &g_instance)) return (int)st;
  g_started = true;
  return 0;
}

int stop() {
  if (!g_started) return kNotStarted;
  // Sessions close before QorTerm, as the own log-ins were made on this instance.
  for (auto &entry : g_sessions) close(*entry.second);
  g_sessions.clear();
  QorTerm(g_instance);
  g_instance = 0;
  g_started = false;
  return 0;
}

int create(const char *server, const char *user, const char *password, uint16_t *id) {
  if (!g_started) return kNotStarted;
  if (!server || !user || !password || !id) return kArgument;
  *id = 0;
  QORHCTX context = 0;
  if (QORSTS st = QorLogin(g_instance, server, user, password, nullptr, &context)) return (int)st;
  int st = enter(context, true, id);
  if (st) QorLogout(context);
  return st;
}

int attach(QORHCTX context, uint16_t *id) {
  if (!g_started) return kNotStarted;
  if (!id) return kArgument;
  *id = 0;
  return enter(context, false, id);
}

int end(uint16_t id, bool own) {
  auto it = g_sessions.find(id);
  // The wrong kind of ending gives the same status as an unknown number.
  if (it == g_sessions.end() || it->second->own != own) return kNoSession;
  close(*it->second);
  g_sessions.erase(it);
  return 0;
}

// The pointer holds until the session is ended, so use it under the lock.
Session *find(uint16_t id) {
  auto it = g_sessions.find(id);
  return it == g_sessions.end() ? nullptr : it->second.get();
}

int exec(uint16_t id, const char *statement) {
  Session *s = find(id);
  if (!s) return kNoSession;
  // A null statement returns before the last output and messages are dropped.
  if (!statement) return kArgument;
  freeOutput(*s);
  s->messages.clear();
  QORXYARLOUTPUT *out = nullptr;
  QORSTS st = QorXYarlExec(s->context, statement, &out);
  // The texts are copied because a failed statement's output is freed below.
  if (out && out->messageCount)
    for (uint32_t i = 0; i < out->messageCount; ++i) s->messages.push_back(out->messages[i]);
  // Guarantees that a failed statement has at least one message to show.
  if (st && s->messages.empty()) s->messages.push_back(qor::messageFor(qor::Msg::YarlStatementFailed, {std::to_string(st)}));
  if (st) {
    if (out) QorXYarlFree(out);
    return kStatement;
  }
  s->output = out;
  return 0;
}

bool nextMessage(Session &s, std::string &text) {
  if (s.messages.empty()) {
    if (!g_endless) return false;
    s.messages.push_back(qor::messageFor(qor::Msg::YarlOneMoreMessage, {}));
  }
  text = s.messages.front();
  s.messages.pop_front();
  return true;
}

bool endless() { return g_endless; }
void setEndless(bool on) { g_endless = on; }

void copyText(char *buffer, size_t size, const char *text) {
  if (!buffer || !size) return;
  size_t length = text ? strlen(text) : 0;
  // One byte is kept back for the NUL. A null text counts as empty and skips the copy.
  size_t n = admTextFit(text, length, size - 1);
  if (n) memcpy(buffer, text, n);
  buffer[n] = 0;
}

}  // namespace yarlclient
