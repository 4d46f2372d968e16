/*
 * Gives the client-library tests their scaffolding: callbacks that count blocks and record
 * messages, an initialised instance, and a freshly seeded store on disk. Store points the process
 * environment at its own scratch folder before seeding, and Library then starts the library with
 * the callbacks from consoleInit(). The block count and the message list are process-wide, so they
 * carry over from one test to the next unless something resets them. The remaining helpers
 * snapshot, copy, lock or link store files around the library.
 */
#include "test_qorapin_support.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qortest {
namespace {

int g_live = 0;
int g_context = 0;

// A zero size is refused like a failed allocation: the block becomes null, the status is 1 and
// nothing is counted.
QORSTS QORAPI testAlloc(uint32_t size, void **block) {
  *block = size ? calloc(1, size) : nullptr;
  if (!*block) return 1;
  ++g_live;
  return 0;
}

QORSTS QORAPI testRealloc(uint32_t size, void **block) {
  if (!*block || size == 0) return 0;
  // On failure *block still holds the old pointer, which stays valid and owned by the caller. On
  // success one block replaces another, so g_live does not change.
  void *grown = realloc(*block, size);
  if (!grown) return 1;
  *block = grown;
  return 0;
}

QORSTS QORAPI testFree(void *block) {
  --g_live;
  free(block);
  return 0;
}

QORSTS QORAPI testMessage(void *, int32_t number, int32_t level, const char *, const char *text) {
  // Only the low 16 bits of the level are kept, so 0x00020003 is stored as 3. A null text becomes
  // an empty string, since std::string cannot be built from null.
  messages().push_back({number, (int)(level & 0xFFFF), text ? text : ""});
  return 0;
}

QORINITEX g_ex = {QOR_INITEX_TAG, QOR_INITEX_SIZE, 0, QOR_INITEX_OPTIONS};

}  // namespace

// The structure is returned by value but points at g_context and g_ex, which have static storage
// and so outlive each copy.
QORINIT consoleInit() {
  QORINIT init = {};
  init.version = QOR_API_VERSION;
  init.userContext = &g_context;
  init.maxBufferSize = 0xFFFFFFFFu;
  init.allocFn = testAlloc;
  init.reallocFn = testRealloc;
  init.freeFn = testFree;
  init.messageFn = testMessage;
  init.initEx = &g_ex;
  return init;
}

int liveBlocks() { return g_live; }

std::vector<Message> &messages() {
  static std::vector<Message> list;
  return list;
}

// Asks for the size first, then fetches the text. The size includes the terminator, which the
// resize drops: a size of 6 leaves 5 characters.
std::string journal() {
  uint32_t needed = 0;
  QorTestGetJournal(nullptr, 0, &needed);
  std::string text(needed, '\0');
  QorTestGetJournal(&text[0], needed, &needed);
  text.resize(needed ? needed - 1 : 0);
  return text;
}

Library::Library() {
  QORINIT init = consoleInit();
  QorInit(&init, &inst);
  QorCreateLocalContext(inst, "", "", &local);
  // Drops whatever start-up reported, so a test sees just the messages of its own calls.
  messages().clear();
}

Library::~Library() {
  QorDeleteLocalContext(inst, local);
  QorTerm(inst);
}

// In a raw string, \n inside an object line stays a backslash and an n, keeping each object on one
// fixture line.
const char kFixture[] = R"(
server ALPHA
user admin 0xFFFF sup3r-secret
user ann 0 ann-pw
user bob 0 bob-pw
user carl 0 carl-pw
app Retail
db Retail Brews
db Retail Interim
app Demo
db Demo Main
appaccess ann Retail 0x0377
dbaccess bob Retail Brews 0x0111
object Retail Brews 1 Brews outline of Brews
object Retail Brews 2 CalcAll CALC ALL;
object Retail Brews 4 Members {PAGELENGTH 3}\n<MEMBERS>\n!
object Retail Brews 32 Brews Year\n Qtr1\n Qtr2\nMeasures\n Sales\n Profit
object Retail - 2 AppCalc CALC ALL;
server BETA
user admin 0xFFFF beta-secret
user ann 0 ann-beta
app Other
db Other Db1
appaccess ann Other 0x0377
)";

