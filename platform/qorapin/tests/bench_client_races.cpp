// Measures the two races on client files that Wine leaves open (a probe, not a test): an
// attacker on the Unix side (qor_exchange_racer, renameat2 with RENAME_EXCHANGE in a tight
// loop and in pulses of 5 to 50 us) exchanges
//   - the client's folder with a link to a store folder while objects are fetched over a file
//     there: the staged file's rename looks up its folder's path twice, and one lookup through
//     the link puts the fetched object over the store file of the same name (users.txt);
//   - the client's users.txt with a link to the store's users file while it is put as an
//     object, and while member errors are appended to it: the open follows the link, and the
//     checks after it resolve the name again, so a name flipped back in time passes them with
//     the store file's bytes (stored as the caller's object, or staged into the client's file).
// Prints each race's calls, the calls the store's file reached, and the rate. Exits non-zero
// when it cannot measure (no attacker, no exchange, every call failing).
// --quick: 100 calls a race instead of 2,000.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "bench_quick.h"
#include "qorapin.h"

namespace {

const char kStore[] = R"(server ALPHA
user admin 0xFFFF bench-pw
user rita 0 rita-pw
app Finance
appaccess rita Finance 0x0377
db Finance Plan
object Finance Plan 2048 Data the fetched object
server BETA
user admin 0xFFFF beta-secret
)";

std::string readBytes(const std::string &path) {
  std::string out;
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return out;
  char buffer[65536];
  DWORD got = 0;
  while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) out.append(buffer, got);
  CloseHandle(h);
  return out;
}

bool writeBytes(const std::string &path, const std::string &data) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD put = 0;
  const bool ok = h != INVALID_HANDLE_VALUE && WriteFile(h, data.data(), (DWORD)data.size(), &put, nullptr) &&
                  put == data.size();
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  return ok;
}

std::string unixPathOf(const std::string &path) {
  typedef char *(CDECL * UnixNameFn)(LPCWSTR);
  UnixNameFn fn = (UnixNameFn)(void *)GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name");
  if (!fn) return std::string();
  std::wstring wide(path.begin(), path.end());  // the bench's paths are ASCII
  char *unixName = fn(wide.c_str());
  if (!unixName) return std::string();
  std::string out = unixName;
  HeapFree(GetProcessHeap(), 0, unixName);
  return out;
}

