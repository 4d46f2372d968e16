// The session list of a server: sessions.txt in its folder, seen by every process. Its first
// line holds the next session number (numbers start at 1 and are never given twice); then one
// session a line: number, user, user id, computer, process id, process start, log-in time,
// application, database, time of activation, kind, and its running request with the time it
// started and who killed it (older lists lack these three). A session ends at log-out, when an
// administrator logs it off (ended.txt then names who did, until its owner logs out), and is
// dropped at the next listing when its process on this computer has ended or its user is
// gone, re-created or inactive.
#include <cstdlib>
#include <ctime>

#include "qor_server.h"
#include "qor_yarl.h"

namespace qor {

namespace {

// A session as the file holds it: the part callers get to see, and two values kept back for
// listSessions, which uses them to tell a re-created user and a reused process id from the
// originals.
struct Entry {
  YarlSession s;
  std::string userId;
  uint64_t processStart = 0;
};

// The folder name must already end in its separator, as nothing is put between the two.
std::string path(const std::string &dir) { return dir + "sessions.txt"; }

// openSession stores this name and listSessions compares against it, so both must get it here: the
// fallback then matches itself too.
std::string computerName() {
  char name[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD size = sizeof name;
  if (!GetComputerNameA(name, &size)) return "LOCAL";
  return name;
}

// The creation time as one 64-bit number, or 0 when it cannot be read. Windows gives process ids
// out again, so an id names one process only together with this time.
uint64_t processStart(HANDLE process) {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  return ((uint64_t)created.dwHighDateTime << 32) | created.dwLowDateTime;
}

// A process of this computer still runs: the same id with the same start time.
bool processAlive(uint32_t id, uint64_t start) {
  if (id == GetCurrentProcessId()) return start == processStart(GetCurrentProcess());
  HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  // Access denied means a process of this id exists but may not be looked at, so it counts as
  // running; with any other error it counts as ended.
  if (!h) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  // An ended process can still be opened while someone holds a handle to it, hence the look at its
  // exit code as well as its start time.
  bool alive = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE && processStart(h) == start;
  CloseHandle(h);
  return alive;
}

// Reads the whole list and the next free number. No file yet is an empty list with next at 1; a
// file that is there but cannot be read is a failure, so that no caller saves an empty list over
// it.
bool load(const std::string &dir, uint32_t &next, std::vector<Entry> &out) {
  next = 1;
  std::string data;
  if (fileExists(path(dir)) && !readFile(path(dir), data)) return false;
  size_t start = 0;
  while (start < data.size()) {
    size_t end = data.find('\n', start);
    std::string line = data.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? data.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> f;
    // Empty fields count: "7", tab, tab, "x" gives three fields, so each position keeps its
    // meaning.
    for (size_t a = 0;;) {
      size_t tab = line.find('\t', a);
      f.push_back(line.substr(a, tab == std::string::npos ? std::string::npos : tab - a));
      if (tab == std::string::npos) break;
      a = tab + 1;
    }
    if (f.size() == 2 && f[0] == "next") {
      next = (uint32_t)strtoul(f[1].c_str(), nullptr, 10);
      continue;
    }
    // A line of any other length is passed over, and is therefore absent from the list the next
    // save writes.
    if (f.size() != 11 && f.size() != 14) continue;
    Entry e;
    e.s.number = (uint32_t)strtoul(f[0].c_str(), nullptr, 10);
    e.s.user = decodeField(f[1]);
    e.userId = decodeField(f[2]);
    e.s.source = decodeField(f[3]);
    e.s.process = (uint32_t)strtoul(f[4].c_str(), nullptr, 10);
    e.processStart = strtoull(f[5].c_str(), nullptr, 10);
    e.s.loginTime = strtoll(f[6].c_str(), nullptr, 10);
    e.s.application = decodeField(f[7]);
    e.s.database = decodeField(f[8]);
    e.s.applicationTime = strtoll(f[9].c_str(), nullptr, 10);
    e.s.kind = decodeField(f[10]);
    if (f.size() == 14) {
      e.s.request = decodeField(f[11]);
      e.s.requestStart = strtoll(f[12].c_str(), nullptr, 10);
      e.s.killedBy = decodeField(f[13]);
    }
    // Keeps numbers unique even when the first line lags behind or is absent: with next at 5, a
    // session numbered 7 raises it to 8.
    if (e.s.number >= next) next = e.s.number + 1;
    out.push_back(e);
  }
  return true;
}

// Writes all 14 fields, also for sessions read from an 11-field line. encodeField turns control
// characters into % and two hex digits (a tab becomes %09), so no name can split a field or a
// line.
bool save(const std::string &dir, uint32_t next, const std::vector<Entry> &all) {
  std::string out = "next\t" + std::to_string(next) + "\r\n";
  for (const Entry &e : all)
    out += std::to_string(e.s.number) + "\t" + encodeField(e.s.user) + "\t" + encodeField(e.userId) + "\t" +
           encodeField(e.s.source) + "\t" + std::to_string(e.s.process) + "\t" + std::to_string(e.processStart) +
           "\t" + std::to_string(e.s.loginTime) + "\t" + encodeField(e.s.application) + "\t" +
           encodeField(e.s.database) + "\t" + std::to_string(e.s.applicationTime) + "\t" + encodeField(e.s.kind) +
           "\t" + encodeField(e.s.request) + "\t" + std::to_string(e.s.requestStart) + "\t" +
           encodeField(e.s.killedBy) + "\r\n";
  return writeFileAtomic(path(dir), out);
}

std::string endedPath(const std::string &dir) { return dir + "ended.txt"; }

// ended.txt: one ended session a line, its number and who logged it off.
std::vector<std::pair<uint32_t, std::string>> loadEnded(const std::string &dir) {
  std::vector<std::pair<uint32_t, std::string>> out;
  std::string data;
  // An unreadable file reads as empty here, unlike in load.
  if (!fileExists(endedPath(dir)) || !readFile(endedPath(dir), data)) return out;
  size_t start = 0;
  while (start < data.size()) {
    size_t end = data.find('\n', start);
    std::string line = data.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? data.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    // strtoul stops at the tab, so the whole line can be passed for its number.
    out.emplace_back((uint32_t)strtoul(line.c_str(), nullptr, 10), decodeField(line.substr(tab + 1)));
  }
  return out;
}

bool saveEnded(const std::string &dir, const std::vector<std::pair<uint32_t, std::string>> &all) {
  // With nobody left to name, the file goes, and sessionEndedBy can answer from its absence alone.
  if (all.empty()) return !fileExists(endedPath(dir)) || DeleteFileA(endedPath(dir).c_str());
  std::string out;
  for (const auto &e : all) out += std::to_string(e.first) + "\t" + encodeField(e.second) + "\r\n";
  return writeFileAtomic(endedPath(dir), out);
}

bool contains(const std::vector<uint32_t> &numbers, uint32_t n) {
  for (uint32_t x : numbers)
    if (x == n) return true;
  return false;
}

}  // namespace

// Returns the new session's number, or 0 on failure; numbers start at 1, and the other functions
// take 0 as no session.
uint32_t openSession(const std::string &dir, const std::string &user, const std::string &userId,
                     const std::string &kind, const std::string &source) {
  // Held from load to save, so two processes cannot take the same number. The caller must not hold
  // a StoreLock on this folder already: the file lock belongs to one handle, and a second would
  // wait for it until its time is up.
  StoreLock lock(dir);
  uint32_t next;
  std::vector<Entry> all;
  if (!lock.held() || !load(dir, next, all)) return 0;
  Entry e;
  e.s.number = next;
  e.s.user = user;
  e.userId = userId;
  e.s.kind = kind;
  e.s.loginTime = (int64_t)time(nullptr);
  e.s.source = source.empty() ? computerName() : source;
  // Without a source the session belongs to this very process. With one, process and start stay 0,
  // which listSessions does not look at while the source names another computer.
  if (source.empty()) {
    e.s.process = GetCurrentProcessId();
    e.processStart = processStart(GetCurrentProcess());
  }
  all.push_back(e);
  // With next at 5 the file gets 6 and the caller 5; if the save fails, no number was given out.
  return save(dir, next + 1, all) ? next : 0;
}

// Adds count sessions in one load and save: from next 5, a count of 3 gives 5, 6 and 7 and leaves
// 8. They carry no user id, so listSessions matches their user by name alone.
bool openSessions(const std::string &dir, const std::string &user, const std::string &source, uint32_t count) {
  StoreLock lock(dir);
  uint32_t next;
  std::vector<Entry> all;
  if (!lock.held() || !load(dir, next, all)) return false;
  int64_t now = (int64_t)time(nullptr);
  for (uint32_t i = 0; i < count; ++i) {
    Entry e;
    e.s.number = next++;
    e.s.user = user;
    e.s.kind = "log-in";
    e.s.loginTime = now;
    e.s.source = source;
    all.push_back(e);
  }
  return save(dir, next, all);
}

// The owner's log-out. It also serves a session endSessions has already taken off the list: the
// note in ended.txt and the data locks go before the list is searched.
void closeSession(const std::string &dir, uint32_t number) {
  if (!number) return;
  StoreLock lock(dir);
  uint32_t next;
  std::vector<Entry> all;
  if (!lock.held() || !load(dir, next, all)) return;
  std::vector<std::pair<uint32_t, std::string>> ended = loadEnded(dir);
  for (size_t i = 0; i < ended.size(); ++i)
    if (ended[i].first == number) {
      ended.erase(ended.begin() + (std::ptrdiff_t)i);
      saveEnded(dir, ended);
      break;
    }
  dropDataLocks(dir, {number});
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i].s.number == number) {
      all.erase(all.begin() + (std::ptrdiff_t)i);
      save(dir, next, all);
      return;
    }
}

