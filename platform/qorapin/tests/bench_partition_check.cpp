// Benchmark of partition validation through the library: one side of a definition of 500
// areas and 10,000 member mappings checked against its partner's file on another server of
// the store, the stored log-in checked there at the store's password cost (one derivation of
// 600,000 iterations). Three timed runs after an untimed one: min/median/max. Goal: under
// 1 s. A log-in of the same user is timed beside it, as the derivation's cost under Wine
// differs from its native cost (about 0.25 s here). Exits non-zero when a call fails, a finding appears or nothing could be measured.
// --quick: 50 areas and 1,000 mappings, the password derivation at 1,000 iterations.
#include <windows.h>

#include "bench_quick.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "qorapin.h"

namespace {

double now() {
  LARGE_INTEGER f, t;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&t);
  return (double)t.QuadPart * 1000.0 / (double)f.QuadPart;
}

int kAreas = 500, kMaps = 10000;

std::string outline(const char *app, const char *db) {
  std::string t = std::string("outline ") + app + " " + db + " " + db + "\n  dim Year time dense\n  .Jan\n  .Feb\n";
  t += "  dim Market standard sparse\n";
  for (int i = 0; i < kAreas; ++i) t += "  .M" + std::to_string(i) + "\n";
  return t + "end\n";
}

std::string partition(const char *app, const char *db, int role, const char *server, const char *papp,
                      const char *pdb, const char *user, const char *password) {
  std::string t = std::string("partition ") + app + " " + db + " 1 " + std::to_string(role) + " " + server + " " +
                  papp + " " + pdb + "\n  login " + user + " " + password + "\n";
  for (int i = 0; i < kAreas; ++i) t += "  area M" + std::to_string(i) + ", \n";
  for (int k = 0; k < kMaps; ++k) t += "  map M" + std::to_string(k % kAreas) + " M" + std::to_string((k + 1) % kAreas) + "\n";
  return t + "end\n";
}

}  // namespace

int main(int argc, char **argv) {
  if (qorBenchInit(argc, argv)) {
    kAreas = 50;
    kMaps = 1000;
  }
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(sizeof cwd, cwd);
  std::string root = std::string(cwd) + "\\qorbench-check\\";
  CreateDirectoryA(root.c_str(), nullptr);
  SetEnvironmentVariableA("VAREZIVAD", root.c_str());
  SetEnvironmentVariableA("QORSTORE", (root + "server\\").c_str());
  if (qorBenchQuick()) SetEnvironmentVariableA("QORAPIN_PBKDF2_ITERATIONS", "1000");
  std::string fixture = "server ALPHA\nuser admin 0xFFFF alpha-pw\napp Retail\ndb Retail Brews\n" +
                        outline("Retail", "Brews") +
                        partition("Retail", "Brews", 2, "BETA", "Other", "Db1", "part", "part-pw") +
                        "server BETA\nuser admin 0xFFFF beta-pw\nuser part 0 part-pw\napp Other\ndb Other Db1\n"
                        "dbaccess part Other Db1 0x0001\n" +
                        outline("Other", "Db1") +
                        partition("Other", "Db1", 1, "ALPHA", "Retail", "Brews", "admin", "alpha-pw");
  if (QorTestSeedStore(nullptr, fixture.c_str()) != 0) {
    fprintf(stderr, "the store cannot be seeded\n");
    return 1;
  }
  QORINIT init = {};
  init.version = QOR_API_VERSION;
  QORHINST inst = 0;
  QORHCTX alpha = 0, beta = 0;
  uint16_t access = 0;
  if (QorInit(&init, &inst) || QorLogin(inst, "ALPHA", "admin", "alpha-pw", &access, &alpha) ||
      QorLogin(inst, "BETA", "admin", "beta-pw", &access, &beta))
    return 1;
  std::string mine = root + "Brews.TMP", theirs = root + "Db1.TMP";
  if (QorSetActive(beta, "Other", "Db1", &access) ||
      QorGetObject(beta, QOR_OBJ_PARTITION, "Other", "Db1", "Db1", theirs.c_str(), 0) ||
      QorSetActive(alpha, "Retail", "Brews", &access) ||
      QorGetObject(alpha, QOR_OBJ_PARTITION, "Retail", "Brews", "Brews", mine.c_str(), 0))
    return 1;
  PartitionValidateRequest request = {0, mine.c_str(), 1, 2, "BETA", "Other", "Db1"};
  std::vector<double> runs, logins;
  for (int run = -1; run < 3; ++run) {
    QORHCTX part = 0;
    double l = now();
    if (QorLogin(inst, "BETA", "part", "part-pw", &access, &part)) return 1;
    if (run >= 0) logins.push_back(now() - l);
    QorLogout(part);
    uint32_t count = 0;
    PartitionValidateMessage *messages = nullptr;
    double t = now();
    QORSTS st = QorPartitionValidateDefinition(alpha, &request, &count, &messages, theirs.c_str());
    double ms = now() - t;
    if (messages) QorFree(inst, messages);
    if (st != 0 || count != 0) {
      fprintf(stderr, "validation: status %d, %u findings\n", (int)st, (unsigned)count);
      return 1;
    }
    if (run >= 0) runs.push_back(ms);
  }
  if (runs.empty()) return 1;
  std::sort(runs.begin(), runs.end());
  std::sort(logins.begin(), logins.end());
  printf("validate %d areas and %d mappings (partner log-in checked): min %.1f ms, median %.1f ms, max %.1f ms "
         "(goal 1000 ms)\n",
         kAreas, kMaps, runs.front(), runs[1], runs.back());
  printf("a log-in of the partner's user alone: min %.1f ms, median %.1f ms, max %.1f ms; validation without it: "
         "median %.1f ms\n",
         logins.front(), logins[1], logins.back(), runs[1] - logins[1]);
  QorLogout(alpha);
  QorLogout(beta);
  QorTerm(inst);
  return 0;
}
