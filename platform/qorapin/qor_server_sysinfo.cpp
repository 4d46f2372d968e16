// What a server reports about itself: the machine's resources as Windows gives them, the
// server's own configuration, and the load states of the applications and databases the
// user may see. Any logged-in user of a server context may ask.
//
// The embedded server starts with the library: its start time is when this process loaded it.
#include <stddef.h>

#include "qor_server.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "adm_text.h"
#include "qor_yarl.h"

using namespace qor;

namespace {

// Seconds since 1970 now (UTC).
uint32_t unixNow() { return (uint32_t)time(nullptr); }

// Read once while the library loads and fixed from then on, so osResources and sysCfg report the
// same start time, and a caller can hand that value to QorGetTimeElapsed.
const uint32_t g_serverStarted = unixNow();

uint32_t serverStartTime() { return g_serverStarted; }

// Text into a field, cut on a character boundary and always terminated.
void putText(char *to, size_t size, const std::string &from) {
  // One byte is held back for the closing NUL, so size must be at least 1; with 0 the subtraction
  // would wrap. The whole field is cleared before the copy, which lets databaseStatus write a
  // shorter name over a longer one in the same entry and leave nothing of the old name behind.
  size_t n = admTextFit(from.data(), from.size(), size - 1);
  memset(to, 0, size);
  memcpy(to, from.data(), n);
}

// Rounds down to whole kilobytes and stops at the largest 32-bit value instead of wrapping. 5 TB
// is 5368709120 KB, which does not fit, so 0xFFFFFFFF is reported.
uint32_t kilobytes(DWORDLONG bytes) {
  DWORDLONG kb = bytes / 1024;
  return kb > 0xFFFFFFFFull ? 0xFFFFFFFFu : (uint32_t)kb;
}

// Same rounding and the same ceiling as kilobytes, but the ceiling is only met at 4 PB.
uint32_t megabytes(ULONGLONG bytes) {
  ULONGLONG mb = bytes / (1024ull * 1024ull);
  return mb > 0xFFFFFFFFull ? 0xFFFFFFFFu : (uint32_t)mb;
}

// The common entry of the reports that need a server. It opens the scope and refuses a local
// context, so code after a zero return can rely on scope.call and scope.root belonging to a
// server.
QORSTS serverScope(QORHCTX context, Scope &scope) {
  if (QORSTS st = openScope(context, scope)) return st;
  if (scope.local()) return fail(scope.instance, QOR_STS_CONTEXT, Msg::NeedsServerContext, {});
  return 0;
}

const char *driveType(UINT type) {
  switch (type) {
    case DRIVE_FIXED: return "fixed";
    case DRIVE_REMOVABLE: return "removable";
    case DRIVE_REMOTE: return "network";
    case DRIVE_CDROM: return "CD-ROM";
    case DRIVE_RAMDISK: return "RAM disk";
  }
  return "unknown";
}

// Gives one entry for each root the system lists. A drive whose volume cannot be read stays in the
// list with its name and type, and its other fields remain zero.
std::vector<QORDRIVEINFO> drives() {
  std::vector<QORDRIVEINFO> out;
  char roots[512] = "";
  // On success the returned length leaves out the final NUL; when the buffer is too small it is
  // the size needed. Zero and anything not below the buffer size therefore both mean there is no
  // usable list.
  DWORD n = GetLogicalDriveStringsA(sizeof roots - 1, roots);
  if (n == 0 || n >= sizeof roots) return out;
  // A drive without a medium must not bring up the system's "insert a disk" box.
  UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // The roots stand one after another, each closed by a NUL, and an empty text ends the list. The
  // step is therefore the length of the root plus one.
  for (const char *root = roots; *root; root += strlen(root) + 1) {
    QORDRIVEINFO d;
    memset(&d, 0, sizeof d);
    putText(d.name, sizeof d.name, root);
    UINT type = GetDriveTypeA(root);
    putText(d.type, sizeof d.type, driveType(type));
    char label[MAX_PATH + 1] = "", fs[MAX_PATH + 1] = "";
    DWORD serial = 0, maxName = 0, fsFlags = 0;
    // This fails for a drive without a medium, and the label, file system and serial number then
    // keep the zeros from the memset.
    if (GetVolumeInformationA(root, label, sizeof label, &serial, &maxName, &fsFlags, fs, sizeof fs)) {
      putText(d.label, sizeof d.label, label);
      putText(d.fileSystem, sizeof d.fileSystem, fs);
      d.serialNumber = serial;
    }
    // Two free figures come back: what the caller's quota allows and what the volume has. The
    // record takes the volume's figure, so a quota on the account does not lower it.
    ULARGE_INTEGER freeToCaller, total, freeAll;
    if (GetDiskFreeSpaceExA(root, &freeToCaller, &total, &freeAll)) {
      d.totalMB = megabytes(total.QuadPart);
      d.freeMB = megabytes(freeAll.QuadPart);
    }
    out.push_back(d);
  }
  // The error mode belongs to the whole process, so the earlier one must be put back. An early
  // return added inside the loop would have to restore it too.
  SetErrorMode(mode);
  return out;
}

// The machine's names, each ended by a NUL, the list by an empty text; what does not fit
// the field is left out whole.
void putNames(char *to, size_t size) {
  // The cleared field supplies every NUL, the one after each name as well as the empty text at the
  // end; the loop copies only the letters.
  memset(to, 0, size);
  size_t at = 0;
  const COMPUTER_NAME_FORMAT formats[3] = {ComputerNameNetBIOS, ComputerNameDnsHostname, ComputerNameDnsDomain};
  std::vector<std::string> seen;
  for (COMPUTER_NAME_FORMAT f : formats) {
    char name[256] = "";
    DWORD length = sizeof name;
    // A machine outside a domain has an empty domain name, which is skipped like a failed query
    // because an empty text would end the list early.
    if (!GetComputerNameExA(f, name, &length) || !name[0]) continue;
    std::string text(name);
    bool again = false;
    for (const std::string &s : seen) again = again || sameName(s, text);
    // The 2 stands for the name's own NUL and the empty text closing the list. In a 16-byte field
    // a 6-letter name moves at to 7; an 8-letter name then needs 7 + 8 + 2 = 17 and is left out,
    // but a shorter one after it may still fit.
    if (again || at + text.size() + 2 > size) continue;
    memcpy(to + at, text.data(), text.size());
    at += text.size() + 1;
    seen.push_back(text);
  }
}

// Fills the fields in the order and ranges of the C struct tm: seconds first, months from 0, years
// from 1900, Sunday as 0. Tuesday 5 March 2024, 14:30:07 becomes 7, 30, 14, 5, 2, 124, 2.
void putLocalTime(uint16_t out[7]) {
  SYSTEMTIME t;
  GetLocalTime(&t);
  out[0] = t.wSecond, out[1] = t.wMinute, out[2] = t.wHour, out[3] = t.wDay;
  out[4] = (uint16_t)(t.wMonth - 1), out[5] = (uint16_t)(t.wYear - 1900), out[6] = t.wDayOfWeek;
}

QORSTS osResources(QORHCTX context, QOROSRESOURCES **record) {
  // The result is cleared before anything can fail, and set only once the record is complete, so a
  // failing call leaves a null pointer. A null record is refused after the scope is open, because
  // fail needs the instance for its message.
  if (record) *record = nullptr;
  Scope scope;
  if (QORSTS st = serverScope(context, scope)) return st;
  if (!record) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::NoRecord, {});
  std::vector<QORDRIVEINFO> list = drives();
  // Header and drives share one block, with the drives directly behind the header. The drives must
  // be gathered first because their number decides the size.
  size_t size = sizeof(QOROSRESOURCES) + list.size() * sizeof(QORDRIVEINFO);
  QOROSRESOURCES *rec = (QOROSRESOURCES *)allocBlock(scope.instance, size);
  if (!rec) return fail(scope.instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  memset(rec, 0, size);

  OSVERSIONINFOA version;
  memset(&version, 0, sizeof version);
  version.dwOSVersionInfoSize = sizeof version;
  // The result is not checked: after a failure the cleared structure gives version 0.0. From
  // Windows 8.1 on, this call answers with the version the program's manifest declares support
  // for, which can be lower than the real one.
  GetVersionExA(&version);
  putText(rec->osName, sizeof rec->osName,
          version.dwPlatformId == VER_PLATFORM_WIN32_NT ? "Windows NT" : "Windows");
  char text[160];
  snprintf(text, sizeof text, "%lu.%lu (build %lu) %s", (unsigned long)version.dwMajorVersion,
           (unsigned long)version.dwMinorVersion, (unsigned long)version.dwBuildNumber, version.szCSDVersion);
  putText(rec->osVersion, sizeof rec->osVersion, text);
  putLocalTime(rec->now);
  rec->startTime = serverStartTime();

  SYSTEM_INFO sys;
  // The native variant describes the machine itself even when a 32-bit process runs on 64-bit
  // Windows; GetSystemInfo would describe the emulated processor there.
  GetNativeSystemInfo(&sys);
  rec->processors = sys.dwNumberOfProcessors;
  const char *arch = sys.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64   ? "x64"
                     : sys.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_INTEL ? "x86"
                     : sys.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_ARM   ? "ARM"
                                                                                  : "unknown";
  snprintf(text, sizeof text, "%s, level %u, revision %04X", arch, (unsigned)sys.wProcessorLevel,
           (unsigned)sys.wProcessorRevision);
  putText(rec->processorType, sizeof rec->processorType, text);

  MEMORYSTATUSEX memory;
  memset(&memory, 0, sizeof memory);
  // The call fails unless the structure states its own size. After a failure the memory fields
  // stay zero.
  memory.dwLength = sizeof memory;
  if (GlobalMemoryStatusEx(&memory)) {
    rec->memoryKB = kilobytes(memory.ullTotalPhys);
    rec->memoryFreeKB = kilobytes(memory.ullAvailPhys);
    rec->memoryLoad = memory.dwMemoryLoad;
    rec->pageFileKB = kilobytes(memory.ullTotalPageFile);
    rec->pageFileFreeKB = kilobytes(memory.ullAvailPageFile);
    // This is the free address space of the calling process, not of the machine. In a 64-bit
    // process it is normally far above 4 TB, so kilobytes reports its ceiling.
    rec->virtualFreeKB = kilobytes(memory.ullAvailVirtual);
  }
  uint8_t flags = 0;
  if (sys.dwNumberOfProcessors > 1) flags |= QOR_OSFLAG_MULTIPROCESSOR;
  // Only the lowest bit of this metric has a meaning, so the others are masked off.
  if (GetSystemMetrics(SM_NETWORK) & 1) flags |= QOR_OSFLAG_NETWORK;
  if (GetSystemMetrics(SM_MOUSEPRESENT)) flags |= QOR_OSFLAG_MOUSE;
  if (GetSystemMetrics(SM_REMOTESESSION)) flags |= QOR_OSFLAG_REMOTE;
  rec->flags = flags;
  putNames(rec->names, sizeof rec->names);

  rec->driveCount = (uint32_t)list.size();
  if (!list.empty()) memcpy(reinterpret_cast<char *>(rec) + sizeof *rec, list.data(), list.size() * sizeof list[0]);
  *record = rec;
  return 0;
}

// Settings whose value is a secret stay on the server.
bool secretKey(const std::string &key) {
  // Only the setting's name is examined, in lower case for A to Z. A word counts anywhere in it,
  // so PasswordHash is held back and so is a harmless name such as monkeycount, which contains
  // key.
  std::string lower;
  for (char c : key) lower += (char)(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (const char *word : {"password", "hash", "secret", "salt", "key"})
    if (lower.find(word) != std::string::npos) return true;
  return false;
}

// The key=value lines of the server folder's settings, secrets left out.
std::vector<std::pair<std::string, std::string>> serverSettings(const std::string &dir) {
  std::vector<std::pair<std::string, std::string>> out;
  std::string text;
  // A settings file that cannot be read gives an empty list, and configValues then succeeds with a
  // count of 0.
  if (!readFile(dir + "settings.txt", text)) return out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // The last line may lack a line end; it then runs to the end of the text, and at passes the
    // size, which ends the loop.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t eq = line.find('=');
    // A line without a name before the sign is dropped. The first sign splits the line, so a=b=c
    // gives the name a and the value b=c.
    if (eq == std::string::npos || eq == 0 || secretKey(line.substr(0, eq))) continue;
    out.push_back({line.substr(0, eq), line.substr(eq + 1)});
  }
  return out;
}

QORSTS configValues(QORHCTX context, QORCONFIGVALUES **record) {
  if (record) *record = nullptr;
  Scope scope;
  if (QORSTS st = serverScope(context, scope)) return st;
  if (!record) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::NoRecord, {});
  std::vector<std::pair<std::string, std::string>> values = serverSettings(scope.call.dir);
  // Checked before the size is computed, so the block's length and the 32-bit count stay within
  // the list limit.
  if (values.size() > listLimit()) return fail(scope.instance, QOR_STS_MEMORY, Msg::ListTooLong, {});
  size_t size = sizeof(QORCONFIGVALUES) + values.size() * sizeof(QORCONFIGVALUE);
  QORCONFIGVALUES *rec = (QORCONFIGVALUES *)allocBlock(scope.instance, size);
  if (!rec) return fail(scope.instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  memset(rec, 0, size);
  QORCONFIGVALUE *entries = reinterpret_cast<QORCONFIGVALUE *>(rec + 1);
  for (size_t i = 0; i < values.size(); ++i) {
    putText(entries[i].name, sizeof entries[i].name, values[i].first);
    putText(entries[i].value, sizeof entries[i].value, values[i].second);
  }
  rec->count = (uint32_t)values.size();
  *record = rec;
  return 0;
}

// Counts folders and principals into name and value texts, which follow the header in the same
// block.
QORSTS sysCfg(QORHCTX context, QORSYSCFG **record) {
  if (record) *record = nullptr;
  Scope scope;
  if (QORSTS st = serverScope(context, scope)) return st;
  if (!record) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::NoRecord, {});
  const ServerData &data = scope.call.data;
  std::vector<std::string> apps = listDirs(scope.root);
  size_t databases = 0;
  for (const std::string &app : apps) databases += listDirs(placeDir(scope, app, "")).size();
  size_t users = 0, groups = 0;
  // The conditional picks the counter itself, not its value, so the addition changes groups or
  // users directly.
  for (const User &u : data.users) (u.kind == 2 ? groups : users) += 1;
  std::string version = serverSetting(scope.call.dir, "version");
  std::vector<std::pair<std::string, std::string>> items = {
      {"Applications", std::to_string(apps.size())},
      {"Databases", std::to_string(databases)},
      {"Users", std::to_string(users)},
      {"Groups", std::to_string(groups)},
  };
  std::vector<YarlSession> sessions;
  // The sessions item appears only when the sessions could be listed, so the record has four or
  // five items and itemCount must be read.
  if (listSessions(scope.call.dir, data, sessions)) items.push_back({"Sessions", std::to_string(sessions.size())});
  size_t size = sizeof(QORSYSCFG) + items.size() * sizeof(QORSYSCFGITEM);
  QORSYSCFG *rec = (QORSYSCFG *)allocBlock(scope.instance, size);
  if (!rec) return fail(scope.instance, QOR_STS_MEMORY, Msg::OutOfMemory, {});
  memset(rec, 0, size);
  putText(rec->server, sizeof rec->server, scope.context->server);
  rec->startTime = serverStartTime();
  putText(rec->version, sizeof rec->version, version.empty() ? "6.5.0" : version);
  QORSYSCFGITEM *entries = reinterpret_cast<QORSYSCFGITEM *>(rec + 1);
  for (size_t i = 0; i < items.size(); ++i) {
    putText(entries[i].name, sizeof entries[i].name, items[i].first);
    putText(entries[i].value, sizeof entries[i].value, items[i].second);
  }
  rec->itemCount = (uint32_t)items.size();
  *record = rec;
  return 0;
}

