// Opening the Partition Manager window on a database with 1,000 partitions among 3 servers of
// 1,000 databases each: the document's load, both grids filled and the database box listing
// every connected database. Goal: under 1 s. Prints min/median/max of the runs; exits
// non-zero when it cannot measure. --quick: 100 partitions among 3 servers of 510 databases.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ox_basegrid.h"
#include "tqor_api.h"
#include "tqor_browserview.h"
#include "tqor_console.h"
#include "tqor_env.h"
#include "tqor_ids.h"
#include "bench_quick.h"

namespace {

const int kServers = 3;
int kDatabases = 1000;
int kPartitions = 1000;

// Zeroed memory, so fields that a caller leaves unset read as 0. It comes from calloc because
// freeBlock hands it back with free.
void* block(size_t bytes) { return calloc(1, bytes); }

// The context number is part of the database name, which keeps names distinct between servers:
// context 1 and i = 500 give App050 and Db1500, the database main opens.
QORSTS QORAPI listDatabases(QORHCTX context, const char*, uint16_t* count, QORDBNAME** list) {
  *count = kDatabases;
  *list = static_cast<QORDBNAME*>(block(kDatabases * sizeof(QORDBNAME)));
  if (!*list) return QOR_STS_MEMORY;
  for (int i = 0; i < kDatabases; ++i) {
    snprintf((*list)[i].application, sizeof (*list)[i].application, "App%03d", i / 10);
    snprintf((*list)[i].database, sizeof (*list)[i].database, "Db%u%03d", unsigned(context), i);
  }
  return 0;
}
QORSTS QORAPI freeBlock(QORHINST, void* p) {
  free(p);
  return 0;
}
QORSTS QORAPI getActive(QORHCTX, char** application, char** database, uint16_t* access) {
  *application = nullptr;
  *database = nullptr;
  *access = 0;
  return 0;
}
QORSTS QORAPI clearActive(QORHCTX) { return 0; }
QORSTS QORAPI setActive(QORHCTX, const char*, const char*, uint16_t* access) {
  *access = 0xFFFF;
  return 0;
}
QORSTS QORAPI databaseAccess(QORHCTX, const char*, const char*, const char*, uint16_t* count, QORDBACCESS** records) {
  *records = static_cast<QORDBACCESS*>(block(sizeof(QORDBACCESS)));
  (*records)->maxAccess = 0xFFFF;
  *count = 1;
  return 0;
}
QORSTS QORAPI applicationInfo(QORHCTX, const char*, QORAPPINFO** info) {
  *info = static_cast<QORAPPINFO*>(block(sizeof(QORAPPINFO)));
  (*info)->status = 2;
  return 0;
}
// The current database's partitions: partners spread over the three servers' databases,
// half of them sources, of the three kinds in turn.
QORSTS QORAPI partitionList(QORHCTX, const PartitionListQuery*, uint16_t* count, PartitionListEntry** list) {
  *count = kPartitions;
  *list = static_cast<PartitionListEntry*>(block(kPartitions * sizeof(PartitionListEntry)));
  const uint16_t types[] = {QOR_PARTITION_REPLICATED, QOR_PARTITION_LINKED, QOR_PARTITION_TRANSPARENT};
  // The partner names must match what listDatabases makes. For i = 1 the entry is linked, has role
  // 1 and points to SERVER1, App000, Db2007; the digit after Db is server + 1 because main numbers
  // the contexts from 1.
  for (int i = 0; i < kPartitions; ++i) {
    PartitionListEntry& e = (*list)[i];
    e.partitionType = types[i % 3];
    e.dataRole = static_cast<uint16_t>(i % 2 ? 1 : 2);
    e.outlineRole = e.dataRole;
    const int server = i % kServers;
    // 7 shares no factor with 1000 or 510, so no database index comes up twice within a list and
    // no two entries name the same partner.
    const int database = (i * 7) % kDatabases;
    snprintf(e.partnerServer, sizeof e.partnerServer, "SERVER%d", server);
    snprintf(e.partnerApplication, sizeof e.partnerApplication, "App%03d", database / 10);
    snprintf(e.partnerDatabase, sizeof e.partnerDatabase, "Db%d%03d", server + 1, database);
  }
  return 0;
}
int noModeless(HWND) { return 1; }

}  // namespace

