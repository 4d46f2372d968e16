// Commit of an edited partition definition into two databases on two servers of the embedded
// store, each database holding 500 partitions of 20 areas and 100 member mappings. The
// definition is loaded locked (as the editor does), one area is added, and the commit replaces
// it on both servers and activates both. Goal: under 1 s. Prints min/median/max of three
// runs; exits non-zero when it cannot measure. --quick: 50 partitions a database, log-ins with
// a cheap password derivation.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "adm_main.h"
#include "qorapin.h"
#include "tqor_api.h"
#include "tqor_cube.h"
#include "tqor_error.h"
#include "tqor_regionmap.h"
#include "bench_quick.h"

namespace {

// Measures one commit against a store that it first seeds from a generated text. main sets the
// environment, seeds both databases, starts the client library and logs in to both servers. Each
// run then loads the stored definition, makes an edited copy with one more area, and times only
// Commit. The runs build on one another, since each one loads what the one before it committed.
int kPartitions = 500;
const int kAreas = 20;
const int kMappings = 100;

// Counts message boxes over the whole program. One box is enough to fail the run in which it
// appears, even if the commit reports success.
int g_boxes = 0;
// Answers yes at once, so no run waits for a user, and prints the text to show why a run failed.
int QuietBox(HWND, const char* text, const char*, UINT) {
  ++g_boxes;
  fprintf(stderr, "box: %s\n", text);
  return IDYES;
}

// A database's 499 other partitions (partners on a third server) and the edited one.
void addDatabase(std::string& fixture, const char* app, const char* db, int role, const char* partnerServer,
                 const char* partnerApp, const char* partnerDb) {
  // Appends one database to the seed text. Each partition takes 124 lines: the head, the login,
  // the states, 20 areas, 100 mappings and the end, so 500 partitions make 62,000 lines.
  fixture += std::string("db ") + app + " " + db + "\n";
  for (int p = 0; p < kPartitions; ++p) {
    char head[160];
    // Partition 0 is the one that gets edited. The two calls in main give it opposite roles and
    // name each other's database, so that both servers hold their half of the same partition.
    if (p == 0)
      snprintf(head, sizeof head, "partition %s %s 1 %d %s %s %s\n", app, db, role, partnerServer, partnerApp,
               partnerDb);
    else
      snprintf(head, sizeof head, "partition %s %s 4 %d GAMMA Far D%03d\n", app, db, 1 + p % 2, p);
    fixture += head;
    fixture += "  login admin pw\n  states 3 4\n";
    for (int a = 0; a < kAreas; ++a) fixture += "  area @IDESCENDANTS(\"Area" + std::to_string(a) + "\")\n";
    for (int m = 0; m < kMappings; ++m)
      fixture += "  map Member" + std::to_string(m) + " Other" + std::to_string(m) + "\n";
    fixture += "end\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qorBenchInit(argc, argv)) kPartitions = 50;
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(sizeof cwd, cwd);
  const std::string root = std::string(cwd) + "\\qorbench-commit\\";
  CreateDirectoryA(root.c_str(), nullptr);
  CreateDirectoryA((root + "temp").c_str(), nullptr);
  // These variables are set before the store is seeded and the library started, so that both work
  // in the benchmark's own folder.
  SetEnvironmentVariableA("VAREZIVAD", root.c_str());
  SetEnvironmentVariableA("QORSTORE", (root + "server\\").c_str());
  if (qorBenchQuick()) SetEnvironmentVariableA("QORAPIN_PBKDF2_ITERATIONS", "1000");  // the log-ins are not measured
  SetEnvironmentVariableA("TEMP", (root + "temp").c_str());

  std::string fixture = "server ALPHA\nuser admin 0xFFFF alpha-pw\napp Retail\n";
  addDatabase(fixture, "Retail", "Brews", 1, "BETA", "Sales", "Target");
  fixture += "server BETA\nuser admin 0xFFFF beta-pw\napp Sales\n";
  addDatabase(fixture, "Sales", "Target", 2, "ALPHA", "Retail", "Brews");
  if (QorTestSeedStore(nullptr, fixture.c_str()) != 0) {
    fprintf(stderr, "the store could not be seeded\n");
    return 2;
  }
  static QORINIT init;
  static QORINITEX initEx;
  admFillApiInitRecord(&init, &initEx);
  QORHCTX alpha = 0, beta = 0;
  uint16_t access = 0;
  // The order matters: QorInit supplies the instance handle that the later calls take, and ||
  // stops at the first failure.
  if (QorInit(&init, &g_hApiInstance) != 0 || QorCreateLocalContext(g_hApiInstance, "", "", &g_hLocalContext) != 0 ||
      QorLogin(g_hApiInstance, "ALPHA", "admin", "alpha-pw", &access, &alpha) != 0 ||
      QorLogin(g_hApiInstance, "BETA", "admin", "beta-pw", &access, &beta) != 0) {
    fprintf(stderr, "the client library did not start\n");
    return 2;
  }
  tqorInstallModelHooks();
  // Installed before the first load, so that a box raised by loading is caught as well.
  tqorSetMessageBox(QuietBox);
  TQorCube brews(alpha, "ALPHA", "Retail", "Brews");
  TQorCube target(beta, "BETA", "Sales", "Target");
  brews.SetLogin(alpha, "admin", "");
  target.SetLogin(beta, "admin", "");

  LARGE_INTEGER frequency;
  if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart == 0) {
    fprintf(stderr, "no performance counter\n");
    return 2;
  }
  std::vector<double> runs;
  for (int run = 0; run < 3; ++run) {
    std::unique_ptr<TQorRegionMap> previous(TQorRegionMap::FactoryRegionMap(&brews, &target, TQOR_KIND_REPLICATED));
    int created = 0;
    // The definition must already exist, so a newly created one counts as a failure. The area
    // count proves that earlier commits were stored: run 2 expects 20 + 2 = 22.
    if (!previous->LoadFromServer(1, 1, 0, &created) || created ||
        previous->GetAreaList().GetCount() != kAreas + run) {
      fprintf(stderr, "the definition did not load\n");
      return 2;
    }
    // The edit goes into a copy, because Commit also takes the definition as it was loaded. Both
    // objects belong to this run and are freed at its end.
    std::unique_ptr<TQorRegionMap> edited(
        TQorRegionMap::FactoryRegionMap(previous.get(), &brews, &target, TQOR_KIND_REPLICATED));
    edited->GetAreaList().AddTail(TQorSliceMap::NewArea("Added", "Added"));
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    const int committed = edited->Commit(0, previous.get());
    QueryPerformanceCounter(&end);
    if (!committed || g_boxes) {
      fprintf(stderr, "the commit failed\n");
      return 2;
    }
    runs.push_back(1000.0 * double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart));
  }
  std::sort(runs.begin(), runs.end());
  // With three sorted runs, indexes 0, 1 and 2 are the minimum, the median and the maximum.
  printf("TQorRegionMap::Commit, 2 databases x %d partitions (%d areas, %d mappings each): min %.1f ms, median "
         "%.1f ms, max %.1f ms (goal < 1000 ms)\n",
         kPartitions, kAreas, kMappings, runs[0], runs[1], runs[2]);
  QorLogout(alpha);
  QorLogout(beta);
  return 0;
}