// Records the start of a request, or its end when the text is empty. It takes no lock itself, so
// the caller must hold the StoreLock, or a change saved by another process between load and save
// is lost.
void sessionRequest(const std::string &dir, uint32_t number, const std::string &request) {
  uint32_t next;
  std::vector<Entry> all;
  if (!number || !load(dir, next, all)) return;
  for (Entry &e : all)
    if (e.s.number == number) {
      // Already idle: nothing would change, so the file is not rewritten.
      if (e.s.request.empty() && request.empty()) return;
      e.s.request = request;
      e.s.requestStart = request.empty() ? 0 : (int64_t)time(nullptr);
      // The mark belongs to one request only. Whoever wants to know who killed it must ask
      // requestKilledBy before the end is recorded here.
      e.s.killedBy.clear();
      save(dir, next, all);
      return;
    }
}

// Only marks the requests; nothing is stopped here. Idle sessions and unknown numbers are passed
// over without an error. The caller holds the StoreLock.
bool killSessionRequests(const std::string &dir, const std::vector<uint32_t> &numbers, const std::string &by) {
  uint32_t next;
  std::vector<Entry> all;
  if (!load(dir, next, all)) return false;
  for (Entry &e : all)
    if (contains(numbers, e.s.number) && !e.s.request.empty()) e.s.killedBy = by;
  return save(dir, next, all);
}