bool exists(const std::string &path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Runs command by the Unix shell; done is made when it ends.
bool unixShell(const std::string &command, const std::string &done) {
  DeleteFileA(done.c_str());
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  std::string line = "sh -c \"" + command + "; touch " + unixPathOf(done) + "\"";
  if (!CreateProcessA("Z:\\bin\\sh", &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

bool ended(const std::string &done) {
  for (int i = 0; i < 3000 && !exists(done); ++i) Sleep(10);
  return exists(done);
}

}  // namespace

int main(int argc, char **argv) {
  const bool quick = qorBenchInit(argc, argv);
#ifndef QORBENCH_EXCHANGE_RACER
  (void)quick;
  fprintf(stderr, "no attacker: it is built with the machine's own C compiler\n");
  return 1;
#else
  const std::string racer = QORBENCH_EXCHANGE_RACER;
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(sizeof cwd, cwd);
  const std::string root = std::string(cwd) + "\\qorraces\\", store = root + "server\\", calls = root + "calls";
  if (unixPathOf(root).empty()) {
    fprintf(stderr, "the races are Wine's: no Unix side here\n");
    return 1;
  }
  unixShell("rm -rf " + unixPathOf(root), std::string(cwd) + "\\cleared");
  if (!ended(std::string(cwd) + "\\cleared")) return 1;
  CreateDirectoryA(root.c_str(), nullptr);
  CreateDirectoryA(calls.c_str(), nullptr);
  SetEnvironmentVariableA("VAREZIVAD", root.c_str());
  SetEnvironmentVariableA("QORSTORE", store.c_str());
  SetEnvironmentVariableA("QORAPIN_PBKDF2_ITERATIONS", "1000");  // the log-in is not measured
  if (QorTestSeedStore(nullptr, kStore) != 0) return 1;
  QORINIT init = {};
  init.version = QOR_API_VERSION;
  QORHINST inst = 0;
  QORHCTX rita = 0, local = 0;
  if (QorInit(&init, &inst) || QorLogin(inst, "ALPHA", "rita", "rita-pw", nullptr, &rita) ||
      QorCreateLocalContext(inst, "", "", &local))
    return 1;
  const std::string users = store + "BETA\\users.txt", kept = readBytes(users);
  const std::string line = kept.substr(0, kept.find_first_of("\r\n"));
  char put[MAX_PATH * 2];
  if (line.empty() || QorTestObjectPath("ALPHA", QOR_OBJ_TXT, "Finance", "Plan", "Raced", put, sizeof put)) return 1;
  const int kCalls = quick ? 100 : 2000;
  char reason[2] = "x", text[6] = "error";
  QORMBRERR error = {nullptr, 1, reason, text};
  int races = 0;
  bool measured = true;
  // Calls call kCalls times while the attacker exchanges a and b (a link to target when
  // given); reached tells after each call (and whether it succeeded) whether the store's file
  // reached it; the store is put back as it was.
  auto race = [&](const char *what, const std::string &a, const std::string &b, const std::string &target,
                  const std::function<QORSTS()> &call, const std::function<bool(bool done)> &reached) {
    const std::string tag = calls + "\\race" + std::to_string(++races), unixTag = unixPathOf(tag);
    if (!unixShell(racer + " race " + a + " " + b + " " + unixTag + ".stop " + unixTag + ".swaps" +
                       (target.empty() ? "" : " " + target),
                   tag + ".raced"))
      return;
    int done = 0, hits = 0;
    for (int i = 0; i < kCalls; ++i) {
      const bool ok = call() == 0;
      done += ok;
      if (reached(ok)) ++hits;
      if (readBytes(users) != kept) writeBytes(users, kept);
    }
    writeBytes(tag + ".stop", "");
    const int swaps = ended(tag + ".raced") ? atoi(readBytes(tag + ".swaps").c_str()) : 0;
    printf("%s: %d calls (%d done), the store's users file reached by %d: %.2f%% (%d exchanges)\n", what, kCalls,
           done, hits, 100.0 * hits / kCalls, swaps);
    measured = measured && swaps > 0 && done > 0;
  };

  // The folder exchanged during the staged rename: fetches over the client's users.txt.
  const std::string folder = calls + "\\client", unixFolder = unixPathOf(folder);
  CreateDirectoryA(folder.c_str(), nullptr);
  writeBytes(folder + "\\users.txt", "the client's own file\r\n");
  unixShell("ln -s " + unixPathOf(store + "BETA") + " " + unixFolder + ".link", calls + "\\linked");
  if (!ended(calls + "\\linked")) return 1;
  race("the folder exchanged while an object is fetched over a file there", unixFolder, unixFolder + ".link", "",
       [&] { return QorGetObject(rita, QOR_OBJ_TXT, "Finance", "Plan", "Data", (folder + "\\users.txt").c_str(), 0); },
       [&](bool) { return readBytes(users) != kept; });

  // The name flipped around a read: a put of users.txt, and member errors appended to it.
  const std::string name = folder + "\\users.txt", unixName = unixPathOf(name);
  unixShell("ln -s " + unixPathOf(users) + " " + unixName + ".link", calls + "\\linked");
  if (!ended(calls + "\\linked")) return 1;
  race("users.txt exchanged while it is put as an object", unixName, unixName + ".link", unixPathOf(users),
       [&] { return QorPutObject(rita, QOR_OBJ_TXT, "Finance", "Plan", "Raced", name.c_str(), 0); },
       [&](bool ok) { return ok && readBytes(put).find(line) != std::string::npos; });
  // The client's error file is only ever written through the library (its name may be a
  // link to the store's file at any moment): written anew, it holds one error and nothing of
  // the store's.
  int appended = 0;
  qORWriteMbrErr(local, name.c_str(), &error, 0);
  race("users.txt exchanged while member errors are appended to it", unixName, unixName + ".link",
       unixPathOf(users), [&] { return qORWriteMbrErr(local, name.c_str(), &error, 1); },
       [&](bool) {
         // BETA's bytes staged into the client's file stay there until it is written anew (a
         // read through the link meanwhile shows BETA's file alone, without the errors).
         const std::string now = readBytes(name);
         const bool staged = now.find(line) != std::string::npos && now.find("error") != std::string::npos;
         if (staged || ++appended % 50 == 0) qORWriteMbrErr(local, name.c_str(), &error, 0);
         return staged;
       });
  QorLogout(rita);
  QorDeleteLocalContext(inst, local);
  QorTerm(inst);
  if (!measured) {
    fprintf(stderr, "no race was measured: no exchange, or every call failed\n");
    return 1;
  }
  return 0;
#endif
}
