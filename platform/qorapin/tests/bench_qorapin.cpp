// Times the embedded server: listing and fetching in a store of 10,000 objects, and a put
// and get of a 10 MB object (the put's median of five). Prints the time per operation, the
// fetch and the put beside a plain write and read of the same bytes by this program, timed
// in the same run on the same disk; a call that fails, or a time that cannot be taken, fails
// the run.
// --quick: 1,000 objects, 50 fetches, 1 MB, a cheap password derivation for the log-in.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_quick.h"
#include "qorapin.h"

namespace {

double now() {
  LARGE_INTEGER f, t;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&t);
  return (double)t.QuadPart / (double)f.QuadPart;
}

void writeFile(const std::string &path, const std::string &data) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD put = 0;
  WriteFile(h, data.data(), (DWORD)data.size(), &put, nullptr);
  CloseHandle(h);
}

// What the disk costs the calls at the least: the same bytes written new and flushed, or
// read whole, by this program, in ms; the median of runs.
double plainWriteMs(const std::string &path, const std::string &data, int runs) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    DeleteFileA(path.c_str());
    double t = now();
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    DWORD put = 0;
    bool ok = h != INVALID_HANDLE_VALUE && WriteFile(h, data.data(), (DWORD)data.size(), &put, nullptr) &&
              FlushFileBuffers(h);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    times.push_back(ok ? (now() - t) * 1000 : 0);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

double plainReadMs(const std::string &path, size_t size, int runs) {
  std::vector<double> times;
  std::string data(size, '\0');
  for (int i = 0; i < runs; ++i) {
    double t = now();
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD got = 0;
    bool ok = h != INVALID_HANDLE_VALUE && ReadFile(h, &data[0], (DWORD)size, &got, nullptr) && got == size;
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    times.push_back(ok ? (now() - t) * 1000 : 0);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char **argv) {
  const bool quick = qorBenchInit(argc, argv);
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(sizeof cwd, cwd);
  std::string root = std::string(cwd) + "\\qorbench\\";
  CreateDirectoryA(root.c_str(), nullptr);
  SetEnvironmentVariableA("VAREZIVAD", root.c_str());
  SetEnvironmentVariableA("QORSTORE", (root + "server\\").c_str());
  if (quick) SetEnvironmentVariableA("QORAPIN_PBKDF2_ITERATIONS", "1000");  // the log-in is not measured
  const int kObjects = quick ? 1000 : 10000;
  const std::string seed = "server BENCH\nuser admin 0xFFFF bench-pw\napp Big\ndb Big Db\nobjects Big Db 0x800 O " +
                           std::to_string(kObjects) + "\n";
  if (QorTestSeedStore(nullptr, seed.c_str()) != 0) return 1;

  QORINIT init = {};
  init.version = QOR_API_VERSION;
  QORHINST inst = 0;
  QORHCTX ctx = 0;
  if (QorInit(&init, &inst) || QorLogin(inst, "BENCH", "admin", "bench-pw", nullptr, &ctx)) return 1;

  double t = now();
  const int kLists = 5;
  for (int i = 0; i < kLists; ++i) {
    uint16_t count = 0;
    QOROBJINFO *list = nullptr;
    QORSTS sts = QorListObjects(ctx, QOR_OBJ_TXT, "Big", "Db", &count, &list);
    QorFree(inst, list);
    if (sts != 0 || count != kObjects) {
      fprintf(stderr, "list gave status %d, %u objects\n", (int)sts, (unsigned)count);
      return 1;
    }
  }
  printf("list %d objects: %.3f ms per list\n", kObjects, (now() - t) * 1000 / kLists);

  std::string local = root + "fetched.tmp";
  const int kFetches = quick ? 50 : 200;
  t = now();
  for (int i = 0; i < kFetches; ++i)
    if (QORSTS sts = QorGetObject(ctx, QOR_OBJ_TXT, "Big", "Db", ("O" + std::to_string(i * 37 % kObjects)).c_str(),
                                  local.c_str(), 0)) {
      fprintf(stderr, "fetch gave status %d\n", (int)sts);
      return 1;
    }
  const double fetchMs = (now() - t) * 1000 / kFetches;
  const double plainFetchMs = plainWriteMs(root + "plain.tmp", "O1234", quick ? 5 : 21);
  printf("fetch one object of %d: %.3f ms per fetch (the same bytes written and flushed here: %.3f ms)\n", kObjects,
         fetchMs, plainFetchMs);

  const int megabytes = quick ? 1 : 10;
  std::string big(megabytes * 1024 * 1024, 'x');
  writeFile(local, big);
  // The median of a few puts: one put's time is mostly its flush to a shared disk.
  const int kPuts = quick ? 1 : 5;
  std::vector<double> puts;
  QORSTS put = 0;
  for (int i = 0; i < kPuts && put == 0; ++i) {
    t = now();
    put = QorPutObject(ctx, QOR_OBJ_TXT, "Big", "Db", "Huge", local.c_str(), 0);
    puts.push_back((now() - t) * 1000);
  }
  std::sort(puts.begin(), puts.end());
  const double putMs = puts[puts.size() / 2];
  const double plainPutMs = plainReadMs(local, big.size(), kPuts);
  printf("put %d MB (median of %d): %.3f ms (status %d; the file read whole here: %.3f ms)\n", megabytes, kPuts, putMs,
         (int)put, plainPutMs);
  t = now();
  QORSTS got = QorGetObject(ctx, QOR_OBJ_TXT, "Big", "Db", "Huge", local.c_str(), 0);
  const double getMs = (now() - t) * 1000;
  printf("get %d MB: %.3f ms (status %d; the same bytes written and flushed here: %.3f ms)\n", megabytes, getMs,
         (int)got, plainWriteMs(root + "plain.tmp", big, quick ? 1 : 3));
  QorLogout(ctx);
  QorTerm(inst);
  if (!(fetchMs > 0) || !(putMs > 0)) {
    fprintf(stderr, "no time was measured\n");
    return 1;
  }
  return put || got ? 1 : 0;
}
