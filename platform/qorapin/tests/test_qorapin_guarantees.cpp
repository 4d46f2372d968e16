// What the embedded server promises its clients, through the real DLL: changes that span
// files are all or nothing through injected failures and killed processes, callbacks run
// outside the store lock and waits for it are bounded, names Windows treats specially are
// refused, sessions follow their user, and log-in resists guessing.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "qorapin.h"
#include "gui_test.h"
#include "test_qorapin_support.h"

namespace {

using qortest::messages;

const char kStore[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user ann 0 ann-pw
user bob 0 bob-pw
user carl 0 carl-pw
group readers 0 bob
app Retail
db Retail Brews
db Retail Interim
app Demo
db Demo Main
appaccess ann Retail 0x0377
dbaccess bob Retail Brews 0x0111
dbaccess readers Demo Main 0x0111
dbaccess bob Demo Main 0x0137
calclist bob Retail Brews 0 CalcAll
filter Retail Brews onlyEast
object Retail Brews 1 Brews outline of Brews
object Retail Brews 2 CalcAll CALC ALL;
object Retail Interim 4 Rep report
object Demo Main 1 Main outline of Main
lock Retail Brews 1 Brews ann
lock Demo Main 1 Main bob
app Extra
db Extra Ex1
db Extra Ex2
appaccess carl Extra 0x0377
dbaccess readers Extra Ex1 0x0111
calclist bob Extra Ex1 0 CalcAll
filter Extra Ex1 onlyEast
object Extra - 2 AppCalc CALC ALL;
object Extra Ex1 1 Ex1 outline of Ex1
object Extra Ex2 4 Rep report
lock Extra Ex1 1 Ex1 admin
)";

QORHCTX logIn(QORHINST inst, const char *user) {
  QORHCTX ctx = 0;
  std::string password = strcmp(user, "admin") == 0 ? "sup3r-secret" : std::string(user) + "-pw";
  EXPECT_EQ(0, QorLogin(inst, "ALPHA", user, password.c_str(), nullptr, &ctx)) << user;
  return ctx;
}

// ----- the store as files -----

bool skipped(const std::string &name) {
  static const char *const ignored[] = {".log", "store.lck", "logins.txt", "sessions.txt"};
  for (const char *end : ignored)
    if (name.size() >= strlen(end) && _stricmp(name.c_str() + name.size() - strlen(end), end) == 0) return true;
  return false;
}

void listTree(const std::string &dir, const std::string &rel, std::vector<std::string> &out) {
  WIN32_FIND_DATAA fd;
  HANDLE f = FindFirstFileA((dir + "*").c_str(), &fd);
  if (f == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = fd.cFileName;
    if (name == "." || name == ".." || skipped(name)) continue;
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // The folders of object kinds and their buckets hold state only through their files:
      // one left empty by an undone change is no change.
      bool objectFolder = rel.find(".obj\\") != std::string::npos ||
                          (name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".obj") == 0);
      if (!objectFolder) out.push_back(rel + name + "\\");
      listTree(dir + name + "\\", rel + name + "\\", out);
    } else {
      out.push_back(rel + name + "=" + qortest::readText(dir + name));
    }
  } while (FindNextFileA(f, &fd));
  FindClose(f);
}

// Every file and folder of a server with its contents (logs, the lock file, the failed log-in
// counts and the session list aside).
std::string snapshot(const std::string &serverDir) {
  std::vector<std::string> entries;
  listTree(serverDir, "", entries);
  std::sort(entries.begin(), entries.end());
  std::string text;
  for (const std::string &e : entries) text += e + "\n";
  return text;
}

std::vector<std::vector<std::string>> records(const std::string &path) {
  std::vector<std::vector<std::string>> out;
  std::string text = qortest::readText(path), line;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    line = text.substr(at, end - at);
    at = end + 1;
    if (line.empty()) continue;
    std::vector<std::string> f;
    for (size_t s = 0;;) {
      size_t bar = line.find('|', s);
      f.push_back(line.substr(s, bar == std::string::npos ? std::string::npos : bar - s));
      if (bar == std::string::npos) break;
      s = bar + 1;
    }
    out.push_back(f);
  }
  return out;
}

bool present(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// What makes a store inconsistent: a grant, member, list or lock naming a principal,
// application, database or object that is not there; an unfinished change; a half-written
// file beside a store file.
std::vector<std::string> consistencyProblems(const std::string &dir) {
  std::vector<std::string> problems, principals;
  for (const auto &u : records(dir + "users.txt")) {
    if (u.size() < 9) problems.push_back("short user line " + u[0]);
    principals.push_back(u[0]);
  }
  auto known = [&](const std::string &name) {
    for (const std::string &p : principals)
      if (_stricmp(p.c_str(), name.c_str()) == 0) return true;
    return false;
  };
  auto place = [&](const std::string &app, const std::string &db) {
    return dir + "app\\" + app + (db.empty() ? "" : "\\" + db);
  };
  for (const auto &a : records(dir + "access.txt")) {
    std::string what = "access line " + a[0] + "|" + (a.size() > 1 ? a[1] : "");
    if (a[0] == "A" && (a.size() < 4 || !known(a[1]) || !present(place(a[2], "")))) problems.push_back(what);
    if (a[0] == "D" && (a.size() < 6 || !known(a[1]) || !present(place(a[2], a[3])))) problems.push_back(what);
    if (a[0] == "M" && (a.size() < 3 || !known(a[1]) || !known(a[2]))) problems.push_back(what);
    if (a[0] == "F" && (a.size() < 4 || !present(place(a[1], a[2])))) problems.push_back(what);
    if (a[0] == "C" && (a.size() < 6 || !known(a[1]) || !present(place(a[2], a[3])))) problems.push_back(what);
  }
  // The server's own name ends its folder.
  std::string server = dir.substr(0, dir.size() - 1);
  server = server.substr(server.find_last_of('\\') + 1);
  for (const auto &l : records(dir + "locks.txt")) {
    if (l.size() < 5) {
      problems.push_back("short lock line");
      continue;
    }
    unsigned long type = strtoul(l[0].c_str(), nullptr, 0);
    std::string file = qortest::objectPath(server.c_str(), (uint32_t)type, l[1], l[2], l[3]);
    if (!known(l[4]) || !present(file)) problems.push_back("lock of " + l[3] + " by " + l[4]);
  }
  for (const char *name : {"change.txt", "users.txt.new", "access.txt.new", "locks.txt.new"})
    if (present(dir + name)) problems.push_back(std::string("left behind: ") + name);
  return problems;
}

std::string joined(const std::vector<std::string> &lines) {
  std::string text;
  for (const std::string &l : lines) text += l + "; ";
  return text;
}

// ----- child processes: this test program run with a role -----

std::string role() {
  char text[64] = "";
  GetEnvironmentVariableA("QORTEST_ROLE", text, sizeof text);
  return text;
}

// Runs this program's test filter in a child with extra settings; returns its exit code.
PROCESS_INFORMATION startChild(const char *filter, const std::vector<std::pair<const char *, std::string>> &settings) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, sizeof self);
  for (const auto &s : settings) SetEnvironmentVariableA(s.first, s.second.c_str());
  qortest::UnshardChildren();
  std::string command = std::string("\"") + self + "\" --gtest_filter=" + filter;
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  EXPECT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  for (const auto &s : settings) SetEnvironmentVariableA(s.first, nullptr);
  return pi;
}

