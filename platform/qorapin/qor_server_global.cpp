// The server-wide settings of QorGetGlobalState and QorSetGlobalState: five numbers kept as
// settings of the server folder ("global.*" in settings.txt), for supervisors only. A set
// checks the two idle times against each other and stores all five in one change.
#include <stddef.h>

#include "qor_server.h"

#include <cstdlib>

using namespace qor;

// Both calls go through supervisorScope and share the key table kKeys. Reading turns each stored
// text into a number with number() and fills a zeroed record for the caller; setting rewrites the
// text of settings.txt with settingsWith and commits it as one change, then logs it. The record
// crosses the interface as raw bytes, so its layout is asserted here and a moved field stops the
// build.
static_assert(offsetof(QORGLOBALSTATE, loginAttempts) == 4, "global state layout");
// The fields follow without padding: 9 + 4 gives 13, 13 + 4 gives 17 and 17 + 2 gives 19, so the
// structure has to stay packed.
static_assert(offsetof(QORGLOBALSTATE, idleLogoff) == 9, "global state layout");
static_assert(offsetof(QORGLOBALSTATE, idleCheck) == 13, "global state layout");
static_assert(offsetof(QORGLOBALSTATE, passwordDays) == 17, "global state layout");
static_assert(offsetof(QORGLOBALSTATE, inactiveDays) == 19, "global state layout");
static_assert(sizeof(QORGLOBALSTATE) == 64, "global state layout");

namespace {

// Both functions pick keys by index, so the order must match the fields they pair them with. A
// changed key no longer finds its stored value.
const char *const kKeys[5] = {"global.loginAttempts", "global.idleLogoff", "global.idleCheck", "global.passwordDays",
                              "global.inactiveDays"};

QORSTS supervisorScope(QORHCTX context, Scope &scope) {
  if (QORSTS st = openScope(context, scope)) return st;
  if (scope.local()) return fail(scope.instance, QOR_STS_CONTEXT, Msg::NeedsServerContext, {});
  if (!isSupervisor(scope.call.data, scope.context->user))
    return fail(scope.instance, QOR_STS_ACCESS, Msg::NotSupervisor, {scope.context->user});
  return 0;
}

uint32_t number(const std::string &dir, const char *key, uint32_t limit) {
  std::string text = serverSetting(dir, key);
  // A missing setting, a sign or any other non-digit gives 0. Ten digits at most cannot overflow
  // the 64-bit number below.
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  unsigned long long n = strtoull(text.c_str(), nullptr, 10);
  // Capped rather than cut off: 70000 with the limit 0xFFFF gives 65535, not 4464.
  return n > limit ? limit : (uint32_t)n;
}

QORSTS getGlobalState(QORHCTX context, QORGLOBALSTATE **state) {
  // Cleared first, so the caller finds null after any failure.
  if (state) *state = nullptr;
  Scope scope;
  if (QORSTS st = supervisorScope(context, scope)) return st;
  if (!state) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::NoRecord, {});
  QORGLOBALSTATE *rec = (QORGLOBALSTATE *)allocBlock(scope.instance, sizeof(QORGLOBALSTATE));
  if (!rec) return fail(scope.instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  // Bytes outside the five fields reach the caller as zeros.
  memset(rec, 0, sizeof *rec);
  const std::string &dir = scope.call.dir;
  rec->loginAttempts = (uint16_t)number(dir, kKeys[0], 0xFFFF);
  rec->idleLogoff = number(dir, kKeys[1], 0xFFFFFFFFu);
  rec->idleCheck = number(dir, kKeys[2], 0xFFFFFFFFu);
  rec->passwordDays = (uint16_t)number(dir, kKeys[3], 0xFFFF);
  rec->inactiveDays = (uint16_t)number(dir, kKeys[4], 0xFFFF);
  *state = rec;
  return 0;
}

// settings.txt with the given keys replaced.
std::string settingsWith(const std::string &dir, const std::vector<std::pair<std::string, std::string>> &values) {
  std::string text, out;
  // If the file cannot be read, text stays empty and the result holds just the new values.
  readFile(dir + "settings.txt", text);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // The last line may lack its line break.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    bool replaced = false;
    // The "=" is part of the comparison, so a longer key that begins with the same letters is
    // kept.
    for (const auto &v : values) replaced = replaced || line.compare(0, v.first.size() + 1, v.first + "=") == 0;
    // Other settings keep their order; blank lines are dropped and line ends become a plain "\n".
    if (!line.empty() && !replaced) out += line + "\n";
    at = end + 1;
  }
  for (const auto &v : values) out += v.first + "=" + v.second + "\n";
  return out;
}

QORSTS setGlobalState(QORHCTX context, const QORGLOBALSTATE *state) {
  Scope scope;
  if (QORSTS st = supervisorScope(context, scope)) return st;
  if (!state) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::NoRecord, {});
  // Equal times pass, and a 0 on either side skips the test: 900 against a log-off of 600 is
  // refused, against 0 accepted.
  if (state->idleLogoff && state->idleCheck && state->idleCheck > state->idleLogoff)
    return fail(scope.instance, QOR_STS_ARGUMENT, Msg::IdleCheckTooLong, {});
  std::vector<std::pair<std::string, std::string>> values = {
      {kKeys[0], std::to_string(state->loginAttempts)}, {kKeys[1], std::to_string(state->idleLogoff)},
      {kKeys[2], std::to_string(state->idleCheck)},     {kKeys[3], std::to_string(state->passwordDays)},
      {kKeys[4], std::to_string(state->inactiveDays)}};
  StoreChange change(scope.call.dir);
  change.file("settings.txt", settingsWith(scope.call.dir, values));
  if (!change.commit()) return fail(scope.instance, QOR_STS_STORE, Msg::SettingsNotStored, {});
  appendLog(serverLogPath(scope.context->server), Msg::LogServerSettingsChanged, {scope.context->user});
  return 0;
}

}  // namespace

QORFUNC(QORSTS) QorGetGlobalState(QORHCTX context, QORGLOBALSTATE **state) {
  QOR_RUN("QorGetGlobalState", getGlobalState(context, state));
}
QORFUNC(QORSTS) QorSetGlobalState(QORHCTX context, const QORGLOBALSTATE *state) {
  QOR_RUN("QorSetGlobalState", setGlobalState(context, state));
}
