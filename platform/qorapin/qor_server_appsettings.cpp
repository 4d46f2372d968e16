// The application state record: the settings the server keeps for one application, in the
// application folder's settings.txt as "appstate", the record's 96 bytes in hexadecimal. A set
// checks every field before it stores anything; a refusal names the field at level 4.
#include <stddef.h>

#include <cstdio>
#include <vector>

#include "qor_server.h"
#include "qorapin_dbinfo.h"

using namespace qor;

// A get decodes the stored text into a block from allocBlock and hands that block to the caller. A
// set takes the caller's record through check and toHex, puts the result into a rewritten
// settings.txt, commits it as a StoreChange and then logs it. Both refuse bad names first, then
// open the scope and check the place, and only afterwards touch the settings. The record is stored
// byte for byte as it lies in memory, so the struct's layout is also the stored format.
static_assert(offsetof(QORAPPSTATE, minimumAccess) == 82, "application state layout");
// A field that moved while the size stayed 96 would pass the length test in storedState and be
// decoded from the wrong bytes, so the offsets are pinned as well as the size.
static_assert(offsetof(QORAPPSTATE, allowConnects) == 84, "application state layout");
static_assert(offsetof(QORAPPSTATE, lockTimeout) == 88, "application state layout");
static_assert(offsetof(QORAPPSTATE, fileLimit) == 92, "application state layout");
static_assert(sizeof(QORAPPSTATE) == 96, "application state layout");

namespace {

// A null pointer must not reach the std::string constructor; it becomes the empty name.
std::string str(const char *text) { return text ? text : ""; }

// The memset comes first: it zeroes the description, the fields not named below and any padding,
// so the bytes toHex would write are all determined.
void defaults(QORAPPSTATE &s) {
  memset(&s, 0, sizeof s);
  s.mayStart = 1;
  s.startWithServer = 1;
  s.allowConnects = 1;
  s.allowCommands = 1;
  s.allowUpdates = 1;
  s.lockTimeout = 3600;
}

// Returns -1 for anything but a digit, so that 0 stays a valid result. Both letter cases are read,
// though toHex writes capitals: 'B' and 'b' both give 11.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The stored record, or the defaults when the setting is absent or damaged.
QORAPPSTATE storedState(const std::string &dir) {
  QORAPPSTATE s;
  defaults(s);
  std::string hex = serverSetting(dir, "appstate");
  // Two characters for each byte, 192 in all; any other length, the empty text included, leaves
  // the defaults.
  if (hex.size() != 2 * sizeof s) return s;
  // Decoding goes into a separate buffer, so a bad digit halfway through returns untouched
  // defaults and not a mixture.
  uint8_t bytes[sizeof s];
  for (size_t i = 0; i < sizeof s; ++i) {
    int hi = hexDigit(hex[2 * i]), lo = hexDigit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return s;
    // The first character is the high half: "1F" gives 1 << 4 | 15, which is 31.
    bytes[i] = (uint8_t)(hi << 4 | lo);
  }
  memcpy(&s, bytes, sizeof s);
  return s;
}

// Bytes are written in memory order, not as numbers. On a little-endian machine a lockTimeout of
// 3600 (0x0E10) at offset 88 appears as "100E0000" from character 176 on.
std::string toHex(const QORAPPSTATE &s) {
  static const char digits[] = "0123456789ABCDEF";
  const uint8_t *b = (const uint8_t *)&s;
  std::string out;
  for (size_t i = 0; i < sizeof s; ++i) {
    out += digits[b[i] >> 4];
    out += digits[b[i] & 15];
  }
  return out;
}

// settings.txt of a folder with "appstate" replaced, as a store change writes it.
std::string settingsWithState(const std::string &dir, const std::string &hex) {
  std::string text, out;
  readFile(dir + "settings.txt", text);
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // A last line without a newline ends at the end of the text; at then becomes size + 1 and the
    // loop stops.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The 9 is the length of "appstate=". Every old entry is dropped, duplicates too, along with
    // blank lines; the other lines keep their order, with CRLF turned into LF.
    if (!line.empty() && line.compare(0, 9, "appstate=") != 0) out += line + "\n";
    at = end + 1;
  }
  return out + "appstate=" + hex + "\n";
}