DWORD finishChild(PROCESS_INFORMATION pi, DWORD wait = 120000) {
  if (WaitForSingleObject(pi.hProcess, wait) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 98);
  DWORD code = 99;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return code;
}

// A call run on its own thread, so that a test can see it hang instead of hanging itself.
DWORD WINAPI runWorker(LPVOID p) {
  std::function<void()> *body = (std::function<void()> *)p;
  (*body)();
  delete body;
  return 0;
}

class Worker {
 public:
  explicit Worker(std::function<void()> fn) {
    thread_ = CreateThread(nullptr, 0, runWorker, new std::function<void()>(fn), 0, nullptr);
  }
  ~Worker() { CloseHandle(thread_); }
  bool endsWithin(DWORD ms) { return WaitForSingleObject(thread_, ms) == WAIT_OBJECT_0; }
 private:
  HANDLE thread_;
};

// One more call on the store, which rolls back whatever a failed client left.
void touch(QORHINST inst) {
  uint16_t count = 0;
  QORAPPNAME *apps = nullptr;
  EXPECT_EQ(0, QorListApplications(logIn(inst, "admin"), &count, &apps));
  QorFree(inst, apps);
}

// ----- multi-file changes -----

QORGROUPNAME groupName(const char *name) {
  QORGROUPNAME g = {};
  strncpy(g.name, name, sizeof g.name - 1);
  return g;
}

struct Operation {
  const char *name;
  std::function<QORSTS(QORHINST, const std::string &root)> run;
};

std::vector<Operation> operations() {
  return {
      {"delete application", [](QORHINST i, const std::string &) { return QorDeleteApplication(logIn(i, "admin"), "Extra"); }},
      {"delete database", [](QORHINST i, const std::string &) { return QorDeleteDatabase(logIn(i, "admin"), "Extra", "Ex1"); }},
      {"rename application", [](QORHINST i, const std::string &) { return QorRenameApplication(logIn(i, "admin"), "Extra", "Shown"); }},
      {"rename database", [](QORHINST i, const std::string &) { return QorRenameDatabase(logIn(i, "admin"), "Extra", "Ex1", "Side"); }},
      {"rename user", [](QORHINST i, const std::string &) { return QorRenameUser(logIn(i, "admin"), "bob", "robert"); }},
      {"delete user", [](QORHINST i, const std::string &) { return QorDeleteUser(logIn(i, "admin"), "bob"); }},
      {"join group", [](QORHINST i, const std::string &) {
         QORGROUPNAME g = groupName("readers");
         return QorSetGroupList(logIn(i, "admin"), "carl", 1, &g);
       }},
      {"store and unlock", [](QORHINST i, const std::string &root) {
         qortest::writeText(root + "put.tmp", "stored and unlocked");
         return QorPutObject(logIn(i, "ann"), 1, "Retail", "Brews", "Brews", (root + "put.tmp").c_str(), 1);
       }},
      {"rename locked object", [](QORHINST i, const std::string &) { return QorRenameObject(logIn(i, "ann"), 1, "Retail", "Brews", "Brews", "Moved"); }},
      {"delete locked object", [](QORHINST i, const std::string &) { return QorDeleteObject(logIn(i, "bob"), 1, "Demo", "Main", "Main"); }},
  };
}

// A failure injected at every step of every change in turn: each failed call says so and
// leaves the store as it was; the call that meets no failure makes the whole change.
TEST(StoreChanges, AFailureAtAnyStepLeavesTheStoreAsItWas) {
  for (const Operation &op : operations()) {
    int failedSteps = 0;
    for (int step = 1; step <= 20; ++step) {
      qortest::Store store(kStore);
      qortest::Library lib;
      std::string dir = store.store + "ALPHA\\";
      std::string before = snapshot(dir);
      QorTestFailCall("store:step", step);
      messages().clear();
      QORSTS st = op.run(lib.inst, store.root);
      QorTestFailCall("store:step", 0);
      touch(lib.inst);
      EXPECT_EQ("", joined(consistencyProblems(dir))) << op.name << " failing at step " << step;
      if (st == 0) {
        EXPECT_NE(before, snapshot(dir)) << op.name << ": the change was made";
        break;
      }
      ++failedSteps;
      EXPECT_EQ(QOR_STS_STORE, st) << op.name << " at step " << step;
      EXPECT_EQ(before, snapshot(dir)) << op.name << " failing at step " << step;
    }
    EXPECT_GE(failedSteps, 3) << op.name << ": staged files, the record and its steps each fail";
  }
}

// The failure the old store reported as success: the replacing step of a deletion.
TEST(StoreChanges, AFailedDeletionLeavesNoGrantForALaterNamesake) {
  qortest::Store store(kStore);
  qortest::Library lib;
  QORHCTX admin = logIn(lib.inst, "admin");
  QorTestFailCall("store:replace", 1);
  EXPECT_EQ(QOR_STS_STORE, QorDeleteApplication(admin, "Extra"));
  QorTestFailCall("store:replace", 0);
  std::string dir = store.store + "ALPHA\\";
  EXPECT_TRUE(present(qortest::objectPath("ALPHA", QOR_OBJ_OUTLINE, "Extra", "Ex1", "Ex1"))) << "nothing was deleted";
  EXPECT_NE(std::string::npos, qortest::readText(dir + "access.txt").find("carl|Extra"));
  ASSERT_EQ(0, QorDeleteApplication(admin, "Extra"));
  EXPECT_EQ(std::string::npos, qortest::readText(dir + "access.txt").find("Extra"));
  EXPECT_EQ(std::string::npos, qortest::readText(dir + "locks.txt").find("Extra"));
  ASSERT_EQ(0, QorCreateApplication(admin, "Extra"));
  uint16_t count = 0;
  QORDBNAME *dbs = nullptr;
  EXPECT_EQ(QOR_STS_ACCESS, QorListDatabases(logIn(lib.inst, "carl"), "Extra", &count, &dbs))
      << "the new application inherits nothing";
}