// Folders in name order, case ignored, so that the list reads the same on every file system.
std::vector<std::string> sortedDirs(const std::string &dir) {
  std::vector<std::string> names = listDirs(dir);
  std::sort(names.begin(), names.end(),
            [](const std::string &a, const std::string &b) { return _stricmp(a.c_str(), b.c_str()) < 0; });
  return names;
}

// A folder without the setting counts as state 2. Text that does not start with a number gives 0.
uint16_t loadState(const std::string &dir) {
  std::string state = serverSetting(dir, "loadstate");
  return state.empty() ? 2 : (uint16_t)strtoul(state.c_str(), nullptr, 10);
}

QORSTS databaseStatus(QORHCTX context, const char *application, const char *database, uint16_t *count,
                      QORDBSTATUSENTRY **list) {
  if (count) *count = 0;
  if (list) *list = nullptr;
  // Names are examined before the server is opened, so a refused name costs no server call.
  if (QORSTS st = refuseNames(context, {{NameArg::Application, application}, {NameArg::Database, database}})) return st;
  Scope scope;
  if (QORSTS st = serverScope(context, scope)) return st;
  if (!count || !list) return fail(scope.instance, QOR_STS_ARGUMENT, Msg::NoList, {});
  const std::string wantApp = application ? application : "", wantDb = database ? database : "";
  const ServerData &data = scope.call.data;
  const std::string &user = scope.context->user;
  std::vector<QORDBSTATUSENTRY> entries;
  for (const std::string &app : sortedDirs(scope.root)) {
    if (!wantApp.empty() && !sameName(app, wantApp)) continue;
    // An application the user may not see does not exist for them.
    if (!anyAccessIn(data, user, app)) continue;
    const std::string appDir = placeDir(scope, app, "");
    const uint16_t appState = loadState(appDir);
    QORDBSTATUSENTRY e;
    memset(&e, 0, sizeof e);
    putText(e.application, sizeof e.application, app);
    e.applicationStatus = appState;
    bool any = false;
    for (const std::string &db : sortedDirs(appDir)) {
      if (!wantDb.empty() && !sameName(db, wantDb)) continue;
      // A database the user has no access to is passed over without an error, so the caller cannot
      // tell it from one that does not exist.
      if (!dbAccessOf(data, user, app, db)) continue;
      // The entry is reused for each database of the application. Only the database's name and
      // state change, and push_back stores a copy.
      putText(e.database, sizeof e.database, db);
      e.databaseStatus = loadState(placeDir(scope, app, db));
      entries.push_back(e);
      any = true;
    }
    // An application that yields no database still gets one entry, with an empty database name, so
    // that its own state is reported. When a certain database was asked for, no such entry is made
    // and the list may be empty.
    if (!any && wantDb.empty()) {
      memset(e.database, 0, sizeof e.database);
      e.databaseStatus = QOR_DBSTATUS_NONE;
      entries.push_back(e);
    }
  }
  return handOut(scope.instance, entries, count, list);
}