int main(int argc, char** argv) {
  if (qorBenchInit(argc, argv)) {
    // Enough databases that the one opened (App050, Db1500) is among them.
    kDatabases = 510;
    kPartitions = 100;
  }
  AdmConnection connections[kServers] = {};
  for (int s = 0; s < kServers; ++s) {
    snprintf(connections[s].server, sizeof connections[s].server, "SERVER%d", s);
    strcpy(connections[s].user, "admin");
    connections[s].context = static_cast<QORHCTX>(s + 1);
    // Links the array into a list that ends in null. The console keeps the address of head, so
    // both must live until main ends.
    connections[s].next = s + 1 < kServers ? &connections[s + 1] : nullptr;
  }
  AdmConnection* head = &connections[0];
  QORHINST instance = 1;
  static HINSTANCE self = GetModuleHandleA(nullptr);
  TQorConsole& console = tqorConsole();
  console.connections = &head;
  console.apiInstance = &instance;
  console.programModule = &self;
  console.addModeless = noModeless;
  console.removeModeless = noModeless;
  TQorApi& api = tqorApi();
  api.QorListDatabases = listDatabases;
  api.QorFree = freeBlock;
  api.QorGetActive = getActive;
  api.QorClearActive = clearActive;
  api.QorSetActive = setActive;
  api.QorGetDatabaseAccess = databaseAccess;
  api.QorGetApplicationInfo = applicationInfo;
  api.QorPartitionGetList = partitionList;
  // A window class has to be registered before a window of it can be created, so this precedes
  // CreateView.
  COXBaseGrid::RegisterWindowClass(self);

  LARGE_INTEGER frequency;
  if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart == 0) {
    fprintf(stderr, "no performance counter\n");
    return 2;
  }
  g_qorEnv.Init();
  if (g_qorEnv.Cubes().GetCount() != kServers * kDatabases) {
    fprintf(stderr, "the environment knows %d databases, not %d\n", g_qorEnv.Cubes().GetCount(), kServers * kDatabases);
    return 2;
  }
  std::vector<double> runs, loads, fills;
  for (int run = 0; run < 5; ++run) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    TQorBrowserView* view = new TQorBrowserView("SERVER0", "App050", "Db1500", nullptr);
    g_partitionManager = view;
    if (!view->CreateView()) {
      fprintf(stderr, "the window did not open\n");
      return 2;
    }
    QueryPerformanceCounter(&end);
    // Each grid has one heading row, hence the 2 taken off the sum.
    const int rows = view->LeftGrid().GetRowCount() + view->RightGrid().GetRowCount() - 2;
    const int listed = static_cast<int>(::SendDlgItemMessageA(view->m_hWnd, IDC_TQOR_DATABASE, CB_GETCOUNT, 0, 0));
    if (rows != kPartitions || listed < kServers * kDatabases) {
      fprintf(stderr, "the window shows %d partitions (not %d) and %d databases\n", rows, kPartitions, listed);
      return 2;
    }
    runs.push_back(1000.0 * double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart));
    // Its parts: the document's load, and the redisplay alone.
    LARGE_INTEGER a, b, c;
    // The two parts are repeated after the timed opening, so measuring them adds nothing to the
    // figure for the run.
    QueryPerformanceCounter(&a);
    view->Document().SetCurrentDatabase(view->Document().GetCurrent(), 1);
    QueryPerformanceCounter(&b);
    view->FillLists();
    QueryPerformanceCounter(&c);
    loads.push_back(1000.0 * double(b.QuadPart - a.QuadPart) / double(frequency.QuadPart));
    fills.push_back(1000.0 * double(c.QuadPart - b.QuadPart) / double(frequency.QuadPart));
    ::DestroyWindow(view->m_hWnd);
  }
  // Sorting puts the minimum first, the median at index 2 of 5 and the maximum last. Each series
  // is sorted by itself, so the two median parts need not come from the same run or add up to the
  // median opening.
  std::sort(runs.begin(), runs.end());
  std::sort(loads.begin(), loads.end());
  std::sort(fills.begin(), fills.end());
  printf("Partition Manager opened on %d partitions, %d servers x %d databases: min %.1f ms, median %.1f ms, "
         "max %.1f ms (goal < 1000 ms)\n",
         kPartitions, kServers, kDatabases, runs.front(), runs[runs.size() / 2], runs.back());
  printf("  of which the document's load: median %.1f ms; the redisplay (FillLists): median %.1f ms\n",
         loads[loads.size() / 2], fills[fills.size() / 2]);
  g_qorEnv.CleanUpApp();
  // A missed goal still ends with 0; the goal is only printed beside the times.
  return 0;
}