// Runs only in a child started below: the named operation, under its injected kill.
TEST(StoreChild, RunsOneOperation) {
  std::string name = role();
  if (name.compare(0, 3, "op:") != 0) GTEST_SKIP();
  qortest::Library lib;
  char root[MAX_PATH];
  GetEnvironmentVariableA("VAREZIVAD", root, sizeof root);
  for (const Operation &op : operations())
    if (name.substr(3) == op.name) {
      EXPECT_EQ(0, op.run(lib.inst, root));
    }
}

// A client killed between the steps of a change: the next client finds the store as it was
// before the change, consistent.
TEST(StoreChanges, AClientKilledMidwayIsRolledBack) {
  for (const char *name : {"delete application", "rename user", "rename locked object"}) {
    bool completed = false;
    for (int step = 1; step <= 12 && !completed; ++step) {
      qortest::Store store(kStore);
      std::string dir = store.store + "ALPHA\\";
      std::string before = snapshot(dir);
      DWORD code = finishChild(startChild("StoreChild.*", {{"QORTEST_ROLE", std::string("op:") + name},
                                                           {"QORAPIN_FAIL", "store:kill=" + std::to_string(step)}}));
      completed = code == 0;
      ASSERT_TRUE(code == 0 || code == 3) << name << " at step " << step << ": exit " << code;
      qortest::Library lib;
      touch(lib.inst);
      EXPECT_EQ("", joined(consistencyProblems(dir))) << name << " killed at step " << step;
      if (!completed) EXPECT_EQ(before, snapshot(dir)) << name << " killed at step " << step;
      else EXPECT_NE(before, snapshot(dir)) << name;
    }
    EXPECT_TRUE(completed) << name;
  }
}

// Runs only in a child started below: logs in to the default server, which makes it.
TEST(StoreChild, MakesTheDefaultServer) {
  if (role() != "make") GTEST_SKIP();
  qortest::Library lib;
  QORHCTX ctx = 0;
  QorLogin(lib.inst, "FRESH", "admin", "chosen-pw-1", nullptr, &ctx);
}

// A process that ends between filling a new server's folder and renaming it into place leaves
// a folder (users and all) that no log-in reaches, and the next making of a server removes
// it; a server whose name only looks like such a folder's stays.
TEST(StoreChanges, AServerLeftHalfMadeIsReachedByNoLogInAndSweptAtTheNextMaking) {
  qortest::Store store(kStore);
  ASSERT_EQ(0, QorTestSeedStore(store.store.c_str(), "server A.~mkab\nuser admin 0xFFFF lookalike-pw\n"));
  EXPECT_EQ(3u, finishChild(startChild("StoreChild.*", {{"QORTEST_ROLE", "make"},
                                                        {"QORSERVER", "FRESH"},
                                                        {"QORADMINPASSWORD", "chosen-pw-1"},
                                                        {"QORAPIN_FAIL", "store:kill-committed=1"}})));
  std::vector<std::string> left;  // the store's folders the making left
  WIN32_FIND_DATAA fd;
  HANDLE f = FindFirstFileA((store.store + "FRESH*").c_str(), &fd);
  ASSERT_NE(INVALID_HANDLE_VALUE, f);
  do {
    left.push_back(fd.cFileName);
  } while (FindNextFileA(f, &fd));
  FindClose(f);
  ASSERT_EQ(1u, left.size());
  const std::string halfMade = store.store + left[0];
  ASSERT_FALSE(qortest::readText(halfMade + "\\users.txt").empty()) << left[0] << " was filled";
  const std::string before = qortest::storeTree(halfMade);
  std::string lower = left[0];
  for (char &c : lower) c = (char)tolower((unsigned char)c);
  qortest::Library lib;
  for (const std::string &name : {left[0], lower}) {
    QORHCTX ctx = 0;
    EXPECT_EQ(QOR_STS_NAME, QorLogin(lib.inst, name.c_str(), "admin", "chosen-pw-1", nullptr, &ctx)) << name;
    EXPECT_EQ(0u, ctx);
  }
  EXPECT_EQ(before, qortest::storeTree(halfMade)) << "left as it was until a server is made";

  SetEnvironmentVariableA("QORSERVER", "FRESH");
  SetEnvironmentVariableA("QORADMINPASSWORD", "chosen-pw-1");
  QORHCTX ctx = 0;
  EXPECT_EQ(0, QorLogin(lib.inst, "FRESH", "admin", "chosen-pw-1", nullptr, &ctx));
  SetEnvironmentVariableA("QORSERVER", nullptr);
  SetEnvironmentVariableA("QORADMINPASSWORD", nullptr);
  QorLogout(ctx);
  EXPECT_FALSE(present(halfMade)) << "swept by the next making";
  EXPECT_EQ(0, QorLogin(lib.inst, "A.~mkab", "admin", "lookalike-pw", nullptr, &ctx)) << "a server of its own";
  QorLogout(ctx);
}

// Whether any aside or staged file of a change is left in the folder tree.
std::string leftOvers(const std::string &dir) {
  std::vector<std::string> entries;
  listTree(dir, "", entries);
  std::string found;
  for (const std::string &e : entries) {
    std::string name = e.substr(0, e.find('='));
    bool staged = name.size() > 4 && name.compare(name.size() - 4, 4, ".new") == 0;
    if (name.find(".~old") != std::string::npos || staged || name == "change.txt")
      found += name + "; ";
  }
  return found;
}

