// Init of the partition environment with 3 servers of 1,000 databases each (the console's
// start-up and every log-in attach a server's whole database list). Goal: under 100 ms.
// Prints min/median/max of the runs; exits non-zero when it cannot measure. --quick: 100
// databases a server.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tqor_api.h"
#include "tqor_console.h"
#include "tqor_env.h"
#include "bench_quick.h"

namespace {

const int kServers = 3;
int kDatabases = 1000;

QORSTS QORAPI listDatabases(QORHCTX context, const char*, uint16_t* count, QORDBNAME** list) {
  *count = kDatabases;
  *list = static_cast<QORDBNAME*>(calloc(kDatabases, sizeof(QORDBNAME)));
  if (!*list) return QOR_STS_MEMORY;
  for (int i = 0; i < kDatabases; ++i) {
    snprintf((*list)[i].application, sizeof (*list)[i].application, "App%03d", i / 10);
    snprintf((*list)[i].database, sizeof (*list)[i].database, "Db%u%03d", unsigned(context), i);
  }
  return 0;
}
QORSTS QORAPI freeBlock(QORHINST, void* block) {
  free(block);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qorBenchInit(argc, argv)) kDatabases = 100;
  AdmConnection connections[kServers] = {};
  for (int s = 0; s < kServers; ++s) {
    snprintf(connections[s].server, sizeof connections[s].server, "SERVER%d", s);
    strcpy(connections[s].user, "admin");
    connections[s].context = static_cast<QORHCTX>(s + 1);
    connections[s].next = s + 1 < kServers ? &connections[s + 1] : nullptr;
  }
  AdmConnection* head = &connections[0];
  QORHINST instance = 1;
  TQorConsole& console = tqorConsole();
  console.connections = &head;
  console.apiInstance = &instance;
  tqorApi().QorListDatabases = listDatabases;
  tqorApi().QorFree = freeBlock;

  LARGE_INTEGER frequency;
  if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart == 0) {
    fprintf(stderr, "no performance counter\n");
    return 2;
  }
  std::vector<double> runs;
  for (int run = 0; run < 5; ++run) {
    g_qorEnv.CleanUpApp();  // a first start-up: every database is new
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    g_qorEnv.Init();
    QueryPerformanceCounter(&end);
    if (g_qorEnv.Cubes().GetCount() != kServers * kDatabases) {
      fprintf(stderr, "Init made %d databases, not %d\n", g_qorEnv.Cubes().GetCount(), kServers * kDatabases);
      return 2;
    }
    runs.push_back(1000.0 * double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart));
  }
  // And Init again over the databases it knows (a later start-up step or a log-in).
  LARGE_INTEGER start, end;
  QueryPerformanceCounter(&start);
  g_qorEnv.Init();
  QueryPerformanceCounter(&end);
  const double again = 1000.0 * double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
  std::sort(runs.begin(), runs.end());
  printf("TQorEnv::Init, %d servers x %d databases: min %.2f ms, median %.2f ms, max %.2f ms; again on known "
         "databases %.2f ms (goal < 100 ms)\n",
         kServers, kDatabases, runs.front(), runs[runs.size() / 2], runs.back(), again);
  g_qorEnv.CleanUpApp();
  return 0;
}
