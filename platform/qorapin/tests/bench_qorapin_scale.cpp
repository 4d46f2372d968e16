// How the embedded server's costs grow with its store: put, rename, list, get and create
// user in a small server (100 objects, 10 users) and in a large one (by default 10^5 objects
// in one database and 10^4 users; "bench_qorapin_scale OBJECTS USERS" sets other sizes),
// then copy and delete of the large database. The stores are seeded in bulk. Prints each
// cost and the ratio large/small; exits non-zero when a call fails, so that nothing
// unmeasured passes for a figure. --quick: 300 objects and 30 users.
#include <windows.h>

#include "bench_quick.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

bool g_failed = false;

void check(QORSTS st, const char *what) {
  if (st == 0) return;
  fprintf(stderr, "%s failed with %ld\n", what, (long)st);
  g_failed = true;
}

struct Costs {
  double put = 0, replace = 0, rename = 0, list = 0, listBig = 0, get = 0, createUser = 0;
};

// Median milliseconds of n runs of one call.
template <typename Fn>
double median(int n, Fn fn) {
  std::vector<double> times;
  for (int i = 0; i < n; ++i) {
    double t = now();
    fn(i);
    times.push_back((now() - t) * 1000);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

Costs measure(QORHINST inst, QORHCTX ctx, const std::string &root, const char *tag) {
  Costs c;
  std::string local = root + "local.tmp";
  writeFile(local, "a small object");
  const int n = 9;
  c.put = median(n, [&](int i) {
    check(QorPutObject(ctx, QOR_OBJ_TXT, "Big", "Db", ("P" + std::string(tag) + std::to_string(i)).c_str(),
                       local.c_str(), 0), "put");
  });
  c.replace = median(n, [&](int i) {
    check(QorPutObject(ctx, QOR_OBJ_TXT, "Big", "Db", ("P" + std::string(tag) + std::to_string(i)).c_str(),
                       local.c_str(), 0), "put again");
  });
  c.rename = median(n, [&](int i) {
    check(QorRenameObject(ctx, QOR_OBJ_TXT, "Big", "Db", ("P" + std::string(tag) + std::to_string(i)).c_str(),
                          ("R" + std::string(tag) + std::to_string(i)).c_str()), "rename");
  });
  // The database's few calc scripts, beside its many text objects.
  c.list = median(n, [&](int) {
    uint16_t count = 0;
    QOROBJINFO *list = nullptr;
    check(QorListObjects(ctx, QOR_OBJ_CALC, "Big", "Db", &count, &list), "list");
    if (count != 10) check(QOR_STS_STORE, "list count");
    QorFree(inst, list);
  });
  c.listBig = median(3, [&](int) {
    uint16_t count = 0;
    QOROBJINFO *list = nullptr;
    // A store past 65,535 objects of the type answers that the list cannot be handed out.
    QORSTS st = QorListObjects(ctx, QOR_OBJ_TXT, "Big", "Db", &count, &list);
    if (st != 0 && st != QOR_STS_MEMORY) check(st, "list");
    QorFree(inst, list);
  });
  c.get = median(n, [&](int i) {
    check(QorGetObject(ctx, QOR_OBJ_TXT, "Big", "Db", ("R" + std::string(tag) + std::to_string(i)).c_str(),
                       local.c_str(), 0), "get");
  });
  c.createUser = median(n, [&](int i) {
    check(QorCreateUser(ctx, ("new" + std::string(tag) + std::to_string(i)).c_str(), "new-password"), "create user");
  });
  return c;
}

// A server of users users and objects text objects (and 10 calc scripts) in database Big Db.
bool makeServer(const char *server, long users, long objects) {
  std::string fixture = std::string("server ") + server + "\nuser admin 0xFFFF bench-pw\napp Big\ndb Big Db\n" +
                        "users u " + std::to_string(users) + " 0 user-pw\n" + "objects Big Db " +
                        std::to_string(QOR_OBJ_TXT) + " O " + std::to_string(objects) + "\n" + "objects Big Db " +
                        std::to_string(QOR_OBJ_CALC) + " C 10\n";
  double t = now();
  bool ok = QorTestSeedStore(nullptr, fixture.c_str()) == 0;
  printf("seeding %s (%ld objects, %ld users): %.1f s\n", server, objects, users, now() - t);
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  const bool quick = qorBenchInit(argc, argv);
  long objects = argc > 1 ? strtol(argv[1], nullptr, 10) : quick ? 300 : 100000;
  long users = argc > 2 ? strtol(argv[2], nullptr, 10) : quick ? 30 : 10000;
  if (objects < 100 || users < 10) {
    fprintf(stderr, "usage: bench_qorapin_scale [OBJECTS >= 100] [USERS >= 10]\n");
    return 2;
  }
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(sizeof cwd, cwd);
  std::string root = std::string(cwd) + "\\qorscale\\";
  CreateDirectoryA(root.c_str(), nullptr);
  SetEnvironmentVariableA("VAREZIVAD", root.c_str());
  SetEnvironmentVariableA("QORSTORE", (root + "server\\").c_str());
  // The hash's own cost is not what grows with the store.
  SetEnvironmentVariableA("QORAPIN_PBKDF2_ITERATIONS", "1000");
  if (!makeServer("SMALL", 10, 100) || !makeServer("LARGE", users, objects)) {
    fprintf(stderr, "the stores cannot be seeded\n");
    return 1;
  }
  QORINIT init = {};
  init.version = QOR_API_VERSION;
  QORHINST inst = 0;
  QORHCTX small = 0, large = 0;
  if (QorInit(&init, &inst) || QorLogin(inst, "SMALL", "admin", "bench-pw", nullptr, &small) ||
      QorLogin(inst, "LARGE", "admin", "bench-pw", nullptr, &large)) {
    fprintf(stderr, "log-in failed\n");
    return 1;
  }
  Costs a = measure(inst, small, root, "s"), b = measure(inst, large, root, "l");
  struct Row {
    const char *what;
    double start, end;
  } rows[] = {{"put", a.put, b.put},
              {"put again", a.replace, b.replace},
              {"rename", a.rename, b.rename},
              {"list", a.list, b.list},
              {"list all", a.listBig, b.listBig},
              {"get", a.get, b.get},
              {"create user", a.createUser, b.createUser}};
  printf("%-12s %12s %12s %8s\n", "call", "small ms", "large ms", "ratio");
  for (const Row &r : rows) printf("%-12s %12.3f %12.3f %8.2f\n", r.what, r.start, r.end, r.end / r.start);

  double t = now();
  check(QorCopyDatabase(large, large, "Big", "Big", "Db", "Copy"), "copy database");
  printf("copy database of %ld objects: %.3f s\n", objects + 10, now() - t);
  t = now();
  check(QorDeleteDatabase(large, "Big", "Copy"), "delete database");
  printf("delete database of %ld objects: %.3f s\n", objects + 10, now() - t);
  QorLogout(small);
  QorLogout(large);
  QorTerm(inst);
  return g_failed ? 1 : 0;
}