// A client killed after its change's commit and before the clean-up, then another killed in
// the middle of a later change: the answered change stays, the later one is undone, and
// neither restores the other's asides or leaves its own behind.
TEST(StoreChanges, AKillAfterTheCommitKeepsTheChangeAndALaterKillUndoesOnlyItsOwn) {
  qortest::Store store(kStore);
  std::string dir = store.store + "ALPHA\\";
  // An aside no journal names, as an earlier version of the store left them.
  qortest::writeText(dir + "users.txt.~old", qortest::readText(dir + "users.txt"));
  EXPECT_EQ(3u, finishChild(startChild("StoreChild.*", {{"QORTEST_ROLE", "op:rename user"},
                                                        {"QORAPIN_FAIL", "store:kill-committed=1"}})));
  EXPECT_NE(std::string::npos, qortest::readText(dir + "users.txt").find("robert|")) << "committed";
  for (int step = 2; step <= 6; ++step) {
    EXPECT_EQ(3u, finishChild(startChild("StoreChild.*", {{"QORTEST_ROLE", "op:join group"},
                                                          {"QORAPIN_FAIL", "store:kill=" + std::to_string(step)}})))
        << "killed at step " << step;
    qortest::Library lib;
    touch(lib.inst);
    std::string users = qortest::readText(dir + "users.txt"), access = qortest::readText(dir + "access.txt");
    EXPECT_NE(std::string::npos, users.find("robert|")) << "the rename survives a kill at step " << step;
    EXPECT_EQ(std::string::npos, users.find("bob|")) << step;
    EXPECT_EQ(std::string::npos, access.find("M|carl|readers")) << "the killed change is undone: " << step;
    EXPECT_EQ("", joined(consistencyProblems(dir))) << step;
    EXPECT_EQ("", leftOvers(dir)) << step;
  }
}

// Runs only in a child started below: changes its user's password at the full iteration
// count until the stop file appears, and says so with "<user>.changing" after its first change.
TEST(PasswordChild, KeepsChangingItsPassword) {
  std::string name = role();
  if (name.compare(0, 8, "changer:") != 0) GTEST_SKIP();
  const std::string root = getenv("VAREZIVAD");
  std::string user = name.substr(8), stop = root + "stop.tmp";
  qortest::Library lib;
  SetEnvironmentVariableA("QORAPIN_PBKDF2_ITERATIONS", nullptr);
  QORHCTX ctx = logIn(lib.inst, user.c_str());
  std::string password = user + "-pw";
  int changes = 0;
  do {
    EXPECT_EQ(0, QorSetPassword(ctx, user.c_str(), password.c_str()));
    if (++changes == 1) qortest::writeText(root + user + ".changing", "1");
  } while (GetFileAttributesA(stop.c_str()) == INVALID_FILE_ATTRIBUTES && changes < 60);
}

TEST(Callbacks, ALogInIsNotHeldUpByClientsChangingPasswords) {
  qortest::Store store(kStore);
  std::vector<PROCESS_INFORMATION> children;
  for (const char *user : {"ann", "bob", "carl"})
    children.push_back(startChild("PasswordChild.*", {{"QORTEST_ROLE", std::string("changer:") + user}}));
  // The log-ins start once every child has committed a change and goes on hashing.
  for (const char *user : {"ann", "bob", "carl"}) {
    const std::string changing = store.root + user + ".changing";
    for (int i = 0; i < 2400 && GetFileAttributesA(changing.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(50);
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(changing.c_str())) << user << " changed its password";
  }
  qortest::Library lib;
  for (int i = 0; i < 8; ++i) {
    messages().clear();
    QORHCTX ctx = 0;
    EXPECT_EQ(0, QorLogin(lib.inst, "ALPHA", "admin", "sup3r-secret", nullptr, &ctx)) << "log-in " << i;
    uint16_t count = 0;
    QORAPPNAME *apps = nullptr;
    EXPECT_EQ(0, QorListApplications(ctx, &count, &apps)) << "call " << i;
    QorFree(lib.inst, apps);
    Sleep(200);
  }
  qortest::writeText(store.root + "stop.tmp", "stop");
  for (PROCESS_INFORMATION &pi : children) EXPECT_EQ(0u, finishChild(pi));
}

// Runs only in a child started below: copies Retail Interim, waiting inside the copy.
TEST(CopyChild, CopiesADatabase) {
  if (role() != "copier") GTEST_SKIP();
  qortest::Library lib;
  QORHCTX admin = logIn(lib.inst, "admin");
  EXPECT_EQ(0, QorCopyDatabase(admin, admin, "Retail", "Retail", "Interim", "Copy"));
}

// A copy does not hold its source's lock while it copies: a put into the source meanwhile is
// answered at once (with a short bound on waiting), and the copy holds what that put stored.
TEST(StoreChanges, ACopyLetsOthersChangeItsSourceAndTakesTheirChange) {
  qortest::Store store(kStore);
  std::string apps = store.store + "ALPHA\\app\\";
  PROCESS_INFORMATION child =
      startChild("CopyChild.*", {{"QORTEST_ROLE", "copier"}, {"QORAPIN_FAIL", "store:copy-wait=4000"}});
  bool staging = false;
  for (int i = 0; i < 400 && !staging; ++i) {
    WIN32_FIND_DATAA fd;
    HANDLE f = FindFirstFileA((apps + "*.~cp").c_str(), &fd);
    staging = f != INVALID_HANDLE_VALUE;
    if (staging) FindClose(f);
    else Sleep(50);
  }
  ASSERT_TRUE(staging) << "the copy started";
  qortest::Library lib;
  std::string local = store.root + "rep.tmp";
  qortest::writeText(local, "stored while copied");
  SetEnvironmentVariableA("QORAPIN_LOCK_WAIT_MS", "500");
  EXPECT_EQ(0, QorPutObject(logIn(lib.inst, "admin"), 4, "Retail", "Interim", "Rep", local.c_str(), 0));
  SetEnvironmentVariableA("QORAPIN_LOCK_WAIT_MS", nullptr);
  EXPECT_EQ(0u, finishChild(child));
  EXPECT_EQ("stored while copied", qortest::readText(qortest::objectPath("ALPHA", QOR_OBJ_REPORT, "Retail", "Copy", "Rep")));
  EXPECT_EQ("stored while copied", qortest::readText(qortest::objectPath("ALPHA", QOR_OBJ_REPORT, "Retail", "Interim", "Rep")));
}

// ----- callbacks and waits -----

const char kBlockingEvent[] = "qortest-callback-blocks";

QORSTS QORAPI blockingMessage(void *, int32_t, int32_t, const char *, const char *) {
  HANDLE e = OpenEventA(EVENT_MODIFY_STATE, FALSE, kBlockingEvent);
  if (e) {
    SetEvent(e);
    CloseHandle(e);
  }
  Sleep(8000);
  return 0;
}

// Runs only in the child: a console whose message box stays open for a while.
TEST(CallbackChild, BlocksInItsMessageCallback) {
  if (role() != "blocker") GTEST_SKIP();
  QORINIT init = qortest::consoleInit();
  init.messageFn = blockingMessage;
  QORHINST inst = 0;
  ASSERT_EQ(0, QorInit(&init, &inst));
  QORHCTX ctx = 0;
  ASSERT_EQ(0, QorLogin(inst, "ALPHA", "ann", "ann-pw", nullptr, &ctx));
  std::string out = std::string(getenv("VAREZIVAD")) + "child.tmp";
  EXPECT_EQ(QOR_STS_NO_OBJECT, QorGetObject(ctx, 1, "Retail", "Brews", "Nothing", out.c_str(), 0));
  QorTerm(inst);
}

TEST(Callbacks, AMessageBoxInOneClientDoesNotHoldUpAnother) {
  qortest::Store store(kStore);
  HANDLE inCallback = CreateEventA(nullptr, TRUE, FALSE, kBlockingEvent);
  PROCESS_INFORMATION child = startChild("CallbackChild.*", {{"QORTEST_ROLE", "blocker"}});
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(inCallback, 60000)) << "the child reached its callback";
  qortest::Library lib;
  DWORD start = GetTickCount();
  QORHCTX ctx = 0;
  EXPECT_EQ(0, QorLogin(lib.inst, "ALPHA", "bob", "bob-pw", nullptr, &ctx));
  EXPECT_LT(GetTickCount() - start, 4000u) << "log-in waited for the other console's message box";
  EXPECT_EQ(0u, finishChild(child));
  CloseHandle(inCallback);
}