// The reason a record is refused; empty when every field is in range.
std::string check(const QORAPPSTATE &s) {
  // The description needs a zero byte inside its own field, or reading it as a C string would run
  // on into the fields behind it.
  if (!memchr(s.description, 0, sizeof s.description)) return messageFor(Msg::SetDescriptionNoEnd, {});
  const uint8_t flags[6] = {s.mayStart, s.startWithServer, s.allowConnects, s.allowCommands, s.allowUpdates, s.security};
  for (uint8_t f : flags)
    if (f > 1) return messageFor(Msg::SetOptionNotBinary, {});
  // Apart from 0, each accepted value contains the bits of the one before it. A combination
  // outside this ladder, such as 0x0112, is refused.
  switch (s.minimumAccess) {
    case 0: case 0x0111: case 0x0113: case 0x0117: case 0x0137: return std::string();
    default: return messageFor(Msg::SetMinimumAccessUnknown, {});
  }
}

QORSTS applicationState(QORHCTX context, const char *application, QORAPPSTATE **state) {
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}})) return st;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  // Tested before the pointer is written through; from then on the caller sees null unless the
  // whole call succeeds.
  if (!state) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::NoRecord, {});
  *state = nullptr;
  std::string app = str(application);
  if (QORSTS st = checkPlace(scope, app, "")) return st;
  // The settings are the application manager's, read and written alike.
  if (QORSTS st = mayDesign(scope, app, "")) return st;
  QORAPPSTATE *rec = (QORAPPSTATE *)allocBlock(scope.instance, sizeof(QORAPPSTATE));
  if (!rec) return fail(scope.instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  QORAPPSTATE s = storedState(placeDir(scope, app, ""));
  memcpy(rec, &s, sizeof s);
  *state = rec;
  return 0;
}

QORSTS setApplicationState(QORHCTX context, const char *application, const QORAPPSTATE *state) {
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}})) return st;
  Scope scope;
  if (QORSTS st = openScope(context, scope)) return st;
  // A set needs a server context, so a local scope is turned away before the record is looked at.
  if (scope.local()) return fail(scope.instance, QOR_STS_CONTEXT, Msg::NeedsServerContext, {});
  if (!state) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::NoRecord, {});
  std::string app = str(application);
  if (QORSTS st = checkPlace(scope, app, "")) return st;
  const std::string &user = scope.context->user;
  if (!(appAccessOf(scope.call.data, user, app) & 0x0200))
    return fail(scope.instance, QOR_STS_ACCESS, Msg::MayNotChangeSettingsOf, {user, app});
  QORAPPSTATE s;
  // Works on a copy, so the bytes that were checked are the bytes that get stored.
  memcpy(&s, state, sizeof s);
  std::string why = check(s);
  if (!why.empty()) return fail(scope.instance, QOR_STS_APP_SETTING, Msg::SettingsRefused, {app, why});
  std::string dir = placeDir(scope, app, "");
  StoreChange change(scope.call.dir);
  change.file(storePath(scope, dir + "settings.txt"), settingsWithState(dir, toHex(s)));
  // The log entry below is written only once the change has been committed.
  if (!change.commit()) return fail(scope.instance, QOR_STS_STORE, Msg::SettingsOfNotStored, {app});
  appendLog(appLogPath(scope.context->server, app), Msg::LogAppSettingsChanged, {app});
  return 0;
}

}  // namespace

QORFUNC(QORSTS) QorGetApplicationState(QORHCTX context, const char *application, QORAPPSTATE **state) {
  QOR_RUN("QorGetApplicationState", applicationState(context, application, state));
}

QORFUNC(QORSTS) QorSetApplicationState(QORHCTX context, const char *application, const QORAPPSTATE *state) {
  QOR_RUN("QorSetApplicationState", setApplicationState(context, application, state));
}