// Moves the sessions from the list to ended.txt under the caller's StoreLock. A number not in the
// list gets no line there.
bool endSessions(const std::string &dir, const std::vector<uint32_t> &numbers, const std::string &by) {
  uint32_t next;
  std::vector<Entry> all;
  if (!load(dir, next, all)) return false;
  std::vector<Entry> kept;
  std::vector<std::pair<uint32_t, std::string>> ended = loadEnded(dir);
  for (const Entry &e : all) {
    if (!contains(numbers, e.s.number)) kept.push_back(e);
    else ended.emplace_back(e.s.number, by);
  }
  // The note of who did it is on disk before the session leaves the list, so its owner never finds
  // it gone without a reason. Each step runs only if the one before succeeded.
  return saveEnded(dir, ended) && save(dir, next, kept) && dropDataLocks(dir, numbers);
}

// Reads without a lock of its own: save replaces the file as a whole, so a reader gets the old
// list or the new one. An empty answer means not killed, not listed or not readable.
std::string requestKilledBy(const std::string &dir, uint32_t number) {
  uint32_t next;
  std::vector<Entry> all;
  if (!number || !load(dir, next, all)) return "";
  for (const Entry &e : all)
    if (e.s.number == number) return e.s.killedBy;
  return "";
}

std::string sessionEndedBy(const std::string &dir, uint32_t number) {
  if (!number || !fileExists(endedPath(dir))) return "";
  // An empty answer means the session was not ended, so an ended one without a name is given as
  // "?".
  for (const auto &e : loadEnded(dir))
    if (e.first == number) return e.second.empty() ? "?" : e.second;
  return "";
}

bool setSessionKind(const std::string &dir, uint32_t number, const std::string &kind) {
  StoreLock lock(dir);
  uint32_t next;
  std::vector<Entry> all;
  if (!number || !lock.held() || !load(dir, next, all)) return false;
  for (Entry &e : all)
    if (e.s.number == number) {
      e.s.kind = kind;
      return save(dir, next, all);
    }
  return false;
}

// Notes the application and database now active and the time; an unknown number changes nothing.
// As in sessionRequest, the lock is the caller's.
void sessionActivated(const std::string &dir, uint32_t number, const std::string &application,
                      const std::string &database) {
  if (!number) return;
  uint32_t next;
  std::vector<Entry> all;
  if (!load(dir, next, all)) return;
  for (Entry &e : all)
    if (e.s.number == number) {
      e.s.application = application;
      e.s.database = database;
      e.s.applicationTime = (int64_t)time(nullptr);
      save(dir, next, all);
      return;
    }
}

// Drops dead sessions from the file, then adds the rest to out, which is not cleared first. As it
// may save, the caller must hold the StoreLock.
bool listSessions(const std::string &dir, const ServerData &data, std::vector<YarlSession> &out) {
  uint32_t next;
  std::vector<Entry> all;
  if (!load(dir, next, all)) return false;
  std::string here = computerName();
  std::vector<Entry> kept;
  for (const Entry &e : all) {
    const User *u = findUser(data, e.s.user);
    // The id tells a user deleted and made again under the same name from the one who logged in; a
    // session without an id passes on the name.
    bool userHere = u && u->kind == 1 && !u->inactive && (e.userId.empty() || u->id == e.userId);
    // A process id means something only on its own computer, so sessions from elsewhere are kept
    // unchecked.
    bool processHere = !sameName(e.s.source, here) || processAlive(e.s.process, e.processStart);
    if (userHere && processHere) kept.push_back(e);
  }
  // Saved only when something was dropped; if that fails, out is left as it was.
  if (kept.size() != all.size() && !save(dir, next, kept)) return false;
  for (const Entry &e : kept) out.push_back(e.s);
  return true;
}

}  // namespace qor