struct Nested {
  QORHCTX ctx = 0;
  QORSTS status = -1;
  int calls = 0;
} g_nested;

QORSTS QORAPI nestedMessage(void *, int32_t, int32_t, const char *, const char *) {
  if (g_nested.calls++ == 0) {
    uint16_t count = 0;
    QORAPPNAME *apps = nullptr;
    g_nested.status = QorListApplications(g_nested.ctx, &count, &apps);
    QorFree(0, apps);
  }
  return 0;
}

TEST(Callbacks, ACallbackMayCallTheLibraryAgain) {
  qortest::Store store(kStore);
  QORINIT init = qortest::consoleInit();
  init.messageFn = nestedMessage;
  init.allocFn = nullptr;
  init.freeFn = nullptr;
  QORHINST inst = 0;
  ASSERT_EQ(0, QorInit(&init, &inst));
  g_nested = Nested();
  g_nested.ctx = logIn(inst, "ann");
  QORSTS outer = -1;
  std::string out = store.root + "get.tmp";
  Worker call([&] { outer = QorGetObject(g_nested.ctx, 1, "Retail", "Brews", "Nothing", out.c_str(), 0); });
  ASSERT_TRUE(call.endsWithin(20000)) << "the call made from inside the callback never ended";
  EXPECT_EQ(QOR_STS_NO_OBJECT, outer);
  EXPECT_EQ(0, g_nested.status);
  QorTerm(inst);
}

// Another client holding the store lock too long gets a busy answer, never a hang; the
// client folder takes turns the same way.
TEST(Callbacks, WaitsForTheStoreLockAreBounded) {
  qortest::Store store(kStore);
  qortest::Library lib;
  QORHCTX ann = logIn(lib.inst, "ann");
  SetEnvironmentVariableA("QORAPIN_LOCK_WAIT_MS", "300");
  std::string put = store.root + "put.tmp";
  qortest::writeText(put, "local");
  struct Row {
    const char *what, *lockDir;
    std::function<QORSTS()> call;
  } rows[] = {
      {"log-in", "server\\ALPHA\\", [&] { QORHCTX c = 0; return QorLogin(lib.inst, "ALPHA", "bob", "bob-pw", nullptr, &c); }},
      {"server call", "server\\ALPHA\\", [&] { return QorLockObject(ann, 4, "Retail", "Interim", "Rep"); }},
      {"client folder", "client\\", [&] { return QorPutObject(lib.local, 1, "Mine", "Db", "Obj", put.c_str(), 0); }},
  };
  CreateDirectoryA((store.root + "client").c_str(), nullptr);
  QorCreateApplication(lib.local, "Mine");
  QorCreateDatabase(lib.local, "Mine", "Db", 0);
  for (const Row &r : rows) {
    HANDLE h = CreateFileA((store.root + r.lockDir + "store.lck").c_str(), GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr);
    OVERLAPPED ov = {};
    ASSERT_TRUE(LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &ov)) << r.what;
    messages().clear();
    QORSTS st = -1;
    DWORD start = GetTickCount();
    Worker call([&] { st = r.call(); });
    EXPECT_TRUE(call.endsWithin(10000)) << r.what << " waited without bound";
    UnlockFileEx(h, 0, 1, 0, &ov);
    CloseHandle(h);
    ASSERT_TRUE(call.endsWithin(20000)) << r.what;
    EXPECT_EQ(QOR_STS_SERVER_BUSY, st) << r.what;
    EXPECT_LT(GetTickCount() - start, 5000u) << r.what;
    EXPECT_TRUE(!messages().empty() && messages().back().level == 4) << r.what;
    messages().clear();
    EXPECT_EQ(0, r.call()) << r.what << " once the lock is let go";
  }
  SetEnvironmentVariableA("QORAPIN_LOCK_WAIT_MS", nullptr);
}

// ----- names -----

