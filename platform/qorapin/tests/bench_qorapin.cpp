// Times the embedded server: listing and fetching in a store of 10,000 objects, and a put
// and get of a 10 MB object (the put's median of five), each beside a plain write or read of
// the same bytes by this program. Then the road of client files: a put and a fetch of a small
// object and of 10 MB with the client's folder six names below the drive root, each beside
// the same calls with client files taken as before their folders were walked name by name
// (QorTestClientFilesBeforeWalk: the road of 61ca491a), in turns in the same run, and the
// walk's cost per name (a small fetch with the folder six names deep against one name deep).
// Goals: the small put and fetch within 2x of the road before the walk, 10 MB within 1.1x.
// A call that fails, or a time that cannot be taken, fails the run.
// --quick: 1,000 objects, 50 fetches, 1 MB, fewer turns, a cheap password derivation.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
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

// The median of times, in ms.
double median(std::vector<double> times) {
  std::sort(times.begin(), times.end());
  return times.empty() ? 0 : times[times.size() / 2];
}

// The client files' road in one folder: each call's time in ms, the calls made in turns
// before the walk and with it, so that both meet the same disk and load.
struct Road {
  QORHCTX ctx;
  std::string folder;
  bool failed = false;
  // One call's time in ms; a call that fails marks the road failed.
  double time(bool beforeWalk, const std::function<QORSTS()> &call) {
    QorTestClientFilesBeforeWalk(beforeWalk ? 1 : 0);
    double t = now();
    QORSTS st = call();
    t = (now() - t) * 1000;
    QorTestClientFilesBeforeWalk(0);
    if (st) {
      fprintf(stderr, "a call in %s gave status %d\n", folder.c_str(), (int)st);
      failed = true;
    }
    return t;
  }
  QORSTS put(const char *object, const std::string &file) {
    return QorPutObject(ctx, QOR_OBJ_TXT, "Big", "Db", object, (folder + file).c_str(), 0);
  }
  QORSTS fetch(const char *object, const std::string &file) {
    return QorGetObject(ctx, QOR_OBJ_TXT, "Big", "Db", object, (folder + file).c_str(), 0);
  }
};

// Makes the folders of path ("C:\\a\\b\\"), each below the one before.
bool makeFolders(const std::string &path) {
  for (size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1))  // name-split-ok: the bench's own ASCII folders
    if (!CreateDirectoryA(path.substr(0, at).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
  return true;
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

  // The client's folder six names below the drive root, and one name below it.
  Road deep{ctx, "C:\\qorwalk\\b\\c\\d\\e\\f\\"}, shallow{ctx, "C:\\qorwalk1\\"};
  if (!makeFolders(deep.folder) || !makeFolders(shallow.folder)) {
    fprintf(stderr, "no client folder below C:\\\n");
    return 1;
  }
  writeFile(deep.folder + "small.txt", "O1234");
  writeFile(deep.folder + "big.txt", big);
  const int kTurns = quick ? 5 : 41, kBigTurns = quick ? 2 : 10;
  std::vector<double> smallPut[2], smallFetch[2], bigPut[2], bigFetch[2], shallowFetch, deepFetch;
  // Each turn both roads, in turns first: a call after a large write meets its flush.
  for (int turn = 0; turn < kTurns; ++turn)
    for (int step = 0; step < 2; ++step) {
      const int walked = (step + turn) % 2;
      smallPut[walked].push_back(deep.time(!walked, [&] { return deep.put("Small", "small.txt"); }));
      smallFetch[walked].push_back(deep.time(!walked, [&] { return deep.fetch("O1", "fetched.txt"); }));
      if (walked) {
        deepFetch.push_back(smallFetch[1].back());
        shallowFetch.push_back(shallow.time(false, [&] { return shallow.fetch("O1", "fetched.txt"); }));
      }
    }
  for (int turn = 0; turn < kBigTurns; ++turn)
    for (int step = 0; step < 2; ++step) {
      const int walked = (step + turn) % 2;
      bigPut[walked].push_back(deep.time(!walked, [&] { return deep.put("Huge", "big.txt"); }));
      bigFetch[walked].push_back(deep.time(!walked, [&] { return deep.fetch("Huge", "bigfetched.txt"); }));
    }
  QorLogout(ctx);
  QorTerm(inst);
  if (deep.failed || shallow.failed) return 1;
  struct Figure {
    const char *what;
    const std::vector<double> *times;
    double goal;
  } figures[] = {{"put of a small object", smallPut, 2.0},
                 {"fetch of a small object", smallFetch, 2.0},
                 {quick ? "put of 1 MB" : "put of 10 MB", bigPut, 1.1},
                 {quick ? "fetch of 1 MB" : "fetch of 10 MB", bigFetch, 1.1}};
  printf("client folder %s (medians of %d turns, %d for the large object):\n", deep.folder.c_str(), kTurns, kBigTurns);
  bool measured = fetchMs > 0 && putMs > 0;
  for (const Figure &f : figures) {
    const double before = median(f.times[0]), walked = median(f.times[1]);
    measured = measured && before > 0 && walked > 0;
    printf("  %-24s %8.3f ms, before the walk %8.3f ms: %.2fx (goal %.1fx)\n", f.what, walked, before,
           before > 0 ? walked / before : 0, f.goal);
  }
  const double perName = (median(deepFetch) - median(shallowFetch)) / 5;
  printf("  the walk's cost per name: %.3f ms (a small fetch six names deep %.3f ms, one name deep %.3f ms)\n",
         perName, median(deepFetch), median(shallowFetch));
  if (!measured) {
    fprintf(stderr, "no time was measured\n");
    return 1;
  }
  return put || got ? 1 : 0;
}