// Works without a context, so it has no instance to leave a message with and returns the bare
// code.
QORSTS timeElapsed(uint32_t startTime, QORTIMEELAPSED *elapsed) {
  if (!elapsed) return QOR_STS_ARGUMENT;
  // A start time in the future gives a span of 0 instead of wrapping. A span of 93784 seconds
  // gives 1 day, 26 % 24 = 2 hours, 1563 % 60 = 3 minutes and 4 seconds.
  uint32_t now = unixNow(), span = now > startTime ? now - startTime : 0;
  elapsed->days = span / 86400;
  elapsed->hours = span / 3600 % 24;
  elapsed->minutes = span / 60 % 60;
  elapsed->seconds = span % 60;
  return 0;
}

}  // namespace

QORFUNC(QORSTS) QorGetOSResources(QORHCTX context, QOROSRESOURCES **record) {
  QOR_RUN("QorGetOSResources", osResources(context, record));
}
QORFUNC(QORSTS) QorGetSysCfg(QORHCTX context, QORSYSCFG **record) {
  QOR_RUN("QorGetSysCfg", sysCfg(context, record));
}
QORFUNC(QORSTS) QorGetConfigValues(QORHCTX context, QORCONFIGVALUES **record) {
  QOR_RUN("QorGetConfigValues", configValues(context, record));
}
QORFUNC(QORSTS) QorGetDatabaseStatus(QORHCTX context, const char *application, const char *database,
                                     uint16_t *count, QORDBSTATUSENTRY **list) {
  QOR_RUN("QorGetDatabaseStatus", databaseStatus(context, application, database, count, list));
}
QORFUNC(QORSTS) QorGetTimeElapsed(uint32_t startTime, QORTIMEELAPSED *elapsed) {
  QOR_RUN("QorGetTimeElapsed", timeElapsed(startTime, elapsed));
}