TEST(NameRules, NamesWindowsTreatsSpeciallyAreRefused) {
  qortest::Store store(kStore);
  qortest::Library lib;
  QORHCTX admin = logIn(lib.inst, "admin");
  std::string local = store.root + "put.tmp";
  qortest::writeText(local, "x");
  struct Row {
    const char *name;
    QORSTS expected;
  } objects[] = {
      {"NUL", QOR_STS_NAME},  {"con", QOR_STS_NAME},  {"Aux", QOR_STS_NAME},  {"prn", QOR_STS_NAME},
      {"COM1", QOR_STS_NAME}, {"com9", QOR_STS_NAME}, {"LPT1", QOR_STS_NAME}, {"lpt9", QOR_STS_NAME},
      {"NUL.txt", QOR_STS_NAME}, {"COM0", 0},          {"NULL", 0},            {"CONSOLE", 0},
  };
  for (const Row &r : objects) {
    messages().clear();
    EXPECT_EQ(r.expected, QorCreateApplication(admin, r.name)) << r.name;
    EXPECT_EQ(r.expected, QorCreateDatabase(admin, "Retail", r.name, 0)) << r.name;
    EXPECT_EQ(r.expected, QorPutObject(admin, 4, "Retail", "Brews", r.name, local.c_str(), 0)) << r.name;
    std::string out = store.root + "get.tmp";
    EXPECT_EQ(r.expected, QorGetObject(admin, 4, "Retail", "Brews", r.name, out.c_str(), 0)) << r.name;
    EXPECT_TRUE(r.expected == 0 || (!messages().empty() && messages().back().level == 4)) << r.name;
  }
  const char *servers[] = {".", "..", "ALPHA.", "ALPHA ", "ALPHA..", "NUL", "con.srv", "com1"};
  for (const char *s : servers) {
    QORHCTX ctx = 0;
    messages().clear();
    EXPECT_EQ(QOR_STS_NAME, QorLogin(lib.inst, s, "admin", "sup3r-secret", nullptr, &ctx)) << "[" << s << "]";
    EXPECT_TRUE(!messages().empty() && messages().back().level == 4) << s;
  }
  QORHCTX ctx = 0;
  EXPECT_EQ(0, QorLogin(lib.inst, "ALPHA", "admin", "sup3r-secret", nullptr, &ctx));
}

// ----- sessions -----

TEST(Sessions, FollowTheirUser) {
  qortest::Store store(kStore);
  qortest::Library lib;
  QORHCTX admin = logIn(lib.inst, "admin"), ann = logIn(lib.inst, "ann"), bob = logIn(lib.inst, "bob");
  std::string out = store.root + "get.tmp";
  uint16_t count = 0;
  QORAPPNAME *apps = nullptr;
  ASSERT_EQ(0, QorListApplications(ann, &count, &apps));
  QorFree(lib.inst, apps);

  // Made inactive: the session ends at its next call, with a message.
  QOREXTUSERINFO *rec = nullptr;
  ASSERT_EQ(0, QorGetExtUser(admin, "ann", &rec));
  QORUSERINFO changed = rec->user;
  QorFree(lib.inst, rec);
  changed.inactive = 1;
  ASSERT_EQ(0, QorSetUser(admin, &changed));
  messages().clear();
  EXPECT_EQ(QOR_STS_CONTEXT, QorListApplications(ann, &count, &apps)) << "inactive";
  EXPECT_TRUE(!messages().empty() && messages().back().level == 4);
  EXPECT_EQ(QOR_STS_CONTEXT, QorGetObject(ann, 1, "Retail", "Brews", "Brews", out.c_str(), 0)) << "ended for good";
  changed.inactive = 0;
  ASSERT_EQ(0, QorSetUser(admin, &changed));
  QORHCTX carl = logIn(lib.inst, "carl");
  EXPECT_NE(carl, ann) << "an ended session's handle is not handed to the next log-in";
  EXPECT_EQ(QOR_STS_CONTEXT, QorListApplications(ann, &count, &apps)) << "active again needs a new log-in";
  EXPECT_EQ(0, QorLogout(ann));

  // Deleted and re-created under the same name: the old session is not the new user's.
  ASSERT_EQ(0, QorDeleteUser(admin, "bob"));
  EXPECT_EQ(std::string::npos, qortest::readText(store.store + "ALPHA\\locks.txt").find("|bob"))
      << "a deleted user's locks are released";
  ASSERT_EQ(0, QorCreateUser(admin, "bob", "bob-pw"));
  EXPECT_EQ(QOR_STS_CONTEXT, QorListApplications(bob, &count, &apps)) << "re-created";
  QORHCTX newBob = logIn(lib.inst, "bob");
  EXPECT_EQ(0, QorListApplications(newBob, &count, &apps));
  QorFree(lib.inst, apps);
  QOROBJINFO *info = nullptr;
  ASSERT_EQ(0, QorGetObjectInfo(admin, 1, "Demo", "Main", "Main", &info));
  EXPECT_EQ(0, info->locked);
  QorFree(lib.inst, info);
}

// ----- log-in -----

// Seconds a log-in attempt takes.
double attempt(QORHINST inst, const char *user, const char *password, QORSTS *status) {
  LARGE_INTEGER f, a, b;
  QueryPerformanceFrequency(&f);
  QORHCTX ctx = 0;
  QueryPerformanceCounter(&a);
  *status = QorLogin(inst, "ALPHA", user, password, nullptr, &ctx);
  QueryPerformanceCounter(&b);
  if (*status == 0) QorLogout(ctx);
  return double(b.QuadPart - a.QuadPart) / f.QuadPart;
}

TEST(LogIn, HashesAreStrongAndOldOnesStillWork) {
  qortest::Store store(kStore);  // seeded with the lowered count of the tests
  qortest::Library lib;
  QORHCTX admin = logIn(lib.inst, "admin");
  char saved[32] = "";
  GetEnvironmentVariableA("QORAPIN_PBKDF2_ITERATIONS", saved, sizeof saved);
  SetEnvironmentVariableA("QORAPIN_PBKDF2_ITERATIONS", nullptr);
  ASSERT_EQ(0, QorCreateUser(admin, "strong", "strong-pw"));
  SetEnvironmentVariableA("QORAPIN_PBKDF2_ITERATIONS", saved[0] ? saved : nullptr);
  for (const auto &u : records(store.store + "ALPHA\\users.txt"))
    if (u[0] == "strong") {
      EXPECT_EQ("600000", u[3]);
    }
  QORSTS st = -1;
  attempt(lib.inst, "strong", "strong-pw", &st);
  EXPECT_EQ(0, st);
  attempt(lib.inst, "ann", "ann-pw", &st);
  EXPECT_EQ(0, st) << "a hash with its own lower count";
}

TEST(LogIn, UnknownUsersCostWhatWrongPasswordsCost) {
  qortest::Store store(kStore);
  qortest::Library lib;
  SetEnvironmentVariableA("QORAPIN_PBKDF2_ITERATIONS", "200000");
  ASSERT_EQ(0, QorSetPassword(logIn(lib.inst, "admin"), "carl", "carl-pw"));
  // The quickest of three tries of each: a busy machine only ever adds time. Three failures in
  // a row stay below the count that slows a name down.
  auto quickest = [&](const char *user) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
      QORSTS st = -1;
      best = std::min(best, attempt(lib.inst, user, "not-it", &st));
      EXPECT_EQ(QOR_STS_LOGIN, st) << user;
    }
    return best;
  };
  double wrong = quickest("carl");
  double unknown = quickest("nobody");
  double group = quickest("readers");
  SetEnvironmentVariableA("QORAPIN_PBKDF2_ITERATIONS", "1000");
  EXPECT_GT(unknown, wrong * 0.5) << wrong << " s for a wrong password";
  EXPECT_GT(group, wrong * 0.5) << wrong << " s for a wrong password";
}