Store::Store(const char *fixture) {
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(sizeof cwd, cwd);
  const ::testing::TestInfo *t = ::testing::UnitTest::GetInstance()->current_test_info();
  // Outside a running test there is no test info, hence the fixed name.
  std::string name = t ? std::string(t->test_suite_name()) + "." + t->name() : "scratch";
  root = std::string(cwd) + "\\qorroot-" + name + "\\";
  store = root + "server\\";
  // Clears what an earlier run of the same test left; the trailing backslash is cut off first.
  qortest::RemoveTree(root.substr(0, root.size() - 1));
  CreateDirectoryA(root.c_str(), nullptr);
  SetEnvironmentVariableA("VAREZIVAD", root.c_str());
  SetEnvironmentVariableA("QORSTORE", store.c_str());
  SetEnvironmentVariableA("QORAPIN_PBKDF2_ITERATIONS", "1000");  // the full count only where a test asks
  EXPECT_EQ(0, QorTestSeedStore(store.c_str(), fixture));
}

std::string readText(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Walks the folders with a stack and sorts the entries, so enumeration order has no effect.
// Folders end in a backslash, so even an empty one shows. Entries carry full paths: a.txt holding
// "hi" under C:\s gives C:\s\a.txt=hi.
std::string storeTree(const std::string &dir) {
  std::vector<std::string> entries, pending(1, dir);
  while (!pending.empty()) {
    const std::string at = pending.back();
    pending.pop_back();
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((at + "\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) continue;
    do {
      const std::string name = found.cFileName, path = at + "\\" + name;
      if (name == "." || name == "..") continue;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        entries.push_back(path + "\\");
        pending.push_back(path);
      } else {
        entries.push_back(path + "=" + readText(path));
      }
    } while (FindNextFileA(h, &found));
    FindClose(h);
  }
  std::sort(entries.begin(), entries.end());
  std::string text;
  for (const std::string &e : entries) text += e + "\n";
  return text;
}

std::string objectPath(const char *server, uint32_t type, const std::string &application, const std::string &database,
                       const std::string &object) {
  char path[MAX_PATH * 2];
  if (QorTestObjectPath(server, type, application.c_str(), database.c_str(), object.c_str(), path, sizeof path))
    return std::string();
  return path;
}

void writeText(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

HeldOpen::HeldOpen(const std::string &path)
    : handle_(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)) {}

bool HeldOpen::held() const { return handle_ != INVALID_HANDLE_VALUE; }

void HeldOpen::release() {
  if (held()) CloseHandle(handle_);
  // Resetting the handle lets the destructor call release() again without closing it twice.
  handle_ = INVALID_HANDLE_VALUE;
}

// Makes up a name without creating the file. Process id and counter keep names apart: process 812
// gets qorout812_1.tmp, then qorout812_2.tmp.
std::string outsidePath() {
  static int made = 0;
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  return std::string(temp) + "qorout" + std::to_string(GetCurrentProcessId()) + "_" + std::to_string(++made) + ".tmp";
}

std::string outsideCopy(const std::string &storePath) {
  std::string copy = outsidePath();
  CopyFileA(storePath.c_str(), copy.c_str(), FALSE);
  return copy;
}

bool copyIntoStore(const std::string &outside, const std::string &storePath) {
  bool ok = CopyFileA(outside.c_str(), storePath.c_str(), FALSE) != 0;
  // The outside file goes even when the copy failed, so each one serves a single attempt.
  DeleteFileA(outside.c_str());
  return ok;
}

std::string unixPathOf(const std::string &path) {
  typedef char *(CDECL * UnixNameFn)(LPCWSTR);
  UnixNameFn fn = (UnixNameFn)(void *)GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
  if (!fn) return std::string();
  std::wstring wide(path.begin(), path.end());  // the scratch paths are ASCII
  char *unixName = fn(wide.c_str());
  if (!unixName) return std::string();
  std::string out = unixName;
  HeapFree(GetProcessHeap(), 0, unixName);
  return out;
}

bool unixShellEnded(const std::string &done) {
  for (int i = 0; i < 2000 && GetFileAttributesA(done.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(10);
  return GetFileAttributesA(done.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool unixShell(const std::string &command, const std::string &done, bool wait) {
  // A leftover done file would end the wait at once.
  DeleteFileA(done.c_str());
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  // The semicolon runs touch even after a failing command, so true means it ended, not that it
  // succeeded. The command sits inside double quotes and must not contain bare ones.
  std::string line = "sh -c \"" + command + "; touch " + unixPathOf(done) + "\"";
  if (!CreateProcessA("Z:\\bin\\sh", &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  if (pi.hThread) CloseHandle(pi.hThread);
  if (pi.hProcess) CloseHandle(pi.hProcess);
  return !wait || unixShellEnded(done);
}

}  // namespace qortest