TEST(LogIn, RepeatedFailuresAreSlowedUntilASuccess) {
  qortest::Store store(kStore);
  qortest::Library lib;
  QORSTS st = -1;
  std::vector<double> times;
  for (int i = 0; i < 5; ++i) times.push_back(attempt(lib.inst, "ann", "guess", &st));
  EXPECT_LT(times[0], 0.4);
  EXPECT_GE(times[4], 0.4) << "the fifth failure in a row";
  double other = attempt(lib.inst, "bob", "guess", &st);
  EXPECT_LT(other, 0.4) << "another user is not slowed";
  attempt(lib.inst, "ann", "ann-pw", &st);
  EXPECT_EQ(0, st) << "the right password still works";
  EXPECT_LT(attempt(lib.inst, "ann", "guess", &st), 0.4) << "a success starts the count again";
}

TEST(LogIn, TheJournalStaysBounded) {
  QorTestClearJournal();
  for (int i = 0; i < 5000; ++i) QorFree(0, nullptr);
  std::string text = qortest::journal();
  size_t lines = (size_t)std::count(text.begin(), text.end(), '\n');
  EXPECT_GT(lines, 1000u);
  EXPECT_LE(lines, 4096u);
  QorTestClearJournal();
}

TEST(LogIn, UsersWithoutAccessLearnNothingOfApplications) {
  qortest::Store store(kStore);
  qortest::Library lib;
  QORHCTX carl = logIn(lib.inst, "carl"), admin = logIn(lib.inst, "admin");
  std::string out = store.root + "get.tmp";
  uint16_t count = 0;
  QORDBNAME *dbs = nullptr;
  QORSTS existing = QorListDatabases(carl, "Retail", &count, &dbs);
  QORSTS missing = QorListDatabases(carl, "Nope", &count, &dbs);
  EXPECT_EQ(existing, missing);
  EXPECT_EQ(QorGetObject(carl, 1, "Retail", "Brews", "Brews", out.c_str(), 0),
            QorGetObject(carl, 1, "Nope", "Brews", "Brews", out.c_str(), 0));
  EXPECT_EQ(QOR_STS_NO_APP, QorListDatabases(admin, "Nope", &count, &dbs)) << "a supervisor is told";
}

}  // namespace

// ----- stress: clients at once, failures injected, one killed -----

namespace stress {

// What one client's successful calls leave: its applications, whether each has database D,
// and the reports stored in it with their text.
struct App {
  bool hasDb = false;
  std::map<std::string, std::string> reports;
};
typedef std::map<std::string, App> Model;

void appendLine(HANDLE file, const std::string &line) {
  std::string text = line + "\n";
  DWORD put = 0;
  WriteFile(file, text.data(), (DWORD)text.size(), &put, nullptr);
}

// Replays the journal of successful calls.
Model replay(const std::string &journal) {
  Model m;
  size_t at = 0;
  while (at < journal.size()) {
    size_t end = journal.find('\n', at);
    if (end == std::string::npos) break;  // a line cut by the kill is no reported success
    std::vector<std::string> f;
    std::string line = journal.substr(at, end - at), w;
    at = end + 1;
    for (size_t s = 0; s <= line.size();) {
      size_t sp = line.find(' ', s);
      if (sp == std::string::npos) sp = line.size();
      f.push_back(line.substr(s, sp - s));
      s = sp + 1;
    }
    if (f[0] == "CA") m[f[1]] = App();
    if (f[0] == "CD") m[f[1]].hasDb = true;
    if (f[0] == "PO") m[f[1]].reports[f[2]] = f[3];
    if (f[0] == "RO") {
      m[f[1]].reports[f[3]] = m[f[1]].reports[f[2]];
      m[f[1]].reports.erase(f[2]);
    }
    if (f[0] == "DO") m[f[1]].reports.erase(f[2]);
    if (f[0] == "RA") {
      m[f[2]] = m[f[1]];
      m.erase(f[1]);
    }
    if (f[0] == "DA") m.erase(f[1]);
  }
  return m;
}

// What the store holds for the client's applications (prefix P<n>).
Model stored(const std::string &serverDir, const std::string &prefix) {
  Model m;
  WIN32_FIND_DATAA fd;
  HANDLE f = FindFirstFileA((serverDir + "app\\" + prefix + "*").c_str(), &fd);
  if (f == INVALID_HANDLE_VALUE) return m;
  do {
    std::string app = fd.cFileName;
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || app.find('.') != std::string::npos) continue;
    App &a = m[app];
    std::string db = serverDir + "app\\" + app + "\\D\\";
    a.hasDb = present(db);
    // Reports lie in the buckets of their kind's folder.
    WIN32_FIND_DATAA bd;
    HANDLE b = FindFirstFileA((db + "REP.obj\\*").c_str(), &bd);
    if (b == INVALID_HANDLE_VALUE) continue;
    do {
      std::string bucket = db + "REP.obj\\" + bd.cFileName + "\\";
      if (bd.cFileName[0] == '.') continue;
      WIN32_FIND_DATAA od;
      HANDLE o = FindFirstFileA((bucket + "*.REP").c_str(), &od);
      if (o == INVALID_HANDLE_VALUE) continue;
      do {
        std::string name = od.cFileName;
        a.reports[name.substr(0, name.size() - 4)] = qortest::readText(bucket + name);
      } while (FindNextFileA(o, &od));
      FindClose(o);
    } while (FindNextFileA(b, &bd));
    FindClose(b);
  } while (FindNextFileA(f, &fd));
  FindClose(f);
  return m;
}

std::string describe(const Model &m) {
  std::string text;
  for (const auto &a : m) {
    text += a.first + (a.second.hasDb ? "(D)" : "") + "[";
    for (const auto &r : a.second.reports) text += r.first + "=" + r.second + " ";
    text += "] ";
  }
  return text;
}

int setting(const char *name, int fallback) {
  char text[16] = "";
  return GetEnvironmentVariableA(name, text, sizeof text) ? atoi(text) : fallback;
}

}  // namespace stress

// Runs only in the stress test's children: mixed calls on the client's own applications,
// each success journalled once it has been answered.
TEST(StressChild, MixedCalls) {
  std::string name = role();
  if (name.compare(0, 7, "stress:") != 0) GTEST_SKIP();
  int index = atoi(name.c_str() + 7), count = stress::setting("QORTEST_STRESS_OPS", 40);
  char rootText[MAX_PATH];
  GetEnvironmentVariableA("VAREZIVAD", rootText, sizeof rootText);
  std::string root = rootText, prefix = "P" + std::to_string(index);
  HANDLE journal = CreateFileA((root + "stress" + std::to_string(index) + ".txt").c_str(), FILE_APPEND_DATA,
                               FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, journal);
  qortest::Library lib;
  QORHCTX ctx = logIn(lib.inst, "admin");
  srand(1234u + (unsigned)index);
  stress::Model m;
  std::string local = root + "stress" + std::to_string(index) + ".tmp";
  DWORD start = GetTickCount();
  for (int k = 0; k < count && GetTickCount() - start < 240000; ++k) {
    if (rand() % 4 == 0) QorTestFailCall("store:step", 1 + rand() % 8);
    std::vector<std::string> apps;
    for (const auto &a : m) apps.push_back(a.first);
    std::string app = apps.empty() ? "" : apps[rand() % apps.size()];
    std::vector<std::string> reports;
    if (!app.empty())
      for (const auto &r : m[app].reports) reports.push_back(r.first);
    std::string obj = reports.empty() ? "" : reports[rand() % reports.size()];
    std::string line;
    int choice = apps.size() < 2 ? 0 : rand() % 10;
    QORSTS st = -1;
    if (choice == 0) {
      line = "CA " + prefix + "A" + std::to_string(k);
      st = QorCreateApplication(ctx, line.c_str() + 3);
    } else if (choice == 1 && !m[app].hasDb) {
      line = "CD " + app;
      st = QorCreateDatabase(ctx, app.c_str(), "D", 0);
    } else if (choice <= 3 && m[app].hasDb) {
      std::string o = "O" + std::to_string(rand() % 6), text = "v" + std::to_string(k);
      qortest::writeText(local, text);
      line = "PO " + app + " " + o + " " + text;
      st = QorPutObject(ctx, 4, app.c_str(), "D", o.c_str(), local.c_str(), (uint16_t)(rand() % 2));
    } else if (choice == 4 && !obj.empty()) {
      std::string to = "R" + std::to_string(k);
      line = "RO " + app + " " + obj + " " + to;
      st = QorRenameObject(ctx, 4, app.c_str(), "D", obj.c_str(), to.c_str());
    } else if (choice == 5 && !obj.empty()) {
      line = "DO " + app + " " + obj;
      st = QorDeleteObject(ctx, 4, app.c_str(), "D", obj.c_str());
    } else if (choice == 6 && !obj.empty()) {
      line = "LO " + app + " " + obj;
      st = QorLockObject(ctx, 4, app.c_str(), "D", obj.c_str());
    } else if (choice == 7) {
      QORAPPACCESS grant = {};
      strcpy(grant.user, rand() % 2 ? "carl" : "readers");
      strncpy(grant.application, app.c_str(), sizeof grant.application - 1);
      grant.access = 0x0100;
      line = "GR " + app;
      st = QorSetApplicationAccess(ctx, 1, &grant);
    } else if (choice == 8) {
      std::string to = prefix + "R" + std::to_string(k);
      line = "RA " + app + " " + to;
      st = QorRenameApplication(ctx, app.c_str(), to.c_str());
    } else if (choice == 9) {
      line = "DA " + app;
      st = QorDeleteApplication(ctx, app.c_str());
    }
    QorTestFailCall("store:step", 0);
    if (st == 0) {
      stress::appendLine(journal, line);
      m = stress::replay(qortest::readText(root + "stress" + std::to_string(index) + ".txt"));
    }
  }
  CloseHandle(journal);
}

// Clients on one store at once (QORTEST_STRESS_CLIENTS, default 2) making
// QORTEST_STRESS_OPS mixed calls each (default 40), a quarter of them with a failure
// injected at a random step, and the first client killed a third of the way through.
// Afterwards the store is consistent and every success the others were told of is there.
TEST(StoreStress, ClientsWithFailuresAndAKill) {
  qortest::Store store(kStore);
  int clients = stress::setting("QORTEST_STRESS_CLIENTS", 2), ops = stress::setting("QORTEST_STRESS_OPS", 40);
  std::vector<PROCESS_INFORMATION> children;
  for (int i = 0; i < clients; ++i)
    children.push_back(startChild("StressChild.*", {{"QORTEST_ROLE", "stress:" + std::to_string(i)},
                                                    {"QORTEST_STRESS_OPS", std::to_string(ops)}}));
  std::string firstJournal = store.root + "stress0.txt";
  DWORD start = GetTickCount();
  for (;;) {
    std::string text = qortest::readText(firstJournal);
    if (std::count(text.begin(), text.end(), '\n') >= ops / 3 || GetTickCount() - start > 120000) break;
    if (WaitForSingleObject(children[0].hProcess, 20) == WAIT_OBJECT_0) break;
  }
  TerminateProcess(children[0].hProcess, 7);
  for (int i = 0; i < clients; ++i) {
    DWORD code = finishChild(children[i], 300000);
    EXPECT_TRUE(i == 0 || code == 0) << "client " << i << " exit " << code;
  }
  qortest::Library lib;
  touch(lib.inst);
  std::string dir = store.store + "ALPHA\\";
  EXPECT_EQ("", joined(consistencyProblems(dir)));
  for (int i = 1; i < clients; ++i) {
    std::string journal = qortest::readText(store.root + "stress" + std::to_string(i) + ".txt");
    EXPECT_GT(std::count(journal.begin(), journal.end(), '\n'), ops / 4) << "client " << i << " got work done";
    EXPECT_EQ(stress::describe(stress::replay(journal)), stress::describe(stress::stored(dir, "P" + std::to_string(i))))
        << "client " << i;
  }
  // The killed client's journal holds only answered calls: each of them is in the store,
  // except where its one unanswered call since changed it.
  stress::Model killed = stress::replay(qortest::readText(firstJournal)), found = stress::stored(dir, "P0");
  size_t differing = 0;
  for (const auto &a : killed) differing += found.count(a.first) && found[a.first].reports == a.second.reports ? 0 : 1;
  EXPECT_LE(differing, 1u) << stress::describe(killed) << " / " << stress::describe(found);
}
